// The article lines of a saved voucher: one V_MV_CPTEINSUMOS row per line,
// run on a real database and read back; the order note's pending quantities
// zeroed when a prepared order is invoiced; lines that cannot be stored whole
// stop the save before anything runs.

#include "sales/venta_fixture.h"

#include "platform/basic/error.h"
#include "platform/corvprint2/utiles.h"
#include "sales/save/grabacion_venta.h"
#include "stock/stock.h"
#include "voucher/cls_cmn_cptes.h"
#include "totals/cls_totales.h"
#include "common/columnas_grillas.h"

#include <gtest/gtest.h>

namespace {

using testsupport::contains;
namespace mr = platform::ui::mr;

namespace C = ColArticulos;
using platform::Currency;

// The invoice's key; each row the step writes should carry it as IdComprobante, which the
// plain-line test reads back.
const QString kClave = QStringLiteral("000100000012X");

// Holds the entry form's grids and one GrabacionVenta over the same form, so a test fills cells,
// calls AgregaLineasArticulos and reads the stored rows. The grid, the statement list and the
// table keep their contents between two runs inside a test, which is why tests that run the step
// twice clear whichever of them would carry over.
class FilasArticulos : public ventatest::Venta {
protected:
    FilasArticulos() : g(cv)
    {
        configura(QStringLiteral("PIVA"), QStringLiteral("21"));
        cv.MSFlexGrid1.setCols(30);
        // One row is the heading row, so the first article lands on grid row 1. The expected
        // Secuencia values and the line numbers in the messages count from there.
        cv.MSFlexGrid1.setRows(1);
        cv.MSFlexGrid2.setCols(100);
        cv.MSFlexGrid2.setRows(1);
        cv.MSFlexGrid3.setCols(30);
        cv.MSFlexGrid3.setRows(1);
        cv.mTasaIVAGeneral = QStringLiteral("21");
        sesion->gCaja = QStringLiteral("3");
        g.TC = QStringLiteral("FC");
        g.SucNroLetra = kClave;
        // Codes are padded on the left to four characters. With this condition no surcharge rate
        // is stored; the optional-columns test switches to "   2" to get one.
        g.CondicionIva = QStringLiteral("   1");
        // The prepared-order test replaces this with NP, the type its order rows carry, and sets
        // AP_SucNroLetra along with it.
        g.AP_TC = QStringLiteral("...");
        // The list starts as one empty slot, and agregaYCorre checks that the step leaves its last
        // slot empty again. A second run in the same test resets the list this way, or the first
        // run's statements would be executed again.
        g.ListaDeSentencias.assign(1, QString());
    }

    // An article line as the entry leaves it: code, unit, quantity, prices.
    int linea(const QString& codigo, const QString& cantidad, const QString& precioSinIva,
              const QString& unidad = QStringLiteral("UN"))
    {
        auto& m = cv.MSFlexGrid2;
        // The row count before growing is the index of the new row, and it is what callers get
        // back to adjust single cells.
        const int f = m.Rows();
        m.setRows(f + 1);
        m.setTextMatrix(f, C::Codigo, codigo);
        m.setTextMatrix(f, C::Descripcion, QStringLiteral("Artículo ") + codigo);
        m.setTextMatrix(f, C::Unidad, unidad);
        m.setTextMatrix(f, C::UnidadEquiv, unidad);
        m.setTextMatrix(f, C::Cantidad, cantidad);
        m.setTextMatrix(f, C::Coeficiente, QStringLiteral("1"));
        m.setTextMatrix(f, C::PrecioSinIva, precioSinIva);
        // The amount is per unit, equal to the price; quantity enters only in the total further
        // down. Quantity 2 at 100 gives an amount of 100 and a total of 200.
        m.setTextMatrix(f, C::Importe, precioSinIva);
        m.setTextMatrix(f, C::EsExento, QStringLiteral("0"));
        m.setTextMatrix(f, C::TasaIva, QStringLiteral("21"));
        m.setTextMatrix(f, C::Perecedero, QStringLiteral("0"));
        m.setTextMatrix(f, C::UsaTalle, QStringLiteral("0"));
        m.setTextMatrix(f, C::PideLote, QStringLiteral("0"));
        // Text that is no number converts to 0 here without failing, so a quantity such as "tres"
        // reaches the step intact in its own cell and the failure has to come from there.
        m.setTextMatrix(f, C::Total, QString::number(cantidad.toDouble() * precioSinIva.toDouble()));
        return f;
    }
    // Overrides one cell of a line after linea has given it its defaults.
    void pon(int fila, int columna, const QString& valor) { cv.MSFlexGrid2.setTextMatrix(fila, columna, valor); }

