/*
 * Checks how DB_Dll builds its connection string, opens, loses and recovers a connection, and what
 * the operator is asked on the way. The server is a folder of SQLite files named with the prefix
 * "sqlite:", and a FaultInjector shared with the connection makes a given number of opens or
 * statements fail. Answers to boxes and dialogs are queued in dialogos() before the call that
 * shows them. A query that finds the connection lost reconnects and is repeated once; if the
 * server stays away, the operator decides between trying again and ending the program, whose exit
 * code lands in salidas.
 */
#include "dbdll_fixture.h"

#include "platform/db/connection_string.h"
#include "platform/db/fault_injection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <sqlite3.h>
#include <unistd.h>

namespace {

using namespace dbdlltest;
using platform::db::FaultInjector;
namespace ado = platform::db::ado;
namespace hr = platform::db::hr;

TEST(CadenaDeConexion, TheHashSignChoosesOracleAndOtherwiseSqlServerWithItsProvider)
{
    DB_Dll d;
    d.gDBName = QStringLiteral("TIENDA");
    d.gUsuario = QStringLiteral("cajero");
    d.gUserPassWord = QStringLiteral("x1");
    d.gExtended = QStringLiteral("App=PDV;");
    // An Oracle provider is set on purpose: without "#" in the server name the string must still
    // say SQLOLEDB.
    d.gProveedor = QStringLiteral("OraOLEDB.Oracle.1");
    d.gServidor = QStringLiteral("SRV01\\SQL");
    EXPECT_EQ(d.armaConnString(), QStringLiteral("PROVIDER=SQLOLEDB;Server=SRV01\\SQL;Database =TIENDA;UId=cajero;Pwd=x1;App=PDV;"));
    d.gServidor = QStringLiteral("ORA#");
    // The Oracle string carries neither the server name nor the extended text; the database name
    // becomes the data source.
    EXPECT_EQ(d.armaConnString(), QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=TIENDA;User Id=cajero;Password=x1;"));
    // A password holding the separator stays one value of the string.
    d.gServidor = QStringLiteral("SRV01");
    d.gUserPassWord = QStringLiteral("pa;ss");
    // The string is parsed back because the password must be quoted for its semicolon to survive.
    // Reading the user as well shows that the neighbouring field was not disturbed.
    EXPECT_EQ(platform::db::ConnectionString::parse(d.armaConnString()).password(), QStringLiteral("pa;ss"));
    EXPECT_EQ(platform::db::ConnectionString::parse(d.armaConnString()).user(), QStringLiteral("cajero"));
    EXPECT_EQ(DB_Dll::pSQLOLEDB(), QStringLiteral("SQLOLEDB"));
    EXPECT_EQ(DB_Dll::pJETOLEDB40(), QStringLiteral("Microsoft.Jet.OLEDB.4.0"));
    EXPECT_EQ(DB_Dll::pJETOLEDB35(), QStringLiteral("Microsoft.Jet.OLEDB.3.51"));
}

using ConexionAlServidor = SesionDePrueba;

TEST_F(ConexionAlServidor, OpensAndTheUserIsAdministratorAccordingToTheUsersTable)
{
    struct Caso { const char* nombre; const char* valor; bool validaAdmin; bool muestraError; bool esperado; };
    // The value in the table counts only when both switches are on; the last two rows hold a 0 and
    // still make the user an administrator. NULL and a missing row count as no.
    const Caso casos[] = {
        {"administrador 1", "1", true, true, true},
        {"administrador 0", "0", true, true, false},
        {"administrador nulo", "NULL", true, true, false},
        {"sin fila", nullptr, true, true, false},
        {"sin cajas de error cuenta como administrador", "0", true, false, true},
        {"sin validar cuenta como administrador", "0", false, true, true},
    };
    abreGDB();
    for (const auto& c : casos) {
        ejecuta(QStringLiteral("DELETE FROM TA_USUARIOS"));
        // The value goes into the statement without quotes, so "NULL" becomes a real null, while a
        // null pointer leaves the table without a row for sa.
        if (c.valor)
            ejecuta(QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, Administrador) VALUES ('sa', %1)").arg(QLatin1String(c.valor)));
        DB_Dll& d = sesion.gDBSecundaria();
        parametros(d);
        // The flag starts at the opposite of what is expected, so a call that never touched it
        // would fail.
        d.gEsAdmin = !c.esperado;
        d.OpenServerADODB(false, 3, QString(), c.validaAdmin, c.muestraError);
        EXPECT_TRUE(d.gOpenFlag) << c.nombre;
        EXPECT_EQ(d.gEsAdmin, c.esperado) << c.nombre;
        EXPECT_EQ(d.gCnn.CursorLocation(), 3) << c.nombre;
        EXPECT_EQ(d.gCnn.DefaultDatabase(), QStringLiteral("TIENDA")) << c.nombre;
    }
}

TEST_F(ConexionAlServidor, WithoutAUsersTableTheAdministratorFlagDoesNotChange)
{
    abreGDB();
    ejecuta(QStringLiteral("DROP TABLE TA_USUARIOS"));
    // Both starting values are tried, since with one alone a call that sets a fixed value could
    // pass.
    for (bool antes : {true, false}) {
        DB_Dll& d = sesion.gDBRemota();
        parametros(d);
        d.gEsAdmin = antes;
        d.OpenServerADODB();
        EXPECT_TRUE(d.gOpenFlag);
        EXPECT_EQ(d.gEsAdmin, antes);
    }
}

TEST_F(ConexionAlServidor, TheAccessFormGivesTheParametersOrCancels)
{
    std::vector<DatosAcceso> mostrados;
    std::optional<DatosAcceso> respuesta;
    // Stands in for the access form. It notes what it was shown and returns respuesta, captured by
    // reference, so the test changes the operator's answer between calls; no value means
    // cancelled.
    sesion.formularioAcceso = [&](const DatosAcceso& a) { mostrados.push_back(a); return respuesta; };
    DB_Dll& d = sesion.gDB();
    parametros(d, QStringLiteral("OTRA"));

    // Cancelled: nothing is opened.
    d.OpenServerADODB(true, 3, QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:/no;"), true, true);
    EXPECT_FALSE(d.gOpenFlag);
    EXPECT_EQ(d.gCnn.State(), ado::adStateClosed);
    ASSERT_EQ(mostrados.size(), 1u);
    // The form starts from the parameters the connection holds, not from the string passed in the
    // call.
    EXPECT_EQ(mostrados[0].gDBName, QStringLiteral("OTRA"));
    EXPECT_EQ(mostrados[0].plataforma, 0);

    // Accepted: the form's values replace the string the caller gave.
    respuesta = DatosAcceso{QStringLiteral("TIENDA"), QStringLiteral("sqlite:") + db.folder(), QStringLiteral("sa"),
                            QStringLiteral("clave"), 0};
    d.OpenServerADODB(true, 3, QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:/no;"), true, false);
    EXPECT_TRUE(d.gOpenFlag);
    EXPECT_EQ(d.gProveedor, QStringLiteral("SQLOLEDB"));
    // Built from the form's values alone: the "/no" server of the string passed in appears
    // nowhere.
    EXPECT_EQ(d.gConnString, QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:") + db.folder()
                                 + QStringLiteral(";Database =TIENDA;UId=sa;Pwd=clave;"));

    // Oracle appends one "#" and builds the Oracle string; opening it fails silently here.
    for (const char* servidor : {"ORA", "ORA#1"}) {
        // One name comes without "#" and one already has it; either way exactly one must remain,
        // because that sign is what makes armaConnString choose Oracle. The last field is the
        // platform, 1 for Oracle and 0 for SQL Server.
        respuesta = DatosAcceso{QStringLiteral("XE"), QString::fromUtf8(servidor), QStringLiteral("u"), QStringLiteral("p"), 1};
        DB_Dll& r = sesion.gDBRemota();
        r.OpenServerADODB(true, 3, QString(), true, false);
        EXPECT_FALSE(r.gOpenFlag);
        EXPECT_EQ(r.gProveedor, QStringLiteral("OraOLEDB.Oracle.1"));
        EXPECT_EQ(r.gServidor.count(u'#'), 1) << servidor;
        EXPECT_TRUE(r.gConnString.startsWith(QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=XE;")));
    }
}

TEST_F(ConexionAlServidor, TheConnectionErrorOffersToRetryWithOtherParameters)
{
    // Answers as an operator who corrects only the server: the other parameters go back as the
    // form received them.
    sesion.formularioAcceso = [&](const DatosAcceso& a) {
        DatosAcceso r = a;
        r.gServidor = QStringLiteral("sqlite:") + db.folder();
        return std::optional<DatosAcceso>(r);
    };
    services.fakeMachine->setComputerName(QStringLiteral("CAJA01"));
    DB_Dll& d = sesion.gDB();
    // Fixed so that the process name inside the long message below is known beforehand.
    sesion.gDB().entorno()->nombreProceso = QStringLiteral("terminal-pdv");
    parametros(d);
    d.gServidor = QStringLiteral("sqlite:/no/existe");
    const QString CR = QStringLiteral("\r"), CRLF = QStringLiteral("\r\n");
    // The message is compared whole, with its mixture of CR and CRLF. The number and the SQL state
    // come from the injected error, the server and the user in the hints from the connection's own
    // parameters.
    const QString texto =
        QStringLiteral(" Estado de Sql: 08S01") + CR + QStringLiteral("Numero de Error: -2147467259") + CR
        + QStringLiteral("Descripcion: Error general de red. Se perdió la conexión con la base de datos.") + CR
        + QStringLiteral("Codigo Nativo: 0") + CR + CRLF + QStringLiteral("Nombre de Proceso: terminal-pdv") + CR + CRLF + CRLF
        + QStringLiteral("1. Verifique el Usuario, contraseña y base de datos") + CRLF
        + QStringLiteral("2. Verifique el nombre del servidor, quizas necesite agregarle el nombre de la instancia, por "
                         "ejemplo : sqlite:/no/existe\\ROZUVEZ")
        + CRLF + QStringLiteral("3. Verifique si el inicio de sesion para el usuario sa existe") + CRLF + CRLF + CRLF
        + QStringLiteral(" - Desea Intentarlo Nuevamente??? ");
    auto faults = std::make_shared<FaultInjector>();
    // Only one open fails, so the one made after Yes, with the form's server, succeeds.
    faults->failNextOpens(1, platform::db::lostConnectionError({}));
    d.gCnn.setFaultInjector(faults);
    dialogos().expectMsgBox(texto, mr::Yes, QStringLiteral(" Error de Conexion a Base de Datos"), mb::YesNo + mb::Critical);
    d.OpenServerADODB();
    EXPECT_TRUE(d.gOpenFlag);
    EXPECT_EQ(d.gCnn.State(), ado::adStateOpen);
    // The folder came from the form, which proves that the second attempt used the corrected
    // server.
    EXPECT_TRUE(d.gConnString.contains(db.folder()));

    // No: the call ends with the flag down.
    d.gCnn.Close();
    // The parameters are good by now, so this injected failure is the only reason the open does
    // not succeed.
    faults->failNextOpens(1, platform::db::lostConnectionError({}));
    dialogos().expectMsgBox(contains(QStringLiteral("Desea Intentarlo")), mr::No);
    d.OpenServerADODB();
    EXPECT_FALSE(d.gOpenFlag);
    EXPECT_EQ(d.gCnn.State(), ado::adStateClosed);
}

TEST_F(ConexionAlServidor, ReopeningAnOpenConnectionClosesItAndRepeatsWithoutBoxes)
{
    DB_Dll& d = abreGDB();
    // The parameters are unchanged; calling again on an open connection must end in an open one,
    // with nothing for the operator to answer.
    d.OpenServerADODB();
    EXPECT_TRUE(d.gOpenFlag);
    EXPECT_EQ(d.gCnn.State(), ado::adStateOpen);
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(ConexionAlServidor, ReconnectingWaitsFiveSecondsOrLowersTheFlagIfThereIsNoServer)
{
    DB_Dll& d = abreGDB();
    // Called on a healthy connection, it leaves it open, with the timeout at 5, and the statement
    // below shows that it really works.
    d.ReintentaConectar();
    EXPECT_TRUE(d.gOpenFlag);
    EXPECT_EQ(d.gCnn.CommandTimeout(), 5);
    EXPECT_TRUE(d.gCnn.Execute(QStringLiteral("SELECT 1")).ok);

    auto faults = std::make_shared<FaultInjector>();
    faults->failNextOpens(1, platform::db::lostConnectionError({}));
    d.gCnn.setFaultInjector(faults);
    // A lost connection is reported only through the lowered flag. The question to the operator
    // belongs to the caller, which may want to try again first.
    d.ReintentaConectar();
    EXPECT_FALSE(d.gOpenFlag);
    EXPECT_TRUE(dialogos().shown().empty());

    // Any other error goes to the reporter; Ignore leaves no usable connection behind.
    faults->failNextOpens(1, platform::db::serverError(4060, QStringLiteral("No se puede abrir la base de datos.")));
    // The box is expected with the number -2147217900 and the server's text, while 4060 is the
    // server's own number for the error.
    dialogos().expectMsgBox(contains(QStringLiteral("(-2147217900) No se puede abrir")), mr::Ignore,
                            contains(QStringLiteral(" - AbrirRecordset Aviso al operador!!! - 5 ")));
    d.ReintentaConectar();
    EXPECT_FALSE(d.gOpenFlag);
}

using ConexionPerdida = SesionDePrueba;

TEST_F(ConexionPerdida, WithTheServerBackTheQueryIsRepeatedWithoutBoxes)
{
    DB_Dll& d = abreGDB();
    auto faults = std::make_shared<FaultInjector>();
    d.gCnn.setFaultInjector(faults);
    // No failing open is queued, so the first attempt to reconnect succeeds and the operator
    // notices nothing.
    faults->dropConnection();
    platform::db::Recordset rs;
    d.AbrirRecordset(QStringLiteral("SELECT COUNT(*) AS N FROM MA_CUENTAS"), rs);
    ASSERT_EQ(rs.State(), ado::adStateOpen);
    EXPECT_EQ(rs.Fields(QStringLiteral("N")).Value().toLong(), 0);
    EXPECT_TRUE(d.gOpenFlag);
    // The timeout of 5 is the trace ReintentaConectar leaves, so the query was repeated after a
    // real reconnection.
    EXPECT_EQ(d.gCnn.CommandTimeout(), 5);
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(ConexionPerdida, ASecondLossInTheSameCallGoesToTheReporter)
{
    DB_Dll& d = abreGDB();
    auto faults = std::make_shared<FaultInjector>();
    d.gCnn.setFaultInjector(faults);
    // Two failures cover the statement and its single repetition. The limit of one repetition per
    // call is what keeps a connection that fails every time from being retried without end.
    faults->failNextStatements(2, platform::db::lostConnectionError({}));
    dialogos().expectMsgBox(contains(QStringLiteral("Ha ocurrido el Siguiente Error (-2147467259)")), mr::Abort,
                            contains(QStringLiteral(" - AbrirRecordset Aviso")));
    platform::db::Recordset rs;
    d.AbrirRecordset(QStringLiteral("SELECT 1 AS N"), rs);
    EXPECT_EQ(rs.State(), ado::adStateClosed);
    // The reconnection between the two failures worked, so the flag is up although the query gave
    // no rows.
    EXPECT_TRUE(d.gOpenFlag);
}

TEST_F(ConexionPerdida, WithTheServerDownItAsksAfterTwoAttemptsAndOnEachYes)
{
    DB_Dll& d = abreGDB();
    auto faults = std::make_shared<FaultInjector>();
    d.gCnn.setFaultInjector(faults);
    faults->dropConnection();
    // Two opens fail before the first box. The first Yes uses up the third failure and brings the
    // second box; the next Yes leads to a fourth open, which succeeds. Another number here would
    // need another number of boxes below.
    faults->failNextOpens(3, platform::db::lostConnectionError({}));
    const QString CRLF = QStringLiteral("\r\n");
    const QString texto = CRLF + CRLF + CRLF + QStringLiteral("Se perdio la conexion con la base de datos TIENDA") + CRLF
                          + QStringLiteral(" Servidor sqlite:") + db.folder() + CRLF + CRLF
                          + QStringLiteral("Elija SI para reintentar conectarse") + CRLF
                          + QStringLiteral("Elija NO para cerrar la aplicacion") + CRLF + CRLF + CRLF;
    dialogos()
        .expectMsgBox(texto, mr::Yes, QStringLiteral("AVISO AL OPERADOR"), mb::YesNo + mb::Critical)
        .expectMsgBox(texto, mr::Yes, QStringLiteral("AVISO AL OPERADOR"), mb::YesNo + mb::Critical);
    platform::db::Recordset rs;
    d.AbrirRecordset(QStringLiteral("SELECT 7 AS N"), rs);
    ASSERT_EQ(rs.State(), ado::adStateOpen);
    // The original query is run after the reconnection, so the caller receives its rows as if
    // nothing had happened.
    EXPECT_EQ(rs.Fields(QStringLiteral("N")).Value().toLong(), 7);
    EXPECT_TRUE(salidas.empty());
}

TEST_F(ConexionPerdida, TheNoAnswerClosesTheProgramWithoutWritingMoreToTheDatabase)
{
    DB_Dll& d = abreGDB();
    // A second connection, in good order, is opened to see what No does to the connections that
    // had no failure.
    DB_Dll& s = sesion.gDBSecundaria();
    parametros(s);
    s.OpenServerADODB(false, 3, QString(), true, false);
    auto faults = std::make_shared<FaultInjector>();
    d.gCnn.setFaultInjector(faults);
    faults->dropConnection();
    // Ten is more than the attempts made, so the call ends because of the answer and not because
    // the server came back.
    faults->failNextOpens(10, platform::db::lostConnectionError({}));
    dialogos().expectMsgBox(contains(QStringLiteral("Se perdio la conexion")), mr::No);
    platform::db::Recordset rs;
    d.AbrirRecordset(QStringLiteral("SELECT 1 AS N"), rs);
    // In the test the request to exit only leaves its code here and the program goes on, so the
    // state after it can be examined.
    EXPECT_EQ(salidas, std::vector<int>{1});
    EXPECT_EQ(rs.State(), ado::adStateClosed);
    // No closes both connections and lowers both flags, also on the one that was still working.
    for (DB_Dll* i : {&d, &s}) {
        EXPECT_FALSE(i->gOpenFlag);
        EXPECT_EQ(i->gCnn.State(), ado::adStateClosed);
    }
    QString sql = QStringLiteral("INSERT INTO V_TA_UNIDAD (IdUnidad) VALUES ('X')");
    s.EjecutaConsultaSQL(sql);
    // A later write through the other connection is refused as closed; it does not open the
    // connection again.
    EXPECT_EQ(s.gCnn.errors().Item(0).Number, hr::ConnectionClosed);
}

// A shop whose statistics were taken while a table was small: its first open
// takes them again, a second or so on a grown shop, and the operator sees a
// notice with its progress meanwhile; the next open has nothing to take and
// shows nothing.
TEST_F(ConexionAlServidor, AGrownShopsFirstOpenShowsANoticeWhileItsStatisticsAreTakenAgain)
{
    {
        // The table is prepared through SQLite directly, so no opening of the shop has taken its
        // statistics yet. The block closes this handle before the shop is opened.
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(QDir(db.folder()).filePath(QStringLiteral("TIENDA.sqlite"))).constData(), &h),
                  SQLITE_OK);
        // ANALYZE runs with three rows that share one key, and 5000 different keys come
        // afterwards, so the stored statistics no longer describe the table.
        const char* sql =
            "CREATE TABLE CRECIDA (K text, V int); CREATE INDEX IX_CRECIDA ON CRECIDA (K);"
            "INSERT INTO CRECIDA VALUES ('A', 1), ('A', 2), ('A', 3); ANALYZE CRECIDA;"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
            "INSERT INTO CRECIDA SELECT 'K' || i, i FROM n;";
        ASSERT_EQ(sqlite3_exec(h, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
        sqlite3_close(h);
    }
    // Checks the text of every notice and gives back their styles, which carry the progress: 0 at
    // the start and -1 when the notice ends.
    const auto avisos = [this] {
        std::vector<int> r;
        for (const auto& m : dialogos().progressNotices()) {
            EXPECT_EQ(m.text, QStringLiteral("Preparando la base de datos para consultas rápidas..."));
            r.push_back(m.style);
        }
        return r;
    };
    abreGDB();
    const std::vector<int> dados = avisos();
    // Three means the start, the end and at least one step between them.
    ASSERT_GE(dados.size(), 3u);
    EXPECT_EQ(dados.front(), 0);
    EXPECT_EQ(dados.back(), -1);
    // The last element is left out because the closing -1 would break the rising order. Equal
    // neighbours are allowed.
    EXPECT_TRUE(std::is_sorted(dados.begin(), dados.end() - 1));
    sesion.gDB().gCnn.Close();
    // The list keeps the notices of the first opening, so the second is judged by the count not
    // growing.
    const std::size_t antes = dialogos().progressNotices().size();
    abreGDB();
    EXPECT_EQ(dialogos().progressNotices().size(), antes);
    EXPECT_TRUE(dialogos().shown().empty());
}

// Takes the right to write `ruta` from this process while it lives: by its mode,
// or, for root (whom modes do not stop), by the file system's immutable flag.
class SinEscritura {
public:
    // The permissions are read from ruta_, not from the parameter, which has already been moved
    // from; this needs ruta_ to be declared before permisos_.
    explicit SinEscritura(QString ruta) : ruta_(std::move(ruta)), permisos_(QFile::permissions(ruta_))
    {
        // The effective user decides, since that is the identity the system checks on writing.
        if (::geteuid() != 0)
            QFile::setPermissions(ruta_, permisos_ & ~(QFile::WriteOwner | QFile::WriteUser | QFile::WriteGroup
                                                       | QFile::WriteOther));
        else
            inmutable_ = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), ruta_}) == 0;
    }
    ~SinEscritura()
    {
        // The flag has to go first: while a file is immutable, its permissions cannot be changed
        // back either.
        if (inmutable_)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), ruta_});
        QFile::setPermissions(ruta_, permisos_);
    }
    // A copy would give the rights back when it dies, while the first object still counts on them
    // being taken away.
    SinEscritura(const SinEscritura&) = delete;
    SinEscritura& operator=(const SinEscritura&) = delete;

    // Asks for the real state instead of trusting the steps taken: chattr may be missing or the
    // file system may not know the flag, and the test then skips itself.
    bool hecho() const { return !QFileInfo(ruta_).isWritable(); }

private:
    QString ruta_;
    QFile::Permissions permisos_;
    bool inmutable_ = false;
};

// A shop file the program cannot write, or one in a folder it cannot write (where
// the engine keeps its journal), is refused at the opening with one message that
// names the file, whether or not it needed an update; no connection is left for
// a sale to start on.
TEST_F(ConexionAlServidor, AShopFileThatCannotBeWrittenIsRefusedAtTheOpeningWithOneMessage)
{
    const QString archivo = db.file();
    const QString texto = QDir::toNativeSeparators(archivo);
    for (const QString& ruta : {archivo, db.folder()}) {
        const bool carpeta = ruta == db.folder();
        // Lives for one pass of the loop, so the file can be written again before the folder has
        // its turn, and both before the last opening.
        SinEscritura sinEscritura(ruta);
        if (!sinEscritura.hecho())
            GTEST_SKIP() << "this process cannot take the right to write from " << ruta.toStdString();
        DB_Dll& d = sesion.gDB();
        parametros(d);
        const QString motivo = carpeta ? QStringLiteral("su carpeta %1 es de solo lectura").arg(QDir::toNativeSeparators(ruta))
                                       : QStringLiteral("el archivo es de solo lectura");
        dialogos().expectMsgBox(contains(QStringLiteral("No se puede trabajar con la base de datos %1: %2.").arg(texto, motivo)),
                                mr::OK, QStringLiteral("Base de datos"));
        d.OpenServerADODB(false, 3, QString(), true, true);
        EXPECT_FALSE(d.gOpenFlag) << ruta.toStdString();
        EXPECT_NE(d.gCnn.State(), ado::adStateOpen) << ruta.toStdString();
        EXPECT_TRUE(dialogos().allConsumed()) << ruta.toStdString();
        // The list of boxes grows over the two passes, so one is expected after the file and two
        // after the folder: a single message for each refusal. It must not be empty for the back()
        // below.
        ASSERT_EQ(dialogos().shown().size(), carpeta ? 2u : 1u);
        EXPECT_TRUE(dialogos().shown().back().text.contains(QStringLiteral("dé permiso de escritura")));
    }
    // Written again, it opens as ever.
    abreGDB();
}

using BaseLocal = SesionDePrueba;

TEST_F(BaseLocal, WithoutAnAccessProviderTheOpenFailsWithAClearError)
{
    DB_Dll& d = sesion.gDB();
    d.gProveedor = DB_Dll::pJETOLEDB40();
    d.gUsuario = QStringLiteral("Admin");
    d.gUserPassWord = QStringLiteral("secreto");
    // A result built with no values counts as cancelled, as the second half of the test uses it,
    // so the flag is lowered here by hand.
    platform::ui::FileDialogResult elegido;
    elegido.cancelled = false;
    elegido.paths = {QStringLiteral("/datos/caja.mdb")};
    // The order matters: first the file dialog, then the box that names the file chosen in it.
    dialogos()
        .expectOpenFiles(elegido)
        .expectMsgBox(QStringLiteral("-2147467259  No hay proveedor de bases de datos de Microsoft Access "
                                     "(Microsoft.Jet.OLEDB.4.0) en este equipo; no se puede abrir /datos/caja.mdb."),
                      mr::OK, {}, mb::Critical);
    d.OpenLocalADODB();
    EXPECT_EQ(d.gDBName, QStringLiteral("/datos/caja.mdb"));
    EXPECT_EQ(d.gCnn.State(), ado::adStateClosed);
    // The call itself creates the dialog object, so its existence is asserted before it is used.
    ASSERT_TRUE(d.CmdDlg);
    EXPECT_EQ(d.CmdDlg->Titulo, QStringLiteral("Buscar Base de Datos"));
    EXPECT_EQ(d.CmdDlg->Filtro, QStringLiteral("Base de Datos de Microsoft Access |*.MDB"));

    // A cancelled dialog opens nothing and shows nothing more.
    d.gDBName.clear();
    dialogos().expectOpenFiles({});
    d.OpenLocalADODB();
    EXPECT_TRUE(d.gDBName.isEmpty());
}

TEST_F(BaseLocal, TheDatabasePasswordIsAskedForOrTakenFromTheUser)
{
    // Each pass takes a different connection, so neither starts with what the other left.
    for (bool ignora : {true, false}) {
        DB_Dll& d = ignora ? sesion.gDBRemota() : sesion.gDBSecundaria();
        d.gDBName = QStringLiteral("TIENDA");
        d.gUserPassWord = QStringLiteral("k9");
        d.gIgnoraPassWord = ignora;
        auto faults = std::make_shared<FaultInjector>();
        // Starts from a lost-connection error and changes its SQL state to 3031, the one that
        // makes OpenLocalADODB add a database password and try again.
        platform::db::DbError pide = platform::db::lostConnectionError({});
        pide.SQLState = QStringLiteral("3031");
        faults->failNextOpens(1, pide);
        d.gCnn.setFaultInjector(faults);
        // The question is queued only for the pass that must ask. With gIgnoraPassWord set, the
        // user's password is taken without asking.
        if (!ignora)
            dialogos().expectInput(QStringLiteral("ingrese el password:"), QStringLiteral("tecleada"),
                                   QStringLiteral("Password Access"));
        // Passing a string avoids the file dialog, and as it leads to the SQLite folder, the
        // second attempt can really open.
        d.OpenLocalADODB(QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:") + db.folder() + QStringLiteral(";Database =TIENDA;"));
        EXPECT_EQ(d.gCnn.State(), ado::adStateOpen);
        // The two ways differ in a blank after the semicolon, and the comparison includes it.
        EXPECT_TRUE(d.gConnString.endsWith(ignora ? QStringLiteral(";Jet OLEDB:Database Password=k9;")
                                                  : QStringLiteral("; Jet OLEDB:Database Password=tecleada;")))
            << d.gConnString.toStdString();
    }
}

} // namespace
