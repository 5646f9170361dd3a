// The sales window shows the four detail grids of the voucher being entered and
// lays them out with its own font.

#include "sales/forms/frm_mv_ventas.h"

#include "common/columnas_grillas.h"
#include "common/sesion_comun.h"
#include "platform/grid/widgets/flex_grid_view.h"

#include <QLineEdit>

namespace {

using comuntest::SesionComun;

class GrillasVentas : public SesionComun {
protected:
    GrillasVentas()
    {
        sesion->gTablaConfiguracion = QStringLiteral("TA_CONFIGURACION");
        // The voucher type that the test passes to InicializaGrids.
        ejecuta(QStringLiteral("INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, DESCRIPCION, Sistema) "
                               "VALUES ('FA', 0, 'Factura', 'VENTAS')"));
    }
};

TEST_F(GrillasVentas, TheWindowShowsTheGridModelsLaidOutInItsFont)
{
    FrmMvVentas f;
    ASSERT_NE(f.vistaGrilla2, nullptr);
    // Addresses are compared, not contents: each view must work on the window's own model, so that
    // changes to the model are what the view shows.
    EXPECT_EQ(&f.vistaGrilla1->grid(), &f.MSFlexGrid1);
    EXPECT_EQ(&f.vistaGrilla2->grid(), &f.MSFlexGrid2);
    EXPECT_EQ(&f.vistaGrilla3->grid(), &f.MSFlexGrid3);
    EXPECT_EQ(&f.vistaGrilla4->grid(), &f.MSFlexGrid4);

    f.InicializaGrids(QStringLiteral("FA"));
    EXPECT_EQ(f.MSFlexGrid2.Cols(), ColArticulos::Columnas);
    EXPECT_EQ(f.MSFlexGrid2.FixedCols(), 0);
    EXPECT_EQ(f.MSFlexGrid2.TextMatrix(0, ColArticulos::Descripcion), QStringLiteral("Descripción"));
    // The expected width is measured with the window's own font, as 29 capital X, so the check
    // holds whatever font the machine has.
    const int x29 = f.TextWidth(QString(29, QLatin1Char('X')));
    EXPECT_GT(x29, 0);
    EXPECT_EQ(f.MSFlexGrid2.ColWidth(ColArticulos::Descripcion), x29);
    EXPECT_EQ(f.MSFlexGrid4.Rows(), ColItems::Filas);
    // The window is not shown here, so isVisible would be false in any case; isVisibleTo tells
    // whether the editor would appear along with it.
    EXPECT_FALSE(f.TxtEdit->isVisibleTo(&f));
    EXPECT_FALSE(f.txtEdit2->isVisibleTo(&f));
    EXPECT_TRUE(dialogos().shown().empty());
}

} // namespace