    // The step, then the batch run in one transaction as the save runs it.
    void agregaYCorre()
    {
        EXPECT_TRUE(g.AgregaLineasArticulos());
        // A failed assertion leaves this helper but not the calling test: the batch is then not
        // run, and the test goes on to compare whatever the table holds.
        ASSERT_TRUE(g.ListaDeSentencias.back().isEmpty());
        corre();
    }
    void corre()
    {
        // Everything goes to the database as a single text, with carriage returns between
        // statements. The empty last slot just adds an empty piece before the commit.
        QString texto = QStringLiteral("BEGIN TRANSACTION");
        for (const QString& s : g.ListaDeSentencias)
            texto += QStringLiteral("\r") + s;
        ejecuta(texto + QStringLiteral("\rCOMMIT TRANSACTION"));
    }
    QStringList guardadas(const QString& columnas)
    {
        // Each row comes back as one string with its columns joined by bars. A Null shows as an
        // empty field, the same as empty text, so tests that care about the difference wrap the
        // column in ISNULL.
        return filas(QStringLiteral("SELECT ") + columnas + QStringLiteral(" FROM V_MV_CPTEINSUMOS ORDER BY ID"));
    }
    QString sentencias() const
    {
        // Empty slots are left out, so a step that added nothing gives an empty string.
        QStringList r;
        for (const QString& s : g.ListaDeSentencias)
            if (!s.isEmpty())
                r << s;
        return r.join(u'\n');
    }

    CorvPrint2::Utiles& util() { return sesion->gObjUtil(); }

