/*
 * Covers the start of a session, from a parameter string to an open connection, and the launching
 * of other programs from a running session. The Conexion tests begin with the connection closed,
 * call IniciaConexion and check what it leaves: connection details, time-out, loaded
 * configuration, an access row and a definitions file. The MenuExes tests set the connection
 * details directly and use a launcher that records starts instead of making them. Both groups
 * check that the password travels in the PDV_SESION_CLAVE variable and is removed from the
 * environment afterwards.
 */
#include "session/inicio/iniciar_conexion.h"

#include "common/sesion_comun.h"
#include "lookup/lib_clscons3.h"
#include "platform/corvprint2/reportes.h"
#include "platform/corvprint2/utiles.h"
#include "platform/os/ini_store.h"
#include "platform/os/paths.h"
#include "session/parametros_sesion.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace comuntest;

namespace {

// Serves both as the secondary's default database name and as the user it is opened with.
const QString Secundaria = QStringLiteral("PL_MORVANQUELPO");

// Records, with each start, the password the started program finds in its environment.
class LanzadorConEntorno : public testsupport::RecordingProcessLauncher {
public:
    qint64 startDetached(const QString& program, const QStringList& arguments, const QString& folder = {}) override
    {
        // The variable has to be read at the moment of the start, because it is gone again once
        // MenuExes returns. The placeholder tells an unset variable from an empty password.
        claves.push_back(qEnvironmentVariableIsSet("PDV_SESION_CLAVE") ? qEnvironmentVariable("PDV_SESION_CLAVE")
                                                                       : QStringLiteral("<sin variable>"));
        return RecordingProcessLauncher::startDetached(program, arguments, folder);
    }
    // One entry per start, in the same order as calls(), so equal positions belong together.
    QStringList claves;
};

// Puts the workstation back to a known state before each test and offers helpers to build the
// parameter string, add a secondary database and start the session.
class Conexion : public SesionComun {
protected:
    Conexion()
    {
        // Settings, definitions and the password variable live outside the test database, so a
        // previous test could leave them behind and change the outcome.
        QFile::remove(platform::os::dataFile(platform::os::files::Qt582xbIni));
        QFile::remove(rutaConsultas());
        qunsetenv("PDV_SESION_CLAVE");
        // The session starts without a connection, as the program does.
        gDB().gCnn.Close();
        gDB().gOpenFlag = false;
        // Ending the program is replaced by noting the exit code; the test process goes on and can
        // check it.
        sesion->salir = [this](int codigo) { salidas.push_back(codigo); };
    }

