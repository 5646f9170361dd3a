/*
 * Exercises helpers that blank and inspect grid rows, tell whether a task's amount may be changed,
 * load the currency list and match VAT rates. The grid tests need only a FlexGridModel. The others
 * share a fixture that prepares tables with SQL and then calls the function with the current
 * session. Dialogs are announced before the call that shows them, and an empty dialogos().shown()
 * proves that a call stayed silent.
 */
#include "common/grillas.h"
#include "platform/grid/flex_grid_model.h"
#include "sesion_comun.h"

namespace {

using namespace comuntest;
using platform::FlexGridModel;

// Writes "row,column" into each cell, so that any surviving text tells which cell it belongs to.
// The size is set first so that the cells exist when they are written.
void llena(FlexGridModel& g, int filas, int cols)
{
    g.setRows(filas);
    g.setCols(cols);
    for (int r = 0; r < filas; ++r)
        for (int c = 0; c < cols; ++c)
            g.setTextMatrix(r, c, QStringLiteral("%1,%2").arg(r).arg(c));
}

TEST(LimpiaFilaGrilla, BlanksTheRowFromTheFirstColumnToTheLast)
{
    // With four columns, starting at 2 keeps "1,0" and "1,1" and blanks the rest. Starts of 4 and
    // 9 lie past the last column and must change nothing, without an error.
    struct Caso { int desde; QStringList fila1; };
    const Caso casos[] = {
        {0, {"", "", "", ""}},
        {2, {"1,0", "1,1", "", ""}},
        {3, {"1,0", "1,1", "1,2", ""}},
        {4, {"1,0", "1,1", "1,2", "1,3"}},
        {9, {"1,0", "1,1", "1,2", "1,3"}},
    };
    for (const auto& c : casos) {
        FlexGridModel g;
        llena(g, 3, 4);
        ModGlobal::LimpiaFilaGrilla(g, 1, c.desde);
        QStringList fila1, fila2;
        for (int col = 0; col < 4; ++col) {
            fila1 << g.TextMatrix(1, col);
            fila2 << g.TextMatrix(2, col);
        }
        EXPECT_EQ(fila1, c.fila1) << "desde " << c.desde;
        // The next row must keep its texts whatever the starting column.
        EXPECT_EQ(fila2, QStringList({"2,0", "2,1", "2,2", "2,3"}));
    }
}

TEST(LimpiaFilaGrilla, ARowTheGridLacksRaises)
{
    FlexGridModel g;
    llena(g, 3, 4);
    try {
        ModGlobal::LimpiaFilaGrilla(g, 5, 0);
        // Reached only when nothing was thrown. An exception of another type is not caught here
        // and fails the test too.
        FAIL() << "no error";
    } catch (const platform::VbError& e) {
        EXPECT_EQ(e.Number(), 381);
    }
}

TEST(VerificaFilasGrillas, OnlyANonBlankFirstCellOfADataRowCounts)
{
    FlexGridModel a, b, c;
    // All three grids hold text that must not count: in row 0, in a first cell made only of
    // blanks, and in other columns of the data rows.
    for (FlexGridModel* g : {&a, &b, &c}) {
        g->setRows(3);
        g->setCols(3);
        g->setTextMatrix(0, 0, QStringLiteral("Código"));
        g->setTextMatrix(1, 0, QStringLiteral("   "));
        g->setTextMatrix(1, 1, QStringLiteral("texto"));
        g->setTextMatrix(2, 2, QStringLiteral("5"));
    }
    EXPECT_FALSE(ModGlobal::VerificaFilasGrillas(&a, &b, &c));
    // Null grids are accepted and count as grids without data.
    EXPECT_FALSE(ModGlobal::VerificaFilasGrillas(nullptr, nullptr, nullptr));
    // Blanks around a real character do not make the cell blank, and one such cell in one grid is
    // enough.
    c.setTextMatrix(2, 0, QStringLiteral(" X "));
    EXPECT_TRUE(ModGlobal::VerificaFilasGrillas(&a, &b, &c));
    EXPECT_TRUE(ModGlobal::VerificaFilasGrillas(nullptr, nullptr, &c));
    EXPECT_FALSE(ModGlobal::VerificaFilasGrillas(&a, &b, nullptr));
}

class GrillasBase : public SesionComun {
protected:
    GrillasBase() { sesion->gTablaConfiguracion = QStringLiteral("ta_configuracion"); }

