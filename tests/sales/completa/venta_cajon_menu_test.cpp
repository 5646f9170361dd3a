// "Abrir Cajon" of the Operations menu (Ctrl+J) and the drawer's side button on
// a workstation with a fiscal printer: the drawer opens on the printer's
// simulator while the user has the drawer right, and neither does anything
// without it.

#include "sales/forms/frm_mv_ventas.h"
#include "venta_completa_fixture.h"

#include <QAction>
#include <QApplication>
#include <QJsonObject>
#include <QToolButton>

namespace {

class CajonDelMenu : public ventacompletatest::VentaConImpresor {
protected:
    CajonDelMenu() { impresorFiscal(QStringLiteral("TK"), QStringLiteral("X"), Reemplaza::ElTipo); }

    int cajones() const
    {
        return dispositivo->memory().value(QStringLiteral("estadoDia")).toObject().value(QStringLiteral("cajon")).toInt();
    }
};

TEST_F(CajonDelMenu, CtrlJAndTheButtonOpenThePrintersDrawerOnlyWithTheRight)
{
    std::unique_ptr<FrmMvVentas> f;
    ASSERT_NO_FATAL_FAILURE(abreVentas(f));
    ASSERT_EQ(f->MnuComprobante6->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_J));
    const int antes = cajones();
    f->MnuComprobante6->trigger();
    QApplication::processEvents();
    EXPECT_EQ(cajones(), antes + 1) << diario();
    f->Image1[11]->click();
    QApplication::processEvents();
    EXPECT_EQ(cajones(), antes + 2) << diario();

    ejecuta(QStringLiteral("UPDATE TA_USUARIOS SET V_Abrircajon = 0 WHERE NOMBRE = ")
            + DB_Dll::SQLValue(platform::Variant(sesion->gUsuarioLogeado)));
    f->DatosUsuario();
    EXPECT_FALSE(f->MnuComprobante6->isEnabled());
    EXPECT_FALSE(f->Image1[11]->isEnabled());
    f->MnuComprobante6_Click();
    f->Image1_Click(11);
    QApplication::processEvents();
    EXPECT_EQ(cajones(), antes + 2) << diario();
    EXPECT_TRUE(dialogos().shown().empty());
}

} // namespace
