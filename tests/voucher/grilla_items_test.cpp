// The item-count grid of the control tab, rebuilt from the three detail grids
// on a database built from schema/.

#include "common/columnas_grillas.h"
#include "common/sesion_comun.h"
#include "platform/grid/flex_grid_model.h"
#include "voucher/grilla_items.h"

#include <QStringList>

namespace {

using namespace comuntest;
using platform::FlexGridModel;

// Checks how TotalizadorControl counts and sums the task, article and other-concept grids into the
// items grid. A test appends rows through tarea, articulo and concepto, may hide tabs in pestanas,
// and then calls totaliza. After that lineas flattens the result into strings that carry text and
// background colour, and c builds the expected strings in the same form. The grids belong to the
// fixture, so rows added before one totaliza are still there for a second one in the same test.
constexpr int Amarillo = 12648447;
// Background of the group lines that stand under the articles line.
constexpr int Naranja = 12640511;
// Background of the empty row that closes the grid.
constexpr int Azul = 16711680;

class GrillaItems : public SesionComun {
protected:
    GrillaItems()
    {
        ejecuta(QStringLiteral("INSERT INTO V_TA_RUBROS (IdRubro, Descripcion) VALUES ('R1', 'Bebidas')"));
        ejecuta(QStringLiteral("INSERT INTO V_TA_RUBROS (IdRubro, Descripcion) VALUES ('R2', 'Almacén')"));
        ejecuta(QStringLiteral("INSERT INTO V_TA_TipoArticulo (IdTipo, Descripcion) VALUES ('M1', 'Marca uno')"));
        tareas.setCols(ColTareas::Columnas);
        articulos.setCols(ColArticulos::Columnas);
        otros.setCols(ColOtros::Columnas);
        // Row 0 is the heading and row 1 a blank row, which the helpers below fill first.
        for (FlexGridModel* g : {&tareas, &articulos, &otros})
            g->setRows(2);
        items.setCols(ColItems::Columnas);
        items.setRows(ColItems::Filas);
        pestanas.TabCaption = {QStringLiteral("Detalle de Servicios"), QStringLiteral("Detalle de Artículos"),
                               QStringLiteral("Detalle de Otros Conceptos")};
    }

    void tarea(const QString& codigo, const QString& cantidad)
    {
        // The last row is the blank one: with 2 rows r is 1, the grid grows to 3, row 1 is filled
        // and row 2 stays blank for the next call.
        const int r = tareas.Rows() - 1;
        tareas.setRows(r + 2);
        tareas.setTextMatrix(r, ColTareas::Codigo, codigo);
        tareas.setTextMatrix(r, ColTareas::Cantidad, cantidad);
    }
    void articulo(const QString& codigo, const QString& cantidad, const QString& rubro, const QString& tipo = {})
    {
        const int r = articulos.Rows() - 1;
        articulos.setRows(r + 2);
        articulos.setTextMatrix(r, ColArticulos::Codigo, codigo);
        articulos.setTextMatrix(r, ColArticulos::Cantidad, cantidad);
        articulos.setTextMatrix(r, ColArticulos::RubroArticulo, rubro);
        articulos.setTextMatrix(r, ColArticulos::TipoArticulo, tipo);
    }
    // Fills the text alone: this tab is counted but has no quantity to sum.
    void concepto(const QString& detalle)
    {
        const int r = otros.Rows() - 1;
        otros.setRows(r + 2);
        otros.setTextMatrix(r, ColOtros::Detalle, detalle);
    }

    void totaliza(bool porRubro = true, bool porTipo = false)
    {
        // A new object for each call, so what lasts between two calls is in the grids and the
        // session. The local c hides the static helper c in this body.
        ClsCmnCptes c(*sesion);
        c.TotalizadorControl(tareas, articulos, otros, items, pestanas, porRubro, porTipo);
    }