    ventas::GrabacionVenta g;
};

TEST_F(FilasArticulos, APlainLineIsStoredWithItsKeyCodesAmountsAndPosition)
{
    // The line's own list cell stays empty, so the list stored below comes from this header field.
    cv.ponTexto(QStringLiteral("IDLISTA"), QStringLiteral("2"));
    const int f = linea(QStringLiteral("A1"), QStringLiteral("2"), QStringLiteral("100"));
    pon(f, C::Deposito, QStringLiteral("5"));
    pon(f, C::Costo, QStringLiteral("60.5"));
    pon(f, C::PorcDto, QStringLiteral("10"));
    pon(f, C::ImporteDescuento, QStringLiteral("20"));
    pon(f, C::RestoPorAplicar, QStringLiteral("4"));
    pon(f, C::Presentacion, QStringLiteral("Caja x 12"));
    pon(f, C::PrecioOld, QStringLiteral("95"));
    agregaYCorre();

    // List, deposit and cash box come back padded to four characters, "2" as "   2". The three
    // empty fields after the description are lot, serial and origin.
    EXPECT_EQ(guardadas(QStringLiteral("TC, IdComprobante, IdComplemento, IdArticulo, Descripcion, Nro_Lote, Nro_Serie, "
                                       "IdOrigen, IdUnidad, IdUnidadBase, IdLista, IdDeposito, IdCaja, Secuencia")),
              QStringList{QStringLiteral("FC|000100000012X|0|A1|Artículo A1||||UN|UN|   2|   5|   3|1")});
    // The final total is 200 plus 21%, which is 242: the discount cells (10 and 20) are stored as
    // they are and not subtracted again. CANTIDAD_ORIGEN takes the 4 from RestoPorAplicar.
    EXPECT_EQ(guardadas(QStringLiteral("Cantidad, CantidadUD, EQUIV_UDBASE, Costo, Importe, Importe_S_IVA, Impuestos, "
                                       "Total, Exento, PorcDto, ImporteDto, AlicIVA, TotalFinal, Presentacion, "
                                       "PrecioOld, CANTIDAD_ORIGEN")),
              QStringList{QStringLiteral("2|1|1|60.5|100|100|0|200|False|10|20|21|242|Caja x 12|95|4")});
    // Readers that test for an empty lot never meet Null on a plain line.
    EXPECT_EQ(guardadas(QStringLiteral("ISNULL(Nro_Lote,'null'), ISNULL(Nro_Serie,'null'), ISNULL(AlicIVARec,-1)")),
              QStringList{QStringLiteral("||-1")});
}

TEST_F(FilasArticulos, LinesWithoutAnArticleCodeAreNoRowsAndThePositionIsTheGridRow)
{
    // A quantity without a code is tolerated as long as the line is worth nothing: here 1 at price
    // 0.
    linea(QString(), QStringLiteral("1"), QStringLiteral("0"));
    linea(QStringLiteral("   "), QStringLiteral("0"), QStringLiteral("0"));
    linea(QStringLiteral("B2"), QStringLiteral("1"), QStringLiteral("10"));
    agregaYCorre();
    // B2 is the only row stored, yet its position is 3, because the two skipped lines still count.
    EXPECT_EQ(guardadas(QStringLiteral("IdArticulo, Secuencia")), QStringList{QStringLiteral("B2|3")});

    g.ListaDeSentencias.assign(1, QString());
    // With just the heading row left, the step succeeds and adds no statement.
    cv.MSFlexGrid2.setRows(1);
    EXPECT_TRUE(g.AgregaLineasArticulos());
    EXPECT_EQ(sentencias(), QString());
}

TEST_F(FilasArticulos, ABlankCodeThatCarriesAnAmountStopsTheSaveNamingTheLine)
{
    linea(QStringLiteral("B2"), QStringLiteral("1"), QStringLiteral("10"));
    linea(QStringLiteral("  "), QStringLiteral("1"), QStringLiteral("10"));
    // The expected message is registered before the call that raises it, and verify afterwards
    // checks that it was shown. The number in the text is the grid row, 2 for the blank line.
    dialogos().expectMsgBox(contains(QStringLiteral("línea 2")), mr::OK, QStringLiteral("Atención!!!"));
    EXPECT_FALSE(g.AgregaLineasArticulos());
    EXPECT_TRUE(g.HayError);
    dialogos().verify();
}

TEST_F(FilasArticulos, ALotLineKeepsOneRowWithItsCondensedLotsAndQuantities)
{
    const int f = linea(QStringLiteral("L1"), QStringLiteral("9"), QStringLiteral("10"));
    pon(f, C::PideLote, QStringLiteral("-1"));
    // Lots and quantities are parallel lists between bars. Lot A appears twice, so its 4 and 2 are
    // added and the row stores |A|B| with |6|3|, which still sums to the line's 9.
    pon(f, C::NroLote, QStringLiteral("|A|B|A|"));
    pon(f, C::NroSerie, QStringLiteral("|4|3|2|"));
    agregaYCorre();
    EXPECT_EQ(guardadas(QStringLiteral("IdArticulo, Nro_Lote, Nro_Serie, Cantidad")),
              QStringList{QStringLiteral("L1||A|B|||6|3||9")});
}

// The lot lists of a line whose flags say it has none are not read: whatever its size,
// perishable and lot flags hold, the row stores the lists the line's own reading gives.
TEST_F(FilasArticulos, EachLineStoresTheLotsItsFlagsAskFor)
{
    const QString textos[] = {QString(),          QStringLiteral("0"),    QStringLiteral(" 0"),
                              QStringLiteral("0 "), QStringLiteral("00"),   QStringLiteral("False"),
                              QStringLiteral("false"), QStringLiteral("-1"), QStringLiteral("1"),
                              QStringLiteral("True"), QStringLiteral(" "),   QStringLiteral("0.0")};
    QStringList esperadas;
    // Each flag is tried by itself with all twelve texts, 36 lines in all; linea leaves the other
    // two flags at "0".
    for (const int columna : {C::UsaTalle, C::Perecedero, C::PideLote})
        for (const QString& t : textos) {
            // The row count is read before linea adds the row, so the code's number equals the row
            // index f used in the expected text.
            const int f = linea(QStringLiteral("L%1").arg(cv.MSFlexGrid2.Rows()), QStringLiteral("2"),
                                QStringLiteral("10"));
            pon(f, columna, t);
            pon(f, C::NroLote, QStringLiteral("|A|"));
            pon(f, C::NroSerie, QStringLiteral("|2|"));
            QString lotes, series;
            // The expectation comes from the form's own reading of the line, so this test checks
            // that the step and the form agree rather than fixing a result by hand.
            ASSERT_TRUE(cv.ObtieneSeriesLotesLinea(cv.MSFlexGrid2, lotes, series, f, nullptr));
            lotes = lotes.trimmed();
            // When the reading gives no lots, the row must have no quantities either, whatever the
            // reading returned for them.
            esperadas << QStringLiteral("L%1|").arg(f) + lotes + u'|' + (lotes.isEmpty() ? QString() : series.trimmed());
        }
    agregaYCorre();
    EXPECT_EQ(guardadas(QStringLiteral("IdArticulo, Nro_Lote, Nro_Serie")), esperadas);
    // Guards against both sides agreeing on nothing: three texts turn a flag on, times three
    // flags. The other nine, "0.0" and the blank ones included, count as off.
    EXPECT_EQ(esperadas.filter(QStringLiteral("|A|")).size(), 9);   // -1, 1 and True in each flag
}

TEST_F(FilasArticulos, LotsThatDoNotFitTheRowStopTheSaveInsteadOfBeingCut)
{
    // A good line ahead of the bad one shows that a single line that does not fit stops the whole
    // step.
    linea(QStringLiteral("P1"), QStringLiteral("1"), QStringLiteral("10"));
    const int f = linea(QStringLiteral("L1"), QStringLiteral("12"), QStringLiteral("10"));
    QString lotes = QStringLiteral("|"), cantidades = QStringLiteral("|");
    for (int i = 0; i < 12; ++i) {
        // Names run from LOTE00 to LOTE11, all different, so merging repeated lots cannot shorten
        // them. The list comes to 85 characters: the opening bar plus twelve times seven.
        lotes += QStringLiteral("LOTE%1|").arg(i, 2, 10, QChar(u'0'));
        cantidades += QStringLiteral("1|");
    }
    pon(f, C::PideLote, QStringLiteral("-1"));
    pon(f, C::NroLote, lotes);
    pon(f, C::NroSerie, cantidades);
    dialogos().expectMsgBox(contains(QStringLiteral("línea 2")), mr::OK, QStringLiteral("Atención!!!"));
    EXPECT_FALSE(g.AgregaLineasArticulos());
    EXPECT_TRUE(g.HayError);
    dialogos().verify();
}

TEST_F(FilasArticulos, OptionalColumnsAppearOnlyWhenTheirConditionHolds)
{
    const int sinOrigen = linea(QStringLiteral("A1"), QStringLiteral("1"), QStringLiteral("10"));
    const int conOrigen = linea(QStringLiteral("A2"), QStringLiteral("1"), QStringLiteral("10"));
    pon(conOrigen, C::IdOrigen, QStringLiteral("7"));
    // Both lines carry a surcharge rate, so its absence from the statements below is due to the
    // customer's condition and not to an empty cell.
    pon(sinOrigen, C::TasaIvaRec, QStringLiteral("10.5"));
    pon(conOrigen, C::TasaIvaRec, QStringLiteral("10.5"));
    EXPECT_TRUE(g.AgregaLineasArticulos());
    const QString texto = sentencias();
    // The text is counted before running it: a column whose condition fails must be missing from
    // the INSERT itself, which a Null read back would not prove.
    EXPECT_EQ(texto.count(QStringLiteral("IdOrigen")), 1);
    EXPECT_EQ(texto.count(QStringLiteral("AlicIVARec")), 0);
    EXPECT_EQ(texto.count(QStringLiteral("Espesor")), 0);
    EXPECT_EQ(texto.count(QStringLiteral("ControladoPor")), 0);
    // Runs the very statements just inspected; calling agregaYCorre here would build the lines a
    // second time.
    corre();
    EXPECT_EQ(guardadas(QStringLiteral("IdArticulo, ISNULL(IdOrigen,'null')")),
              (QStringList{QStringLiteral("A1|null"), QStringLiteral("A2|   7")}));

    // A surcharged customer gets the surcharge rate on taxed lines only.
    ejecuta(QStringLiteral("DELETE FROM V_MV_CPTEINSUMOS"));
    g.ListaDeSentencias.assign(1, QString());
    g.CondicionIva = QStringLiteral("   2");
    // A2 becomes exempt while keeping its surcharge rate of 10.5, so its Null below comes from the
    // exemption.
    pon(conOrigen, C::EsExento, QStringLiteral("-1"));
    agregaYCorre();
    EXPECT_EQ(guardadas(QStringLiteral("IdArticulo, ISNULL(AlicIVARec,-1)")),
              (QStringList{QStringLiteral("A1|10.5"), QStringLiteral("A2|-1")}));
}

TEST_F(FilasArticulos, EmptyCodesAreNullAndTheListFallsBackToTheHeader)
{
    // The empty unit goes into both the unit and the base unit cells, so both columns are expected
    // Null.
    const int f = linea(QStringLiteral("A1"), QStringLiteral("1"), QStringLiteral("10"), QString());
    // A list cell holding only spaces counts as empty and gives way to the header's list, which is
    // empty too in this first run.
    pon(f, C::Lista, QStringLiteral("  "));
    cv.ponTexto(QStringLiteral("IDLISTA"), QString());
    agregaYCorre();
    EXPECT_EQ(guardadas(QStringLiteral("ISNULL(IdUnidad,'null'), ISNULL(IdUnidadBase,'null'), ISNULL(IdDeposito,'null'), "
                                       "ISNULL(IdLista,'null')")),
              QStringList{QStringLiteral("null|null|null|null")});

    ejecuta(QStringLiteral("DELETE FROM V_MV_CPTEINSUMOS"));
    g.ListaDeSentencias.assign(1, QString());
    cv.ponTexto(QStringLiteral("IDLISTA"), QStringLiteral(" 4 "));
    agregaYCorre();
    // The header's " 4 " is trimmed before being padded, giving "   4".
    EXPECT_EQ(guardadas(QStringLiteral("IdLista")), QStringList{QStringLiteral("   4")});
}

TEST_F(FilasArticulos, TheRateAndFinalTotalFollowExemptionAndTheCustomersExemptBox)
{
    struct Caso {
        const char* tasa;
        const char* exento;
        bool clienteExento;
        const char* alicIva;
        const char* totalFinal;   // price 100, quantity 2, internal tax 1 per unit
    };
    // The final total is the net 200, plus tax on it at the line's rate, plus 2 of internal tax.
    // At 21 that is 200 + 42 + 2 = 244, so the internal tax is not taxed itself; at 10.5 it is 200
    // + 21 + 2 = 223.
    const Caso casos[] = {
        {"21", "0", false, "21", "244"},
        {"0", "0", false, "21", "244"},     // no rate on the line: the general one
        {"0", "-1", false, "0", "202"},     // an exempt line keeps 0
        {"10.5", "0", false, "10.5", "223"},
        {"21", "0", true, "21", "202"},     // the rate is stored, the customer pays none
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.tasa) + " " + c.exento);
        ejecuta(QStringLiteral("DELETE FROM V_MV_CPTEINSUMOS"));
        g.ListaDeSentencias.assign(1, QString());
        // Back to the heading row, so each case stores exactly one line.
        cv.MSFlexGrid2.setRows(1);
        const int f = linea(QStringLiteral("A1"), QStringLiteral("2"), QStringLiteral("100"));
        pon(f, C::TasaIva, QString::fromLatin1(c.tasa));
        pon(f, C::EsExento, QString::fromLatin1(c.exento));
        pon(f, C::Impuestos, QStringLiteral("1"));
        cv.pantalla.ChkInsumosExentos = c.clienteExento;
        agregaYCorre();
        EXPECT_EQ(guardadas(QStringLiteral("AlicIVA, TotalFinal, Exento")),
                  QStringList{QString::fromLatin1(c.alicIva) + u'|' + QString::fromLatin1(c.totalFinal) + u'|'
                              + (QString::fromLatin1(c.exento) == QStringLiteral("-1") ? QStringLiteral("True") : QStringLiteral("False"))});
    }
}

