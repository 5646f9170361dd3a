// The grid checks of a voucher: the printed form's line limit, the item
// counter, the status-bar texts, the painters, the code searches and the
// settings a voucher-records object reads when it is made.

#include "common/columnas_grillas.h"
#include "common/sesion_comun.h"
#include "platform/grid/flex_grid_model.h"
#include "platform/ui/status_panels.h"
#include "voucher/cls_cmn_cptes.h"

#include <QStringList>

namespace {

using namespace comuntest;
using platform::FlexGridModel;

// A grid with the heading row, the given codes (column 0) and quantities (column 7), and the blank last row.
void llena(FlexGridModel& g, const QStringList& codigos, const QStringList& cantidades = {})
{
    // Clear comes before the refill so that quantities of an earlier fill do not survive in rows
    // for which the new list gives none.
    g.setCols(ColArticulos::Columnas);
    g.Clear();
    // Two rows more than the codes: the heading in row 0 and the blank row at the end. Three codes
    // make five rows, with the codes in rows 1 to 3.
    g.setRows(static_cast<int>(codigos.size()) + 2);
    g.setTextMatrix(0, 0, QStringLiteral("Código"));
    for (int i = 0; i < codigos.size(); ++i) {
        g.setTextMatrix(i + 1, 0, codigos[i]);
        // The quantity list may be shorter than the codes; the remaining lines keep an empty
        // quantity.
        if (i < cantidades.size())
            g.setTextMatrix(i + 1, ColArticulos::Cantidad, cantidades[i]);
    }
}

// Makes n distinct codes that are not blank: 5 and "T" give T0 to T4.
QStringList codigos(int n, const QString& prefijo)
{
    QStringList r;
    for (int i = 0; i < n; ++i)
        r << prefijo + QString::number(i);
    return r;
}

// The grids are members, so a test starts with empty ones: googletest builds a new fixture object
// for each test.
class LimiteLineas : public SesionComun {
protected:
    // The limit is pasted without quotes so that "NULL" arrives as an SQL NULL. Type and letter
    // are pasted as they come, so they must hold no quote.
    void limite(const char* tc, const char* letra, const char* lineas)
    {
        ejecuta(QStringLiteral("INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, CANTLINEAS) VALUES ('%1', '%2', %3)")
                    .arg(QLatin1String(tc), QLatin1String(letra), QLatin1String(lineas)));
    }
    FlexGridModel tareas, articulos, otros;
};

// The three grids use 5 + 10 + 5 = 20 lines against a limit of 20. Adding none still fits, since
// reaching the limit is allowed; adding one would need 21 and is refused.
TEST_F(LimiteLineas, UsedRowsOfTheThreeGridsAgainstTheLimit)
{
    limite("FC", "A", "20");
    llena(tareas, codigos(5, "T"));
    llena(articulos, codigos(10, "A") + QStringList{"   ", ""});  // blank codes are not lines
    llena(otros, codigos(5, "O"));
    ClsCmnCptes c(*sesion);
    struct Caso { std::int32_t agregar; bool cabe; };
    for (const Caso& k : {Caso{0, true}, Caso{1, false}}) {
        // Both outputs start at -1, so the checks below prove that the call wrote them.
        std::int32_t lineas = -1, usadas = -1;
        EXPECT_EQ(c.ValidaCantidadLineasCpte("FC", "A", &tareas, &articulos, &otros, lineas, usadas, k.agregar, false),
                  k.cabe);
        EXPECT_EQ(lineas, 20);
        // The used count leaves out the lines about to be added: it is 20 in both cases, also when
        // one more is asked for.
        EXPECT_EQ(usadas, 20);
    }
    // One line fewer leaves room for one more.
    llena(otros, codigos(4, "O"));
    // Now 5 + 10 + 4 = 19 lines are used, and the one to be added makes exactly 20.
    std::int32_t lineas = 0, usadas = 0;
    EXPECT_TRUE(c.ValidaCantidadLineasCpte("FC", "A", &tareas, &articulos, &otros, lineas, usadas, 1, false));
    // Absent grids count nothing.
    EXPECT_TRUE(c.ValidaCantidadLineasCpte("FC", "A", nullptr, &articulos, nullptr, lineas, usadas, 1, false));
    EXPECT_EQ(usadas, 10);
    EXPECT_TRUE(dialogos().shown().empty());
}

// Letter A has no row, B has a limit of 0 and C has NULL; in all three cases 50 lines and one more
// are accepted. The limit comes back as 0, overwriting the 7 passed in, while the used count keeps
// its 99: without a limit that output is left untouched.
TEST_F(LimiteLineas, NoRowZeroOrNullMeansNoLimit)
{
    limite("FC", "B", "0");
    limite("FC", "C", "NULL");
    llena(articulos, codigos(50, "A"));
    ClsCmnCptes c(*sesion);
    for (const char* letra : {"A", "B", "C"}) {
        std::int32_t lineas = 7, usadas = 99;
        EXPECT_TRUE(c.ValidaCantidadLineasCpte("FC", letra, nullptr, &articulos, nullptr, lineas, usadas, 1, false));
        EXPECT_EQ(lineas, 0) << letra;
        EXPECT_EQ(usadas, 99) << letra;
    }
    // A quote in the type is a value, not SQL.
    std::int32_t lineas = 7, usadas = 0;
    // No row has this type, so the answer is again "no limit". Had the quote broken the statement,
    // the failure would have shown a dialog, which the next check excludes.
    EXPECT_TRUE(c.ValidaCantidadLineasCpte("F'C", "A", nullptr, &articulos, nullptr, lineas, usadas, 1, false));
    EXPECT_TRUE(dialogos().shown().empty());
}

// Two rows share the type and letter, and the one inserted first, with 3, must win. Three used
// lines plus one make 4, which is refused; under the limit of 30 they would fit.
TEST_F(LimiteLineas, LowestIdGivesTheLimit)
{
    limite("FC", "A", "3");
    limite("FC", "A", "30");
    llena(articulos, codigos(3, "A"));
    ClsCmnCptes c(*sesion);
    std::int32_t lineas = 0, usadas = 0;
    EXPECT_FALSE(c.ValidaCantidadLineasCpte("FC", "A", nullptr, &articulos, nullptr, lineas, usadas, 1, false));
    EXPECT_EQ(lineas, 3);
}

// With the last argument true, the limit passed in is taken as already read: 0 means no limit,
// while 3 refuses a fourth line. With it false the table would be read, but an electronic voucher
// skips that too.
TEST_F(LimiteLineas, LimitAlreadyReadOrElectronicVoucherRunsNoStatement)
{
    // Without the table any statement would fail and be reported.
    ejecuta(QStringLiteral("DROP TABLE TA_CONFIG_IMP_CPTE"));
    llena(articulos, codigos(3, "A"));
    ClsCmnCptes c(*sesion);
    std::int32_t lineas = 0, usadas = 0;
    EXPECT_TRUE(c.ValidaCantidadLineasCpte("FC", "A", nullptr, &articulos, nullptr, lineas, usadas, 1, true));
    lineas = 3;
    EXPECT_FALSE(c.ValidaCantidadLineasCpte("FC", "A", nullptr, &articulos, nullptr, lineas, usadas, 1, true));
    // The electronic flag outranks a limit the caller already holds: the 3 is reset to 0 and the
    // line is accepted.
    c.esElectronica = true;
    lineas = 3;
    EXPECT_TRUE(c.ValidaCantidadLineasCpte("FC", "A", nullptr, &articulos, nullptr, lineas, usadas, 1, false));
    EXPECT_EQ(lineas, 0);
    EXPECT_TRUE(dialogos().shown().empty());
}

// The three lines would fit the 5 passed in, yet the answer is false: after a failed read the old
// value does not serve as a fallback.
TEST_F(LimiteLineas, FailedReadOfTheLimitRefusesInsteadOfAllowingAll)
{
    ejecuta(QStringLiteral("DROP TABLE TA_CONFIG_IMP_CPTE"));
    llena(articulos, codigos(3, "A"));
    // Whatever text the message has is accepted. What counts is that the failure is reported and
    // that Abort ends the attempt.
    dialogos().expectMsgBox(testsupport::TextMatcher::any(), mr::Abort);
    ClsCmnCptes c(*sesion);
    std::int32_t lineas = 5, usadas = 0;
    EXPECT_FALSE(c.ValidaCantidadLineasCpte("FC", "A", nullptr, &articulos, nullptr, lineas, usadas, 0, false));
}

// 40000 does not fit a signed sixteen-bit number: it would wrap to 40000 - 65536 = -25536, which
// is below the limit of 32767, and the voucher would wrongly be accepted.
TEST_F(LimiteLineas, CountsPassTheSixteenBitRange)
{
    limite("FC", "A", "32767");
    llena(articulos, codigos(40000, "A"));
    ClsCmnCptes c(*sesion);
    std::int32_t lineas = 0, usadas = 0;
    EXPECT_FALSE(c.ValidaCantidadLineasCpte("FC", "A", nullptr, &articulos, nullptr, lineas, usadas, 0, false));
    EXPECT_EQ(usadas, 40000);
    std::int64_t t = 0, a = 0, o = 0;
    double unidades = 0;
    // The item counter has its own totals, so the same 40000 lines are checked there as well.
    EXPECT_EQ(c.CuentaItems(nullptr, &articulos, nullptr, t, a, o, unidades), 40000);
    EXPECT_TRUE(dialogos().shown().empty());
}

class Grillas : public SesionComun {
protected:
    FlexGridModel tareas, articulos, otros;
};

// Lines with a blank code count neither as items nor as units: 2 tasks, 4 articles and 1 other
// concept make 7, and the quantity 100 beside the blank code is ignored. A4 has no quantity and
// still counts as an item. The units are 3 x 0.3333 = 0.9999, which rounding to fewer decimals
// would turn into 1.
TEST_F(Grillas, ItemsAndUnitsToFourDecimals)
{
    llena(tareas, {"T1", " ", "T2"});
    llena(articulos, {"A1", "A2", "A3", "A4", "  "}, {"0.3333", "0.3333", "0.3333", "", "100"});
    llena(otros, {"Flete"});
    ClsCmnCptes c(*sesion);
    std::int64_t t = -1, a = -1, o = -1;
    double unidades = -1;
    EXPECT_EQ(c.CuentaItems(&tareas, &articulos, &otros, t, a, o, unidades), 7);
    EXPECT_EQ(t, 2);
    EXPECT_EQ(a, 4);
    EXPECT_EQ(o, 1);
    EXPECT_DOUBLE_EQ(unidades, 0.9999);
    // With no grids the outputs are set to zero, so totals of an earlier call do not remain.
    EXPECT_EQ(c.CuentaItems(nullptr, nullptr, nullptr, t, a, o, unidades), 0);
    EXPECT_EQ(t + a + o, 0);
    EXPECT_DOUBLE_EQ(unidades, 0);
}

// The panel number counts from 1, so 4 is "Detalle" in the first bar and 3 is "Uds" in the second.
// The stock text goes to the panel with the key "STOCK"; a bar without that key is accepted and
// simply shows no stock.
TEST_F(Grillas, StatusBarShowsTheCurrentLineAndFindsTheStockPanelByKey)
{
    llena(articulos, {"ACEITE"});
    articulos.setTextMatrix(1, ColArticulos::Descripcion, QStringLiteral(" Aceite de oliva "));
    articulos.setTextMatrix(1, ColArticulos::StockDisponible, QStringLiteral("12.5"));
    // The detail is taken from the grid's current row, so the row must be set before the call.
    articulos.setRow(1);
    platform::ui::StatusPanels barra({"P1", "Items", "Uds", "Detalle", "STOCK"});
    ClsCmnCptes::MuestraDetalleArticulos(articulos, barra, 4);
    EXPECT_EQ(barra.Text("Detalle"), QStringLiteral("ACEITE - Aceite de oliva"));
    EXPECT_EQ(barra.Text("STOCK"), QStringLiteral("Stock: 12.5"));

    platform::ui::StatusPanels sinStock({"P1", "Items", "Uds", "Detalle"});
    ClsCmnCptes::MuestraDetalleArticulos(articulos, sinStock, 3);
    EXPECT_EQ(sinStock.Text("Uds"), QStringLiteral("ACEITE - Aceite de oliva"));
    EXPECT_EQ(sinStock.Text("Detalle"), QString());

    llena(tareas, {"T1"});
    tareas.setTextMatrix(1, ColTareas::Descripcion, QStringLiteral("Service"));
    tareas.setRow(1);
    // Called without a panel number, the text lands in "Detalle", the fourth panel of this bar.
    ClsCmnCptes::MuestraDetalleTareas(tareas, sinStock);
    EXPECT_EQ(sinStock.Text("Detalle"), QStringLiteral("T1 - Service"));
    llena(otros, {"  Flete  "});
    otros.setRow(1);
    ClsCmnCptes::MuestraDetalleOtrosConceptos(otros, sinStock);
    EXPECT_EQ(sinStock.Text("Detalle"), QStringLiteral("Flete"));
    // A panel the bar does not have is the caller's error.
    EXPECT_THROW(ClsCmnCptes::MuestraDetalle(QStringLiteral("x"), sinStock, 9), platform::VbError);
}

// Each painter restores only half of the current cell. Painting row 1 from cell (2, 3) leaves the
// grid at (1, 3): the row moves to the painted one and the column comes back. Painting column 2
// from (2, 0) leaves it at (2, 2).
TEST_F(Grillas, PaintersColourARowOrAColumnAndRestoreTheCurrentCell)
{
    llena(articulos, {"A", "B", "C"});
    articulos.setCols(4);
    articulos.setCurrentCell(2, 3);
    ClsCmnCptes::PintarFila(1, articulos, 255);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(articulos.backColorAt(1, c), 255);
    EXPECT_EQ(articulos.backColorAt(2, 0), 0);
    EXPECT_EQ(articulos.Row(), 1);
    EXPECT_EQ(articulos.Col(), 3);

    articulos.setCurrentCell(2, 0);
    // Passing -1 for both ends paints the whole column, including the heading row.
    ClsCmnCptes::PintarColuma(2, articulos, -1, -1, 65280);
    for (int r = 0; r < articulos.Rows(); ++r)
        EXPECT_EQ(articulos.backColorAt(r, 2), 65280) << r;
    EXPECT_EQ(articulos.Row(), 2);
    EXPECT_EQ(articulos.Col(), 2);
    // The row range includes both ends: rows 2 and 3 are painted and row 4 is not.
    ClsCmnCptes::PintarColuma(1, articulos, 2, 3, 7);
    EXPECT_EQ(articulos.backColorAt(4, 1), 0);
    EXPECT_EQ(articulos.backColorAt(2, 1), 7);
    EXPECT_EQ(articulos.backColorAt(3, 1), 7);
}

// The searches ignore case and surrounding blanks, so "t3" finds " T3 ". ExisteEnGrid also looks
// at the heading row, while OtrosConceptosRepetidos does not find the heading text.
TEST_F(Grillas, CodeSearches)
{
    llena(tareas, {"T1", "t2", " T3 "});
    EXPECT_TRUE(ClsCmnCptes::ExisteEnGrid(tareas, QStringLiteral("t3")));
    EXPECT_TRUE(ClsCmnCptes::ExisteEnGrid(tareas, QStringLiteral(" código")));  // the heading row counts
    EXPECT_FALSE(ClsCmnCptes::ExisteEnGrid(tareas, QStringLiteral("T4")));

    std::int32_t fila = -5;
    // The third argument is a row to leave out, such as the one being edited; -1 leaves out none.
    EXPECT_TRUE(ClsCmnCptes::TareaRepetida(tareas, QStringLiteral("T2"), -1, fila));
    EXPECT_EQ(fila, 2);
    fila = -5;
    EXPECT_FALSE(ClsCmnCptes::TareaRepetida(tareas, QStringLiteral("T2"), 2, fila));
    // Without a match the output row keeps its old value, so callers must look at the result
    // first.
    EXPECT_EQ(fila, -5);
    EXPECT_FALSE(ClsCmnCptes::OtrosConceptosRepetidos(tareas, QStringLiteral("Código"), -1, fila));
    llena(articulos, {"A", "B", "A"});
    // Row 1 holds the code itself and is left out, so the repetition is found in row 3.
    EXPECT_TRUE(ClsCmnCptes::ArticuloRepetido(articulos, QStringLiteral("a"), 1, fila));
    EXPECT_EQ(fila, 3);
}

TEST_F(Grillas, FractionOfANumber)
{
    EXPECT_FALSE(ClsCmnCptes::NumeroEsFraccion(platform::Variant(3)));
    EXPECT_TRUE(ClsCmnCptes::NumeroEsFraccion(platform::Variant(3.5)));
    EXPECT_TRUE(ClsCmnCptes::NumeroEsFraccion(platform::Variant(QStringLiteral("2.5"))));
    EXPECT_FALSE(ClsCmnCptes::NumeroEsFraccion(platform::Variant(QStringLiteral("abc"))));
    EXPECT_THROW(ClsCmnCptes::NumeroEsFraccion(platform::Variant(40000.5)), platform::VbError);
}

// A length that is zero, negative, not a number or missing falls back to 100. Otherwise the
// leading number counts, so "60 letras" gives 60, and a fraction is rounded, so "59.5" gives 60
// too.
TEST_F(Grillas, SettingsAreReadWhenTheObjectIsMade)
{
    struct Caso { const char* len; std::int16_t esperado; };
    for (const Caso& k : {Caso{"0", 100}, Caso{"abc", 100}, Caso{nullptr, 100}, Caso{"60", 60}, Caso{"60 letras", 60},
                          Caso{"59.5", 60}, Caso{"-3", 100}}) {
        // The key is removed before each case, so the case without a value really finds none.
        ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'LenDescripcion'"));
        if (k.len)
            configura(QStringLiteral("LenDescripcion"), QString::fromLatin1(k.len));
        EXPECT_EQ(ClsCmnCptes(*sesion).gLenDesc, k.esperado) << (k.len ? k.len : "(sin clave)");
    }
    configura(QStringLiteral("PIVA"), QStringLiteral("21"));
    configura(QStringLiteral("PIVARec"), QStringLiteral("10.5"));
    configura(QStringLiteral("AsientosXStock"), QStringLiteral("si"));
    ClsCmnCptes c(*sesion);
    EXPECT_DOUBLE_EQ(c.AlicIVA(), 21);
    EXPECT_DOUBLE_EQ(c.AlicIvaRec(), 10.5);
    EXPECT_TRUE(c.AsientosXStock());
    // A later change waits for the next object.
    configura(QStringLiteral("PIVA"), QStringLiteral("10.5"));
    EXPECT_DOUBLE_EQ(c.AlicIVA(), 21);
    EXPECT_DOUBLE_EQ(ClsCmnCptes(Session::actual()).AlicIVA(), 10.5);
    EXPECT_FALSE(c.DebitoProveedor);
    EXPECT_FALSE(c.esElectronica);
}

} // namespace
