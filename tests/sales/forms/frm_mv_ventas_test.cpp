/*
 * Runs the sales window against a test database and checks what it takes from the session and what
 * it leaves there. The fixture adds a cash box and a user, and the tests set the session's user
 * and cash box before the window loads them. From there they follow the status panels, the user's
 * rights, the relaunch of the program, the exit time and the change of user. The session and the
 * connection returned by gDB() are shared with the window, so its effects are read back from them.
 * Modal logins are answered by handlers that must be registered before the call that opens them.
 */
#include "sales/forms/frm_mv_ventas.h"

#include "common/sesion_comun.h"
#include "db/forms/frm_loginv.h"
#include "session/parametros_sesion.h"
#include "platform/ui/widgets/status_bar.h"
#include "support/test_database.h"
#include "session/inicio/registro_acceso.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QToolBar>

namespace {

using comuntest::SesionComun;

class Ventas : public SesionComun {
protected:
    Ventas()
    {
        // Records the exit code instead of ending the process, so a test can go on after the
        // window asks to leave.
        sesion->salir = [this](int codigo) { salidas.push_back(codigo); };
        // Codes are right-aligned in four characters; the leading blanks are part of the key and
        // are compared as such below.
        ejecuta(QStringLiteral("INSERT INTO V_TA_CAJAS (IdCajas, Descripcion) VALUES ('   2', 'CAJA 2')"));
        // The five rights are 1, 0, 1, NULL and 1 in column order, which covers granted, denied
        // and unset.
        ejecuta(QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, Password, idcaja, IDDEPOSITO, V_ModificaPrecio, "
                               "V_CantidadNegativa, V_Descuentos, V_Recargos, V_Abrircajon, PorcRecargo, IDLISTA) "
                               "VALUES ('ANA', 'x', '   2', '   3', 1, 0, 1, NULL, 1, 2.5, '   4')"));
    }
    std::vector<int> salidas;
};