TEST_F(FilasArticulos, EachLineCarriesAnEqualShareOfThePerceptions)
{
    linea(QStringLiteral("A1"), QStringLiteral("1"), QStringLiteral("100"));
    linea(QStringLiteral("A2"), QStringLiteral("1"), QStringLiteral("50"));
    // The 30 is split by number of lines, 15 each, and not by amount, which would give 20 and 10.
    // Hence 100 + 15 and 50 + 15.
    cv.totales().mPercepcionIBrutos = Currency::fromInt(30);
    // Keeps sales tax out of the final totals, so that what exceeds the price is the perception
    // share alone.
    cv.pantalla.ChkInsumosExentos = true;
    agregaYCorre();
    EXPECT_EQ(guardadas(QStringLiteral("IdArticulo, TotalFinal")),
              (QStringList{QStringLiteral("A1|115"), QStringLiteral("A2|65")}));
}

TEST_F(FilasArticulos, ALoanReturnStoresTheQuantityNegativeAndTheTotalPositive)
{
    cv.mDevolucionEnComodato = true;
    cv.pantalla.ChkInsumosExentos = true;
    linea(QStringLiteral("A1"), QStringLiteral("3"), QStringLiteral("10"));
    agregaYCorre();
    // The sign changes in the quantity alone: 3 at 10 is stored as -3 with a total of 30.
    EXPECT_EQ(guardadas(QStringLiteral("Cantidad, TotalFinal")), QStringList{QStringLiteral("-3|30")});

    g.ListaDeSentencias.assign(1, QString());
    cv.MSFlexGrid2.setRows(1);
    // A loan return has to negate the quantity, so text that is no number must raise a type
    // mismatch instead of passing as 0.
    linea(QStringLiteral("A1"), QStringLiteral("tres"), QStringLiteral("10"));
    try {
        EXPECT_TRUE(g.AgregaLineasArticulos());
        // Reached when the call returns normally, whatever its result; the exception is the only
        // accepted outcome.
        FAIL() << "a quantity that is no number must not be stored";
    } catch (const platform::VbError& e) {
        EXPECT_EQ(e.Number(), platform::vberr::TypeMismatch);
    }
}

