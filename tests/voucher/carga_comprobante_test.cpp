// Loading a stored voucher into the detail grids of a new one, on a database
// built from schema/: whole rows of the three grids against expected cells.

#include "carga_fixture.h"

#include <QDate>

namespace {

using namespace cargatest;
using namespace comuntest;
namespace A = ColArticulos;
namespace T = ColTareas;
namespace O = ColOtros;

// ---- article lines

class CargaArticulos : public CargaFixture {
protected:
    // A1 is the article that most tests load. Several of its values are stored in a form that the
    // grid must change: the type has blanks around it and still has to find "Ferreteria", the lot
    // flag 1 shows as -1, and the NULL flags show as 0.
    CargaArticulos()
    {
        inserta(QStringLiteral("V_TA_TipoArticulo"), {{"IdTipo", "T1"}, {"Descripcion", "Ferreteria"}});
        articulo(QStringLiteral("A1"), {{"Descripcion", "Tornillo"}, {"DescripAbrev", "TORN"}, {"IdTipo", " T1 "},
                                        {"Presentacion", "Caja"}, {"Exento", 0}, {"UsaSerie", 0}, {"UsaLote", 1},
                                        {"Perecedero", nulo()}, {"UsaTalle", nulo()}, {"PIDEEQUIVALENCIA", 0},
                                        {"Pesable", 0}, {"CodigoBarra", "7790001"}, {"CuentaContable", "4.1.1"},
                                        {"CodigoArtProveedor", "PRV-1"}, {"TasaIVA", 0.0}});
    }

