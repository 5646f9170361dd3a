// The currency dialog on the offscreen platform: the keypad, Aceptar and
// Cancelar, and PideCotizacionMoneda through the real window.

#include "payment/forms/frm_cotiz.h"
#include "payment/monedas_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

using namespace monedastest;
using ModMediosDePago::DatosCotizacion;

namespace {

// Works FrmCotiz in two ways: built directly over a DatosCotizacion filled by hand, or opened by
// PideCotizacionMoneda once InstalaFrmCotiz has been called. In the second case the lambda given
// to onModal plays the user while the call is still waiting, so it and its message boxes are
// registered beforehand. The strings passed to PideCotizacionMoneda carry values in and out, and
// the checks after the call read the outcome from them.
class VentanaCotiz : public MonedasFixture {
protected:
    static void entra(QWidget* w)
    {
        // The event goes straight to the widget, so its focus handling runs without the platform
        // having to move the real focus.
        QFocusEvent e(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(w, &e);
    }
    static void raton(QWidget* w, QEvent::Type tipo)
    {
        const QPointF centro(w->width() / 2.0, w->height() / 2.0);
        // A Qt button clicks when the release falls inside it, hence the centre point for both
        // events. On release the set of held buttons is already empty.
        QMouseEvent e(tipo, centro, w->mapToGlobal(centro), Qt::LeftButton,
                      tipo == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    static void pulsa(FrmCotiz& f, const char* boton)
    {
        QPushButton* b = f.findChild<QPushButton*>(QString::fromLatin1(boton));
        // A failed ASSERT leaves only this helper; the calling test goes on to its own checks.
        ASSERT_NE(b, nullptr) << boton;
        raton(b, QEvent::MouseButtonPress);
        raton(b, QEvent::MouseButtonRelease);
    }
};

TEST_F(VentanaCotiz, TheKeypadKeysCarryTheQuantityAndTheAmountFollowsIt)
{
    DatosCotizacion d;
    d.Sesion = sesion;
    d.CargarMonedas(gDB());
    d.SeleccionaMoneda(QStringLiteral("2"));
    d.TxtCotiz = QStringLiteral("350.5");
    FrmCotiz f(d);
    f.show();
    EXPECT_FALSE(f.CmbMoneda->isEnabled());
    EXPECT_EQ(f.CmbMoneda->currentText(), QStringLiteral("DOLARES"));
    entra(f.TxtCantidad);
    // At 350.5 per dollar, the 2 gives 701; the 0 is then appended rather than replacing it, so 20
    // gives 7010.
    pulsa(f, "CmbBoton2");
    EXPECT_EQ(f.TxtCantidad->text(), QStringLiteral("2"));
    EXPECT_EQ(f.TxtImporte->text(), F("701"));
    pulsa(f, "CmbBoton0");
    EXPECT_EQ(f.TxtCantidad->text(), QStringLiteral("20"));
    EXPECT_EQ(f.TxtImporte->text(), F("7010"));
}

TEST_F(VentanaCotiz, AskingForTheRateWithTheRealWindowReplacesTheTypedAmount)
{
    InstalaFrmCotiz();
    dialogos().onModal<FrmCotiz>([](FrmCotiz& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Ingrese Moneda y Cotización"));
        EXPECT_EQ(f.CmbMoneda->currentText(), QStringLiteral("DOLARES"));
        f.TxtCantidad->setText(QStringLiteral("2"));
        // A deliberately wrong amount: CmdOK_Click works it out again as 2 x 350.5, so 701 comes
        // back and not 1.
        f.TxtImporte->setText(QStringLiteral("1"));
        f.CmdOK_Click();
        return f.result();
    });
    QString moneda = QStringLiteral("2"), cotizacion, cantidad, importe, fecha = QStringLiteral("21/12/2026");
    EXPECT_TRUE(ModMediosDePago::PideCotizacionMoneda(*sesion, moneda, cotizacion, cantidad, importe, fecha));
    EXPECT_EQ(moneda, QStringLiteral("2"));
    EXPECT_EQ(sesion->gObjUtil().ValorMoneda(cotizacion), pesos("350.5"));
    EXPECT_EQ(importe, F("701"));
}

TEST_F(VentanaCotiz, AZeroRateIsWarnedOfAndCancelarReturnsNothing)
{
    InstalaFrmCotiz();
    dialogos().onModal<FrmCotiz>([](FrmCotiz& f) {
        f.TxtCantidad->setText(QStringLiteral("2"));
        f.TxtCotiz->setText(QStringLiteral("0"));
        f.CmdOK_Click();
        // The refused Aceptar leaves the window unaccepted, and Cancelar then ends it. The
        // currency went in as 2, so finding it empty afterwards shows that a cancel clears it.
        EXPECT_FALSE(f.pAcepto);
        f.CmdCancelar_Click();
        return f.result();
    });
    dialogos().expectMsgBox(QStringLiteral("La cotización no puede ser un Cero (0)"), mr::OK,
                            QStringLiteral("Aviso al operador"), mb::Critical);
    QString moneda = QStringLiteral("2"), cotizacion, cantidad, importe, fecha = QStringLiteral("21/12/2026");
    EXPECT_FALSE(ModMediosDePago::PideCotizacionMoneda(*sesion, moneda, cotizacion, cantidad, importe, fecha));
    EXPECT_EQ(moneda, QString());
    EXPECT_EQ(cotizacion, QString());
    EXPECT_EQ(importe, QString());
}

TEST_F(VentanaCotiz, ClosingTheWindowByItsFrameIsACancel)
{
    InstalaFrmCotiz();
    dialogos().onModal<FrmCotiz>([](FrmCotiz& f) {
        f.TxtCantidad->setText(QStringLiteral("2"));
        // No button is pressed: the quantity already typed must not turn a plain close into an
        // acceptance.
        f.close();
        return f.result();
    });
    QString moneda = QStringLiteral("2"), cotizacion, cantidad, importe, fecha = QStringLiteral("21/12/2026");
    EXPECT_FALSE(ModMediosDePago::PideCotizacionMoneda(*sesion, moneda, cotizacion, cantidad, importe, fecha));
    EXPECT_EQ(moneda, QString());
}

} // namespace