TEST_F(FilasArticulos, TheBaseUnitEquivalenceIsQuantityOverEquivalentQuantity)
{
    const int f1 = linea(QStringLiteral("A1"), QStringLiteral("6"), QStringLiteral("1"));
    pon(f1, C::CantidadEquiv, QStringLiteral("4"));
    const int f2 = linea(QStringLiteral("A2"), QStringLiteral("6"), QStringLiteral("1"));
    // A zero equivalent quantity cannot be a divisor, so the equivalence falls back to 1, as it
    // does for A3, whose cell was never filled. A1 gives 6 / 4 = 1.5.
    pon(f2, C::CantidadEquiv, QStringLiteral("0"));
    linea(QStringLiteral("A3"), QStringLiteral("6"), QStringLiteral("1"));
    agregaYCorre();
    EXPECT_EQ(guardadas(QStringLiteral("EQUIV_UDBASE")),
              (QStringList{QStringLiteral("1.5"), QStringLiteral("1"), QStringLiteral("1")}));
}

TEST_F(FilasArticulos, DescriptionsAreCutToTheConfiguredLengthAndKeepTheirApostrophes)
{
    configura(QStringLiteral("LenDescripcion"), QStringLiteral("13"));
    // The limit is set on the form's voucher object as well as in the configuration, so both hold
    // the same 13.
    cv.mCmnCptes().gLenDesc = 13;
    const int f1 = linea(QStringLiteral("A1"), QStringLiteral("1"), QStringLiteral("1"));
    // Outer spaces go before the cut, and the thirteenth character left is the apostrophe. Cutting
    // after doubling it for SQL would split the pair and break the statement.
    pon(f1, C::Descripcion, QStringLiteral("  Tornillo 1/2' galvanizado"));
    const int f2 = linea(QStringLiteral("A2"), QStringLiteral("1"), QStringLiteral("1"));
    // A description that reads "null" in any mix of case is stored as a real Null.
    pon(f2, C::Descripcion, QStringLiteral("NuLL"));
    agregaYCorre();
    EXPECT_EQ(guardadas(QStringLiteral("ISNULL(Descripcion,'(null)')")),
              (QStringList{QStringLiteral("Tornillo 1/2'"), QStringLiteral("(null)")}));
}

