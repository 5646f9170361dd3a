// The customer box of the sales window on the demo shop, clicked and typed in
// as a cashier does: digits meant for a customer never become an article line
// while the box is closed, a scan right after the click still does, and a click on an open box selects its text so that
// the typed customer replaces the one shown.

#include "sales/forms/frm_mv_ventas.h"

#include "lookup/ventanas_guionadas.h"
#include "platform/ui/widgets/status_bar.h"
#include "tienda_demo.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace {

class CajaCuentaVentana : public ventastest::TiendaDemoVentas {
protected:
    CajaCuentaVentana()
    {
        sesion->gUsuarioLogeado = QStringLiteral("sa");
        ventanas.instala(*sesion);
    }

    // Typed key by key into whatever holds the focus, then Enter.
    static void tecleaDondeEsteElFoco(const QString& texto)
    {
        for (const QChar c : texto)
            if (QWidget* w = QApplication::focusWidget())
                QTest::keyClick(w, c.toLatin1());
        if (QWidget* w = QApplication::focusWidget())
            QTest::keyClick(w, Qt::Key_Return);
        QApplication::processEvents();
    }

    static std::size_t lineasConCodigo(FrmMvVentas& f)
    {
        std::size_t n = 0;
        for (const ventas::LineaVenta& l : f.venta->lineas())
            if (!l.codigo.trimmed().isEmpty())
                ++n;
        return n;
    }

    consultatest::VentanasGuionadas ventanas;
};

TEST_F(CajaCuentaVentana, DigitsTypedAfterAClickOnTheClosedBoxMakeNoLine)
{
    auto f = abreVentanaDeVentas();
    QLineEdit* cuenta = f->caja(QStringLiteral("CUENTA"));
    ASSERT_TRUE(cuenta);
    // The demo shop closes the box once the counter's account is accepted.
    ASSERT_FALSE(cuenta->isEnabled());
    ASSERT_EQ(cuenta->text().trimmed(), QStringLiteral("1103000"));
    ASSERT_EQ(QApplication::focusWidget(), f->TxtAux1Caja);

    QTest::mouseClick(cuenta, Qt::LeftButton, Qt::NoModifier, cuenta->rect().center());
    EXPECT_NE(QApplication::focusWidget(), f->TxtAux1Caja);
    tecleaDondeEsteElFoco(QStringLiteral("1103010"));

    EXPECT_EQ(lineasConCodigo(*f), 0u) << "the digits became an article line";
    EXPECT_TRUE(f->TxtAux1Caja->text().isEmpty()) << f->TxtAux1Caja->text().toStdString();
    EXPECT_EQ(cuenta->text().trimmed(), QStringLiteral("1103000"));
    EXPECT_TRUE(f->sbStatusBar->Text(QStringLiteral("MENSAJE")).contains(QLatin1String("Ctrl+D")));
    EXPECT_TRUE(dialogos().allConsumed());

    // A click back in the code box and a code: entry goes on as before.
    QTest::mouseClick(f->TxtAux1Caja, Qt::LeftButton, Qt::NoModifier, f->TxtAux1Caja->rect().center());
    ASSERT_EQ(QApplication::focusWidget(), f->TxtAux1Caja);
    tecleaDondeEsteElFoco(QStringLiteral("104"));
    EXPECT_EQ(lineasConCodigo(*f), 1u);
}

// A reader that types its codes, scanning right after the click: the code is
// an article's, and it goes in as if scanned in the code box.
TEST_F(CajaCuentaVentana, AScanAfterAClickOnTheClosedBoxBecomesItsLine)
{
    auto f = abreVentanaDeVentas();
    QLineEdit* cuenta = f->caja(QStringLiteral("CUENTA"));
    ASSERT_TRUE(cuenta && !cuenta->isEnabled());
    QTest::mouseClick(cuenta, Qt::LeftButton, Qt::NoModifier, cuenta->rect().center());
    tecleaDondeEsteElFoco(QStringLiteral("7798000100013"));

    ASSERT_EQ(lineasConCodigo(*f), 1u) << "the scan was lost";
    EXPECT_EQ(f->venta->lineas().front().codigo.trimmed(), QStringLiteral("101"));
    EXPECT_EQ(QApplication::focusWidget(), f->TxtAux1Caja);
    EXPECT_TRUE(f->TxtAux1Caja->text().isEmpty()) << f->TxtAux1Caja->text().toStdString();
    EXPECT_EQ(cuenta->text().trimmed(), QStringLiteral("1103000"));
    EXPECT_TRUE(dialogos().allConsumed());
}

TEST_F(CajaCuentaVentana, AClickOnTheOpenBoxSelectsItsTextSoTypingReplacesIt)
{
    auto f = abreVentanaDeVentas();
    QLineEdit* cuenta = f->caja(QStringLiteral("CUENTA"));
    ASSERT_TRUE(cuenta);
    // A shop whose cashiers may change the accepted customer keeps the box open.
    f->cpte.txtfields[std::size_t(f->cpte.IndiceCampo(QStringLiteral("CUENTA")))].Enabled = true;
    f->MuestraComprobante();
    ASSERT_TRUE(cuenta->isEnabled());

    // Clicked at its right end, where the caret would land after the text.
    QTest::mouseClick(cuenta, Qt::LeftButton, Qt::NoModifier, QPoint(cuenta->width() - 4, cuenta->height() / 2));
    ASSERT_EQ(QApplication::focusWidget(), cuenta);
    EXPECT_EQ(cuenta->selectedText().trimmed(), QStringLiteral("1103000"));
    for (const QChar c : QStringLiteral("1103016"))
        QTest::keyClick(cuenta, c.toLatin1());
    EXPECT_EQ(cuenta->text(), QStringLiteral("1103016"));

    // A second click in the box that has the focus places the caret as usual.
    QTest::mouseClick(cuenta, Qt::LeftButton, Qt::NoModifier, QPoint(cuenta->width() - 4, cuenta->height() / 2));
    EXPECT_TRUE(cuenta->selectedText().isEmpty());
}

} // namespace
