// The header boxes: validated once, on a navigation key or when left by the
// cashier, and the focus kept in a box the validator refused.

#include "sales/forms/frm_mv_ventas.h"

#include "common/sesion_comun.h"
#include "platform/corvprint2/ini.h"
#include "platform/os/paths.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

using comuntest::SesionComun;

class Cajas : public SesionComun {
protected:
    Cajas()
    {
        f.cpte.mCondivaEmpresa = QStringLiteral("1");
        f.cpte.registraRegla(QStringLiteral("CodigoPostal"), [this](ventas::ComprobanteVenta& c, ventas::ValidacionCampo&) {
            ++validaciones;
            if (c.texto(QStringLiteral("CodigoPostal")) == QLatin1String("MAL")) {
                c.mHayError = true;
                return ventas::FinRegla::Fallo;
            }
            return ventas::FinRegla::Exito;
        });
        for (auto& c : f.cpte.txtfields)
            c.Enabled = true;
        f.MuestraComprobante();
        telefono = f.caja(QStringLiteral("CodigoPostal"));
        otra = f.caja(QStringLiteral("Nombre"));
        f.show();
        f.activateWindow();
        QApplication::processEvents();
    }
    void tecla(QWidget* w, Qt::Key k, const QString& texto = {})
    {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier, texto);
        QApplication::sendEvent(w, &e);
    }
    // The box gets the focus; later the cashier leaves it by the given means.
    void entra(QLineEdit* c)
    {
        QFocusEvent e(QEvent::FocusIn, Qt::OtherFocusReason);
        QApplication::sendEvent(c, &e);
    }
    void sale(QLineEdit* c, Qt::FocusReason razon)
    {
        QFocusEvent e(QEvent::FocusOut, razon);
        QApplication::sendEvent(c, &e);
    }

    FrmMvVentas f;
    QLineEdit* telefono = nullptr;
    QLineEdit* otra = nullptr;
    int validaciones = 0;
};

TEST_F(Cajas, EnterValidatesOnceAndARefusalKeepsTheBoxUnvalidatedOnLeaving)
{
    entra(telefono);
    telefono->setText(QStringLiteral("MAL"));
    tecla(telefono, Qt::Key_Return);
    EXPECT_EQ(validaciones, 1);
    EXPECT_EQ(telefono->text(), QStringLiteral("MAL"));   // Enter never reaches the text
    // Left by the mouse after Enter: already validated, not again.
    sale(telefono, Qt::MouseFocusReason);
    EXPECT_EQ(validaciones, 1);
    // Entered again, the flag is set anew; left by the mouse it is validated once.
    entra(telefono);
    sale(telefono, Qt::MouseFocusReason);
    sale(telefono, Qt::TabFocusReason);
    EXPECT_EQ(validaciones, 2);
    // A window taking the focus for a moment does not validate.
    entra(telefono);
    sale(telefono, Qt::ActiveWindowFocusReason);
    EXPECT_EQ(validaciones, 2);
    // A rule that refuses without words of its own: the sale names the box.
    const auto r = f.venta->ponCampo(QStringLiteral("CodigoPostal"), QStringLiteral("MAL"));
    EXPECT_FALSE(r);
    EXPECT_EQ(r.mensaje(), QStringLiteral("Valor no aceptado en el campo CodigoPostal"));
}

TEST_F(Cajas, OnlyNavigationKeysValidateAndTheFocusMovesOnlyWhenAccepted)
{
    telefono->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), telefono);
    entra(telefono);
    tecla(telefono, Qt::Key_A, QStringLiteral("a"));
    EXPECT_EQ(validaciones, 0);
    telefono->setText(QStringLiteral("MAL"));
    tecla(telefono, Qt::Key_Down);
    EXPECT_EQ(validaciones, 1);
    EXPECT_EQ(QApplication::focusWidget(), telefono);
    telefono->setText(QStringLiteral("4555-1234"));
    tecla(telefono, Qt::Key_Return);
    EXPECT_EQ(validaciones, 2);
    EXPECT_NE(QApplication::focusWidget(), telefono);
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(Cajas, TheSearchModeChosenIsKeptForTheWorkstation)
{
    const auto guardado = [this] {
        return sesion->gObjIni().LeerIni(platform::os::files::Qt582xbIni, QStringLiteral("TipoConsulta"),
                                         QStringLiteral("TipoConsultaFacturador"));
    };
    f.TBarTipoConsulta_ButtonMenuClick(2);
    EXPECT_EQ(f.cpte.pantalla.TBarTipoConsultaTag, QStringLiteral("MP"));
    EXPECT_EQ(f.TBarTipoConsultaToolTipText, QStringLiteral("Selección Multiple de Articulos"));
    EXPECT_EQ(guardado(), QStringLiteral("MP"));
    // An item outside the list changes nothing but is written as it stands.
    f.TBarTipoConsulta_ButtonMenuClick(9);
    EXPECT_EQ(f.cpte.pantalla.TBarTipoConsultaTag, QStringLiteral("MP"));
    f.TBarTipoConsulta_ButtonMenuClick(5);
    EXPECT_EQ(guardado(), QStringLiteral("CT"));
    EXPECT_EQ(f.cpte.pantalla.TBarTipoConsultaTag, guardado());
}

} // namespace