TEST_F(FilasArticulos, InvoicingAPreparedOrderZeroesWhatIsLeftToInvoiceOfEachArticle)
{
    const QString pedido = QStringLiteral("000100000007X");
    // The order holds A1 twice and A2 once, each with 5 pending, while the invoice below takes
    // only A1.
    for (const char* art : {"A1", "A2", "A1"})
        ejecuta(QStringLiteral("INSERT INTO V_MV_CPTEINSUMOS (TC, IdComprobante, IdComplemento, IdArticulo, Cantidad, "
                               "CANTIDADAFACTURAR) VALUES ('NP', '%1', 0, '%2', 5, 5)")
                    .arg(pedido, QString::fromLatin1(art)));
    g.AP_TC = QStringLiteral("NP");
    g.AP_SucNroLetra = pedido;
    linea(QStringLiteral("A1"), QStringLiteral("2"), QStringLiteral("10"));

    // Without the switch the order keeps its pending quantities.
    configura(QStringLiteral("FacturaNPPreparadas"), QStringLiteral("NO"));
    // These statements are inspected and then discarded, so the order rows are still untouched
    // when the second run starts.
    EXPECT_TRUE(g.AgregaLineasArticulos());
    EXPECT_FALSE(sentencias().contains(QStringLiteral("CANTIDADAFACTURAR=0")));

    // The switch is accepted in lower case.
    configura(QStringLiteral("FacturaNPPreparadas"), QStringLiteral("si"));
    g.ListaDeSentencias.assign(1, QString());
    agregaYCorre();
    // The invoice line goes into the same table, so the type filter keeps it out of this reading.
    // Both A1 rows drop to 0 although just 2 were invoiced, and A2 keeps its 5.
    EXPECT_EQ(filas(QStringLiteral("SELECT IdArticulo, CANTIDADAFACTURAR FROM V_MV_CPTEINSUMOS WHERE TC = 'NP' ORDER BY ID")),
              (QStringList{QStringLiteral("A1|0"), QStringLiteral("A2|5"), QStringLiteral("A1|0")}));
    // A single UPDATE by article code covers both A1 rows of the order.
    EXPECT_EQ(sentencias().count(QStringLiteral("UPDATE V_MV_CPTEINSUMOS SET CANTIDADAFACTURAR=0 WHERE  TC='NP' AND "
                                                "IDCOMPROBANTE='000100000007X' AND IDarticulo='")),
              1);
}

