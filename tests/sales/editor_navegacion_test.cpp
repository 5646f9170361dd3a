// In-place editing of the detail grids without a window: which cells open,
// where a confirmed value moves the cursor for each voucher option, Esc and
// refusals, and the grid keys on whole lines.

#include "venta_fixture.h"

#include "common/columnas_grillas.h"
#include "sales/navegacion_grilla.h"
#include "session/configuracion_tienda.h"

using namespace ventatest;
using comuntest::contains;
using ventas::EdicionGrilla;
using ventas::Grilla;
namespace mr = platform::ui::mr;

namespace {

// Fixture that joins a voucher, its three detail grids and the editor e working on them. Each grid
// starts as a heading and one empty line with the cursor on its first cell. Tests act as the
// cashier would: they put text in the edit box, send key codes and read back the cursor, the cells
// and the boxes shown.
class Edicion : public Venta {
public:
    // The cases below prepare the fixture through a reference to it.
    using Venta::cv;
    using Venta::sesion;

    Edicion()
    {
        sesion->gTablaConfiguracion = QStringLiteral("TA_CONFIGURACION");
        configura(QStringLiteral("PIVA"), QStringLiteral("21"));
        elige(QStringLiteral("FC"));
        // Type FC with letter B is the pair that limite writes its row for, so the line limit
        // applies to this voucher.
        cv.ponTexto(QStringLiteral("LETRA"), QStringLiteral("B"));
        arma(cv.MSFlexGrid1, ColTareas::Columnas);
        arma(cv.MSFlexGrid2, ColArticulos::Columnas);
        arma(cv.MSFlexGrid3, ColOtros::Columnas);
        // Without this switch the editor neither commits a value nor moves, so it is on before a
        // test starts.
        e.mHabilitaGrid = true;
    }

    // Brings a grid back to one heading row and one empty line, cursor on that line. Column 0 must
    // not be fixed, because it is the code cell where each line begins.
    static void arma(platform::FlexGridModel& g, int columnas)
    {
        g.setCols(columnas);
        g.setRows(2);
        g.Clear();
        g.setFixedCols(0);
        g.setCurrentCell(1, 0);
    }

    platform::FlexGridModel& art() { return cv.MSFlexGrid2; }

    // Confirms the current cell with Enter as it stands (the editor holds the
    // cell's text) and answers where the cursor went: the column, or ">row"
    // when it went to another line.
    QString recorre(int pasos = 12)
    {
        // The starting column is part of the answer, so a path reads from the first cell: "0 7 14
        // >2:0".
        QStringList r{QString::number(art().Col())};
        const int fila = art().Row();
        // The step limit ends the walk if the cursor never leaves the line. The test then fails on
        // a long path instead of hanging.
        for (int i = 0; i < pasos; ++i) {
            // The editor receives the cell's own text, so Enter confirms the cell unchanged and
            // the path depends only on the options.
            cv.txtEdit2.Text = art().TextMatrix(art().Row(), art().Col());
            cv.txtEdit2.Visible = true;
            e.EditKeyCode(Grilla::Articulos, 13, 0);
            if (art().Row() != fila) {
                // A change of row ends the path: ">2:0" means row 2, column 0.
                r << QStringLiteral(">") + QString::number(art().Row()) + QStringLiteral(":")
                         + QString::number(art().Col());
                break;
            }
            r << QString::number(art().Col());
        }
        return r.join(u' ');
    }

    // Allows this many detail lines for an FC of letter B. Tests that do not call it add lines
    // without meeting a limit.
    void limite(int lineas)
    {
        ejecuta(QStringLiteral("INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, CANTLINEAS) VALUES ('FC', 'B', %1)")
                    .arg(lineas));
    }