TEST_F(Ventas, ShowsTheConnectionAndCashBoxAndLoadsTheUsersRights)
{
    sesion->gUsuarioLogeado = QStringLiteral("ANA");
    sesion->gCaja = QStringLiteral("   2");
    FrmMvVentas f;
    f.DatosUsuario();
    EXPECT_EQ(f.sbStatusBar->Keys(),
              (QStringList{QStringLiteral("VERSION"), QStringLiteral("SERVER"), QStringLiteral("BASEDEDATOS"),
                           QStringLiteral("USUARIO"), QStringLiteral("CAJA"), QStringLiteral("MENSAJE")}));
    // Asked for in lower case although the key is SERVER: panel names are found whatever their
    // letter case.
    EXPECT_EQ(f.panel(QStringLiteral("server")), QStringLiteral("Srv: sqlite:") + db.folder());
    EXPECT_EQ(f.panel(QStringLiteral("BASEDEDATOS")), QStringLiteral("Db: TIENDA"));
    // This panel shows the login of the database connection, while the toolbar's tooltip shows the
    // session's user, ANA.
    EXPECT_EQ(f.panel(QStringLiteral("usuario")), QStringLiteral("Uid: sa"));
    EXPECT_EQ(f.panel(QStringLiteral("CAJA")), QStringLiteral("   2 CAJA 2"));
    EXPECT_TRUE(f.panel(QStringLiteral("VERSION")).startsWith(QStringLiteral("V.")));
    EXPECT_EQ(f.panel(QStringLiteral("MENSAJE")), QString());
    // An unknown key gives an empty text, the same answer as a panel that is there but empty.
    EXPECT_EQ(f.panel(QStringLiteral("NOEXISTE")), QString());
    EXPECT_EQ(f.TbarImp->toolTip(), QStringLiteral("Usuario: ANA"));
    EXPECT_TRUE(f.V_ModificaPrecio);
    EXPECT_FALSE(f.V_CantidadNegativa);
    EXPECT_TRUE(f.V_Descuentos);
    // The column is NULL for this user, and an unset right counts as denied.
    EXPECT_FALSE(f.V_Recargos);
    EXPECT_TRUE(f.V_Abrircajon);
    EXPECT_EQ(f.IdCaja, QStringLiteral("   2"));
    EXPECT_EQ(f.IdDeposito, QStringLiteral("   3"));
    // Currency keeps four decimals in an integer, so 2.5 is 25000 raw.
    EXPECT_EQ(f.PorcRecargo, platform::Currency::fromRaw(25000));
    EXPECT_EQ(f.IDLISTA, QStringLiteral("   4"));
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(Ventas, RestartHandsTheSessionToTheSameProgramWithoutThePasswordOnItsCommandLine)
{
    // The password holds a semicolon and an equals sign, the characters that separate the
    // parameters, so a careless join would break the line.
    sesion->gParametrosConexion = ModGlobal::ArmaParametrosConexion(
        QStringLiteral("sqlite:/datos"), QStringLiteral("TIENDA"), QStringLiteral("ANA"), QStringLiteral("se;cre=ta"),
        {}, QStringLiteral("   2"));
    FrmMvVentas f;
    f.Autollamada();
    ASSERT_EQ(services.launcher->calls().size(), 1u);
    const auto& llamada = services.launcher->calls().front();
    EXPECT_EQ(llamada.program, QCoreApplication::applicationFilePath());
    ASSERT_EQ(llamada.arguments.size(), 1);
    const QString linea = llamada.arguments.front();
    EXPECT_TRUE(linea.startsWith(QStringLiteral(" @server=")));
    EXPECT_TRUE(linea.endsWith(QStringLiteral(" ;@PREVIAINSTANCIA")));
    EXPECT_FALSE(linea.contains(QStringLiteral("se;cre")));
    // %3B is the percent-encoded semicolon: the password must not travel in encoded form either.
    EXPECT_FALSE(linea.contains(QStringLiteral("se%3Bcre")));
    EXPECT_EQ(ModGlobal::ValorParametroSesion(linea, QStringLiteral("@usuario")), QStringLiteral("ANA"));
    EXPECT_EQ(salidas, std::vector<int>{0});
    // The password is not left in this program's environment.
    EXPECT_FALSE(qEnvironmentVariableIsSet(ModGlobal::VariableClaveSesion.toLatin1().constData()));
}

TEST_F(Ventas, ClosingTheWindowWritesTheExitTimeOfTheSession)
{
    QString formulario;
    ModGlobal::RegistraAccesoUsuario(Session::actual(), formulario);
    // Closing can only stamp a row that exists, so the test stops here if the entry was not
    // recorded.
    ASSERT_GT(sesion->gIdAcceso, 0);
    {
        // The inner block destroys the window before the table is read through a second
        // connection.
        FrmMvVentas f;
        f.show();
        f.close();
    }
    auto c = db.open();
    const auto r = c->Execute(QStringLiteral("SELECT COUNT(*) FROM CONTROL_ACCESO WHERE EGRESO IS NOT NULL"));
    ASSERT_TRUE(r.ok && r.recordset);
    EXPECT_EQ(r.recordset->Fields(0).Value().toText(), QStringLiteral("1"));
}

TEST_F(Ventas, ACancelledSupervisorCheckChangesNothing)
{
    sesion->gUsuarioLogeado = QStringLiteral("ANA");
    // A marker text that no login would build, so any rewriting of the parameters would show.
    sesion->gParametrosConexion = QStringLiteral("antes");
    FrmMvVentas f;
    dialogos().onModal<Frm_LoginV>([](Frm_LoginV& l) {
        l.OK = false;
        return 0;
    });
    f.TbarImp_ButtonClick(QStringLiteral("CambioUsuario"));
    EXPECT_TRUE(gDB().gOpenFlag);
    EXPECT_EQ(sesion->gParametrosConexion, QStringLiteral("antes"));
    EXPECT_EQ(sesion->gUsuarioLogeado, QStringLiteral("ANA"));
}

TEST_F(Ventas, ChangeOfUserOpensTheSessionAgainAsTheSupervisor)
{
    sesion->gUsuarioLogeado = QStringLiteral("ANA");
    sesion->gCaja = QStringLiteral("   2");
    FrmMvVentas f;
    ASSERT_EQ(f.panel(QStringLiteral("USUARIO")), QStringLiteral("Uid: sa"));
    // Name and password match the row inserted by the fixture.
    dialogos().onModal<Frm_LoginV>([](Frm_LoginV& l) {
        l.OK = true;
        l.Usuario = QStringLiteral("ANA");
        l.Clave = QStringLiteral("x");
        return 1;
    });
    f.CambioUsuario();
    EXPECT_TRUE(gDB().gOpenFlag);
    EXPECT_EQ(ModGlobal::ValorParametroSesion(sesion->gParametrosConexion, QStringLiteral("@usuario")),
              QStringLiteral("ANA"));
    EXPECT_EQ(ModGlobal::ValorParametroSesion(sesion->gParametrosConexion, QStringLiteral("@Password")),
              QStringLiteral("x"));
    // The test does not call DatosUsuario itself: the change of user has to load the new user's
    // data.
    EXPECT_EQ(f.IdDeposito, QStringLiteral("   3"));
    EXPECT_EQ(filas(QStringLiteral("SELECT Usuario FROM CONTROL_ACCESO")), QStringList{QStringLiteral("ANA")});
    // The connection panels show the new login.
    EXPECT_EQ(f.panel(QStringLiteral("USUARIO")), QStringLiteral("Uid: ANA"));
}

TEST_F(Ventas, TheWindowShowsTheConnectionPanelsOnTheDemoDatabaseForACashier)
{
    QTemporaryDir carpeta;
    QString error;
    ASSERT_TRUE(pdv::test::copiaBaseDemo(carpeta.path(), QStringLiteral("DEMO"), &error))
        << error.toStdString();
    DB_Dll& d = gDB();
    // The shared connection is closed before its server, database and user are changed, then
    // opened again with the new values.
    d.gCnn.Close();
    d.gServidor = QStringLiteral("sqlite:") + carpeta.path();
    d.gDBName = QStringLiteral("DEMO");
    d.gUsuario = QStringLiteral("CAJERO");
    // The administrator check runs, so the cashier reads the cash boxes through the restricted synonym.
    d.OpenServerADODB(false, 3, QString(), true, true);
    ASSERT_TRUE(d.gOpenFlag);
    // The cashier must not count as administrator, or the restricted path would not be exercised.
    ASSERT_FALSE(d.gEsAdmin);
    sesion->gUsuarioLogeado = QStringLiteral("CAJERO");
    sesion->gCaja = QStringLiteral("   1");

    FrmMvVentas f;
    f.show();
    f.DatosUsuario();
    EXPECT_EQ(f.panel(QStringLiteral("SERVER")), QStringLiteral("Srv: sqlite:") + carpeta.path());
    EXPECT_EQ(f.panel(QStringLiteral("BASEDEDATOS")), QStringLiteral("Db: DEMO"));
    EXPECT_EQ(f.panel(QStringLiteral("USUARIO")), QStringLiteral("Uid: CAJERO"));
    EXPECT_EQ(f.panel(QStringLiteral("CAJA")), QStringLiteral("   1 CAJA 1"));
    EXPECT_TRUE(f.sbStatusBar->isVisible());
    EXPECT_TRUE(dialogos().shown().empty());
}

} // namespace
