// The signed-in user's rights on the sales window and the change of user.

#include "sales/forms/frm_mv_ventas.h"

#include "common/sesion_comun.h"
#include "db/forms/frm_loginv.h"
#include "platform/db/fault_injection.h"
#include "support/test_database.h"
#include "session/parametros_sesion.h"

#include <QAction>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

namespace {

using comuntest::SesionComun;
using testsupport::contains;
namespace mr = platform::ui::mr;

// Checks how the sales window turns the signed-in user's row into editing rights, and how a change
// of user swaps them or leaves them alone. Each test names a user in the session, has DatosUsuario
// read that user's row, and compares the window's flags and boxes with an expected set of rights.
// One fixture runs on a copy of the demo shop, the other on rows it inserts with Null and zero
// columns. The session and the global connection are shared with the window, so a test must set
// the user before calling DatosUsuario.
struct Derechos {
    bool precio, negativa, descuentos, recargos, lista;
};

// The braces at the calls follow the struct's order: {true, false, true, true, false} denies
// negative quantities and the price list. The surcharge and list boxes must agree with their
// flags, so a flag changed without its box fails here too.
void esperaDerechos(const FrmMvVentas& f, const Derechos& d)
{
    EXPECT_EQ(f.mModificaPrecio, d.precio);
    EXPECT_EQ(f.mCantidadNegativa, d.negativa);
    EXPECT_EQ(f.mDescuentos, d.descuentos);
    EXPECT_EQ(f.mRecargos, d.recargos);
    EXPECT_EQ(f.mModificaListaPrecios, d.lista);
    EXPECT_EQ(f.caja(QStringLiteral("PorcRecargo"))->isEnabled(), d.recargos);
    EXPECT_EQ(f.caja(QStringLiteral("IDLISTA"))->isEnabled(), d.lista);
}

// The demo shop, opened as its administrator.
class DerechosDemo : public SesionComun {
protected:
    DerechosDemo()
    {
        QString error;
        // The checks here are EXPECT because a fatal ASSERT can't be used in a constructor; a
        // failed copy is reported but the set-up goes on.
        EXPECT_TRUE(pdv::test::copiaBaseDemo(carpeta.path(), QStringLiteral("DEMO"), &error))
            << error.toStdString();
        DB_Dll& d = gDB();
        // The current connection is closed before the server and database names change, so the
        // open below goes to the copy.
        d.gCnn.Close();
        d.gServidor = QStringLiteral("sqlite:") + carpeta.path();
        d.gDBName = QStringLiteral("DEMO");
        d.gUsuario = QStringLiteral("DEMO");
        d.OpenServerADODB(false, 3, QString(), true, true);
        EXPECT_TRUE(d.gOpenFlag);
    }
    QTemporaryDir carpeta;
};

TEST_F(DerechosDemo, EachUserGetsTheRowsRightsAndAUserWithoutARowLosesTheChangeOfUser)
{
    FrmMvVentas f;
    sesion->gUsuarioLogeado = QStringLiteral("DEMO");
    f.DatosUsuario();
    esperaDerechos(f, {true, false, true, true, false});
    EXPECT_EQ(f.TbarImp->toolTip(), QStringLiteral("Usuario: DEMO"));
    EXPECT_TRUE(f.CmdCambioUsuario->isEnabled());
    EXPECT_TRUE(f.Image1[11]->isEnabled());
    // The cash box is compared with its padding to four characters, while the deposit box shows a
    // bare 1.
    EXPECT_EQ(sesion->gCaja, QStringLiteral("   1"));
    EXPECT_EQ(f.caja(QStringLiteral("IDDEPOSITO"))->text(), QStringLiteral("1"));

    // The cashier's row takes every editing right away.
    sesion->gUsuarioLogeado = QStringLiteral("CAJERO");
    f.DatosUsuario();
    esperaDerechos(f, {false, false, false, false, false});
    EXPECT_EQ(f.TbarImp->toolTip(), QStringLiteral("Usuario: CAJERO"));

    // No row: editing allowed, but the change of user is off, and stays off.
    sesion->gCaja = QStringLiteral("   9");
    sesion->gUsuarioLogeado = QStringLiteral("NADIE");
    f.DatosUsuario();
    esperaDerechos(f, {true, true, true, true, false});
    EXPECT_EQ(f.TbarImp->toolTip(), QStringLiteral("Usuario: NADIE(Inexistente)"));
    EXPECT_FALSE(f.CmdCambioUsuario->isEnabled());
    EXPECT_EQ(sesion->gCaja, QStringLiteral("   9"));
    sesion->gUsuarioLogeado = QStringLiteral("DEMO");
    f.DatosUsuario();
    EXPECT_FALSE(f.CmdCambioUsuario->isEnabled());
    EXPECT_EQ(f.TbarImp->toolTip(), QStringLiteral("Usuario: DEMO"));
    // A user without a row is told only by the tooltip, with no message box.
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(DerechosDemo, TheChangeOfUserSwapsTheRights)
{
    sesion->gUsuarioLogeado = QStringLiteral("DEMO");
    FrmMvVentas f;
    f.DatosUsuario();
    // The right has to be held first, or its loss after the change would prove nothing.
    ASSERT_TRUE(f.mModificaPrecio);
    dialogos().onModal<Frm_LoginV>([](Frm_LoginV& l) {
        l.OK = true;
        l.Usuario = QStringLiteral("CAJERO");
        l.Clave = QStringLiteral("cajero");
        // The scripted login writes the session's user itself, before the window acts on the
        // accepted dialog.
        Session::actual().gUsuarioLogeado = l.Usuario;
        return 1;
    });
    f.TbarImp_ButtonClick(QStringLiteral("cambiousuario"));
    EXPECT_TRUE(gDB().gOpenFlag);
    EXPECT_EQ(sesion->gUsuarioLogeado, QStringLiteral("CAJERO"));
    // The new user must also reach the stored connection parameters, not just the session.
    EXPECT_EQ(ModGlobal::ValorParametroSesion(sesion->gParametrosConexion, QStringLiteral("@usuario")),
              QStringLiteral("CAJERO"));
    esperaDerechos(f, {false, false, false, false, false});
    EXPECT_EQ(f.TbarImp->toolTip(), QStringLiteral("Usuario: CAJERO"));
    EXPECT_EQ(f.panel(QStringLiteral("USUARIO")), QStringLiteral("Uid: CAJERO"));
}

class DerechosUsuario : public SesionComun {
protected:
    DerechosUsuario()
    {
        // NULOS has Null in its rights except the price list, which is granted by an explicit 1,
        // and a blank deposit. SINCAJON has 0 in all of them.
        ejecuta(QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, Password, idcaja, IDDEPOSITO, V_ModificaPrecio, "
                               "V_CantidadNegativa, V_Descuentos, V_Recargos, V_Abrircajon, ModificaListaPrecios) "
                               "VALUES ('NULOS', 'x', NULL, '  ', NULL, NULL, NULL, NULL, NULL, 1), "
                               "('SINCAJON', 'x', '   2', NULL, 0, 0, 0, 0, 0, 0)"));
    }
};

TEST_F(DerechosUsuario, NullColumnsGrantAndLeaveTheDrawerCashBoxAndDepositAsTheyWere)
{
    FrmMvVentas f;
    f.caja(QStringLiteral("IdDeposito"))->setText(QStringLiteral("7"));
    sesion->gUsuarioLogeado = QStringLiteral("NULOS");
    sesion->gCaja = QStringLiteral("   5");
    f.DatosUsuario();
    esperaDerechos(f, {true, true, true, true, true});
    // The drawer button follows V_Abrircajon: Null leaves it enabled here, and the 0 of SINCAJON
    // disables it below.
    EXPECT_TRUE(f.Image1[11]->isEnabled());
    EXPECT_EQ(sesion->gCaja, QString());   // a Null cash box empties it
    EXPECT_EQ(f.caja(QStringLiteral("IdDeposito"))->text(), QStringLiteral("7"));

    sesion->gUsuarioLogeado = QStringLiteral("SINCAJON");
    f.DatosUsuario();
    esperaDerechos(f, {false, false, false, false, false});
    EXPECT_FALSE(f.Image1[11]->isEnabled());
    EXPECT_EQ(sesion->gCaja, QStringLiteral("   2"));
}

TEST_F(DerechosUsuario, AFailedReadOfTheRowLeavesEveryRightDeniedNotThePreviousUsers)
{
    FrmMvVentas f;
    sesion->gUsuarioLogeado = QStringLiteral("NULOS");
    f.DatosUsuario();
    // Every right is granted first, so the denials after the failed read can't be leftovers.
    esperaDerechos(f, {true, true, true, true, true});
    ejecuta(QStringLiteral("DROP TABLE TA_USUARIOS"));
    // The database layer tells its error; the routine itself reports nothing.
    dialogos().expectMsgBox(testsupport::TextMatcher::any(), mr::OK);
    f.DatosUsuario();
    esperaDerechos(f, {false, false, false, false, false});
    // A failed read is not treated as a missing row, which would allow editing and turn the change
    // of user off.
    EXPECT_TRUE(f.CmdCambioUsuario->isEnabled());
}

TEST_F(DerechosUsuario, ARefusedReconnectionKeepsThePreviousUserAndConnection)
{
    sesion->gUsuarioLogeado = QStringLiteral("NULOS");
    sesion->gCaja = QStringLiteral("   5");
    sesion->gParametrosConexion = QStringLiteral("antes");
    FrmMvVentas f;
    f.DatosUsuario();
    // Set again because DatosUsuario has just emptied it from the Null idcaja of NULOS; the check
    // at the end needs a value to see kept.
    sesion->gCaja = QStringLiteral("   5");
    const QString usuarioDb = gDB().gUsuario;
    dialogos().onModal<Frm_LoginV>([](Frm_LoginV& l) {
        l.OK = true;
        l.Usuario = QStringLiteral("SINCAJON");
        l.Clave = QStringLiteral("mala");
        // The dialog leaves the new user and cash box in the session before the connection is
        // tried, so a refusal has both to put back.
        Session::actual().gUsuarioLogeado = l.Usuario;
        Session::actual().gCaja = QStringLiteral("   2");
        return 1;
    });
    auto faults = std::make_shared<platform::db::FaultInjector>();
    // Just one open fails, which lets the next one restore the previous user's connection.
    faults->failNextOpens(1, platform::db::serverError(18456, QStringLiteral("Error de inicio de sesión del usuario.")));
    gDB().gCnn.setFaultInjector(faults);
    dialogos()
        .expectMsgBox(contains(QStringLiteral("Error de inicio de sesión")), mr::No)
        .expectMsgBox(QStringLiteral("No se pudo conectar con el usuario SINCAJON. Se mantiene el usuario NULOS."),
                      mr::OK, QStringLiteral("Aviso al Operador"));
    f.CambioUsuario();
    EXPECT_TRUE(gDB().gOpenFlag);
    EXPECT_EQ(gDB().gUsuario, usuarioDb);
    EXPECT_EQ(sesion->gUsuarioLogeado, QStringLiteral("NULOS"));
    EXPECT_EQ(sesion->gCaja, QStringLiteral("   5"));
    EXPECT_EQ(sesion->gParametrosConexion, QStringLiteral("antes"));
    // This right tells the two users apart: 1 for NULOS, 0 for SINCAJON. Still true, it shows that
    // the refused user's row was not applied.
    EXPECT_TRUE(f.mModificaListaPrecios);
    // The connection works.
    EXPECT_EQ(filas(QStringLiteral("SELECT NOMBRE FROM TA_USUARIOS WHERE NOMBRE = 'NULOS'")),
              QStringList{QStringLiteral("NULOS")});
}

} // namespace
