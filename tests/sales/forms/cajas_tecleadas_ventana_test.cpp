// The sales window on the demo shop while the cashier types: each character in
// a box goes to the sale as typed without repainting the window, and the
// window's own repaint, which sets the boxes' text from the sale, changes
// nothing in the sale.

#include "sales/forms/frm_mv_ventas.h"

#include "tienda_demo.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

class CajasTecleadas : public ventastest::TiendaDemoVentas {
protected:
    CajasTecleadas() { sesion->gUsuarioLogeado = QStringLiteral("sa"); }

    std::unique_ptr<FrmMvVentas> abre()
    {
        auto f = cargaVentanaDeVentas();
        f->show();
        QApplication::processEvents();
        // Every notification still repaints the window; the test counts them.
        FrmMvVentas* ventana = f.get();
        f->venta->alCambiar([this, ventana](const ventas::CambiosVenta& c) {
            ++avisos;
            ventana->MuestraVenta(c);
        });
        return f;
    }

    // The characters as the keyboard sends them to the box.
    static void escribe(QLineEdit* caja, const QString& texto)
    {
        for (const QChar c : texto) {
            QKeyEvent p(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier, QString(c));
            QApplication::sendEvent(caja, &p);
            QKeyEvent r(QEvent::KeyRelease, c.toUpper().unicode(), Qt::NoModifier, QString(c));
            QApplication::sendEvent(caja, &r);
        }
    }

    int avisos = 0;
};

TEST_F(CajasTecleadas, TypingInAHeaderOrQuickEntryBoxReachesTheSaleWithoutARepaint)
{
    auto f = abre();
    QLineEdit* observaciones = f->caja(QStringLiteral("CONCEPTO"));
    ASSERT_NE(observaciones, nullptr);
    const int i = f->cpte.IndiceCampo(QStringLiteral("CONCEPTO"));
    observaciones->setEnabled(true);
    observaciones->setReadOnly(false);
    f->TxtAux2Caja->setEnabled(true);
    f->TxtAux2Caja->setReadOnly(false);

    escribe(observaciones, QStringLiteral("POR LA TARDE"));
    escribe(f->TxtAux2Caja, QStringLiteral("12"));

    EXPECT_EQ(f->cpte.txtfields[std::size_t(i)].Text, QStringLiteral("POR LA TARDE"));
    EXPECT_EQ(f->cpte.TxtAux2.Text, QStringLiteral("12"));
    EXPECT_EQ(avisos, 0);
}

TEST_F(CajasTecleadas, TheWindowsRepaintOfTheBoxesChangesNothingInTheSale)
{
    auto f = abre();
    ASSERT_TRUE(f->venta->ponCampo(QStringLiteral("CONCEPTO"), QStringLiteral("ENVIAR")));
    f->cpte.TxtAux2.Text = QStringLiteral("3");
    avisos = 0;
    const QString cuenta = f->cpte.texto(QStringLiteral("CUENTA"));

    f->MuestraVenta(ventas::CambiosVenta::todo());

    // The boxes show the sale, and setting their text sent the sale only what it held.
    EXPECT_EQ(f->caja(QStringLiteral("CONCEPTO"))->text(), QStringLiteral("ENVIAR"));
    EXPECT_EQ(f->TxtAux2Caja->text(), QStringLiteral("3"));
    EXPECT_EQ(f->cpte.texto(QStringLiteral("CONCEPTO")), QStringLiteral("ENVIAR"));
    EXPECT_EQ(f->cpte.texto(QStringLiteral("CUENTA")), cuenta);
    EXPECT_EQ(avisos, 0);
}

} // namespace
