// The sales window on the demo shop shows what the sale holds for the screen:
// the focus the rules ask for is put once, so a later repaint leaves the focus
// where the cashier moved it; the strip's focus colours, the item counters and
// the running total follow the sale's notification.

#include "sales/forms/frm_mv_ventas.h"

#include "lookup/ventanas_guionadas.h"
#include "platform/ui/widgets/status_bar.h"
#include "sales/venta/arranque_venta.h"
#include "tienda_demo.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>

namespace {

class RequestedFocusWindow : public ventastest::TiendaDemoVentas {
protected:
    RequestedFocusWindow()
    {
        sesion->gUsuarioLogeado = QStringLiteral("sa");
        ventanas.instala(*sesion);
    }

    consultatest::VentanasGuionadas ventanas;
};

TEST_F(RequestedFocusWindow, ARequestIsAppliedOnceAndALaterRepaintLeavesTheCashiersFocus)
{
    auto f = abreVentanaDeVentas();
    ASSERT_TRUE(f->isActiveWindow());
    tecleaCodigo(*f, QStringLiteral("70003"));
    ASSERT_EQ(f->venta->lineas().size(), 1u);
    // The committed line sends the focus back to the code box, in its colours.
    EXPECT_EQ(QApplication::focusWidget(), f->TxtAux1Caja);
    EXPECT_EQ(f->mCajaAuxFoco, QStringLiteral("TxtAux1"));
    EXPECT_NE(f->TxtAux1Caja->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(f->TxtAux2Caja->palette().color(QPalette::Base), QColor(Qt::white));

    // The cashier moves to a header box; commands that repaint the whole
    // voucher, and one that changes the lines, ask no focus and take none.
    QLineEdit* fecha = f->caja(QStringLiteral("FECHA"));
    ASSERT_TRUE(fecha && fecha->isEnabled());
    fecha->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), fecha);
    const int pedidos = f->cpte.estadoPantalla.foco.veces;
    ASSERT_TRUE(ventas::ArranqueVenta(*f->venta).leeAjustes());
    ASSERT_TRUE(f->venta->cambiaCantidad(1, QStringLiteral("2")));
    QApplication::processEvents();
    EXPECT_EQ(f->cpte.estadoPantalla.foco.veces, pedidos);
    EXPECT_EQ(QApplication::focusWidget(), fecha);
    EXPECT_EQ(f->LblTotal->text(), f->cpte.pantalla.LblTotal);

    // The next code is a new request: the focus goes to the code box again.
    tecleaCodigo(*f, QStringLiteral("70003"));
    EXPECT_GT(f->cpte.estadoPantalla.foco.veces, pedidos);
    EXPECT_EQ(QApplication::focusWidget(), f->TxtAux1Caja);
    EXPECT_EQ(f->LblTotal->text(), f->cpte.pantalla.LblTotal);
    // The item counters the rules wrote reach the window's counters' bar.
    ASSERT_NE(f->StatB, nullptr);
    EXPECT_EQ(f->StatB->Text(QStringLiteral("ITEMS")), f->cpte.barraEstado().Text(QStringLiteral("ITEMS")));
    EXPECT_FALSE(f->StatB->Text(QStringLiteral("TOTAL")).isEmpty());
    EXPECT_EQ(f->StatB->Text(QStringLiteral("TOTAL")), f->cpte.barraEstado().Text(QStringLiteral("TOTAL")));
}

} // namespace