    // A delivery-note line of 10 with everything a row shows.
    void lineaRemito(const QString& id)
    {
        // The amounts agree with each other, so a test can tell which one a cell came from: net
        // 100 x 10 = 1000, and with 21% VAT 121 x 10 = 1210. The article's own rate is 0, so a 21
        // in the grid comes from this line.
        linea(QStringLiteral("RM"), id,
              {{"Secuencia", 1}, {"IdArticulo", "A1"}, {"Descripcion", "Tornillo"}, {"IdUnidad", "UN"},
               {"IdUnidadBase", "UN"}, {"Cantidad", 10.0}, {"CantidadUD", 1.0}, {"Costo", 5.0}, {"Importe", 121.0},
               {"Importe_S_IVA", 100.0}, {"Impuestos", 0.0}, {"Total", 1000.0}, {"TotalFinal", 1210.0}, {"iTC", 0.0},
               {"Exento", 0}, {"PorcDto", 0.0}, {"AlicIVA", 21.0}, {"Nro_Lote", "L1"}, {"IdOrigen", "O1"},
               {"ControladoPor", "C1"}, {"IdDeposito", "1"}, {"Cant_BL", 2.0}, {"CANT_KG", 3.0}, {"CANT_M3", 0.5}});
    }
};

TEST_F(CargaArticulos, DeliveryNoteIntoCreditNoteLoadsWhatIsStillOpenNegated)
{
    cabecera(QStringLiteral("RM"), QStringLiteral("000100000010R"),
             {{"CondicionIva", "1"}, {"IdReparto", 0}, {"Cotizacion", 1.0}, {"EnComodato", 0}});
    lineaRemito(QStringLiteral("000100000010R"));
    // An invoice already took 4 of the 10.
    cabecera(QStringLiteral("FC"), QStringLiteral("000100000020A"),
             {{"TCOrigen", "RM"}, {"ComprobanteOrigen", "000100000010R"}});
    // The invoice names the delivery note as its origin in its header, and its line takes 4 of A1.
    // That leaves 10 - 4 = 6, which a credit note loads as -6.
    linea(QStringLiteral("FC"), QStringLiteral("000100000020A"), {{"IdArticulo", "A1"}, {"Cantidad", 4.0}});

    ASSERT_TRUE(carga(QStringLiteral("RM"), QStringLiteral("000100000010R"), QStringLiteral("NC")));

    // This shop has no "PreciosFinales" at all, and a registered customer: the
    // line is still loaded at final prices, as the totals price it (the note's
    // price with VAT, its final total), never at its net.
    EXPECT_EQ(articulos.Rows(), 3);
    // The whole row is compared, so a cell that starts to be filled, or stops being filled, shows
    // up here. The line's stored volume, package and weight figures (0.5, 2 and 3) are expected as
    // 0.
    EXPECT_FILA(articulos, 1,
                (Celdas{{A::Codigo, "A1"}, {A::Descripcion, "Tornillo"}, {A::Lista, ""}, {A::Unidad, "UN"},
                        {A::Cantidad, "-6"}, {A::Coeficiente, "1"}, {A::UnidadEquiv, "UN"}, {A::CantidadEquiv, "1"},
                        {A::PorcDto, "0"}, {A::Importe, "100.00"}, {A::Total, "1210"}, {A::EsExento, "0"},
                        {A::PrecioSinIva, "100"}, {A::TotalVisible, "1210"}, {A::PrecioConIva, "121"},
                        {A::PideSerie, "0"}, {A::PideLote, "-1"},
                        {A::NroLote, "L1"}, {A::RestoPorAplicar, "14"}, {A::TipoCoeficiente, "*"}, {A::TasaIva, "21"},
                        {A::IdOrigen, "O1"}, {A::ControladoPor, "C1"}, {A::Costo, "5"}, {A::CuentaContable, "4.1.1"},
                        {A::Impuestos, "0"}, {A::UnidadBase, "UN"}, {A::Perecedero, "0"},
                        {A::DescripcionTipo, "Ferreteria"}, {A::Presentacion, "Caja"}, {A::UsaTalle, "0"},
                        {A::CantM3, "0"}, {A::CantBl, "0"}, {A::CantKg, "0"}, {A::UnidadGuardada, "UN"},
                        {A::NroCpteFuente, "000100000010R"}, {A::Pesable, "0"}, {A::CodigoBarra, "7790001"},
                        {A::PrecioOld, "100"}, {A::EnComodato, "0"}, {A::Itc, "0"}, {A::PideEquivalencia, "0"},
                        {A::SecuenciaOrigen, "1"}, {A::CodProveedor, "PRV-1"}}));
    // The row after the last loaded line stays blank for the operator's next entry. This is why
    // the row counts in these tests are the heading, the loaded lines and one more.
    EXPECT_FILA(articulos, 2, Celdas{});
    // The cursor ends on the first loaded line, not on the entry row.
    EXPECT_EQ(articulos.Row(), 1);
    EXPECT_EQ(idReparto, 0);
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(CargaArticulos, SameDeliveryNoteIntoInvoiceLoadsTheOpenQuantity)
{
    // The delivery id -1 marks a source delivered by delivery notes. It switches the open quantity
    // to the stock moved, and it is handed back to the caller through `idReparto`.
    cabecera(QStringLiteral("RM"), QStringLiteral("000100000010R"), {{"CondicionIva", "5"}, {"IdReparto", -1}});
    lineaRemito(QStringLiteral("000100000010R"));
    // Delivered per delivery note: what is pending comes from the stock moved
    // (an outgoing row counts by its size).
    movido(QStringLiteral("RM"), QStringLiteral("000100000010R"), QStringLiteral("A1"), -6.0);

    ASSERT_TRUE(carga(QStringLiteral("RM"), QStringLiteral("000100000010R"), QStringLiteral("FC")));

    // 10 on the line less the 6 moved. The movement is stored as -6, so adding it with its sign,
    // or subtracting it as it stands, would give a wrong quantity.
    EXPECT_EQ(articulos.TextMatrix(1, A::Cantidad), QStringLiteral("4"));
    EXPECT_EQ(articulos.TextMatrix(1, A::RestoPorAplicar), QStringLiteral("4"));
    // The price with VAT is kept for the line's totalling; the unit price is
    // worked out of the stored total.
    EXPECT_EQ(articulos.TextMatrix(1, A::Importe), QStringLiteral("100.00"));
    EXPECT_EQ(articulos.TextMatrix(1, A::PrecioConIva), QStringLiteral("121"));
    EXPECT_EQ(idReparto, -1);
}

TEST_F(CargaArticulos, AppliedQuantityNeverGoesBelowZero)
{
    // A quote delivered per delivery note with more pending than the line holds.
    cabecera(QStringLiteral("PR"), QStringLiteral("000100000007P"), {{"IdReparto", -1}});
    // The article stands on two lines, 12 in all: the first line's 10 is loaded, once.
    linea(QStringLiteral("PR"), QStringLiteral("000100000007P"), {{"IdArticulo", "A1"}, {"Cantidad", 10.0}});
    // With this second line the article has 12 pending against the first line's 10. The applied
    // part would be 10 - 12 = -2, and without a floor at zero the load would give 12 instead of
    // 10.
    linea(QStringLiteral("PR"), QStringLiteral("000100000007P"), {{"IdArticulo", "A1"}, {"Cantidad", 2.0}});

    ASSERT_TRUE(carga(QStringLiteral("PR"), QStringLiteral("000100000007P"), QStringLiteral("FC")));

    EXPECT_EQ(articulos.TextMatrix(1, A::Cantidad), QStringLiteral("10"));
    EXPECT_EQ(articulos.TextMatrix(1, A::RestoPorAplicar), QStringLiteral("10"));
}

TEST_F(CargaArticulos, AppliedQuantityByTheRulesOfEachSource)
{
    struct Caso {
        const char* tc;
        int reparto;
        double cantidad, preparada, aFacturar;
        const char* carga;
    };
    // An order note with partial deliveries off falls to the prepared-quantity rule.
    configura(QStringLiteral("EntregaParcialRemito"), QStringLiteral("NO"));
    // The target is FP in each case, so the differences come from the source type, its delivery id
    // and the three quantities. In the second case 10 - 8 = 2 is left.
    const Caso casos[] = {
        {"NP", 0, 10, 8, 3, "3"},   // prepared and still to invoice: 10 - (10 - 3)
        {"NP", 0, 10, 8, 0, "2"},   // nothing left to invoice: the prepared 8 are applied
        {"NP", 5, 10, 8, 3, "10"},  // another delivery id: nothing applied
        {"RM", 0, -3, -1, 0, "-3"}, // a return delivery note nothing took yet keeps its sign
        {"FC", 0, 5, 0, 0, "5"},
    };
    int n = 0;
    for (const Caso& c : casos) {
        // The counter is padded to four digits, so the first id is 000100000001X. A different id
        // for each case keeps the lines of earlier cases out of the load.
        const QString id = QStringLiteral("00010000%1X").arg(++n, 4, 10, QLatin1Char('0'));
        cabecera(QLatin1String(c.tc), id, {{"IdReparto", c.reparto}});
        linea(QLatin1String(c.tc), id,
              {{"IdArticulo", "A1"}, {"Cantidad", c.cantidad}, {"Cantidadpreparada", c.preparada},
               {"CANTIDADAFACTURAR", c.aFacturar}});
        // A load adds below what the grid already holds, so the grid is emptied to have the case's
        // line on row 1.
        prepara(articulos, A::Columnas);
        ASSERT_TRUE(carga(QLatin1String(c.tc), id, QStringLiteral("FP")));
        EXPECT_EQ(articulos.TextMatrix(1, A::Cantidad), QLatin1String(c.carga)) << c.tc << " " << c.cantidad;
    }
}

// A stored line without a quantity cannot have anything taken off it: the
// rules that subtract from it raise the loader's error box instead of
// reading 0. Ignore goes on with nothing applied; Abort ends the load.
TEST_F(CargaArticulos, ALineWithoutQuantityGoesToTheLoadersErrorBox)
{
    // The delivery id -1 is what leads to a rule that subtracts from the quantity. The line below
    // has no quantity field at all, so it is stored as NULL.
    cabecera(QStringLiteral("PR"), QStringLiteral("000100000017P"), {{"IdReparto", -1}});
    linea(QStringLiteral("PR"), QStringLiteral("000100000017P"), {{"IdArticulo", "A1"}});
    // Announces one error box and the answer it will get. It has to be called again before each
    // load, since one announcement serves one box.
    const auto cajaDeError = [this](int respuesta) {
        dialogos().expectMsgBox(QStringLiteral("Ha ocurrido el Siguiente Error (94) Uso no válido de Null: la línea del "
                                               "artículo A1 no tiene cantidad"),
                                respuesta, QStringLiteral("AsignarDatosPresupuesto"));
    };
    cajaDeError(mr::Ignore);
    ASSERT_TRUE(carga(QStringLiteral("PR"), QStringLiteral("000100000017P"), QStringLiteral("FC")));
    // After Ignore the line is still loaded, with its article in place, and the load as a whole
    // counts as done.
    EXPECT_EQ(articulos.TextMatrix(1, A::Codigo), QStringLiteral("A1"));

    prepara(articulos, A::Columnas);
    cajaDeError(mr::Abort);
    EXPECT_FALSE(carga(QStringLiteral("PR"), QStringLiteral("000100000017P"), QStringLiteral("FC")));
    // Nothing left waiting means that the second load did raise its box; a load that failed for
    // another reason would leave it pending.
    EXPECT_EQ(dialogos().pending(), 0u);
}

TEST_F(CargaArticulos, NegativeLoadRequestedByTheCallerNegatesEveryLine)
{
    cabecera(QStringLiteral("PR"), QStringLiteral("000100000008P"), {{"IdReparto", 7}});
    linea(QStringLiteral("PR"), QStringLiteral("000100000008P"), {{"IdArticulo", "A1"}, {"Cantidad", 3.0}});
    // The request travels in the delivery id: the caller passes -98 and the lines come in negated,
    // 3 as -3. The same variable then returns the header's own id, 7, so the request is gone after
    // the call.
    ASSERT_TRUE(carga(QStringLiteral("PR"), QStringLiteral("000100000008P"), QStringLiteral("FC"), QStringLiteral("A"),
                      nullptr, false, -98));
    EXPECT_EQ(articulos.TextMatrix(1, A::Cantidad), QStringLiteral("-3"));
    EXPECT_EQ(idReparto, 7);
}

TEST_F(CargaArticulos, OneRowPerArticleForASourceDeliveredPerDeliveryNote)
{
    cabecera(QStringLiteral("PR"), QStringLiteral("000100000009P"), {{"IdReparto", -1}});
    // The codes differ in case and in a trailing blank, and the last repeats the first. Four
    // stored lines give two rows, because "a1 " counts as A1.
    for (const char* art : {"A1", "a1 ", "B2", "A1"})
        linea(QStringLiteral("PR"), QStringLiteral("000100000009P"), {{"IdArticulo", art}, {"Cantidad", 1.0}});
    ASSERT_TRUE(carga(QStringLiteral("PR"), QStringLiteral("000100000009P"), QStringLiteral("FC")));
    EXPECT_EQ(articulos.Rows(), 4);
    EXPECT_EQ(articulos.TextMatrix(1, A::Codigo), QStringLiteral("A1"));
    EXPECT_EQ(articulos.TextMatrix(2, A::Codigo), QStringLiteral("B2"));
    EXPECT_EQ(articulos.TextMatrix(3, A::Codigo), QString());
}

// ---- the page limit

class CargaPaginas : public CargaFixture {
protected:
    // The articles are numbered P01, P02 and so on in stored order, so the code in a row tells
    // which stored line it came from.
    void notaDePedido(int lineas)
    {
        cabecera(QStringLiteral("NP"), QStringLiteral("000200000001X"), {{"Cuenta", "C001"}, {"IdReparto", 0}});
        for (int i = 1; i <= lineas; ++i)
            linea(QStringLiteral("NP"), QStringLiteral("000200000001X"),
                  {{"IdArticulo", QStringLiteral("P%1").arg(i, 2, 10, QLatin1Char('0'))}, {"Cantidad", 1.0}});
    }
    // The limit belongs to a pair of voucher type and letter. It is set for an invoice with letter
    // A, the letter that `carga` passes in these tests unless told otherwise.
    void limite(int lineas)
    {
        inserta(QStringLiteral("TA_CONFIG_IMP_CPTE"), {{"TC", "FC"}, {"LETRA", "A"}, {"CANTLINEAS", lineas}});
    }
};

TEST_F(CargaPaginas, OrderNoteLongerThanTheInvoicePageIsCutAndTheLeftOutLinesNamed)
{
    notaDePedido(45);
    limite(20);
    // 45 lines at 20 a page need 3 pages, with the last one part full. This warning comes first
    // and the list of lines left out follows, so they are announced in that order.
    dialogos().expectMsgBox(QStringLiteral("Recuerde que para facturar este pedido completo necesita 3 Hojas (El sistema "
                                           "tiene configurado 20 por hoja)"),
                            mr::OK, QStringLiteral("Aviso al operador"));
    QStringList faltan;
    // P21 to P45, the 25 lines beyond the limit, in stored order. They have no description, so
    // only the code is listed.
    for (int i = 21; i <= 45; ++i)
        faltan << QStringLiteral("P%1").arg(i);
    dialogos().expectMsgBox(QStringLiteral("No se cargaron por superar el límite de 20 líneas por hoja:\n")
                                + faltan.join(u'\n'),
                            mr::OK, QStringLiteral("Aviso al operador"));

    ASSERT_TRUE(carga(QStringLiteral("NP"), QStringLiteral("000200000001X"), QStringLiteral("FC")));

    // The first 20 lines, then the row the 21st would have taken, then the entry row.
    EXPECT_EQ(articulos.Rows(), 23);
    EXPECT_EQ(articulos.TextMatrix(1, A::Codigo), QStringLiteral("P01"));
    EXPECT_EQ(articulos.TextMatrix(20, A::Codigo), QStringLiteral("P20"));
    EXPECT_FILA(articulos, 21, Celdas{});
    EXPECT_FILA(articulos, 22, Celdas{});
    // When a note is cut, its customer and its id are kept in these two members. A note loaded
    // whole must leave the customer empty, as the next test checks.
    EXPECT_EQ(cptes().NPP_Cliente, QStringLiteral("C001"));
    EXPECT_EQ(cptes().NPP_IDCpte, QStringLiteral("000200000001X"));
}

TEST_F(CargaPaginas, NoteThatFitsItsPageLoadsWholeWithoutMessages)
{
    notaDePedido(45);
    // The limit equals the number of lines, the edge where nothing may be cut: the heading, 45
    // lines and the entry row make 47.
    limite(45);
    // A customer left over from an earlier cut note has to be cleared by a load that fits.
    cptes().NPP_Cliente = QStringLiteral("OLD");
    ASSERT_TRUE(carga(QStringLiteral("NP"), QStringLiteral("000200000001X"), QStringLiteral("FC")));
    EXPECT_EQ(articulos.Rows(), 47);
    EXPECT_TRUE(cptes().NPP_Cliente.isEmpty());
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(CargaPaginas, InvoiceWithoutALetterTakesATheLimitBeingReadForTheEmptyLetter)
{
    notaDePedido(3);
    limite(2);
    // The caller's letter is empty, and the limit is looked up with it before A is put in its
    // place. The limit of 2 set for A is therefore not found, and all 3 lines load: the heading, 3
    // lines and the entry row make 5 rows.
    ASSERT_TRUE(carga(QStringLiteral("NP"), QStringLiteral("000200000001X"), QStringLiteral("FC"), QString()));
    EXPECT_EQ(letraDestino, QStringLiteral("A"));
    EXPECT_EQ(articulos.Rows(), 5);
}

TEST_F(CargaPaginas, ADeliveryNoteCutByTheLimitIsNamedWithoutThePagesWarning)
{
    cabecera(QStringLiteral("RM"), QStringLiteral("000200000002R"), {{"IdReparto", 0}});
    for (const char* art : {"X1", "X2", "X3"})
        linea(QStringLiteral("RM"), QStringLiteral("000200000002R"),
              {{"IdArticulo", art}, {"Descripcion", "Caño"}, {"Cantidad", 1.0}});
    limite(2);
    // Only one box is announced, so a warning about pages would be one too many. Here the line has
    // a description, which follows its code in the list.
    dialogos().expectMsgBox(QStringLiteral("No se cargaron por superar el límite de 2 líneas por hoja:\nX3 Caño"), mr::OK);
    ASSERT_TRUE(carga(QStringLiteral("RM"), QStringLiteral("000200000002R"), QStringLiteral("FC")));
    EXPECT_EQ(articulos.TextMatrix(2, A::Codigo), QStringLiteral("X2"));
}

// ---- timber

class CargaMadera : public CargaFixture {
protected:
    CargaMadera()
    {
        // Merging of equal lines is tested with the timber setting on and with lines sold in the
        // strip unit, TI. M1 asks for measures and M2 does not, which lets the tests compare both
        // kinds on one voucher.
        sesion->configuracion().gMaderera = true;
        sesion->configuracion().gMadTiras = QStringLiteral("TI");
        articulo(QStringLiteral("M1"), {{"Descripcion", "Tirante"}, {"pidemedidas", 1}, {"TasaIVA", 21.0}});
        articulo(QStringLiteral("M2"), {{"Descripcion", "Clavo"}, {"pidemedidas", 0}, {"TasaIVA", 21.0}});
        cabecera(QStringLiteral("PR"), QStringLiteral("000300000001P"), {{"IdReparto", 0}});
        // Strips are sold from a list whose prices include VAT: a line is priced from its price with VAT.
        inserta(QStringLiteral("V_MA_PRECIOS"), {{"IDARTICULO", "M1"}, {"IDLISTA", "   1"}, {"TIPOLISTA", "V"}, {"CONIVA", 1}});
    }
    // A strip line of the list (or of no list), its discount, price and net.
    void tirante(double piezas, double largo, double precio, double neto, double costo, double impuestos,
                 const char* lista = "1", double descuento = 0)
    {
        // `largo` goes into both the quantity per unit and the base equivalent, and the totals are
        // the price times the pieces. An empty `lista` is stored as NULL, which means a line
        // without a list. Thickness and width are fixed, so two calls always describe strips that
        // match in those measures.
        linea(QStringLiteral("PR"), QStringLiteral("000300000001P"),
              {{"IdArticulo", "M1"}, {"Descripcion", "Tirante"}, {"IdUnidad", "TI"}, {"IdUnidadBase", "M"},
               {"Cantidad", piezas}, {"CantidadUD", largo}, {"EQUIV_UDBASE", largo}, {"Espesor", 1.0}, {"Ancho", 4.0},
               {"UD_PR", "P2"}, {"IMPORTE_UD", 100.0}, {"Importe", precio}, {"Importe_S_IVA", neto}, {"Costo", costo},
               {"Impuestos", impuestos}, {"iTC", 0.0}, {"Total", precio * piezas}, {"TotalFinal", precio * piezas},
               {"AlicIVA", 21.0}, {"IdLista", *lista ? Variant(QLatin1String(lista)) : nulo()}, {"PorcDto", descuento}});
    }
};

// The merged row is priced again from its cells: its price with VAT is the
// mean of both lines' (9 x 2 and 14 x 4 charge 74, and 6 x 12,3333 charges
// 74,00), where the first line's 9 made the strips charge 54.
TEST_F(CargaMadera, EqualTimberLinesBecomeOneRowWithLengthAveragedByPieces)
{
    // Two pieces of length 3 and four of length 6. Everything that is averaged differs between the
    // lines, so taking the first line's value or a plain mean would be seen.
    tirante(2, 3, 10, 8, 5, 1);
    tirante(4, 6, 16, 12, 8, 2);

    ASSERT_TRUE(carga(QStringLiteral("PR"), QStringLiteral("000300000001P"), QStringLiteral("FC")));

    EXPECT_EQ(articulos.Rows(), 3);
    // The averages weigh each line by its pieces: length (2 x 3 + 4 x 6) / 6 = 5, cost (10 + 32) /
    // 6 = 7, net (16 + 48) / 6 = 10.6667 and taxes (2 + 8) / 6 = 1.6667. The price with VAT leaves
    // the taxes out, (2 x 9 + 4 x 14) / 6 = 12.3333. Totals add up to 20 + 64 = 84, which gives 14
    // a piece. The equivalents are summed, 3 + 6 = 9, while the old price 8 and the remaining
    // quantity 2 are the first line's.
    EXPECT_FILA(articulos, 1,
                (Celdas{{A::Codigo, "M1"}, {A::Descripcion, "Tirante"}, {A::Espesor, "1"}, {A::Ancho, "4"},
                        {A::Unidad, "TI"}, {A::Cantidad, "6"}, {A::Largo, "5"}, {A::UnidadEquiv, "M"},
                        {A::CantidadEquiv, "9"}, {A::UnidadMadera, "P2"}, {A::ImporteUnidadMadera, "100"},
                        {A::Importe, "14"}, {A::Total, "84"}, {A::EsExento, "0"}, {A::PrecioSinIva, "10.6667"},
                        {A::Lista, "1"}, {A::ListaConIva, "-1"}, {A::PorcDto, "0"},
                        {A::TotalVisible, "84"}, {A::PrecioConIva, "12.3333"}, {A::PideSerie, "0"}, {A::PideLote, "0"}, {A::RestoPorAplicar, "2"},
                        {A::TipoCoeficiente, "*"}, {A::TasaIva, "21"}, {A::Costo, "7"}, {A::Impuestos, "1.6667"},
                        {A::UnidadBase, "M"}, {A::Perecedero, "0"}, {A::UsaTalle, "0"}, {A::CantM3, "0"},
                        {A::CantBl, "0"}, {A::CantKg, "0"}, {A::UnidadGuardada, "TI"},
                        {A::NroCpteFuente, "000300000001P"}, {A::Pesable, "0"}, {A::PrecioOld, "8"},
                        {A::PideMedidas, "1"}, {A::LargoAnt, "5"}, {A::EnComodato, "0"}, {A::Itc, "0"},
                        {A::PideEquivalencia, "0"}}));
    EXPECT_FILA(articulos, 2, Celdas{});
    EXPECT_EQ(articulos.Row(), 1);
}

// Lines the merged row could not charge alike stay apart: lines of different
// discounts, lines of different prices with a discount (worked on each net),
// and lines of different nets priced from them (each net's VAT rounded on its
// own).
TEST_F(CargaMadera, TimberLinesAMergedRowWouldChargeOtherwiseStayApart)
{
    // Each case breaks one condition and keeps the others. The measures match and the internal
    // taxes are 0, so only the discount, the price or the net can be what stops the merge. In the
    // last case the empty list makes the line be priced from its net.
    const struct {
        const char* nombre;
        const char* lista;
        double precio2, neto2, descuento1, descuento2;
    } casos[] = {
        {"descuentos distintos", "1", 10, 8, 10, 0},
        {"precios distintos con descuento", "1", 16, 12, 10, 10},
        {"netos distintos sin lista", "", 16, 12, 0, 0},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // Only the lines are removed; the header made by the constructor serves all three cases.
        ejecuta(QStringLiteral("DELETE FROM V_MV_CPTEINSUMOS WHERE IdComprobante = '000300000001P'"));
        prepara(articulos, ColArticulos::Columnas);
        tirante(2, 3, 10, 8, 5, 0, caso.lista, caso.descuento1);
        tirante(4, 6, caso.precio2, caso.neto2, 8, 0, caso.lista, caso.descuento2);
        ASSERT_TRUE(carga(QStringLiteral("PR"), QStringLiteral("000300000001P"), QStringLiteral("FC")));
        EXPECT_EQ(articulos.Rows(), 4);
        // The two quantities show that each line kept its own pieces in stored order; a merged row
        // would show 6.
        EXPECT_EQ(articulos.TextMatrix(1, A::Cantidad), QStringLiteral("2"));
        EXPECT_EQ(articulos.TextMatrix(2, A::Cantidad), QStringLiteral("4"));
    }
}

TEST_F(CargaMadera, ArticleWithoutMeasuresHidesThemAndDifferentMeasuresStayApart)
{
    tirante(2, 3, 10, 8, 5, 1);
    // This strip matches the first in article, unit, width and price per unit, but is 2 thick
    // instead of 1. That is enough to keep it apart.
    linea(QStringLiteral("PR"), QStringLiteral("000300000001P"),
          {{"IdArticulo", "M1"}, {"IdUnidad", "TI"}, {"Cantidad", 1.0}, {"EQUIV_UDBASE", 2.0}, {"Espesor", 2.0},
           {"Ancho", 4.0}, {"UD_PR", "P2"}, {"IMPORTE_UD", 100.0}});
    // M2 has a thickness of 9 stored although it does not ask for measures, so the empty cell
    // checked below shows that the stored value was dropped.
    linea(QStringLiteral("PR"), QStringLiteral("000300000001P"),
          {{"IdArticulo", "M2"}, {"IdUnidad", "UN"}, {"Cantidad", 1.0}, {"Espesor", 9.0}});

    ASSERT_TRUE(carga(QStringLiteral("PR"), QStringLiteral("000300000001P"), QStringLiteral("FC")));

    EXPECT_EQ(articulos.Rows(), 5);
    EXPECT_EQ(articulos.TextMatrix(2, A::Espesor), QStringLiteral("2"));
    EXPECT_EQ(articulos.TextMatrix(3, A::PideMedidas), QStringLiteral("0"));
    EXPECT_EQ(articulos.TextMatrix(3, A::Espesor), QString());
    // The three measure cells of such an article get white text, so that anything in them cannot
    // be seen. The check after the loop makes sure that the colour was set for that row alone and
    // not for the whole column.
    for (int col : {A::Espesor, A::Ancho, A::Largo})
        EXPECT_EQ(articulos.foreColorAt(3, col), 0xFFFFFF) << col;
    EXPECT_NE(articulos.foreColorAt(1, A::Largo), 0xFFFFFF);
}

TEST_F(CargaMadera, LinesWhoseQuantitiesCancelOutStayApartWithANote)
{
    // A delivery note and its return on the same voucher.
    cabecera(QStringLiteral("RM"), QStringLiteral("000300000002R"), {{"IdReparto", 0}});
    // 2 and -2 pieces of the same strip add up to 0. The averages of a merged row divide by the
    // pieces, so this pair cannot be merged; both rows stay and the operator is told which row the
    // second one cancels.
    for (double piezas : {2.0, -2.0})
        linea(QStringLiteral("RM"), QStringLiteral("000300000002R"),
              {{"IdArticulo", "M1"}, {"IdUnidad", "TI"}, {"Cantidad", piezas}, {"EQUIV_UDBASE", 3.0},
               {"Espesor", 1.0}, {"Ancho", 4.0}, {"UD_PR", "P2"}, {"IMPORTE_UD", 100.0}});
    dialogos().expectMsgBox(QStringLiteral("Revise estas líneas:\nM1: sus cantidades se anulan con la fila 1, no se unieron."),
                            mr::OK);
    ASSERT_TRUE(carga(QStringLiteral("RM"), QStringLiteral("000300000002R"), QStringLiteral("FC")));
    EXPECT_EQ(articulos.Rows(), 4);
    EXPECT_EQ(articulos.TextMatrix(2, A::Cantidad), QStringLiteral("-2"));
}

// ---- proforma and exemption

TEST_F(CargaArticulos, ProformaRateAndExemptionComeFromTheShortDescription)
{
    // In the short description, a number after the word is the VAT rate, 10.5 here. The word alone
    // makes the article exempt, whatever its case and the blanks around it. The third article is
    // exempt through its provenance instead.
    articulo(QStringLiteral("PF1"), {{"DescripAbrev", "PROFORMA10.5"}, {"TasaIVA", 21.0}});
    articulo(QStringLiteral("PF2"), {{"DescripAbrev", " proforma "}, {"TasaIVA", 21.0}});
    articulo(QStringLiteral("EL1"), {{"procedencia", "exento ley"}, {"TasaIVA", 21.0}});
    // The customer's VAT condition is stored with blanks around it, and the rows have to come out
    // the same as without them.
    cabecera(QStringLiteral("PR"), QStringLiteral("000100000011P"), {{"IdReparto", 0}, {"CondicionIva", " 3 "}});
    for (const char* art : {"PF1", "PF2", "EL1"})
        linea(QStringLiteral("PR"), QStringLiteral("000100000011P"),
              {{"IdArticulo", art}, {"IdUnidad", "UN"}, {"Cantidad", 1.0}, {"Exento", 0}});

    ASSERT_TRUE(carga(QStringLiteral("PR"), QStringLiteral("000100000011P"), QStringLiteral("FP")));

    // The three lines differ only in their article, so the cells they share are written once. The
    // rate of 21 stays in the exempt rows too: exemption is a flag and does not change the rate.
    const Celdas comunes{{A::Unidad, "UN"}, {A::Cantidad, "1"}, {A::Coeficiente, "1"}, {A::EsExento, "0"},
                         {A::PideSerie, "0"}, {A::PideLote, "0"}, {A::RestoPorAplicar, "1"}, {A::TipoCoeficiente, "*"},
                         {A::TasaIva, "21"}, {A::UnidadBase, "UN"}, {A::Perecedero, "0"}, {A::UsaTalle, "0"},
                         {A::UnidadGuardada, "UN"}, {A::NroCpteFuente, "000100000011P"}, {A::Pesable, "0"}, {A::EnComodato, "0"},
                         {A::PideEquivalencia, "0"}, {A::TotalVisible, "0"}};
    // Copies the shared cells and then lays the row's own over them, so a cell given twice takes
    // the row's value: PF1 ends with 10.5 in place of 21.
    const auto con = [&](const char* art, Celdas propias) {
        Celdas c = comunes;
        c[A::Codigo] = QLatin1String(art);
        for (const auto& [col, t] : propias)
            c[col] = t;
        return c;
    };
    EXPECT_FILA(articulos, 1, con("PF1", {{A::TasaIva, "10.5"}}));
    EXPECT_FILA(articulos, 2, con("PF2", {{A::EsExento, "1"}}));
    EXPECT_FILA(articulos, 3, con("EL1", {{A::EsExento, "1"}}));
}

TEST_F(CargaArticulos, ProformaRuleIsNotAppliedToAnInvoice)
{
    articulo(QStringLiteral("PF1"), {{"DescripAbrev", "PROFORMA10.5"}, {"TasaIVA", 21.0}});
    cabecera(QStringLiteral("PR"), QStringLiteral("000100000012P"), {{"IdReparto", 0}});
    linea(QStringLiteral("PR"), QStringLiteral("000100000012P"), {{"IdArticulo", "PF1"}, {"Cantidad", 1.0}});
    // The same article and the same source type as in the test above, with only the target changed
    // from FP to FC, so the rate stays at the article's 21.
    ASSERT_TRUE(carga(QStringLiteral("PR"), QStringLiteral("000100000012P"), QStringLiteral("FC")));
    EXPECT_EQ(articulos.TextMatrix(1, A::TasaIva), QStringLiteral("21"));
}

// ---- prices

// The terminal works with final prices whatever the shop's "PreciosFinales"
// says, as the totals do: a load that read the setting on its own priced a
// registered customer's lines from their nets and showed totals without VAT
// when it said "NO" or was missing. The same cells under each.
TEST_F(CargaArticulos, FinalPricesWorkTheUnitPriceOutOfTheFinalTotalWhateverTheSetting)
{
    // The list's prices include VAT, which the grid shows as -1 in `ListaConIva`. Only the first
    // line below names this list.
    inserta(QStringLiteral("V_MA_PRECIOS"), {{"IDARTICULO", "A1"}, {"IDLISTA", "   1"}, {"TIPOLISTA", "V"}, {"CONIVA", 1}});
    cabecera(QStringLiteral("PR"), QStringLiteral("000100000013P"), {{"IdReparto", 0}, {"CondicionIva", "1"}});
    linea(QStringLiteral("PR"), QStringLiteral("000100000013P"),
          {{"IdArticulo", "A1"}, {"Cantidad", 2.0}, {"IdLista", "1"}, {"Importe", 50.0}, {"Importe_S_IVA", 50.0},
           {"Total", 100.0}, {"TotalFinal", 121.0}, {"Impuestos", 1.0}, {"iTC", 0.5}});
    // Without a list, a discounted line keeps its price; its visible total is
    // the final one, which holds its internal taxes and ITC already.
    linea(QStringLiteral("PR"), QStringLiteral("000100000013P"),
          {{"IdArticulo", "A1"}, {"Cantidad", 3.0}, {"Importe", 12.0}, {"Importe_S_IVA", 9.5}, {"Total", 30.0},
           {"TotalFinal", 36.3}, {"PorcDto", 10.0}, {"Impuestos", 1.0}, {"iTC", 0.5}});

    // The empty text stands for a setting that does not exist: its row is deleted instead of being
    // set. It comes last, after the two values have been written.
    for (const char* ajuste : {"SI", "NO", ""}) {
        SCOPED_TRACE(*ajuste ? ajuste : "sin clave");
        if (*ajuste)
            configura(QStringLiteral("PreciosFinales"), QLatin1String(ajuste));
        else
            ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'PreciosFinales'"));
        prepara(articulos, A::Columnas);
        ASSERT_TRUE(carga(QStringLiteral("PR"), QStringLiteral("000100000013P"), QStringLiteral("FC")));

        EXPECT_EQ(articulos.TextMatrix(1, A::ListaConIva), QStringLiteral("-1"));
        EXPECT_EQ(articulos.TextMatrix(1, A::Total), QStringLiteral("121"));
        // The final total over the quantity, 121 / 2 = 60.50. The stored price of 50 would show if
        // the unit price were taken as it stands.
        EXPECT_EQ(articulos.TextMatrix(1, A::Importe), QStringLiteral("60.50"));
        // The stored price less the internal taxes, 50 - 1. The ITC of 0.5 is not taken off.
        EXPECT_EQ(articulos.TextMatrix(1, A::PrecioConIva), QStringLiteral("49"));
        EXPECT_EQ(articulos.TextMatrix(1, A::TotalVisible), QStringLiteral("121"));
        EXPECT_EQ(articulos.TextMatrix(2, A::Total), QStringLiteral("36.3"));
        // The total would give 36.3 / 3 = 12.1, so the 12 proves that the stored price was kept.
        EXPECT_EQ(articulos.TextMatrix(2, A::Importe), QStringLiteral("12"));
        EXPECT_EQ(articulos.TextMatrix(2, A::PrecioConIva), QStringLiteral("11"));
        // Adding the taxes and the ITC again for 3 units would give 40.8.
        EXPECT_EQ(articulos.TextMatrix(2, A::TotalVisible), QStringLiteral("36.3"));
    }
}

TEST_F(CargaArticulos, ForeignCurrencySourceIsConvertedAtItsOwnRate)
{
    cabecera(QStringLiteral("PR"), QStringLiteral("000100000015P"), {{"IdReparto", 0}, {"Cotizacion", 2.0}});
    linea(QStringLiteral("PR"), QStringLiteral("000100000015P"),
          {{"IdArticulo", "A1"}, {"Cantidad", 1.0}, {"Costo", 10.0}, {"Importe", 6.0}, {"Importe_S_IVA", 5.0},
           {"Impuestos", 1.0}, {"iTC", 0.5}, {"Total", 50.0}, {"IdLista", "1"}});
    // The last argument asks for conversion, and the rate comes from the source's own header: 2.
    // Without that argument the rate in the header would have no part in these amounts.
    ASSERT_TRUE(carga(QStringLiteral("PR"), QStringLiteral("000100000015P"), QStringLiteral("FC"), QStringLiteral("A"),
                      nullptr, true));
    EXPECT_EQ(articulos.TextMatrix(1, A::Costo), QStringLiteral("20"));
    EXPECT_EQ(articulos.TextMatrix(1, A::PrecioSinIva), QStringLiteral("10"));
    EXPECT_EQ(articulos.TextMatrix(1, A::Impuestos), QStringLiteral("2"));
    EXPECT_EQ(articulos.TextMatrix(1, A::Itc), QStringLiteral("1"));
    EXPECT_EQ(articulos.TextMatrix(1, A::Total), QStringLiteral("100"));
    EXPECT_EQ(articulos.TextMatrix(1, A::Importe), QStringLiteral("12"));
    // The document's own price with VAT, less its internal taxes, converted.
    EXPECT_EQ(articulos.TextMatrix(1, A::PrecioConIva), QStringLiteral("10"));
    EXPECT_EQ(articulos.TextMatrix(1, A::ListaConIva), QStringLiteral("-1"));
    // The old price keeps the stored 5 while the net beside it is doubled to 10, so it stays in
    // the source's currency.
    EXPECT_EQ(articulos.TextMatrix(1, A::PrecioOld), QStringLiteral("5"));
}

TEST_F(CargaArticulos, ConversionWithoutARateIsRefusedBeforeAnythingLoads)
{
    // The header has no rate field, so there is nothing to multiply by. The load stops with a
    // message and the grid keeps its heading and blank row, since lines brought in unconverted
    // would look like local amounts.
    cabecera(QStringLiteral("PR"), QStringLiteral("000100000016P"), {{"IdReparto", 0}});
    linea(QStringLiteral("PR"), QStringLiteral("000100000016P"), {{"IdArticulo", "A1"}, {"Cantidad", 1.0}});
    dialogos().expectMsgBox(contains(QStringLiteral("no tiene cotización")), mr::OK);
    EXPECT_FALSE(carga(QStringLiteral("PR"), QStringLiteral("000100000016P"), QStringLiteral("FC"), QStringLiteral("A"),
                       nullptr, true));
    EXPECT_EQ(articulos.Rows(), 2);
    EXPECT_FILA(articulos, 1, Celdas{});
}

// ---- ordinary data that the stored rows may hold

TEST_F(CargaArticulos, QuantityZeroNullRateAndNullHoursGiveANoteNotAnError)
{
    configura(QStringLiteral("PreciosFinales"), QStringLiteral("SI"));
    articulo(QStringLiteral("SN"), {{"TasaIVA", nulo()}});
    cabecera(QStringLiteral("PR"), QStringLiteral("000100000017P"), {{"IdReparto", 0}});
    // The unit price is normally the final total over the quantity, which cannot be worked out
    // with 0 units. The stored 7 is kept and the line is named in the note.
    linea(QStringLiteral("PR"), QStringLiteral("000100000017P"),
          {{"IdArticulo", "SN"}, {"Cantidad", 0.0}, {"Importe", 7.0}, {"Total", 0.0}, {"TotalFinal", 0.0}});
    inserta(QStringLiteral("V_MV_CPTETAREAS"),
            {{"TC", "PR"}, {"IdComprobante", "000100000017P"}, {"IdComplemento", 0}, {"IdTarea", "T9"}});
    // Both remarks arrive in one box, the task before the article. A box for each line would leave
    // the second one unannounced.
    dialogos().expectMsgBox(QStringLiteral("Revise estas líneas:\nTarea T9: no tiene horas cargadas.\n"
                                           "SN: cantidad 0, se mantuvo su precio unitario."),
                            mr::OK);

    ASSERT_TRUE(carga(QStringLiteral("PR"), QStringLiteral("000100000017P"), QStringLiteral("FC")));

    EXPECT_EQ(articulos.TextMatrix(1, A::Importe), QStringLiteral("7"));
    // The article has no rate and neither does the line, so the grid falls back to 21.
    EXPECT_EQ(articulos.TextMatrix(1, A::TasaIva), QStringLiteral("21"));
    EXPECT_EQ(tareas.TextMatrix(1, T::Cantidad), QString());
}

// ---- the frame

TEST_F(CargaArticulos, OriginNotOfAVoucherFormIsToldAndNothingIsRead)
{
    std::int32_t reparto = 5;
    QString letra;
    dialogos().expectMsgBox(contains(QStringLiteral("no es válido")), mr::OK);
    // Called directly instead of through `carga`, because the third argument must be text that is
    // not a number. The check happens before any query, so it does not matter that no such voucher
    // is stored.
    EXPECT_FALSE(cptes().AsignarDatosComprobante(QStringLiteral("RM"), QStringLiteral("000100000010R"),
                                                 QStringLiteral("0 OR 1=1"), tareas, articulos, otros, false, nullptr,
                                                 false, QString(), reparto, false, QString(), QStringLiteral("FC"),
                                                 letra));
    dialogos().expectMsgBox(contains(QStringLiteral("no es válido")), mr::OK);
    // The id is too long for a voucher: 15 characters where the others here have 13.
    EXPECT_FALSE(carga(QStringLiteral("RM"), QStringLiteral("0001000000010RX"), QStringLiteral("FC")));
    // A refused call leaves the caller's delivery id and letter as they were.
    EXPECT_EQ(reparto, 5);
    EXPECT_TRUE(letra.isEmpty());
}

TEST_F(CargaArticulos, VoucherWithoutHeaderIsToldAndLeavesTheGridsAlone)
{
    // A quote inside the identifier is data, not SQL.
    linea(QStringLiteral("RM"), QStringLiteral("0001'0000010"), {{"IdArticulo", "A1"}, {"Cantidad", 1.0}});
    // The message is the one for a voucher that was not found, not the one for an id of the wrong
    // form. So the id passed the form check, went into the query with its quote and matched no
    // header. The line stored under it does not make up for the missing header.
    dialogos().expectMsgBox(QStringLiteral("No se encontró el comprobante RM 0001'0000010 para cargar."), mr::OK);
    EXPECT_FALSE(carga(QStringLiteral("RM"), QStringLiteral("0001'0000010"), QStringLiteral("FC"), QStringLiteral("A"),
                       nullptr, false, 3));
    EXPECT_EQ(articulos.Rows(), 2);
    EXPECT_FILA(articulos, 1, Celdas{});
    // The delivery id is read from the header, so without one the caller's 3 stays.
    EXPECT_EQ(idReparto, 3);
}

TEST_F(CargaArticulos, HeaderIsHandedBackOpenOnItsRowOnlyWhenAskedFor)
{
    cabecera(QStringLiteral("RM"), QStringLiteral("000100000010R"), {{"Cuenta", "C7"}, {"IdReparto", 0}});
    std::unique_ptr<platform::db::Recordset> cab;
    // The other tests pass no pointer and get no header back. Here the recordset is owned by the
    // test and has to outlive the load, still standing on the header's row.
    ASSERT_TRUE(carga(QStringLiteral("RM"), QStringLiteral("000100000010R"), QStringLiteral("FC"), QStringLiteral("A"),
                      &cab));
    ASSERT_TRUE(cab);
    // The state is asserted before the field is read, because a closed recordset has no current
    // row to read from.
    ASSERT_EQ(cab->State(), platform::db::ado::adStateOpen);
    EXPECT_EQ(cab->Fields(QStringLiteral("Cuenta")).Value().toText(), QStringLiteral("C7"));
    // With no lines the grids stay as they were.
    EXPECT_EQ(articulos.Rows(), 2);
    EXPECT_EQ(tareas.Rows(), 2);
    EXPECT_EQ(otros.Rows(), 2);
}

TEST_F(CargaArticulos, SecondVoucherFollowsTheFirstOnTheSameGrids)
{
    for (const char* id : {"000100000021P", "000100000022P"}) {
        cabecera(QStringLiteral("PR"), QLatin1String(id), {{"IdReparto", 0}});
        linea(QStringLiteral("PR"), QLatin1String(id), {{"IdArticulo", "A1"}, {"Cantidad", 1.0}});
    }
    // The second load starts on the blank row that the first left, so the result has two lines and
    // one entry row, not a blank row between the vouchers. Each row keeps the number of the
    // voucher it came from.
    ASSERT_TRUE(carga(QStringLiteral("PR"), QStringLiteral("000100000021P"), QStringLiteral("FC")));
    ASSERT_TRUE(carga(QStringLiteral("PR"), QStringLiteral("000100000022P"), QStringLiteral("FC")));
    EXPECT_EQ(articulos.Rows(), 4);
    EXPECT_EQ(articulos.TextMatrix(1, A::NroCpteFuente), QStringLiteral("000100000021P"));
    EXPECT_EQ(articulos.TextMatrix(2, A::NroCpteFuente), QStringLiteral("000100000022P"));
}

// ---- purchase vouchers

TEST_F(CargaArticulos, PurchaseVoucherIsFoundBySupplierAndKeepsItsListPriceAndCurrentCost)
{
    // This record places FCC in the purchases system. Its headers and lines are stored in the C_
    // tables, apart from the sales ones.
    inserta(QStringLiteral("V_TA_CPTE"), {{"CODIGO", "FCC"}, {"DESCRIPCION", "Factura compra"}, {"Sistema", "Compras"}});
    // The article now costs 7 while the invoice line below says 3, so the cost in the grid shows
    // which of the two was used.
    ejecuta(QStringLiteral("UPDATE V_MA_ARTICULOS SET Costo = 7 WHERE IdArticulo = 'A1'"));
    // Two suppliers' invoices of the same number.
    int complemento = 0;
    // Type and number are the same for both suppliers; only the account and the complement tell
    // the invoices apart.
    for (const char* cuenta : {"P100", "P200"}) {
        ++complemento;
        inserta(QStringLiteral("C_MV_CPTE"), {{"TC", "FCC"}, {"IDCOMPROBANTE", "000100000050A"},
                                               {"IdComplemento", complemento}, {"CUENTA", cuenta}, {"CondicionIva", "1"}});
        inserta(QStringLiteral("C_MV_CPTEINSUMOS"),
                {{"TC", "FCC"}, {"IdComprobante", "000100000050A"}, {"IdComplemento", complemento}, {"CUENTA", cuenta},
                 {"IdArticulo", "A1"}, {"IdUnidad", "CJ"}, {"IdUnidadBase", "UN"}, {"Cantidad", 2.0},
                 {"CantidadUD", 99.0}, {"Equiv_UDBase", 12.0}, {"Costo", 3.0}, {"Importe", 10.0},
                 {"Importe_S_IVA", 10.0}, {"Impuestos", 1.0}, {"Total", 20.0}, {"Precio_Lista", 11.0},
                 {"CodigoArtProveedor", " X-9 "}, {"PorcDto", 5.0}, {"IdLista", "1"}});
    }
    configura(QStringLiteral("PreciosFinales"), QStringLiteral("SI"));
    std::int32_t reparto = 4;
    QString letra = QStringLiteral("A");
    // The supplier's account P200 picks the invoice. With the complement left empty and the
    // account ignored, both lines would load and the grid would have 4 rows instead of 3.
    ASSERT_TRUE(cptes().AsignarDatosComprobante(QStringLiteral("FCC"), QStringLiteral("000100000050A"), QString(),
                                                tareas, articulos, otros, false, nullptr, true, QStringLiteral("P200"),
                                                reparto, false, QString(), QStringLiteral("NCC"), letra));
    EXPECT_EQ(articulos.Rows(), 3);
    // The coefficient comes from the base equivalent; the 99 in the quantity per unit is there to
    // show if the wrong field were read.
    EXPECT_EQ(articulos.TextMatrix(1, A::Coeficiente), QStringLiteral("12"));
    EXPECT_EQ(articulos.TextMatrix(1, A::Costo), QStringLiteral("7"));
    EXPECT_EQ(articulos.TextMatrix(1, A::PrecioLista), QStringLiteral("11"));
    // The supplier's article code keeps the blanks it was stored with.
    EXPECT_EQ(articulos.TextMatrix(1, A::CodigoArtProveedorCargado), QStringLiteral(" X-9 "));
    // Purchases always add the internal taxes to the visible total.
    EXPECT_EQ(articulos.TextMatrix(1, A::TotalVisible), QStringLiteral("22"));
    // The stored line does have a list and a discount of 5, but a purchase leaves these cells
    // blank.
    for (int col : {A::Lista, A::PorcDto, A::EnComodato, A::ListaConIva})
        EXPECT_EQ(articulos.TextMatrix(1, col), QString()) << col;
    // The delivery id belongs to sales headers only.
    EXPECT_EQ(reparto, 4);
}

// ---- tasks and observations

TEST_F(CargaArticulos, TaskAndObservationLinesFillTheirGrids)
{
    // Account 4.1.1 can be posted to, while 4 is a heading. An observation that starts with an
    // account code takes that account only in the first case.
    inserta(QStringLiteral("MA_CUENTAS"), {{"CODIGO", "4.1.1"}, {"DESCRIPCION", "Fletes"}, {"TITULO", 0}});
    inserta(QStringLiteral("MA_CUENTAS"), {{"CODIGO", "4"}, {"DESCRIPCION", "Ventas"}, {"TITULO", 1}});
    cabecera(QStringLiteral("PR"), QStringLiteral("000100000030P"), {{"IdReparto", 0}});
    // Each task needs the voucher's key as well as its own fields. The two initialiser lists
    // cannot be joined, so both are copied into a vector.
    const auto tarea = [&](Campos c) {
        std::vector<std::pair<const char*, Variant>> v{
            {"TC", "PR"}, {"IdComprobante", "000100000030P"}, {"IdComplemento", 0}};
        v.insert(v.end(), c.begin(), c.end());
        insertaVector(QStringLiteral("V_MV_CPTETAREAS"), v);
    };
    // The hours are stored in minutes: 90 shows as 01:30, and the total of 18.75 is 12.5 x 1.5.
    // Code and texts have blanks around them that the grid must lose.
    tarea({{"IdTarea", " T1"}, {"Descripcion", "Instalación "}, {"DescripcionAdicional", " extra "}, {"Horas", 90},
           {"ValorHora", 12.5}, {"ValorHora_S_IVA", 10.33}, {"Total", 18.75}, {"Exento", 1}, {"AlicIVA", 10.5},
           {"FechaEstInicio", QDate(2026, 12, 1)}, {"IdTecnico", "TC1"}, {"Prioridad", "2"}, {"Usuario", "JUAN"},
           {"NROEXP", "E-1 "}});
    // 605 minutes give 10:05, which checks that the minutes keep their leading zero. The amounts
    // are missing and must show as zeros.
    tarea({{"IdTarea", "T2"}, {"Horas", 605}, {"Exento", 0}});
    // A taxed task that showed its amount with VAT (a note for a final
    // consumer), its net stored to two decimals, and one that showed its net
    // (a letter A), its hourly net stored whole: each is marked as it showed,
    // and the first gets back the hourly net its 100 with VAT charged.
    tarea({{"IdTarea", "T3"}, {"Horas", 90}, {"ValorHora", 100.0}, {"ValorHora_S_IVA", 82.64}, {"Total", 150.0},
           {"Exento", 0}, {"AlicIVA", 21}});
    tarea({{"IdTarea", "T4"}, {"Horas", 90}, {"ValorHora", 82.64}, {"ValorHora_S_IVA", 82.6446}, {"Total", 123.97},
           {"Exento", 0}, {"AlicIVA", 21}});
    const auto observacion = [&](const char* tipo, const char* texto, Variant imp, Variant neto) {
        insertaVector(QStringLiteral("V_MV_CPTE_Observ"), {{"TC", "PR"},
                                                            {"IdComprobante", "000100000030P"},
                                                            {"IdComplemento", 0},
                                                            {"Tipo_Obs", tipo},
                                                            {"Observacion", texto},
                                                            {"Importe", imp},
                                                            {"Importe_S_IVA", neto}});
    };
    observacion("OC", "4.1.1 Flete", 121.0, 100.0);
    // Only the OC type is loaded. This line has another type and must not take a row, so four
    // observations give three rows.
    observacion("OB", "no es un concepto", 1.0, 1.0);
    // A missing net shows as 0.00, while the price beside it keeps its 10.00.
    observacion("OC", " Nota libre", 10.0, nulo());
    observacion("OC", "4 Título", 5.0, 5.0);

    ASSERT_TRUE(carga(QStringLiteral("PR"), QStringLiteral("000100000030P"), QStringLiteral("FC")));

    EXPECT_EQ(tareas.Rows(), 6);
    // The user who entered the stored task is not carried over; the cell holds 0 although JUAN is
    // stored. The file number keeps its trailing blank, unlike the code and the texts.
    EXPECT_FILA(tareas, 1,
                (Celdas{{T::Codigo, "T1"}, {T::Descripcion, "Instalación"}, {T::Cantidad, "01:30"}, {T::Importe, "12.50"},
                        {T::Total, "18.75"}, {T::EsExento, "1"}, {T::ImporteSinIva, "10.33"}, {T::ObservAdic, "extra"},
                        {T::FechaInicio, "01/12/2026"}, {T::IdTecnico, "TC1"}, {T::CodigoOriginal, "T1"},
                        {T::Prioridad, "2"}, {T::Usuario, "0"}, {T::NroExp, "E-1 "}, {T::MuestraNeto, "1"},
                        {T::TasaIva, "10.5"}}));
    EXPECT_FILA(tareas, 2,
                (Celdas{{T::Codigo, "T2"}, {T::Cantidad, "10:05"}, {T::Importe, "0.00"}, {T::Total, "0.00"},
                        {T::EsExento, "0"}, {T::ImporteSinIva, "0"}, {T::CodigoOriginal, "T2"}, {T::Prioridad, "0"},
                        {T::Usuario, "0"}, {T::MuestraNeto, "1"}}));
    // 100 / 1.21 = 82.6446, so the hourly net is worked out again instead of using the 82.64
    // stored. The price is above the net, so the task is marked as showing VAT.
    EXPECT_FILA(tareas, 3,
                (Celdas{{T::Codigo, "T3"}, {T::Cantidad, "01:30"}, {T::Importe, "100.00"}, {T::Total, "150.00"},
                        {T::EsExento, "0"}, {T::ImporteSinIva, "82.6446"}, {T::CodigoOriginal, "T3"}, {T::Prioridad, "0"},
                        {T::Usuario, "0"}, {T::MuestraNeto, "0"}, {T::TasaIva, "21"}}));
    // Here the price equals the net once rounded to two decimals, so the task counts as showing
    // its net and the stored 82.6446 is used as it is.
    EXPECT_FILA(tareas, 4,
                (Celdas{{T::Codigo, "T4"}, {T::Cantidad, "01:30"}, {T::Importe, "82.64"}, {T::Total, "123.97"},
                        {T::EsExento, "0"}, {T::ImporteSinIva, "82.6446"}, {T::CodigoOriginal, "T4"}, {T::Prioridad, "0"},
                        {T::Usuario, "0"}, {T::MuestraNeto, "1"}, {T::TasaIva, "21"}}));
    EXPECT_FILA(tareas, 5, Celdas{});

    EXPECT_EQ(otros.Rows(), 5);
    EXPECT_FILA(otros, 1, (Celdas{{O::Detalle, "4.1.1 Flete"}, {O::ImporteSinIva, "100.00"}, {O::Importe, "121.00"},
                                  {O::Cuenta, "4.1.1"}}));
    EXPECT_FILA(otros, 2, (Celdas{{O::Detalle, "Nota libre"}, {O::ImporteSinIva, "0.00"}, {O::Importe, "10.00"}}));
    // The text begins with the heading account, so the account cell stays empty even though the
    // code exists.
    EXPECT_FILA(otros, 3, (Celdas{{O::Detalle, "4 Título"}, {O::ImporteSinIva, "5.00"}, {O::Importe, "5.00"}}));
    EXPECT_FILA(otros, 4, Celdas{});
}

// ---- internal order notes

class ReparaNotaInterna : public CargaFixture {
protected:
    // The lines of note 9999 are stored with the net as their price. Each one tries a different
    // condition: R1 is taxed and lacks its internal taxes, R2 is exempt, and R3 has no rate but
    // has taxes of its own.
    ReparaNotaInterna()
    {
        configura(QStringLiteral("PreciosFinales"), QStringLiteral("SI"));
        articulo(QStringLiteral("R1"), {{"Impuestos", 5.0}});
        articulo(QStringLiteral("R3"), {{"Impuestos", 5.0}});
        cabecera(QStringLiteral("NP"), QStringLiteral("999900000001X"), {{"CondicionIva", "1"}, {"IdReparto", 0}});
        const auto nota = [&](Campos c) { linea(QStringLiteral("NP"), QStringLiteral("999900000001X"), c); };
        nota({{"IdArticulo", "R1"}, {"Importe", 100.0}, {"Importe_S_IVA", 100.0}, {"AlicIVA", 10.5}, {"Cantidad", 3.0},
              {"Impuestos", 0.0}, {"Exento", 0}, {"Total", 300.0}});
        nota({{"IdArticulo", "R2"}, {"Importe", 50.0}, {"Importe_S_IVA", 50.0}, {"AlicIVA", 21.0}, {"Cantidad", 1.0},
              {"Impuestos", 0.0}, {"Exento", 1}, {"Total", 50.0}});
        nota({{"IdArticulo", "R3"}, {"Importe", 9.99}, {"Importe_S_IVA", 9.99}, {"AlicIVA", nulo()}, {"Cantidad", 1.0},
              {"Impuestos", 2.0}, {"Exento", 0}, {"Total", 9.99}});
        // Another point of sale's note is never touched.
        cabecera(QStringLiteral("NP"), QStringLiteral("000100000001X"), {{"CondicionIva", "1"}});
        linea(QStringLiteral("NP"), QStringLiteral("000100000001X"),
              {{"IdArticulo", "R1"}, {"Importe", 100.0}, {"Importe_S_IVA", 100.0}, {"AlicIVA", 21.0},
               {"Cantidad", 1.0}, {"Impuestos", 0.0}, {"Exento", 0}});
    }
    // Sorted by the row's own id, so the lines come back in the order they were inserted, with the
    // other point of sale's note last.
    QStringList lineas()
    {
        return filas(QStringLiteral("SELECT IdComprobante, IdArticulo, Importe, Total, Impuestos FROM V_MV_CPTEINSUMOS "
                                    "ORDER BY ID"));
    }
};

TEST_F(ReparaNotaInterna, LinesGetTheirTaxesAndRoundedFinalPricesOnceOnly)
{
    ASSERT_TRUE(carga(QStringLiteral("NP"), QStringLiteral("999900000001X"), QStringLiteral("FC")));
    const QStringList primera = lineas();
    // R1 gets its VAT, 100 x 1.105 = 110.5, a total of 3 x 110.5 = 331.5, and the article's taxes
    // of 5. R2 and R3 keep their prices, and R3 keeps its taxes of 2 instead of taking the
    // article's 5. The last note keeps its missing total, which reads as an empty field.
    EXPECT_EQ(primera, (QStringList{QStringLiteral("999900000001X|R1|110.5|331.5|5"),
                                    QStringLiteral("999900000001X|R2|50|50|0"),
                                    QStringLiteral("999900000001X|R3|9.99|9.99|2"),
                                    QStringLiteral("000100000001X|R1|100||0")}));
    // The grid shows the repaired line: its final price worked out of its total.
    EXPECT_EQ(articulos.TextMatrix(1, A::Importe), QStringLiteral("110.50"));

    prepara(articulos, A::Columnas);
    ASSERT_TRUE(carga(QStringLiteral("NP"), QStringLiteral("999900000001X"), QStringLiteral("FC")));
    // Taxing R1 a second time would raise 110.5 to about 122.10. Equal rows prove that a repaired
    // note is recognised when it is loaded again.
    EXPECT_EQ(lineas(), primera);
    // The repair must not leave its transaction open, or its locks would remain for as long as the
    // connection does.
    EXPECT_EQ(gDB().gCnn.transactionCount(), 0);
}

TEST_F(ReparaNotaInterna, FailedRepairIsShownAndStopsTheLoadWithNothingWritten)
{
    const QStringList antes = lineas();
    // Another workstation holds the lines in a transaction of its own.
    auto otra = db.open();
    // The transaction stays open on a second connection until the ROLLBACK further down, so the
    // repair finds the table busy during the whole load.
    ASSERT_TRUE(otra->Execute(QStringLiteral("BEGIN TRANSACTION")).ok);
    ASSERT_TRUE(otra->Execute(QStringLiteral("UPDATE V_MV_CPTEINSUMOS SET PALLETS = 1 WHERE ID = 0")).ok);
    // Set before the load so that the blocked statement gives up after a second instead of waiting
    // for the usual timeout.
    gDB().gCnn.setCommandTimeout(1);
    dialogos().expectMsgBox(contains(QStringLiteral("ocupada por otra terminal")), mr::OK);

    EXPECT_FALSE(carga(QStringLiteral("NP"), QStringLiteral("999900000001X"), QStringLiteral("FC")));

    // Ended before the rows are read again, so that the other connection's locks cannot hold up
    // the read.
    otra->Execute(QStringLiteral("ROLLBACK TRANSACTION"));

    EXPECT_EQ(lineas(), antes);
    // The repair comes before the grid is filled, so its failure leaves the heading and the blank
    // row as they were.
    EXPECT_EQ(articulos.Rows(), 2);
    EXPECT_FILA(articulos, 1, Celdas{});
}

} // namespace