    // Deletes the key before inserting it, so that it exists once whatever the database was seeded
    // with. A null valor is stored as an empty string, not as NULL, because it is placed between
    // quotes.
    void configura(const QString& clave, const QString& valor)
    {
        ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = '%1'").arg(clave));
        ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('%1', '%2')").arg(clave, valor));
    }
};

TEST_F(GrillasBase, TheAmountOfATaskMayBeChangedOnlyWhenItsRowSaysSo)
{
    // Numeric codes are stored right-aligned in four characters while "TK" has no padding. The
    // cases ask for "7" and " 7 ", so the lookup has to fit the code to the stored form and still
    // find the text code.
    ejecuta(QStringLiteral("INSERT INTO V_TA_TAREAS (IDTAREA, Descripcion, modificavalor) VALUES "
                           "('   7', 'Colocación', 1), ('  12', 'Revisión', 0), ('TK', 'Taller', 1)"));
    struct Caso { const char* codigo; bool puede; };
    // "12" exists with its flag at 0 and "99" does not exist; both answer false. The apostrophe in
    // "O'Brien" must not break the statement, which would show up as a dialog in the last check.
    const Caso casos[] = {{"7", true}, {" 7 ", true}, {"12", false}, {"TK", true}, {"99", false}, {"", false},
                          {"O'Brien", false}};
    for (const auto& c : casos)
        EXPECT_EQ(ModGlobal::PuedeModificarImporte(Session::actual(), QString::fromUtf8(c.codigo)), c.puede) << c.codigo;
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(GrillasBase, AFailedTaskReadIsReportedAndAnswersFalse)
{
    ejecuta(QStringLiteral("DROP TABLE V_TA_TAREAS"));
    // The database layer reports the failed statement itself; reading the closed recordset then fails here.
    dialogos().expectMsgBox(contains(QStringLiteral("V_TA_TAREAS")), mr::Ignore);
    dialogos().expectMsgBox(contains(QStringLiteral("(3704)")), mr::Abort, contains(QStringLiteral("PuedeModificarImporte")));
    EXPECT_FALSE(ModGlobal::PuedeModificarImporte(Session::actual(), QStringLiteral("7")));
}

TEST_F(GrillasBase, TheCurrencyListFollowsTheSeveralCurrenciesFlag)
{
    // The rows go in out of order, with blanks, mixed case and a NULL. The list must come back
    // ordered by code, trimmed and in upper case, with NULL as an empty entry, so that ' dólar '
    // becomes "DÓLAR" in second place.
    ejecuta(QStringLiteral("INSERT INTO TA_MONEDAS (CODIGO, Descripcion) VALUES "
                           "('   2', ' dólar '), ('   1', 'Pesos'), ('   3', NULL)"));
    sesion->configuracion().gUsaMultilesMonedas = false;
    ModGlobal::ComboMonedas combo = ModGlobal::CargaListaMonedas(Session::actual());
    EXPECT_FALSE(combo.Visible);
    EXPECT_TRUE(combo.Descripciones.isEmpty());

    sesion->configuracion().gUsaMultilesMonedas = true;
    combo = ModGlobal::CargaListaMonedas(Session::actual());
    EXPECT_TRUE(combo.Visible);
    EXPECT_EQ(combo.Descripciones, (QStringList{"PESOS", "DÓLAR", ""}));
}

TEST_F(GrillasBase, AnEmptyCurrencyTableLeavesTheBoxVisibleWithNothingToList)
{
    sesion->configuracion().gUsaMultilesMonedas = true;
    const ModGlobal::ComboMonedas combo = ModGlobal::CargaListaMonedas(Session::actual());
    EXPECT_TRUE(combo.Visible);
    EXPECT_TRUE(combo.Descripciones.isEmpty());
}

TEST_F(GrillasBase, TheCurrencyTableIsNotReadWhenTheBoxIsHidden)
{
    // With the table gone, any attempt to read it would be reported in a dialog, so silence shows
    // that the flag is tested before the query.
    ejecuta(QStringLiteral("DROP TABLE TA_MONEDAS"));
    sesion->configuracion().gUsaMultilesMonedas = false;
    EXPECT_FALSE(ModGlobal::CargaListaMonedas(Session::actual()).Visible);
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(GrillasBase, AVatRateMustMatchOneOfTheConfiguredRates)
{
    for (const char* k : {"PIVA", "PIVAREC", "PIVADIF", "PIVADIF1", "PIVADIF2"})
        ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = '%1'").arg(QLatin1String(k)));
    configura(QStringLiteral("PIVA"), QStringLiteral("21"));
    configura(QStringLiteral("PIVAREC"), QStringLiteral("31.5"));
    configura(QStringLiteral("PIVADIF"), QStringLiteral("27"));
    configura(QStringLiteral("PIVADIF1"), QStringLiteral("2.5"));
    configura(QStringLiteral("PIVADIF2"), QStringLiteral("10.5"));
    struct Caso { float tasa; bool existe; };
    // The fractional rates 2.5, 10.5 and 31.5 are exact in a float, so these comparisons do not
    // hang on rounding. Zero is refused here because all five keys hold a rate.
    const Caso casos[] = {{21.f, true}, {10.5f, true}, {31.5f, true}, {2.5f, true}, {27.f, true},
                          {10.f, false}, {0.f, false}, {-21.f, false}};
    for (const auto& c : casos)
        EXPECT_EQ(ModGlobal::ExisteAlicuotaIVA(Session::actual(), c.tasa), c.existe) << c.tasa;

    // An emptied rate reads as zero, so the rate 0 that was refused above now finds a match.
    configura(QStringLiteral("PIVADIF1"), QString());
    EXPECT_TRUE(ModGlobal::ExisteAlicuotaIVA(Session::actual(), 0.f));
}

} // namespace