    static QString rutaConsultas() { return QDir(platform::os::dataFolder()).filePath(QStringLiteral("consultas.qvx")); }
    QString servidor() const { return QStringLiteral("sqlite:") + db.folder(); }
    QString parametros(const QString& usuario = QStringLiteral("sa"), const QString& clave = QStringLiteral("clave"))
    {
        return ModGlobal::ArmaParametrosConexion(servidor(), QStringLiteral("TIENDA"), usuario, clave);
    }
    // Adds the secondary database, with a TIMEOUT key only when a text is given. The assertion
    // inside leaves just this helper, not the test that calls it.
    void conSecundaria(const QString& timeOut)
    {
        db.addDatabase(Secundaria);
        if (timeOut.isEmpty())
            return;
        platform::db::Connection sec;
        sec.Open(db.connectionString(Secundaria), QString(), QString());
        ASSERT_TRUE(
            sec.Execute(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('TIMEOUT', '%1')").arg(timeOut)).ok);
    }
    // The connection string handed back through the reference is dropped here; the Oracle test
    // calls IniciaConexion itself because it needs to see it.
    void inicia(const QString& texto)
    {
        QString cadena;
        ModGlobal::IniciaConexion(Session::actual(), false, texto, cadena, 3);
    }
    // Number of access rows so far, which is how the tests count the starts that got through.
    int accesos() { return filas(QStringLiteral("SELECT id FROM CONTROL_ACCESO")).size(); }

    std::vector<int> salidas;
};

TEST_F(Conexion, StartsTheSessionFromTheParameterString)
{
    conSecundaria(QStringLiteral("90"));
    // Stored before the start, so that finding it in the session later proves the configuration
    // was loaded as part of it.
    ASSERT_TRUE(db.open()->Execute(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('TITULOCLIENTES', '1.1.3')")).ok);
    // The last two arguments end up as the additional parameter and the cash box. The menu entry
    // is appended by hand, which also shows that text after the built string is still read.
    inicia(ModGlobal::ArmaParametrosConexion(servidor(), QStringLiteral("TIENDA"), QStringLiteral("sa"),
                                             QStringLiteral("clave"), QStringLiteral("ModificacionRemitos"),
                                             QStringLiteral("3"))
           + QStringLiteral(" @Menu=Ventas;"));

    Session& s = *sesion;
    ASSERT_TRUE(gDB().gOpenFlag);
    EXPECT_TRUE(salidas.empty());
    EXPECT_EQ(gDB().gDBName, QStringLiteral("TIENDA"));
    EXPECT_EQ(gDB().gUserPassWord, QStringLiteral("clave"));
    EXPECT_EQ(s.gUsuarioLogeado, QStringLiteral("sa"));
    EXPECT_EQ(s.gParametroAdicional, QStringLiteral("ModificacionRemitos"));
    EXPECT_EQ(s.gMenu, QStringLiteral("Ventas"));
    EXPECT_EQ(s.gCaja, QStringLiteral("3"));
    // The same text names the workstation's section in the settings file.
    EXPECT_EQ(s.gClaveMaquina, QStringLiteral("CAJA01|CAJERO"));
    EXPECT_EQ(s.gEstiloBarras, 1);

    EXPECT_TRUE(s.gDBSecundaria().gOpenFlag);
    EXPECT_EQ(s.gDBSecundaria().gDBName, Secundaria);
    EXPECT_EQ(s.gDBSecundaria().gServidor, servidor());
    // The time-out comes from the TIMEOUT key of the secondary database and is passed on to the
    // commands of the main connection.
    EXPECT_EQ(s.gTimeOut, 90);
    EXPECT_EQ(gDB().gCnn.CommandTimeout(), 90);
    EXPECT_EQ(gDB().gCnn.IsolationLevel(), 256);

    EXPECT_EQ(s.gCadenaODBC, QStringLiteral("DSN=TIENDA; UID=sa; PWD=clave"));
    EXPECT_EQ(s.gObjReportes().RutaReportes(), QCoreApplication::applicationDirPath() + u'/');
    EXPECT_EQ(ModGlobal::gConsulta(*sesion).gConnString, gDB().gConnString);
    EXPECT_TRUE(ModGlobal::gConsulta(*sesion).gUsarMascarasConsultas);
    EXPECT_EQ(ModGlobal::gConsulta(*sesion).gRutaMascaraConsultas, rutaConsultas());
    // A first start writes the whole file, 11 times 1202 or 13222 bytes. The next test depends on
    // knowing this size.
    EXPECT_EQ(QFileInfo(rutaConsultas()).size(), 11 * 1202);

    EXPECT_EQ(s.configuracion().gTituloClientes, QStringLiteral("1.1.3"));   // the configuration was loaded
    // The row carries the logged-in user in capitals: sa becomes SA.
    EXPECT_EQ(filas(QStringLiteral("SELECT Maquina, Usuario FROM CONTROL_ACCESO")),
              QStringList{QStringLiteral("CAJA01|SA")});
    EXPECT_GT(s.gIdAcceso, 0);
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(Conexion, AUserChangeReopensTheSessionAndWritesAnotherRow)
{
    conSecundaria(QStringLiteral("90"));
    inicia(parametros());
    ASSERT_TRUE(gDB().gOpenFlag);
    // An existing definitions file is kept as it is.
    QFile::resize(rutaConsultas(), 1202);

    // Both the connection and its flag are reset, because a start with the flag still raised skips
    // the parameters, as the end of this test shows.
    gDB().gCnn.Close();
    gDB().gOpenFlag = false;
    inicia(parametros(QStringLiteral("supervisor"), QStringLiteral("otra")));

    EXPECT_TRUE(gDB().gOpenFlag);
    EXPECT_EQ(sesion->gUsuarioLogeado, QStringLiteral("supervisor"));
    // The new string names no cash box, so the session's one is blank.
    EXPECT_EQ(sesion->gCaja, QString());
    EXPECT_EQ(filas(QStringLiteral("SELECT Usuario FROM CONTROL_ACCESO ORDER BY id")),
              (QStringList{QStringLiteral("SA"), QStringLiteral("SUPERVISOR")}));
    EXPECT_EQ(QFileInfo(rutaConsultas()).size(), 1202);

    // With the connection still open the parameters are not read again.
    sesion->gCaja = QStringLiteral("7");
    inicia(parametros(QStringLiteral("otro"), QStringLiteral("x")));
    EXPECT_EQ(sesion->gCaja, QStringLiteral("7"));
    EXPECT_EQ(gDB().gUsuario, QStringLiteral("supervisor"));
    // The third start ignored its parameters but still wrote its access row, after the two from
    // before.
    EXPECT_EQ(accesos(), 3);
}

TEST_F(Conexion, WithoutASecondaryTheTimeoutStaysAt360Silently)
{
    // The default secondary database was not created, so opening it fails. That must not stop the
    // session or show a box, and 360 is used.
    inicia(parametros());
    ASSERT_TRUE(gDB().gOpenFlag);
    EXPECT_FALSE(sesion->gDBSecundaria().gOpenFlag);
    EXPECT_EQ(sesion->gTimeOut, 360);
    EXPECT_EQ(gDB().gCnn.CommandTimeout(), 360);
    EXPECT_EQ(accesos(), 1);
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(Conexion, TheSecondaryWithoutTimeOutCreatesTheKeyAtZeroAndUses360)
{
    conSecundaria(QString());
    inicia(parametros());
    ASSERT_TRUE(sesion->gDBSecundaria().gOpenFlag);
    // A missing key is created with 0 in the secondary database, and 0 is not taken as a limit:
    // the session works with 360.
    EXPECT_EQ(sesion->gTimeOut, 360);
    EXPECT_EQ(filas(QStringLiteral("SELECT CLAVE, VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'TIMEOUT'"),
                    &sesion->gDBSecundaria()),
              QStringList{QStringLiteral("TIMEOUT|0")});
}

TEST_F(Conexion, TheSecondaryDatabaseIsNamedInTheConfiguration)
{
    db.addDatabase(QStringLiteral("AUXILIAR"));
    platform::os::IniStore ini(platform::os::files::Qt582xbIni);
    // The settings name another database and a password in coded form. The password must arrive
    // decoded at the connection, while the user, which is not set here, stays the default one.
    ini.write(QStringLiteral("BaseSecundaria"), QStringLiteral("DbName"), QStringLiteral("AUXILIAR"));
    ini.write(QStringLiteral("BaseSecundaria"), QStringLiteral("UserPassWord"),
              sesion->gObjUtil().CodificarClave(QStringLiteral("s3creta")));
    // Read from the workstation's own section; without this entry the bar style is 1, as in the
    // first test.
    ini.write(QStringLiteral("CAJA01|CAJERO"), QStringLiteral("FlatToolbars"), QStringLiteral("0"));

    inicia(parametros());
    DB_Dll& sec = sesion->gDBSecundaria();
    EXPECT_TRUE(sec.gOpenFlag);
    EXPECT_EQ(sec.gDBName, QStringLiteral("AUXILIAR"));
    EXPECT_EQ(sec.gUsuario, Secundaria);
    EXPECT_EQ(sec.gUserPassWord, QStringLiteral("s3creta"));
    EXPECT_EQ(sesion->gEstiloBarras, 0);
}

TEST_F(Conexion, WithoutAServerAsksForTheDetailsAndIfTheOperatorGivesUpEndsTheProgram)
{
    std::vector<DatosAcceso> pedidos;
    // Stands in for the connection form: it keeps the details offered and returns nothing, which
    // means that the operator gave up.
    sesion->formularioAcceso = [&](const DatosAcceso& d) -> std::optional<DatosAcceso> {
        pedidos.push_back(d);
        return std::nullopt;
    };
    inicia(QStringLiteral("@server=; @dbname=TIENDA; @usuario=sa; @Password=clave; @Caja=;"));

    ASSERT_EQ(pedidos.size(), 1u);
    // What the string did contain is offered in the form, so only the missing server has to be
    // typed.
    EXPECT_EQ(pedidos[0].gDBName, QStringLiteral("TIENDA"));
    EXPECT_EQ(salidas, std::vector<int>{1});
    EXPECT_FALSE(gDB().gOpenFlag);
    // Giving up ends the start before the access row and the definitions file are written.
    EXPECT_EQ(sesion->gIdAcceso, 0);
    EXPECT_FALSE(QFileInfo::exists(rutaConsultas()));
}

TEST_F(Conexion, WithoutParametersThePasswordArrivesThroughTheEnvironmentAndDoesNotStayThere)
{
    // The command line of a test program names no server: the connection form is asked and
    // shows the password the starting program placed in the environment.
    qputenv("PDV_SESION_CLAVE", "cl;a=ve");
    std::vector<DatosAcceso> pedidos;
    sesion->formularioAcceso = [&](const DatosAcceso& d) -> std::optional<DatosAcceso> {
        pedidos.push_back(d);
        // Starting from a copy keeps the password that came from the environment; only the server,
        // database and user are filled in.
        DatosAcceso r = d;
        r.gServidor = servidor();
        r.gDBName = QStringLiteral("TIENDA");
        r.gUsuario = QStringLiteral("sa");
        return r;
    };
    inicia(QString());

    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].gUserPassWord, QStringLiteral("cl;a=ve"));
    EXPECT_TRUE(gDB().gOpenFlag);
    EXPECT_EQ(gDB().gUserPassWord, QStringLiteral("cl;a=ve"));
    // Once read, the variable is removed, so programs started later do not inherit it.
    EXPECT_FALSE(qEnvironmentVariableIsSet("PDV_SESION_CLAVE"));
    // Without a parameter string the cash box is 1, whereas a string that names none leaves it
    // blank.
    EXPECT_EQ(sesion->gCaja, QStringLiteral("1"));
}

TEST_F(Conexion, AServerMarkedAsOracleBuildsItsConnectionString)
{
    // No Oracle driver exists here: the layer's error box is declined and the program ends.
    dialogos().expectMsgBox(TextMatcher::any(), mr::No);
    QString cadena;
    // The leading "#" marks the server as Oracle and is dropped from the stored name, leaving
    // ORASRV. The data source in the connection string is the database name, VENTAS, not the
    // server.
    ModGlobal::IniciaConexion(Session::actual(), false, QStringLiteral("@server=#ORASRV; @dbname=VENTAS; @usuario=u1; @Password=p1;"),
                              cadena, 3);
    EXPECT_EQ(cadena, QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=VENTAS;User Id=u1;Password=p1;"));
    EXPECT_EQ(gDB().gServidor, QStringLiteral("ORASRV"));
    EXPECT_EQ(salidas, std::vector<int>{1});
}

// Prepares a session as if it were already started and gives it the recording launcher. One
// program, PORVELLI, has its path in the settings file; names without an entry depend on what
// MenuExes knows by itself.
class MenuExes : public Conexion {
protected:
    MenuExes()
    {
        lanzador = std::make_shared<LanzadorConEntorno>();
        sesion->services.processes = lanzador;
        platform::os::IniStore(platform::os::files::Qt582xbIni)
            .write(QStringLiteral("ProgramasSuite"), QStringLiteral("PORVELLI"), QStringLiteral("/opt/suite/porvelli"));
        gDB().gServidor = QStringLiteral("SRV");
        gDB().gDBName = QStringLiteral("TIENDA");
        gDB().gUsuario = QStringLiteral("sa");
        gDB().gUserPassWord = QStringLiteral("cl;a=ve");
        sesion->gUsuarioLogeado = QStringLiteral("ANA");
        sesion->gCaja = QStringLiteral("2");
    }
    std::shared_ptr<LanzadorConEntorno> lanzador;
};

TEST_F(MenuExes, StartsTheProgramWithTheStringAsOneArgumentAndThePasswordInItsEnvironment)
{
    // The three spellings must lead to the same program: the SHELL: prefix counts in either case
    // and may be absent, and the folder and the .EXE ending are ignored.
    for (const QString& programa : {QStringLiteral("SHELL:Porvelli"), QStringLiteral("shell:C:\\Suite\\PORVELLI.EXE"),
                                    QStringLiteral("porvelli")}) {
        // Beginning at -1 shows that the call really writes the result; 4242 is what the launcher
        // answers when no result is queued.
        std::int32_t resultado = -1;
        ModGlobal::MenuExes(Session::actual(), programa, QStringLiteral("@DESDEPDV|@TC=FA|"), resultado);
        EXPECT_EQ(resultado, 4242) << programa.toStdString();
    }
    ASSERT_EQ(lanzador->calls().size(), 3u);
    const auto& c = lanzador->calls()[0];
    EXPECT_EQ(c.program, QStringLiteral("/opt/suite/porvelli"));
    ASSERT_EQ(c.arguments.size(), 1);
    const QString texto = c.arguments[0];
    // The "=" inside the additional parameter is written as %3D, so it cannot be taken for the
    // start of a value of the outer string. The password entry is left empty because a command
    // line can be read by others on the machine.
    EXPECT_EQ(texto, QStringLiteral(" ; @server=SRV; @dbname=TIENDA; @usuario=sa; @Password=; "
                                    "@ParametroAdicional=@DESDEPDV|@TC%3DFA|; ")
                         + ModGlobal::MarcadorCierre + QStringLiteral(" ; @UsuarioLogeado = ANA; @Caja=2;"));
    EXPECT_FALSE(texto.contains(QStringLiteral("cl;a")));
    EXPECT_EQ(lanzador->claves, QStringList(3, QStringLiteral("cl;a=ve")));
    EXPECT_FALSE(qEnvironmentVariableIsSet("PDV_SESION_CLAVE"));
    // What the started program reads back.
    EXPECT_EQ(ModGlobal::ValorParametroSesion(texto, QStringLiteral("@ParametroAdicional")),
              QStringLiteral("@DESDEPDV|@TC=FA|"));
    // After decoding, a parameter nested in the additional one can be looked up by its own name.
    EXPECT_EQ(ModGlobal::ObtieneParametro(texto, QStringLiteral("@TC")).toText(), QStringLiteral("FA"));
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(MenuExes, AProgramWithoutAnEquivalentIsNotStartedAndSaysSo)
{
    // The box has to be expected before the call, as it is answered while MenuExes runs.
    dialogos().expectMsgBox(QStringLiteral("Opcion no Implementada!\rComuniquese con su proveedor de sistemas"), mr::OK,
                            QStringLiteral("Atención"), mb::Critical);
    std::int32_t resultado = -1;
    ModGlobal::MenuExes(Session::actual(), QStringLiteral("SHELL:Pervanto"), QString(), resultado);
    // The result goes from -1 to 0, which tells the caller that nothing was started.
    EXPECT_EQ(resultado, 0);
    EXPECT_TRUE(lanzador->calls().empty());
}

TEST_F(MenuExes, TheArticleMasterIsTheArticlesProgramUnlessTheWorkstationSaysOtherwise)
{
    std::int32_t resultado = -1;
    ModGlobal::MenuExes(Session::actual(), QStringLiteral("SHELL:MaestroArticulos"), QString(), resultado);
    EXPECT_EQ(resultado, 4242);
    // Written between the two calls on purpose: the first start uses the built-in program and the
    // second the path from the settings, so the file is consulted at each call.
    platform::os::IniStore(platform::os::files::Qt582xbIni)
        .write(QStringLiteral("ProgramasSuite"), QStringLiteral("MaestroArticulos"), QStringLiteral("/opt/suite/articulos"));
    ModGlobal::MenuExes(Session::actual(), QStringLiteral("SHELL:MaestroArticulos"), QString(), resultado);
    ASSERT_EQ(lanzador->calls().size(), 2u);
    // Only the end of the path is compared, since the folder depends on where the program is
    // installed.
    EXPECT_TRUE(lanzador->calls()[0].program.endsWith(QStringLiteral("terminal-pdv-articulos")))
        << lanzador->calls()[0].program.toStdString();
    ASSERT_EQ(lanzador->calls()[0].arguments.size(), 1);
    EXPECT_FALSE(lanzador->calls()[0].arguments[0].contains(QStringLiteral("cl;a")));
    EXPECT_EQ(lanzador->claves.value(0), QStringLiteral("cl;a=ve"));
    EXPECT_EQ(lanzador->calls()[1].program, QStringLiteral("/opt/suite/articulos"));
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(MenuExes, AProgramThatDoesNotStartGoesThroughTheErrorHandler)
{
    // A start that returns 0 has failed, and each attempt takes one queued result. Retry on the
    // first error 53 box causes the second attempt; Ignore on the next one gives up, and the box
    // for an unavailable option follows.
    lanzador->queueStartResult(0);
    lanzador->queueStartResult(0);
    dialogos().expectMsgBox(contains(QStringLiteral("(53)")), mr::Retry, contains(QStringLiteral("MenuExes")));
    dialogos().expectMsgBox(contains(QStringLiteral("(53)")), mr::Ignore, contains(QStringLiteral("MenuExes")));
    dialogos().expectMsgBox(contains(QStringLiteral("Opcion no Implementada!")), mr::OK);
    std::int32_t resultado = -1;
    ModGlobal::MenuExes(Session::actual(), QStringLiteral("PORVELLI"), QString(), resultado);
    EXPECT_EQ(resultado, 0);
    // One recorded call per attempt: the first and the retry, with none after Ignore.
    EXPECT_EQ(lanzador->calls().size(), 2u);
}

} // namespace
