/*
 * Drives the panel of equivalent articles against a session database, first alone on a plain
 * container and then inside a Lib_FrmCons3 list window. TieneSimilares looks up an article, fills
 * the grid and shows or hides the panel. A chosen row leaves through the alElegir callback, or
 * becomes the window's result when the panel belongs to one. The window tests keep their width
 * file in a temporary folder.
 */
#include "lookup/forms/lib_frmcons3.h"
#include "lookup/forms/panel_articulos_similares.h"
#include "lookup/sesion_consultas.h"
#include "platform/grid/widgets/flex_grid_view.h"

#include <QApplication>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTreeView>

namespace {

using namespace consultatest;
namespace as = ArticulosSimilares;

class PanelSimilares : public SesionConsultas {
protected:
    PanelSimilares()
    {
        const char* articulos[] = {"('A', 'ARTICULO A')", "('B', 'ARTICULO B')", "('F', 'ARTICULO F')"};
        for (const char* a : articulos)
            ejecuta(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion) VALUES ")
                    + QString::fromLatin1(a));
        // Only the pair A, B is stored. F has no equivalent, and the list window test also looks
        // the pair up from B's side.
        ejecuta("INSERT INTO b_articulos_equivalencias (IdArticulo1, IdArticulo2) VALUES ('A', 'B')");
        contenedor.resize(900, 600);
        panel.alElegir = [this](const QString& c) { elegidos << c; };
    }

    QWidget contenedor;
    // Built on contenedor, so it has to be declared after it; members are destroyed in reverse
    // order, which removes the panel first.
    PanelArticulosSimilares panel{contenedor};
    QStringList elegidos;
};

TEST_F(PanelSimilares, ARowWithoutEquivalentsHidesThePanelAndOneWithThemShowsItBelowTheRow)
{
    const as::Caja lista{0, 0, 12000, 8000};
    panel.TieneSimilares("A", lista, 480, 240);
    EXPECT_TRUE(panel.visible());
    EXPECT_EQ(panel.MSFlexGrid1.Left(), 600);
    EXPECT_EQ(panel.MSFlexGrid1.Width(), 10200);
    EXPECT_EQ(panel.MSFlexGrid1.Top(), 480 + 720);
    ASSERT_EQ(panel.MSFlexGrid1.Rows(), 3);
    EXPECT_EQ(panel.MSFlexGrid1.TextMatrix(1, 1), "B");

    // The panel is still open from the call for A, so this shows that an article without
    // equivalents closes it.
    panel.TieneSimilares("F", lista, 480, 240);
    EXPECT_FALSE(panel.visible());
}

TEST_F(PanelSimilares, DoubleClickOrEnterChoosesTheRowAndTheHintRowOrASingleClickDoNothing)
{
    panel.TieneSimilares("A", {0, 0, 12000, 8000}, 0, 240);
    panel.MSFlexGrid1.setRow(2);
    panel.MSFlexGrid1.raiseDblClick();
    int enter = 13;
    panel.MSFlexGrid1.raiseKeyPress(enter);
    EXPECT_TRUE(elegidos.isEmpty());

    // Row 1 holds the equivalent. The click and the letter add nothing; the double click and Enter
    // add one "B" each, hence two.
    panel.MSFlexGrid1.setRow(1);
    panel.MSFlexGrid1.raiseClick();
    int otra = 'x';
    panel.MSFlexGrid1.raiseKeyPress(otra);
    EXPECT_TRUE(elegidos.isEmpty());
    panel.MSFlexGrid1.raiseDblClick();
    panel.MSFlexGrid1.raiseKeyPress(enter);
    EXPECT_EQ(elegidos, (QStringList{"B", "B"}));
}

TEST_F(PanelSimilares, InAnArticleListTheClickedRowsArticleOpensThePanelAndAChoiceBecomesTheResult)
{
    QTemporaryDir datos;
    const QByteArray datosPrevios = qgetenv("PDV_DATA_DIR");
    qputenv("PDV_DATA_DIR", datos.path().toUtf8());
    // The guard also runs when an ASSERT leaves the test early. Being declared before the form, it
    // restores the variable after the form is destroyed.
    const auto devuelve = qScopeGuard([&] { qputenv("PDV_DATA_DIR", datosPrevios); });
    Lib_FrmCons3 form;
    form.rutaAnchos = datos.filePath(QStringLiteral("CONSULTASLEN.QVX"));
    form.sql = QStringLiteral("SELECT Descripcion, IdArticulo FROM V_MA_ARTICULOS ORDER BY IdArticulo");
    form.Cargar();
    form.show();
    QApplication::processEvents();
    auto* panel = form.picFields->findChild<PanelArticulosSimilares*>();
    ASSERT_NE(panel, nullptr);
    PanelArticulosSimilares& p = *panel;

    // The code is read from the column titled idarticulo, wherever it stands.
    form.seleccionaFila(0);
    emit form.ListView1->clicked(form.ListView1->currentIndex());
    EXPECT_TRUE(p.visible());
    EXPECT_EQ(p.MSFlexGrid1.TextMatrix(1, 1), "B");

    form.seleccionaFila(2);
    TieneSimilares(form, p);
    EXPECT_FALSE(p.visible());

    // The stored pair reads A, B, yet B finds A: the relation works in both directions.
    form.seleccionaFila(1);
    TieneSimilares(form, p);
    ASSERT_TRUE(p.visible());
    EXPECT_EQ(p.MSFlexGrid1.TextMatrix(1, 1), "A");
    p.MSFlexGrid1.setRow(1);
    p.MSFlexGrid1.raiseDblClick();
    EXPECT_EQ(form.ValorDevuelto.toText(), "A");
    EXPECT_EQ(form.result(), int(QDialog::Accepted));
    EXPECT_FALSE(form.isVisible());
    form.Descargar();
}

TEST_F(PanelSimilares, AListOfSomethingElseNeverAsksForEquivalents)
{
    QTemporaryDir datos;
    const QByteArray datosPrevios = qgetenv("PDV_DATA_DIR");
    qputenv("PDV_DATA_DIR", datos.path().toUtf8());
    const auto devuelve = qScopeGuard([&] { qputenv("PDV_DATA_DIR", datosPrevios); });
    ejecuta("INSERT INTO V_TA_RUBROS (IdRubro, Descripcion) VALUES ('A', 'RUBRO A')");
    Lib_FrmCons3 form;
    form.rutaAnchos = datos.filePath(QStringLiteral("CONSULTASLEN.QVX"));
    // The alias gives the column the title the panel looks for, and the code 'A' does have an
    // equivalent as an article. Only the table tells this list apart, and that must keep the panel
    // closed.
    form.sql = QStringLiteral("SELECT Descripcion, IdRubro AS IdArticulo FROM V_TA_RUBROS");
    form.Cargar();
    form.show();
    QApplication::processEvents();
    auto* p = form.picFields->findChild<PanelArticulosSimilares*>();
    ASSERT_NE(p, nullptr);
    form.seleccionaFila(0);
    emit form.ListView1->clicked(form.ListView1->currentIndex());
    EXPECT_FALSE(p->visible());
    form.Descargar();
}

} // namespace