    // Each row from 1 as "description|items|quantity@colour".
    QStringList lineas() const
    {
        QStringList r;
        // Starts below the heading, so the texts of row 0 are not compared.
        for (int f = 1; f < items.Rows(); ++f)
            r << items.TextMatrix(f, 0) + u'|' + items.TextMatrix(f, 1) + u'|' + items.TextMatrix(f, 2) + u'@'
                     + QString::number(items.backColorAt(f, 0));
        return r;
    }
    // The texts hold accented letters, so the bytes are read as UTF-8.
    static QString c(const char* texto, int color) { return QString::fromUtf8(texto) + u'@' + QString::number(color); }

    FlexGridModel tareas, articulos, otros, items;
    // With TabVisible left alone the three tabs give their lines, as the first test relies on.
    PestanasDetalle pestanas;
};

TEST_F(GrillaItems, OneLinePerTabAndOnePerRubroUnderTheArticles)
{
    tarea(QStringLiteral("T1"), QStringLiteral("1.5"));
    tarea(QStringLiteral("T2"), QStringLiteral("0:45"));
    // A code of blanks is no item: neither the count of 2 nor the summed time includes this row.
    tarea(QStringLiteral("  "), QStringLiteral("9"));
    articulo(QStringLiteral("A1"), QStringLiteral("2"), QStringLiteral("R1"));
    articulo(QStringLiteral("A2"), QStringLiteral("1.5"), QStringLiteral("R2"));
    articulo(QStringLiteral("A3"), QStringLiteral("1"), QStringLiteral(" r1 "));
    // This row gives the line without a code its 0.25; the articles line sums 2 + 1.5 + 1 + 0.25 =
    // 4.75 over 4 items.
    articulo(QStringLiteral("A4"), QStringLiteral("0.25"), QString());
    concepto(QStringLiteral("Flete"));
    totaliza();
    EXPECT_EQ(lineas(), QStringList({
                            c("Detalle de Servicios|2|2:15", Amarillo),  // 90 + 45 minutes, carried into hours
                            c("Detalle de Artículos|4|4.75", Amarillo),
                            c("-||0.25", Naranja),  // the articles without a rubro
                            c("R1-Bebidas||3", Naranja),  // codes that differ in case and blanks are one group
                            c("R2-Almacén||1.5", Naranja),
                            c("Detalle de Otros Conceptos|1|", Amarillo),
                            c("||", Azul),
                        }));
    EXPECT_TRUE(dialogos().shown().empty());
    // The summary keeps the group codes as first met.
    ModGlobal::CamposSQL& resumen = ModGlobal::gResumenItems(*sesion);
    // Position 0 is the group without a code, followed by R1 and R2 in the order of the grid
    // lines. ASSERT stops the test on another size, before the indexing below.
    ASSERT_EQ(resumen.size(), 3u);
    EXPECT_EQ(resumen[1].Campo, QStringLiteral("R1"));
    EXPECT_EQ(ModGlobal::BuscaEnResumenItems(*sesion, QStringLiteral(" r2")), 2);
    // Puts the character 0x00FF before the code and a null character after it; the search for
    // plain R2 must still match.
    resumen[2].Campo = QString(QChar(0x00FF)) + QStringLiteral("R2") + QChar(0);
    EXPECT_EQ(ModGlobal::BuscaEnResumenItems(*sesion, QStringLiteral("R2")), 2);
    // Not found is -1, because 0 is a valid position.
    EXPECT_EQ(ModGlobal::BuscaEnResumenItems(*sesion, QStringLiteral("R9")), -1);
}

TEST_F(GrillaItems, EveryArticleWithARubroStillShowsTheEmptyGroupFirst)
{
    articulo(QStringLiteral("A1"), QStringLiteral("2"), QStringLiteral("R1"));
    // Same order as TabCaption: services, articles, other concepts.
    pestanas.TabVisible = {false, true, false};
    totaliza();
    // The line without a code has an empty quantity here, not 0, since no article fell into it.
    EXPECT_EQ(lineas(), QStringList({c("Detalle de Artículos|1|2", Amarillo), c("-||", Naranja),
                                     c("R1-Bebidas||2", Naranja), c("||", Azul)}));
}

TEST_F(GrillaItems, NoArticlesGiveZerosAndNoGroupLines)
{
    // The blank code makes the row count for nothing, so its 5 and its R1 are both ignored. With
    // no article left even the line without a code is missing, unlike in the test above.
    articulo(QStringLiteral(" "), QStringLiteral("5"), QStringLiteral("R1"));
    pestanas.TabVisible = {false, true, false};
    totaliza();
    EXPECT_EQ(lineas(), QStringList({c("Detalle de Artículos|0|0", Amarillo), c("||", Azul)}));
}

TEST_F(GrillaItems, GroupsByArticleType)
{
    articulo(QStringLiteral("A1"), QStringLiteral("2"), QStringLiteral("R1"), QStringLiteral("M1"));
    pestanas.TabVisible = {false, true, false};
    // Grouping by type takes the code and description of M1; the R1 of the same article plays no
    // part.
    totaliza(false, true);
    EXPECT_EQ(lineas(), QStringList({c("Detalle de Artículos|1|2", Amarillo), c("-||", Naranja),
                                     c("M1-Marca uno||2", Naranja), c("||", Azul)}));
}

TEST_F(GrillaItems, GroupCodeWithAQuoteIsAValue)
{
    // The doubled quote is SQL for a single one, so the stored code is R'3, the same text the
    // article carries.
    ejecuta(QStringLiteral("INSERT INTO V_TA_RUBROS (IdRubro, Descripcion) VALUES ('R''3', 'Con apóstrofo')"));
    articulo(QStringLiteral("A1"), QStringLiteral("1"), QStringLiteral("R'3"));
    pestanas.TabVisible = {false, true, false};
    totaliza();
    // Index 0 is the articles line and 1 the line without a code, so the group is at 2. Its
    // description shows that the lookup found the row in spite of the quote.
    EXPECT_EQ(lineas().at(2), c("R'3-Con apóstrofo||1", Naranja));
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(GrillaItems, TaskTimesReadTheirLeadingNumbers)
{
    tarea(QStringLiteral("T1"), QStringLiteral("1,5"));  // a decimal comma: an hour and a half
    tarea(QStringLiteral("T2"), QStringLiteral("0:30"));
    tarea(QStringLiteral("T3"), QStringLiteral("0:30.5"));  // half a minute, to the nearest even
    pestanas.TabVisible = {true, false, false};
    totaliza();
    // 90 + 30 + 30 = 150 minutes, or 2:30; rounding 30.5 up would give 2:31.
    EXPECT_EQ(lineas().first(), c("Detalle de Servicios|3|2:30", Amarillo));
}

TEST_F(GrillaItems, TimeSeparatorSettingDoesNotChangeTheSums)
{
    // With a dot configured, 1:10 is still read at its colon and written back with one.
    configura(QStringLiteral("SeparadorHora"), QStringLiteral("."));
    tarea(QStringLiteral("T1"), QStringLiteral("1:10"));
    pestanas.TabVisible = {true, false, false};
    totaliza();
    EXPECT_EQ(lineas().first(), c("Detalle de Servicios|1|1:10", Amarillo));
}

TEST_F(GrillaItems, HiddenTabsGiveNoLineAndRowOneIsOverwrittenOnly)
{
    items.setRows(3);
    // Stands for text left by an earlier fill. The concepts line writes no quantity, so this stays
    // in row 1 and shows up in the expected line.
    items.setTextMatrix(1, 2, QStringLiteral("viejo"));
    concepto(QStringLiteral("Flete"));
    concepto(QStringLiteral("Seguro"));
    pestanas.TabVisible = {false, false, true};
    totaliza();
    EXPECT_EQ(lineas(), QStringList({c("Detalle de Otros Conceptos|2|viejo", Amarillo), c("||", Azul)}));

    pestanas.TabVisible = {false, false, false};
    totaliza();
    // With no visible tab just the heading and the closing row remain. The size is asserted first
    // so that row 1 exists when its colour is read.
    ASSERT_EQ(items.Rows(), 2);
    EXPECT_EQ(items.backColorAt(1, 0), Azul);
}

} // namespace