    // Declared in the derived class, so the voucher it works on already exists when it is built.
    EdicionGrilla e{cv};
};

// Runs each case from a fresh grid: prepare the options, walk the line with Enter, compare the
// path of column numbers. A case is one string, so a change in the visiting order shows up as a
// readable difference.
TEST_F(Edicion, EachOptionVisitsTheArticleColumnsInItsOrder)
{
    struct Caso {
        const char* nombre;
        std::function<void(Edicion&)> prepara;
        const char* esperado;
    };
    using namespace ColArticulos;
    // A line that already has its price skips column 14 on Enter, as the case "price already
    // there" shows.
    const auto precio = [](Edicion& t) { t.art().setTextMatrix(1, Importe, QStringLiteral("10")); };
    // Switches timber mode on with TIR as the unit of strips and HOJ as that of sheets. Only with
    // medidas does the article ask for its measures.
    const auto madera = [](Edicion& t, const char* unidad, bool medidas) {
        auto& cfg = t.sesion->configuracion();
        cfg.gMaderera = true;
        cfg.gMadTiras = QStringLiteral("TIR");
        cfg.gMadHojas = QStringLiteral("HOJ");
        t.art().setTextMatrix(1, Unidad, QLatin1String(unidad));
        if (medidas)
            t.art().setTextMatrix(1, PideMedidas, QStringLiteral("1"));
    };
    const std::vector<Caso> casos{
        {"no option, no price yet", [](Edicion&) {}, "0 7 14 >2:0"},
        {"no price right", [](Edicion& t) { t.e.mPermiteModificarPrecio = false; }, "0 7 >2:0"},
        {"price already there", precio, "0 7 >2:0"},
        {"barcode mode", [](Edicion& t) { t.cv.pantalla.ChkCodigoBarra = 1; }, "0 >2:0"},
        {"generic article", [](Edicion& t) { t.art().setTextMatrix(1, Codigo, QStringLiteral("*")); },
         "0 1 7 14 >2:0"},
        {"generic article in barcode mode",
         [](Edicion& t) {
             // Barcode mode alone goes from the code straight to the next line. The generic code
             // "*" wins over it, because its description, quantity and price have to be typed.
             t.cv.pantalla.ChkCodigoBarra = 1;
             t.art().setTextMatrix(1, Codigo, QStringLiteral("*"));
         },
         "0 1 7 14 >2:0"},
        {"deposit and list per line",
         [](Edicion& t) {
             // The deposit comes before the price list although its column number is higher, 6
             // then 2; a plain left-to-right order would break this case.
             t.cv.mPideDepositoEnCptes = true;
             t.cv.mListaPreciosPorItem = true;
         },
         "0 6 2 7 14 >2:0"},
        {"deposit per line", [](Edicion& t) { t.cv.mPideDepositoEnCptes = true; }, "0 6 7 14 >2:0"},
        {"list per line", [](Edicion& t) { t.cv.mListaPreciosPorItem = true; }, "0 2 7 14 >2:0"},
        {"unit equivalence with another unit",
         [](Edicion& t) {
             // The equivalence column 10 is visited only when the two units differ. The next case
             // sets both to UN and skips it.
             t.cv.mConfirmaUDEquiv = true;
             t.art().setTextMatrix(1, Unidad, QStringLiteral("UN"));
             t.art().setTextMatrix(1, UnidadEquiv, QStringLiteral("KG"));
         },
         "0 7 10 14 >2:0"},
        {"unit equivalence with the same unit",
         [](Edicion& t) {
             t.cv.mConfirmaUDEquiv = true;
             t.art().setTextMatrix(1, Unidad, QStringLiteral("UN"));
             t.art().setTextMatrix(1, UnidadEquiv, QStringLiteral("UN"));
         },
         "0 7 14 >2:0"},
        {"discount correction on a priced line",
         [precio](Edicion& t) {
             // A priced line would normally end after the quantity. Allowing discount corrections
             // brings in 11 and also 14; the next case shows that both go again without the price
             // right.
             precio(t);
             t.cv.mVentasModificaDescuento = true;
         },
         "0 7 11 14 >2:0"},
        {"discount correction without the price right",
         [precio](Edicion& t) {
             precio(t);
             t.cv.mVentasModificaDescuento = true;
             t.e.mPermiteModificarPrecio = false;
         },
         "0 7 >2:0"},
        {"price correction on a priced line",
         [precio](Edicion& t) {
             // Price corrections reopen 14 alone, without the discount column.
             precio(t);
             t.cv.mVentasModificaPrecio = true;
         },
         "0 7 14 >2:0"},
        {"timber strips asking for measures", [madera](Edicion& t) { madera(t, "TIR", true); },
         "0 3 4 5 7 8 12 13 >2:0"},
        {"timber sheets asking for measures", [madera](Edicion& t) { madera(t, "HOJ", true); },
         "0 3 4 5 7 8 12 13 >2:0"},
        {"timber article with its measures given",
         [madera](Edicion& t) {
             // Giving the three measures in advance removes 3, 4 and 8 from the path, while 5 is
             // still visited.
             madera(t, "TIR", true);
             t.art().setTextMatrix(1, Espesor, QStringLiteral("2"));
             t.art().setTextMatrix(1, Ancho, QStringLiteral("4"));
             t.art().setTextMatrix(1, Largo, QStringLiteral("3"));
         },
         "0 5 7 12 13 >2:0"},
        {"timber article without measures", [madera](Edicion& t) { madera(t, "UN", false); }, "0 5 7 12 13 >2:0"},
        {"timber strips without the price right",
         [madera](Edicion& t) {
             // Without the price right the timber path loses its last two columns, 12 and 13, and
             // keeps the measures.
             madera(t, "TIR", true);
             t.e.mPermiteModificarPrecio = false;
         },
         "0 3 4 5 7 8 >2:0"},
        {"multiple selection", [](Edicion& t) { t.e.mSeleccionMultiple = true; }, "0 7 >2:0"},
        {"multiple selection without the price right",
         [](Edicion& t) {
             t.e.mSeleccionMultiple = true;
             t.e.mPermiteModificarPrecio = false;
         },
         "0 7 >2:0"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // One fixture object serves all cases, so grid, options and rights go back to their
        // defaults here. A new option used by a case has to be reset here too, or it leaks into
        // the cases after it.
        Edicion::arma(art(), ColArticulos::Columnas);
        cv.mPideDepositoEnCptes = cv.mListaPreciosPorItem = cv.mConfirmaUDEquiv = false;
        cv.mVentasModificaDescuento = cv.mVentasModificaPrecio = false;
        cv.pantalla.ChkCodigoBarra = 0;
        e.mPermiteModificarPrecio = true;
        e.mSeleccionMultiple = false;
        sesion->configuracion().gMaderera = false;
        // Set before the case is prepared, so that a case can replace the code with "*".
        art().setTextMatrix(1, ColArticulos::Codigo, QStringLiteral("A1"));
        c.prepara(*this);
        EXPECT_EQ(recorre(), QLatin1String(c.esperado));
        // The timber length cell was opened or closed by the unit.
        if (sesion->configuracion().gMaderera && art().Rows() > 1) {
            // Row 1 is read although the cursor has moved on to row 2. The length opens for TIR or
            // HOJ with measures asked for, and is closed for UN.
            const bool pide = art().TextMatrix(1, PideMedidas) == QLatin1String("1")
                              && art().TextMatrix(1, Unidad) != QLatin1String("UN");
            // A cell is closed by its text colour: 0 is open, kCeldaCerrada is closed.
            // CeldaAbierta respects the same mark on a quantity cell in a later test.
            EXPECT_EQ(art().foreColorAt(1, Largo), pide ? 0 : ventas::kCeldaCerrada);
        }
    }
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(Edicion, UpDownAndTheLastColumnsOfTheOtherGrids)
{
    // Down on a middle article line keeps the column; Up on line 1 stays there.
    art().setRows(3);
    art().setCurrentCell(1, ColArticulos::Cantidad);
    cv.txtEdit2.Visible = true;
    cv.txtEdit2.Text = QStringLiteral("3");
    // Key 40 is Down. It commits the edited text like Enter, which is why the cell reads 3
    // afterwards.
    e.EditKeyCode(Grilla::Articulos, 40, 0);
    EXPECT_EQ(art().Row(), 2);
    EXPECT_EQ(art().Col(), ColArticulos::Cantidad);
    EXPECT_EQ(art().TextMatrix(1, ColArticulos::Cantidad), QStringLiteral("3"));
    // Key 38 is Up, sent twice: the first goes from row 2 to row 1, the second must not enter the
    // heading row.
    e.EditKeyCode(Grilla::Articulos, 38, 0);
    e.EditKeyCode(Grilla::Articulos, 38, 0);
    EXPECT_EQ(art().Row(), 1);
    // Down on the last line adds a line and goes to its code.
    art().setCurrentCell(2, ColArticulos::Cantidad);
    // Rows() is 3, so row 2 is the last line and Down has to append row 3.
    e.EditKeyCode(Grilla::Articulos, 40, 0);
    EXPECT_EQ(art().Rows(), 4);
    EXPECT_EQ(art().Row(), 3);

    // Other concepts: description, amount without VAT, next line; letter B the same.
    platform::FlexGridModel& otros = cv.MSFlexGrid3;
    e.EditKeyCode(Grilla::Otros, 13, 0);
    EXPECT_EQ(otros.Col(), ColOtros::ImporteSinIva);
    e.EditKeyCode(Grilla::Otros, 13, 0);
    // The grid had a single line, so row 2 was created by confirming the amount.
    EXPECT_EQ(otros.Row(), 2);
    EXPECT_EQ(otros.Col(), 0);

    // Tasks: an unknown task (amount not changeable) goes to the next line; the
    // hour value does too.
    platform::FlexGridModel& tareas = cv.MSFlexGrid1;
    tareas.setTextMatrix(1, 0, QStringLiteral("XX"));
    e.EditKeyCode(Grilla::Tareas, 13, 0);
    EXPECT_EQ(tareas.Row(), 2);
    tareas.setCurrentCell(1, ColTareas::Importe);
    e.EditKeyCode(Grilla::Tareas, 13, 0);
    EXPECT_EQ(tareas.Row(), 2);
    EXPECT_EQ(tareas.Col(), 0);

    // With the grids switched off nothing is committed or moved.
    e.mHabilitaGrid = false;
    // The cell still holds the 3 committed at the start of this test. Neither the cursor nor that
    // value may change although the editor now holds 9.
    art().setCurrentCell(1, ColArticulos::Cantidad);
    cv.txtEdit2.Visible = true;
    cv.txtEdit2.Text = QStringLiteral("9");
    e.EditKeyCode(Grilla::Articulos, 13, 0);
    EXPECT_EQ(art().Col(), ColArticulos::Cantidad);
    EXPECT_EQ(art().TextMatrix(1, ColArticulos::Cantidad), QStringLiteral("3"));
}

// The limit counts detail lines without the heading: with a limit of 1 the grid stays at two rows
// whichever key asks for another line.
TEST_F(Edicion, TheLineLimitStopsEnterAndDownWithInsertsMessage)
{
    limite(1);
    art().setTextMatrix(1, 0, QStringLiteral("A1"));
    // Price is the last stop of this line, so Enter here asks for a new one.
    art().setCurrentCell(1, ColArticulos::Importe);
    dialogos().expectMsgBox(contains(QStringLiteral("autorizadas en Confuiguración de Comprobantes 1")), mr::OK);
    cv.txtEdit2.Visible = true;
    cv.txtEdit2.Text = QStringLiteral("5");
    e.EditKeyCode(Grilla::Articulos, 13, 0);
    EXPECT_EQ(art().Rows(), 2);
    EXPECT_EQ(art().Row(), 1);
    // The limit refuses only the new line; the value just typed is still stored.
    EXPECT_EQ(art().TextMatrix(1, ColArticulos::Importe), QStringLiteral("5"));
    dialogos().expectMsgBox(contains(QStringLiteral("Comprobantes 1")), mr::OK);
    e.EditKeyCode(Grilla::Articulos, 40, 0);
    EXPECT_EQ(art().Rows(), 2);
    EXPECT_TRUE(dialogos().allConsumed());
    // One box for Enter and one for Down, with none shown in between.
    ASSERT_EQ(dialogos().shown().size(), 2u);
    EXPECT_EQ(dialogos().shown().front().title, QStringLiteral("Aviso al Operador!!!"));

    // An invoice on behalf of a supplier has no printed-line limit.
    eligeDescripcion(QStringLiteral("Factura por Cuenta y Orden"));
    // The limit row is still in the table and the grid still has one line; only the chosen voucher
    // type changed, and now the line is added.
    e.EditKeyCode(Grilla::Articulos, 40, 0);
    EXPECT_EQ(art().Rows(), 3);
}

// Asks the editor about a fixed set of columns in each state. The expected lists follow the order
// of columnas, since the open ones are collected in that order.
TEST_F(Edicion, WhichArticleCellsOpen)
{
    using namespace ColArticulos;
    struct Caso {
        const char* nombre;
        std::function<void(Edicion&)> prepara;
        std::vector<int> abiertas;
    };
    // The totals and the taxes are asked about although no case opens them, so opening one by
    // mistake fails the test. The description opens only for the generic article.
    const std::vector<int> columnas{Codigo, Descripcion, Espesor, Unidad, Cantidad, PorcDto, Importe, Total,
                                    TotalVisible, Impuestos};
    const auto codigo = [](Edicion& t) { t.art().setTextMatrix(1, Codigo, QStringLiteral("A1")); };
    const std::vector<Caso> casos{
        {"line without a code", [](Edicion&) {}, {Codigo, Espesor, PorcDto}},
        {"line with a code", codigo, {Codigo, Espesor, Unidad, Cantidad, PorcDto, Importe}},
        {"generic article", [](Edicion& t) { t.art().setTextMatrix(1, Codigo, QStringLiteral("*")); },
         {Codigo, Descripcion, Espesor, Unidad, Cantidad, PorcDto, Importe}},
        {"grids switched off",
         [codigo](Edicion& t) {
             codigo(t);
             t.e.mHabilitaGrid = false;
         },
         {}},
        {"coupons loaded",
         [codigo](Edicion& t) {
             codigo(t);
             t.cv.mModoNCBonos = true;
         },
         {}},
        {"an order's lines re-priced for a trip",
         [codigo](Edicion& t) {
             // Compared with an ordinary line, only the code closes.
             codigo(t);
             t.cv.mDetalleDeViaje = true;
         },
         {Espesor, Unidad, Cantidad, PorcDto, Importe}},
        {"return of loaned goods, fixed quantities",
         [codigo](Edicion& t) {
             // Fixed quantities alone close the quantity cell. Together with a return of loaned
             // goods the result turns round and the quantity is the one cell left open.
             codigo(t);
             t.cv.mDevolucionEnComodato = true;
             t.e.mCantidadesFijas = true;
         },
         {Cantidad}},
        {"fixed quantities",
         [codigo](Edicion& t) {
             // Closes the code as well as the quantity, since another article would also change
             // what was delivered.
             codigo(t);
             t.e.mCantidadesFijas = true;
         },
         {Espesor, Unidad, PorcDto, Importe}},
        {"locked detail",
         [codigo](Edicion& t) {
             // The locked detail closes code, unit and price but keeps the quantity, unlike fixed
             // quantities.
             codigo(t);
             t.cv.mDetalleBloqueado = true;
         },
         {Espesor, Cantidad, PorcDto}},
        {"no price and no discount right",
         [codigo](Edicion& t) {
             codigo(t);
             t.e.mPermiteModificarPrecio = false;
             t.e.mPermiteDescuentos = false;
         },
         {Codigo, Espesor, Unidad, Cantidad}},
        {"thickness already given",
         [codigo](Edicion& t) {
             // A thickness that is filled in closes its own cell, while the rest of the line stays
             // as it was.
             codigo(t);
             t.art().setTextMatrix(1, Espesor, QStringLiteral("12"));
         },
         {Codigo, Unidad, Cantidad, PorcDto, Importe}},
        {"closed quantity cell",
         [codigo](Edicion& t) {
             codigo(t);
             // setCellForeColor paints the current cell, so the cursor has to be on the quantity
             // first.
             t.art().setCurrentCell(1, Cantidad);
             t.art().setCellForeColor(ventas::kCeldaCerrada);
         },
         {Codigo, Espesor, Unidad, PorcDto, Importe}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Edicion::arma(art(), ColArticulos::Columnas);
        // Puts the quantity cell back to the open colour before each case, so that a closed mark
        // cannot carry over.
        art().setCurrentCell(1, Cantidad);
        art().setCellForeColor(0);
        e.mHabilitaGrid = true;
        e.mCantidadesFijas = false;
        cv.mModoNCBonos = cv.mDetalleDeViaje = false;
        e.mPermiteModificarPrecio = e.mPermiteDescuentos = true;
        cv.mDevolucionEnComodato = cv.mDetalleBloqueado = false;
        c.prepara(*this);
        std::vector<int> abiertas;
        for (int col : columnas) {
            // CeldaAbierta takes only the grid and judges the cell under the cursor, so each
            // column has to be made current first.
            art().setCurrentCell(1, col);
            if (e.CeldaAbierta(Grilla::Articulos))
                abiertas.push_back(col);
        }
        EXPECT_EQ(abiertas, c.abiertas);
    }
}

TEST_F(Edicion, TaskAndOtherConceptCellsFollowTheirLine)
{
    platform::FlexGridModel& tareas = cv.MSFlexGrid1;
    tareas.setTextMatrix(1, ColTareas::Codigo, QStringLiteral("ZZ"));   // not in V_TA_TAREAS
    std::vector<int> abiertas;
    for (int col = 0; col <= ColTareas::Total; ++col) {
        tareas.setCurrentCell(1, col);
        if (e.CeldaAbierta(Grilla::Tareas))
            abiertas.push_back(col);
    }
    // A task code that is not found leaves only the code cell open, so the cashier can correct it.
    EXPECT_EQ(abiertas, std::vector<int>{ColTareas::Codigo});

    platform::FlexGridModel& otros = cv.MSFlexGrid3;
    otros.setTextMatrix(1, ColOtros::Cuenta, QStringLiteral("4101"));
    abiertas.clear();
    for (int col = 0; col <= ColOtros::Cuenta; ++col) {
        otros.setCurrentCell(1, col);
        if (e.CeldaAbierta(Grilla::Otros))
            abiertas.push_back(col);
    }
    // With an account on the line, the amount without VAT and the account itself are open and the
    // description is closed.
    EXPECT_EQ(abiertas, (std::vector<int>{ColOtros::ImporteSinIva, ColOtros::Cuenta}));
    // A coupon line is never retyped.
    otros.setTextMatrix(1, ColOtros::IdBono, QStringLiteral("B-7"));
    otros.setCurrentCell(1, ColOtros::ImporteSinIva);
    // The same amount cell was open a moment ago; the coupon number alone closes it.
    EXPECT_FALSE(e.CeldaAbierta(Grilla::Otros));
}

TEST_F(Edicion, TheEditorOpensWithTheTypedCharacterOrTheCellsText)
{
    art().setTextMatrix(1, ColArticulos::Codigo, QStringLiteral("A1"));
    art().setTextMatrix(1, ColArticulos::Cantidad, QStringLiteral("2"));
    art().setCurrentCell(1, ColArticulos::Cantidad);
    // A typed character replaces the cell's text in the editor: the cell has 2, the editor starts
    // with 5 and the caret stands after it.
    ASSERT_TRUE(e.AbreEditor(Grilla::Articulos, '5'));
    EXPECT_TRUE(cv.txtEdit2.Visible);
    EXPECT_EQ(cv.txtEdit2.Text, QStringLiteral("5"));
    EXPECT_EQ(cv.txtEdit2.SelStart, 1);
    // The name of the rule that will judge the value; the Esc test below registers its rule under
    // this same name.
    EXPECT_EQ(cv.txtEdit2.DataField, QStringLiteral("Cantidad"));
    EXPECT_EQ(cv.mControlActivo, &cv.txtEdit2);
    // Space, Enter and 0 count as opening keys, not as text: the editor shows the stored 2 with
    // the caret at its end.
    for (int k : {32, 13, 0}) {
        ASSERT_TRUE(e.AbreEditor(Grilla::Articulos, k));
        EXPECT_EQ(cv.txtEdit2.Text, QStringLiteral("2"));
        EXPECT_EQ(cv.txtEdit2.SelStart, 1);
    }
    art().setCurrentCell(1, ColArticulos::Codigo);
    ASSERT_TRUE(e.AbreEditor(Grilla::Articulos, 32));
    EXPECT_EQ(cv.txtEdit2.DataField, QStringLiteral("IdArticulo"));
    EXPECT_EQ(cv.txtEdit2.Tag, QStringLiteral("v_ma_articulos"));
    EXPECT_EQ(cv.txtEdit2.MaxLength, 35);
}

// Follows one quantity cell through cancel, refusal and acceptance, counting how often its rule
// runs. The cell keeps 2 until a value is accepted.
TEST_F(Edicion, EscLeavesTheCellAndARefusalKeepsTheEditorOpen)
{
    int validadas = 0;
    cv.registraRegla(QStringLiteral("Cantidad"), [&](ventas::ComprobanteVenta& c, ventas::ValidacionCampo& v) {
        ++validadas;
        if (v.ValorCampo == QLatin1String("x")) {
            c.mHayError = true;
            v.MensajeValidacion = QStringLiteral("Cantidad inválida");
            return ventas::FinRegla::Fallo;
        }
        return ventas::FinRegla::Exito;
    });
    art().setTextMatrix(1, ColArticulos::Codigo, QStringLiteral("A1"));
    art().setTextMatrix(1, ColArticulos::Cantidad, QStringLiteral("2"));
    art().setCurrentCell(1, ColArticulos::Cantidad);

    ASSERT_TRUE(e.AbreEditor(Grilla::Articulos, '7'));
    // Key 27 is Esc. The typed 7 is dropped without running the rule, so the counter stays at 0.
    EXPECT_TRUE(e.TeclaEditor(Grilla::Articulos, 27, 0));
    EXPECT_FALSE(cv.txtEdit2.Visible);
    EXPECT_EQ(art().TextMatrix(1, ColArticulos::Cantidad), QStringLiteral("2"));
    EXPECT_EQ(art().Col(), ColArticulos::Cantidad);
    EXPECT_EQ(validadas, 0);

    ASSERT_TRUE(e.AbreEditor(Grilla::Articulos, 'x'));
    dialogos().expectMsgBox(contains(QStringLiteral("Cantidad inválida")), mr::OK);
    // False tells the caller that the edit was not finished. The editor keeps the refused text and
    // the cursor stays, so the cashier can correct it.
    EXPECT_FALSE(e.TeclaEditor(Grilla::Articulos, 13, 0));
    EXPECT_TRUE(cv.txtEdit2.Visible);
    EXPECT_EQ(cv.txtEdit2.Text, QStringLiteral("x"));
    EXPECT_EQ(art().TextMatrix(1, ColArticulos::Cantidad), QStringLiteral("2"));
    EXPECT_EQ(art().Col(), ColArticulos::Cantidad);

    // A plain key is not the handler's.
    EXPECT_FALSE(e.TeclaEditor(Grilla::Articulos, 65, 0));
    cv.txtEdit2.Text = QStringLiteral("4");
    EXPECT_TRUE(e.TeclaEditor(Grilla::Articulos, 13, 0));
    EXPECT_EQ(art().TextMatrix(1, ColArticulos::Cantidad), QStringLiteral("4"));
    // The line has no price yet, so the accepted quantity leads to the price cell.
    EXPECT_EQ(art().Col(), ColArticulos::Importe);
    // Just the refused x and the accepted 4 reached the rule; Esc and the plain key did not.
    EXPECT_EQ(validadas, 2);
    EXPECT_TRUE(dialogos().allConsumed());
}

// Sends Delete (46), Insert (45) and End (35) to the grid with no editor open, under each mode
// that protects lines. Each block puts its flags back, since the next one works on the same grid.
TEST_F(Edicion, DeleteInsertAndEndOnTheGrid)
{
    // Delete on the only line empties it; with two lines it removes the current one.
    art().setTextMatrix(1, 0, QStringLiteral("A1"));
    art().setTextMatrix(1, ColArticulos::Cantidad, QStringLiteral("3"));
    EXPECT_EQ(e.MsflexKey(Grilla::Articulos, 46), ventas::AccionTecla::Ninguna);
    EXPECT_EQ(art().Rows(), 2);
    EXPECT_TRUE(art().TextMatrix(1, 0).isEmpty());
    EXPECT_TRUE(art().TextMatrix(1, ColArticulos::Cantidad).isEmpty());
    art().setRows(3);
    art().setTextMatrix(1, 0, QStringLiteral("A1"));
    art().setTextMatrix(2, 0, QStringLiteral("A2"));
    art().setCurrentCell(1, 0);
    // The cursor is on the first of two lines, so A2 moves up into row 1.
    e.MsflexKey(Grilla::Articulos, 46);
    EXPECT_EQ(art().Rows(), 2);
    EXPECT_EQ(art().TextMatrix(1, 0), QStringLiteral("A2"));

    // Fixed quantities keep article lines, not task lines.
    e.mCantidadesFijas = true;
    e.MsflexKey(Grilla::Articulos, 46);
    EXPECT_EQ(art().TextMatrix(1, 0), QStringLiteral("A2"));
    cv.MSFlexGrid1.setTextMatrix(1, 0, QStringLiteral("T1"));
    e.MsflexKey(Grilla::Tareas, 46);
    EXPECT_TRUE(cv.MSFlexGrid1.TextMatrix(1, 0).isEmpty());
    e.mCantidadesFijas = false;

    // Return of loaned goods: neither Delete nor Insert changes the lines.
    cv.mDevolucionEnComodato = true;
    e.MsflexKey(Grilla::Articulos, 46);
    e.MsflexKey(Grilla::Articulos, 45);
    EXPECT_EQ(art().Rows(), 2);
    EXPECT_EQ(art().TextMatrix(1, 0), QStringLiteral("A2"));
    cv.mDevolucionEnComodato = false;

    // Locked detail: nothing, except Delete on a delivery-run voucher.
    cv.mDetalleBloqueado = true;
    e.MsflexKey(Grilla::Articulos, 45);
    EXPECT_EQ(art().Rows(), 2);
    e.mRemitoEnReparto = true;
    // The locked detail yields to Delete here. Only one line is left, so it is emptied and not
    // removed.
    e.MsflexKey(Grilla::Articulos, 46);
    EXPECT_TRUE(art().TextMatrix(1, 0).isEmpty());
    cv.mDetalleBloqueado = false;
    e.mRemitoEnReparto = false;

    // Insert below the current line while the limit allows, then the message.
    limite(2);
    art().setTextMatrix(1, 0, QStringLiteral("A1"));
    e.MsflexKey(Grilla::Articulos, 45);
    EXPECT_EQ(art().Rows(), 3);
    // The new line is row 2, but the cursor stays on the line it was inserted under.
    EXPECT_EQ(art().Row(), 1);
    art().setTextMatrix(2, 0, QStringLiteral("A2"));
    dialogos().expectMsgBox(contains(QStringLiteral("Confuiguración de Comprobantes 2")), mr::OK);
    e.MsflexKey(Grilla::Articulos, 45);
    // Heading plus two lines is the full limit, so the second Insert gives the message and adds
    // nothing.
    EXPECT_EQ(art().Rows(), 3);
    EXPECT_TRUE(dialogos().allConsumed());

    // End changes no cell; the returned action tells the caller to move out of the grid. With the
    // grids switched off the same key asks for nothing.
    EXPECT_EQ(e.MsflexKey(Grilla::Articulos, 35), ventas::AccionTecla::SalirDeGrilla);
    e.mHabilitaGrid = false;
    EXPECT_EQ(e.MsflexKey(Grilla::Articulos, 35), ventas::AccionTecla::Ninguna);
}

} // namespace