TEST_F(FilasArticulos, APackageUnitRecordsTheLinesPackageQuantity)
{
    // Setting this unit is what makes the step fill ControladoPor; the optional-columns test,
    // which leaves it alone, expects the column in no statement.
    sesion->configuracion().gUnidadMedidaBL = QStringLiteral("CJ");
    ejecuta(QStringLiteral("INSERT INTO V_TA_UNIDAD (IdUnidad, Descripcion) VALUES ('CJ', 'Caja'), ('UN', 'Unidad')"));
    // One CJ holds 12 UN for A1. A2 gets no equivalence on purpose.
    ejecuta(QStringLiteral("INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) "
                           "VALUES ('A1', 'CJ', 'UN', 12)"));
    linea(QStringLiteral("A1"), QStringLiteral("24"), QStringLiteral("1"));
    linea(QStringLiteral("A2"), QStringLiteral("5"), QStringLiteral("1"));
    QString unidad = QStringLiteral("UN");
    // The expected packages come from the stock conversion itself, with the code formatted to
    // width 25, so the stored value must match that routine for 24 UN.
    const double bultos = Stock::ConvierteCantidadUnidadInversa(*sesion, util().FormatoCodigo(QStringLiteral("A1"), 25),
                                                                unidad, 24, QStringLiteral("CJ"));
    agregaYCorre();
    // An article without an equivalence to the package unit keeps its quantity.
    EXPECT_EQ(guardadas(QStringLiteral("IdArticulo, ISNULL(ControladoPor,'null')")),
              (QStringList{QStringLiteral("A1|") + QString::number(bultos), QStringLiteral("A2|5")}));
}

} // namespace
