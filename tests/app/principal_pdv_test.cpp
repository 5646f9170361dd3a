#include "app/principal_pdv.h"

#include "db/forms/frm_login_2.h"
#include "db/forms/frm_loginv.h"
#include "platform/corvprint2/ini.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/os/paths.h"
#include "platform/os/process_launcher.h"
#include "sales/forms/frm_mv_ventas.h"
#include "sales/venta/arranque_venta.h"
#include "session/base_demo.h"
#include "session/parametros_sesion.h"
#include "session/session_state.h"
#include "support/fake_services.h"
#include "support/scripted_dialogs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QThread>

#include <algorithm>
#include <functional>
#include <optional>
#include <unistd.h>

namespace {

namespace mr = platform::ui::mr;
namespace mb = platform::ui::mb;
using testsupport::contains;

const QString kIni = QStringLiteral("QT582xb.INI");

class Arranque : public ::testing::Test {
protected:
    Arranque() : services(testsupport::makeTestServices())
    {
        datosPrevios = qEnvironmentVariable("PDV_DATA_DIR");
        qputenv("PDV_DATA_DIR", carpeta.path().toUtf8());
        qputenv("PDV_SCHEMA_DIR", QByteArrayLiteral(PDV_SOURCE_DIR "/schema"));
        qunsetenv("PDV_SESION_CLAVE");
        services.fakeClock->setNow(QDateTime::currentDateTime());
        auto s = std::make_unique<Session>(services);
        sesion = s.get();
        sesion->salir = [this](int codigo) { salidas.push_back(codigo); };
        Session::instalar(std::move(s));
        dialogos().onHoldProgressNotice = [this](bool retenido) {
            if (retenido)
                return;
            ventanaVisibleAlSoltarElAviso = false;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (qobject_cast<FrmMvVentas*>(w) && w->isVisible())
                    ventanaVisibleAlSoltarElAviso = true;
        };
    }
    ~Arranque() override
    {
        arranque = {};
        Session::instalar(nullptr);
        qputenv("PDV_DATA_DIR", datosPrevios.toUtf8());
        qunsetenv("PDV_SESION_CLAVE");
    }

    testsupport::ScriptedDialogs& dialogos() { return *services.scripted; }

    void login(const QString& usuario, const QString& clave)
    {
        dialogos().onModal<Frm_Login_2>([=](Frm_Login_2& f) {
            f.txtUsuario->setText(usuario);
            f.txtContrasenia2->setText(clave);
            f.cmdAceptar2_Click();
            return f.result();
        });
    }

    // Rows of the demo database (of the data folder in use, or of the one given),
    // read on a connection of the test's own.
    QStringList filas(const QString& consulta, const QString& carpetaDeDatos = {})
    {
        platform::db::Connection c;
        const QString servidor = carpetaDeDatos.isEmpty() ? PrincipalPDV::ServidorDemo()
                                                          : QStringLiteral("sqlite:") + carpetaDeDatos + QStringLiteral("/demo");
        c.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=%1;Database =%2;UId=sa;Pwd=x;").arg(servidor, PrincipalPDV::BaseDemo()));
        QStringList out;
        const auto r = c.Execute(consulta);
        EXPECT_TRUE(r.ok) << consulta.toStdString();
        for (; r.recordset && !r.recordset->Eof(); r.recordset->MoveNext()) {
            QStringList cols;
            for (int i = 0; i < r.recordset->FieldCount(); ++i)
                cols << r.recordset->Fields(i).Value().toText();
            out << cols.join(u'|');
        }
        c.Close();
        return out;
    }

    QString ini(const QString& clave) const
    {
        return CorvPrint2::Ini().LeerIni(kIni, QStringLiteral("BaseDeDatos"), clave, QStringLiteral("<ninguno>"));
    }

    void creaDemo(const QDate& hoy = QDate::currentDate())
    {
        const QString carpetaDemo = PrincipalPDV::ServidorDemo().mid(7);
        ASSERT_TRUE(QDir().mkpath(carpetaDemo));
        QString error;
        ASSERT_TRUE(CreaBaseDemo(carpetaDemo, PrincipalPDV::BaseDemo(), hoy, CarpetaEsquema(), &error))
            << error.toStdString();
    }

    QTemporaryDir carpeta;
    QString datosPrevios;
    testsupport::TestServices services;
    Session* sesion = nullptr;
    std::vector<int> salidas;
    bool ventanaVisibleAlSoltarElAviso = false;
    PrincipalPDV::Arranque arranque;
};

TEST_F(Arranque, AFreshWorkstationStartsOnTheDemoDatabaseAndSignsIn)
{
    login(QStringLiteral(" DEMO "), QStringLiteral("demo"));
    const QDate antes = QDate::currentDate();
    arranque = PrincipalPDV::Main(QString());

    ASSERT_TRUE(arranque.ventas);
    EXPECT_TRUE(salidas.empty());
    // The demo shop is built under a notice shown as the building starts, its bar
    // moving with the work, and closed.
    const auto& avisos = dialogos().progressNotices();
    ASSERT_GE(avisos.size(), 2u);
    EXPECT_EQ(avisos[0].text, QStringLiteral("Preparando la base de datos..."));
    EXPECT_EQ(avisos[0].style, 0);
    EXPECT_EQ(avisos.back().style, -1);
    std::vector<int> avance;
    for (const auto& a : avisos)
        if (a.text == avisos[0].text && a.style >= 0 && (avance.empty() || avance.back() != a.style))
            avance.push_back(a.style);
    EXPECT_GT(avance.size(), 3u);
    EXPECT_TRUE(std::is_sorted(avance.begin(), avance.end()));
    // The notice is held from the sign-in and let go only with the sales window on
    // the screen: nothing leaves the screen empty between them.
    EXPECT_EQ(dialogos().progressNoticeHolds(), (std::vector<bool>{true, false}));
    EXPECT_TRUE(ventanaVisibleAlSoltarElAviso);
    EXPECT_TRUE(arranque.ventas->isVisible());
    // The status bar shows the connection: database login, server, database, cash box, version.
    EXPECT_EQ(arranque.ventas->panel(QStringLiteral("USUARIO")), QStringLiteral("Uid: DEMO"));
    EXPECT_TRUE(arranque.ventas->panel(QStringLiteral("SERVER")).startsWith(QStringLiteral("Srv: sqlite:")));
    EXPECT_TRUE(arranque.ventas->panel(QStringLiteral("BASEDEDATOS")).startsWith(QStringLiteral("Db: ")));
    EXPECT_TRUE(arranque.ventas->panel(QStringLiteral("VERSION")).startsWith(QStringLiteral("V.")));
    EXPECT_TRUE(arranque.ventas->panel(QStringLiteral("CAJA")).startsWith(sesion->gCaja + QLatin1Char(' ')));
    EXPECT_EQ(sesion->gUsuarioLogeado, QStringLiteral("DEMO"));
    EXPECT_FALSE(sesion->gCaja.isEmpty());
    EXPECT_FALSE(sesion->gUnidadNegocio.isEmpty());
    // The demo database settles the operating date from the server: the day the start ran,
    // either side of midnight.
    EXPECT_THAT(sesion->gFechaOperativa, ::testing::AnyOf(antes.toString(QStringLiteral("dd/MM/yyyy")),
                                                          QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))));
    EXPECT_EQ(ModGlobal::ValorParametroSesion(sesion->gParametrosConexion, QStringLiteral("@dbname")),
              PrincipalPDV::BaseDemo());
    EXPECT_EQ(filas(QStringLiteral("SELECT Usuario FROM CONTROL_ACCESO WHERE EGRESO IS NULL")),
              QStringList{QStringLiteral("DEMO")});

    // The INI remembers where the database is, the absolute path of the demo's
    // folder inside the data folder; user and password only encrypted.
    EXPECT_EQ(ini(QStringLiteral("Servidor")), PrincipalPDV::ServidorDemo());
    EXPECT_EQ(ini(QStringLiteral("DbName")), PrincipalPDV::BaseDemo());
    EXPECT_NE(ini(QStringLiteral("Driver")), QStringLiteral("<ninguno>"));
    CorvPrint2::Utiles util;
    const QString usuario = ini(QStringLiteral("Usuario"));
    const QString clave = ini(QStringLiteral("UserPassWord"));
    EXPECT_TRUE(usuario.startsWith(QStringLiteral("E1:"))) << usuario.toStdString();
    EXPECT_TRUE(clave.startsWith(QStringLiteral("E1:"))) << clave.toStdString();
    EXPECT_EQ(util.DecodificarClave(clave), QStringLiteral("demo"));
    QFile archivo(platform::os::dataFile(kIni));
    ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
    const QString texto = QString::fromLatin1(archivo.readAll());
    EXPECT_FALSE(texto.contains(QStringLiteral("UserPassWord=demo"), Qt::CaseInsensitive));
    EXPECT_FALSE(texto.contains(QStringLiteral("Usuario=DEMO"), Qt::CaseInsensitive));

    // Closing the sales window ends the session.
    arranque.ventas->close();
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM CONTROL_ACCESO WHERE EGRESO IS NOT NULL")),
              QStringList{QStringLiteral("1")});
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM CONTROL_ACCESO")), QStringList{QStringLiteral("1")});
}

TEST_F(Arranque, TheDemoStartComesUpLoadedWithTheKeysAppliedEntryOffAndTheFocusInTheCodeBox)
{
    creaDemo();
    const std::vector<std::pair<const char*, const char*>> claves{
        {"LenDescripcion", "40"}, {"DECIMALESEAN", "3"}, {"HabilitaGridTPV", "si"},
        {"UsaNroLote", "NO"},     {"MonedaVentas", "2"}, {"UsaMultilesMonedas", "SI"},
    };
    for (const auto& [clave, valor] : claves) {
        filas(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = '%1'").arg(QLatin1String(clave)));
        filas(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, Grupo) VALUES ('%1', '%2', 'DATOS')")
                  .arg(QLatin1String(clave), QLatin1String(valor)));
    }
    login(QStringLiteral("DEMO"), QStringLiteral("demo"));
    arranque = PrincipalPDV::Main(QString());
    ASSERT_TRUE(arranque.ventas);
    FrmMvVentas& f = *arranque.ventas;
    // Loaded with entry off: the type list waits for a voucher, the boxes are locked.
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(f.CmbTC->isEnabled());
    EXPECT_GT(f.CmbTC->count(), 0);
    EXPECT_FALSE(f.caja(QStringLiteral("NUMERO"))->isEnabled());
    EXPECT_EQ(f.windowTitle().left(21), QStringLiteral("Carga de Comprobantes"));
    EXPECT_EQ(f.gLenDescripcion, 40);
    EXPECT_TRUE(ventas::ArranqueVenta(*f.venta).grillaHabilitada());
    EXPECT_TRUE(f.ChkLote->isHidden());
    EXPECT_EQ(f.CmbMoneda->currentIndex(), 1);

    QApplication::processEvents();
    // Only the login was shown: the load and the activation asked nothing and refused nothing.
    EXPECT_EQ(dialogos().shown().size(), 1u);
    EXPECT_TRUE(salidas.empty());
    // The first activation checked the default account and left the focus in
    // the quick-entry code box.
    EXPECT_FALSE(f.mPrimeraActivacion);
    EXPECT_EQ(f.caja(QStringLiteral("CUENTA"))->text(), QStringLiteral("1103000"));
    EXPECT_FALSE(f.cpte.mHayError);
    EXPECT_EQ(QApplication::focusWidget(), f.TxtAux1Caja);
    // The demo's task program was started through its program map.
    const auto& llamadas = services.launcher->calls();
    ASSERT_EQ(llamadas.size(), 1u);
    EXPECT_EQ(llamadas.front().program, QStringLiteral("true"));
    EXPECT_EQ(CorvPrint2::Ini().LeerIni(kIni, QStringLiteral("ProgramasSuite"), QStringLiteral("PORVELLI")),
              QStringLiteral("true"));
}

TEST_F(Arranque, ALaterStartReadsTheDatabaseFromTheIniAndRemembersTheLastUser)
{
    login(QStringLiteral("DEMO"), QStringLiteral("demo"));
    arranque = PrincipalPDV::Main(QString());
    ASSERT_TRUE(arranque.ventas);
    arranque.ventas->close();
    arranque = {};

    QString propuesto;
    dialogos().onModal<Frm_Login_2>([&](Frm_Login_2& f) {
        propuesto = f.txtUsuario->text();
        f.txtUsuario->setText(QStringLiteral("CAJERO"));
        f.txtContrasenia2->setText(QStringLiteral("cajero"));
        f.cmdAceptar2_Click();
        return f.result();
    });
    arranque = PrincipalPDV::Main(QString());
    ASSERT_TRUE(arranque.ventas);
    EXPECT_EQ(propuesto, QStringLiteral("DEMO"));
    EXPECT_EQ(sesion->gUsuarioLogeado, QStringLiteral("CAJERO"));
    EXPECT_EQ(filas(QStringLiteral("SELECT Usuario FROM CONTROL_ACCESO ORDER BY id")),
              (QStringList{QStringLiteral("DEMO"), QStringLiteral("CAJERO")}));
}

// The demo's server follows the data folder: read from QT582xb.INI, a folder
// inside the data folder is taken there, and the absolute path an earlier build
// wrote to the demo of another data folder (the copy's original, the place a
// moved or restored folder came from) is this folder's demo. A server the owner
// chose stays as written.
TEST_F(Arranque, TheDemosServerFollowsTheDataFolderAndAnyOtherServerStaysAsWritten)
{
    const QString datos = platform::os::dataFolder();
    QTemporaryDir otra;
    ASSERT_TRUE(QDir(otra.path()).mkpath(QStringLiteral("datos/demo")));
    CorvPrint2::Ini().GrabarIni(QDir(otra.path()).filePath(QStringLiteral("datos/") + kIni), QStringLiteral("BaseDeDatos"),
                                QStringLiteral("DbName"), QStringLiteral("DEMO"));
    ASSERT_TRUE(QDir(otra.path()).mkpath(QStringLiteral("elegida/demo")));
    const QString demo = PrincipalPDV::ServidorDemo();
    struct Caso {
        QString servidor;
        QString base;
        QString esperado;
    };
    const QString propia = QStringLiteral("sqlite:") + otra.path() + QStringLiteral("/elegida/demo");
    const Caso casos[] = {
        {QStringLiteral("sqlite:demo"), QStringLiteral("DEMO"), demo},
        {demo, QStringLiteral("DEMO"), demo},
        {QStringLiteral("sqlite:") + otra.path() + QStringLiteral("/datos/demo"), QStringLiteral("DEMO"), demo},
        {QStringLiteral("sqlite:") + otra.path() + QStringLiteral("/movida/demo"), QStringLiteral("demo"), demo},
        {QStringLiteral("sqlite:tiendas"), QStringLiteral("TIENDA"), QStringLiteral("sqlite:") + datos + QStringLiteral("/tiendas")},
        {propia, QStringLiteral("DEMO"), propia},
        {QStringLiteral("sqlite:") + otra.path() + QStringLiteral("/datos/demo"), QStringLiteral("TIENDA"),
         QStringLiteral("sqlite:") + otra.path() + QStringLiteral("/datos/demo")},
        {QStringLiteral("sqlite:/srv/tienda"), QStringLiteral("TIENDA"), QStringLiteral("sqlite:/srv/tienda")},
        {QStringLiteral("SRV01\\ROZUVEZ"), QStringLiteral("Rozuvez"), QStringLiteral("SRV01\\ROZUVEZ")},
        {QString(), QString(), QString()},
    };
    for (const auto& c : casos)
        EXPECT_EQ(PrincipalPDV::ServidorDeIni(c.servidor, c.base), c.esperado) << c.servidor.toStdString();

    // Written, an embedded folder is absolute: a relative one (a server given on
    // the command line) as the connection took it, against the working folder.
    EXPECT_EQ(PrincipalPDV::ServidorParaIni(demo), demo);
    EXPECT_EQ(PrincipalPDV::ServidorParaIni(QStringLiteral("sqlite:") + datos + QStringLiteral("/tiendas")),
              QStringLiteral("sqlite:") + datos + QStringLiteral("/tiendas"));
    EXPECT_EQ(PrincipalPDV::ServidorParaIni(QStringLiteral("sqlite:tiendas")),
              QStringLiteral("sqlite:") + QDir::current().absoluteFilePath(QStringLiteral("tiendas")));
    EXPECT_EQ(PrincipalPDV::ServidorParaIni(propia), propia);
    EXPECT_EQ(PrincipalPDV::ServidorParaIni(QStringLiteral("SRV01")), QStringLiteral("SRV01"));
}

// A data folder copied, moved or restored from a backup elsewhere signs in on its
// own demo file, also when its QT582xb.INI was written by an earlier build with
// the absolute path of the folder it came from; the original is left untouched.
TEST_F(Arranque, ACopiedOrMovedDataFolderSignsInOnItsOwnDemoFile)
{
    const QString original = platform::os::dataFolder();
    const auto entra = [this] {
        login(QStringLiteral("DEMO"), QStringLiteral("demo"));
        arranque = PrincipalPDV::Main(QString());
        ASSERT_TRUE(arranque.ventas);
        arranque.ventas->close();
        arranque = {};
    };
    const auto entradas = [this](const QString& carpeta = {}) {
        return filas(QStringLiteral("SELECT COUNT(*) FROM CONTROL_ACCESO"), carpeta);
    };
    entra();
    ASSERT_EQ(entradas(), QStringList{QStringLiteral("1")});

    QTemporaryDir destino;
    const QString copia = QDir(destino.path()).filePath(QStringLiteral("copia"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), original, copia}), 0);
    qputenv("PDV_DATA_DIR", copia.toUtf8());
    entra();
    EXPECT_EQ(entradas(), QStringList{QStringLiteral("2")});
    EXPECT_EQ(entradas(original), QStringList{QStringLiteral("1")});

    const QString movida = QDir(destino.path()).filePath(QStringLiteral("movida"));
    ASSERT_TRUE(QDir().rename(copia, movida));
    qputenv("PDV_DATA_DIR", movida.toUtf8());
    entra();
    EXPECT_EQ(entradas(), QStringList{QStringLiteral("3")});

    // As an earlier build left it: the absolute path of the original's demo.
    CorvPrint2::Ini().GrabarIni(kIni, QStringLiteral("BaseDeDatos"), QStringLiteral("Servidor"),
                                QStringLiteral("sqlite:") + original + QStringLiteral("/demo"));
    entra();
    EXPECT_EQ(entradas(), QStringList{QStringLiteral("4")});
    EXPECT_EQ(entradas(original), QStringList{QStringLiteral("1")});
    EXPECT_EQ(ini(QStringLiteral("Servidor")), PrincipalPDV::ServidorDemo());
    EXPECT_TRUE(salidas.empty());
}

// The program's working folder for a while, as another build started from
// elsewhere would have it.
class EnCarpeta {
public:
    explicit EnCarpeta(const QString& carpeta) : antes_(QDir::currentPath()) { EXPECT_TRUE(QDir::setCurrent(carpeta)); }
    ~EnCarpeta() { QDir::setCurrent(antes_); }
    EnCarpeta(const EnCarpeta&) = delete;
    EnCarpeta& operator=(const EnCarpeta&) = delete;

private:
    QString antes_;
};

// The INI names the demo by the absolute path of its folder, which every build
// reads alike. Both forms an INI may hold, that one and the relative one a
// batch of builds wrote, sign in on the data folder's own file, never on a
// demo folder under the working folder; the sign-in writes the absolute form.
TEST_F(Arranque, EitherFormOfTheIniSignsInOnTheDataFoldersDemoAndTheIniIsWrittenAbsolute)
{
    QTemporaryDir trabajo;
    const QString ajena = QDir(trabajo.path()).filePath(QStringLiteral("demo"));
    ASSERT_TRUE(QDir().mkpath(ajena));
    QString error;
    ASSERT_TRUE(CreaBaseDemo(ajena, PrincipalPDV::BaseDemo(), QDate::currentDate(), CarpetaEsquema(), &error))
        << error.toStdString();
    EnCarpeta enTrabajo(trabajo.path());
    const auto entra = [this] {
        login(QStringLiteral("DEMO"), QStringLiteral("demo"));
        arranque = PrincipalPDV::Main(QString());
        ASSERT_TRUE(arranque.ventas);
        arranque.ventas->close();
        arranque = {};
    };
    const auto entradas = [this](const QString& carpeta = {}) {
        return filas(QStringLiteral("SELECT COUNT(*) FROM CONTROL_ACCESO"), carpeta);
    };

    entra();
    ASSERT_TRUE(QDir::isAbsolutePath(PrincipalPDV::ServidorDemo().mid(7)));
    EXPECT_EQ(ini(QStringLiteral("Servidor")), PrincipalPDV::ServidorDemo());
    const struct {
        const char* forma;
        QString servidor;
    } casos[] = {
        {"absoluta, como se escribe", PrincipalPDV::ServidorDemo()},
        {"relativa, como la escribió una tanda anterior", QStringLiteral("sqlite:demo")},
    };
    int n = 1;
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.forma);
        CorvPrint2::Ini().GrabarIni(kIni, QStringLiteral("BaseDeDatos"), QStringLiteral("Servidor"), caso.servidor);
        entra();
        EXPECT_EQ(entradas(), QStringList{QString::number(++n)});
        EXPECT_EQ(entradas(trabajo.path()), QStringList{QStringLiteral("0")});
        EXPECT_EQ(ini(QStringLiteral("Servidor")), PrincipalPDV::ServidorDemo());
    }
    EXPECT_TRUE(salidas.empty());
}

// A build that reads the INI's server as written, against its own working
// folder (every build before the relative form), finds on the INI this build
// writes the very file this build moved on, and refuses it as newer: the
// message the README promises, not a failed connection. The relative form
// sent it to a file that is not there. This build refuses it alike.
TEST_F(Arranque, AFileNewerThanTheProgramIsRefusedAsNewerThroughTheIniThisBuildWrote)
{
    login(QStringLiteral("DEMO"), QStringLiteral("demo"));
    arranque = PrincipalPDV::Main(QString());
    ASSERT_TRUE(arranque.ventas);
    arranque.ventas->close();
    arranque = {};
    const QString archivo = QDir(PrincipalPDV::ServidorDemo().mid(7)).filePath(PrincipalPDV::BaseDemo() + QStringLiteral(".sqlite"));
    // A step no build of today knows, as a newer build would have left it.
    filas(QStringLiteral("INSERT INTO TA_PASOS_ESQUEMA (Paso, Nombre) VALUES (999, '999_de_otra_version')"));
    const QString nueva = QStringLiteral("fue actualizada por una versión más nueva del programa");
    const QString sinConexion = QStringLiteral("No se puede abrir la base de datos");

    QTemporaryDir trabajo;
    EnCarpeta enTrabajo(trabajo.path());
    const struct {
        const char* forma;
        QString servidor;   // empty: as this build wrote it
        QString mensaje;
        int respuesta;
    } casos[] = {
        {"escrita por este programa", QString(), nueva, mr::OK},
        // "Desea Intentarlo Nuevamente???": No.
        {"relativa, como la escribió una tanda anterior", QStringLiteral("sqlite:demo"), sinConexion, mr::No},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.forma);
        if (!caso.servidor.isEmpty())
            CorvPrint2::Ini().GrabarIni(kIni, QStringLiteral("BaseDeDatos"), QStringLiteral("Servidor"), caso.servidor);
        DB_Dll& d = sesion->gDB();
        d.gServidor = ini(QStringLiteral("Servidor"));
        d.gDBName = ini(QStringLiteral("DbName"));
        d.gUsuario = QStringLiteral("DEMO");
        d.gUserPassWord = QStringLiteral("demo");
        dialogos().expectMsgBox(contains(caso.mensaje), caso.respuesta);
        d.OpenServerADODB(false, 3, QString(), true, true);
        EXPECT_FALSE(d.gOpenFlag);
        EXPECT_TRUE(dialogos().allConsumed());
    }
    EXPECT_FALSE(QFileInfo::exists(QDir(trabajo.path()).filePath(QStringLiteral("demo"))));

    // This build, signing in through the INI it writes.
    CorvPrint2::Ini().GrabarIni(kIni, QStringLiteral("BaseDeDatos"), QStringLiteral("Servidor"), PrincipalPDV::ServidorDemo());
    login(QStringLiteral("DEMO"), QStringLiteral("demo"));
    dialogos().expectMsgBox(contains(nueva), mr::OK);
    arranque = PrincipalPDV::Main(QString());
    EXPECT_FALSE(arranque.ventas);
    EXPECT_TRUE(dialogos().allConsumed());
    // The file is left as it was: the newer build's step still its last.
    EXPECT_TRUE(QFileInfo::exists(archivo));
    EXPECT_EQ(filas(QStringLiteral("SELECT MAX(Paso) FROM TA_PASOS_ESQUEMA")), QStringList{QStringLiteral("999")});
}

// Closing the window (Alt+F4, a voucher in course discarded) takes it off the
// screen first; the session's end (the card server, the shop file's closing with
// its flushes to disk) comes after, with nothing of it left on the screen.
TEST_F(Arranque, ClosingTheWindowTakesItOffTheScreenBeforeTheSessionsEnd)
{
    login(QStringLiteral("DEMO"), QStringLiteral("demo"));
    arranque = PrincipalPDV::Main(QString());
    ASSERT_TRUE(arranque.ventas);
    FrmMvVentas& f = *arranque.ventas;
    std::optional<bool> visibleAlCerrarLaSesion;
    f.SincronizaTarjetasCierre = [&] { visibleAlCerrarLaSesion = f.isVisible(); };
    EXPECT_TRUE(f.close());
    ASSERT_TRUE(visibleAlCerrarLaSesion.has_value());
    EXPECT_FALSE(*visibleAlCerrarLaSesion);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM CONTROL_ACCESO WHERE EGRESO IS NOT NULL")),
              QStringList{QStringLiteral("1")});
}

// A schema folder that is not there: one message that names what is missing
// and where it was looked for, the program ended, no connection tried and
// retried on a database that cannot exist, no notice and no empty demo folder.
TEST_F(Arranque, AMissingSchemaFolderIsToldOnceByNameAndEndsTheProgramLeavingNoDemoFolder)
{
    QTemporaryDir vacia;
    qputenv("PDV_SCHEMA_DIR", vacia.path().toUtf8());
    login(QStringLiteral("DEMO"), QStringLiteral("demo"));
    dialogos().expectMsgBox(contains(QStringLiteral("No se encuentra la carpeta del esquema de la base de datos")), mr::OK,
                            {}, mb::Critical);
    arranque = PrincipalPDV::Main(QString());
    dialogos().verify();
    EXPECT_FALSE(arranque.ventas);
    EXPECT_EQ(salidas.size(), 1u);
    ASSERT_EQ(dialogos().shown().size(), 2u);   // the login form, then the one message
    const QString mensaje = dialogos().shown().back().text;
    EXPECT_TRUE(mensaje.contains(QDir::toNativeSeparators(vacia.path()))) << mensaje.toStdString();
    EXPECT_TRUE(mensaje.contains(QStringLiteral("PDV_SCHEMA_DIR"))) << mensaje.toStdString();
    EXPECT_TRUE(dialogos().progressNotices().empty());
    EXPECT_FALSE(QFileInfo::exists(PrincipalPDV::ServidorDemo().mid(7)));
    EXPECT_FALSE(sesion->gDB().gOpenFlag);
    qputenv("PDV_SCHEMA_DIR", QByteArrayLiteral(PDV_SOURCE_DIR "/schema"));
}

TEST_F(Arranque, ACancelledLoginEndsTheProgramSilently)
{
    dialogos().onModal<Frm_Login_2>([](Frm_Login_2& f) {
        f.CmdCancelar2_Click();
        return f.result();
    });
    arranque = PrincipalPDV::Main(QString());
    EXPECT_FALSE(arranque.ventas);
    EXPECT_EQ(salidas.size(), 1u);
    EXPECT_EQ(ini(QStringLiteral("Servidor")), QStringLiteral("<ninguno>"));
    EXPECT_EQ(dialogos().shown().size(), 1u);
}

TEST_F(Arranque, AWrongUserOrPasswordIsToldAndEndsTheProgram)
{
    struct Caso {
        const char* usuario;
        const char* clave;
        const char* mensaje;
    };
    const Caso casos[] = {
        {"DEMO", "otra", "El password registrado en la base de datos es incorrecto"},
        {"DEMO", "de mo", "El password registrado en la base de datos es incorrecto"},
        {"NADIE", "demo", "El usuario registrado en la base de datos es incorrecto"},
        // A quote in the name is a value, never part of the statement.
        {"X' OR '1'='1", "demo", "El usuario registrado en la base de datos es incorrecto"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.usuario);
        salidas.clear();
        login(QString::fromUtf8(c.usuario), QString::fromUtf8(c.clave));
        dialogos().expectMsgBox(QString::fromUtf8(c.mensaje), mr::OK);
        arranque = PrincipalPDV::Main(QString());
        EXPECT_FALSE(arranque.ventas);
        EXPECT_EQ(salidas.size(), 1u);
        dialogos().verify();
        arranque = {};
    }
    EXPECT_EQ(ini(QStringLiteral("UserPassWord")), QStringLiteral("<ninguno>"));
}

TEST_F(Arranque, TheSignInIgnoresLetterCaseAndGivesAPasswordOnlyThisTillCouldReadTheSuitesForm)
{
    creaDemo();
    const auto clave = [&](const char* usuario) {
        return filas(QStringLiteral("SELECT Password FROM TA_USUARIOS WHERE NOMBRE = '%1'").arg(QLatin1String(usuario))).value(0);
    };
    // As an earlier version left them: DEMO's one-way ("demo"), CAJERO's sealed with this till's key.
    const CorvPrint2::Utiles util;
    filas(QStringLiteral("UPDATE TA_USUARIOS SET Password = "
                         "'H1:600000:pvCL5ZdVgJQKEu7CixU93A:1IrTuk-U-T5ifHKf2DxeMapZuHQcBhhZwdg1bEcU6lM' WHERE NOMBRE = 'DEMO'"));
    filas(QStringLiteral("UPDATE TA_USUARIOS SET Password = '%1' WHERE NOMBRE = 'CAJERO'").arg(util.SellarClave(QStringLiteral("cajero"))));
    const QString supervisor = clave("SUPERVISOR");
    for (const auto& [usuario, tecleada] : {std::pair{"DEMO", "demo"}, std::pair{"CAJERO", "CAJERO"},
                                            std::pair{"DEMO", "DEMO"}, std::pair{"SUPERVISOR", "SuperVisor"}}) {
        SCOPED_TRACE(std::string(usuario) + " / " + tecleada);
        salidas.clear();
        login(QString::fromUtf8(usuario), QString::fromUtf8(tecleada));
        arranque = PrincipalPDV::Main(QString());
        ASSERT_TRUE(arranque.ventas);
        EXPECT_EQ(sesion->gUsuarioLogeado, QString::fromUtf8(usuario));
        arranque.ventas->close();
        arranque = {};
    }
    // In the suite's form, with the password's own letters; one already in it stays as it was.
    EXPECT_EQ(util.LeerClave(clave("DEMO")).forma, CorvPrint2::Utiles::FormaClave::Compartida);
    EXPECT_EQ(util.DecodificarClave(clave("DEMO")), QStringLiteral("demo"));
    EXPECT_EQ(util.LeerClave(clave("CAJERO")).forma, CorvPrint2::Utiles::FormaClave::Compartida);
    EXPECT_EQ(util.DecodificarClave(clave("CAJERO")), QStringLiteral("cajero"));
    EXPECT_EQ(clave("SUPERVISOR"), supervisor);
}

// The sign-in row is written before the user is checked: every way the program
// ends from then on gives it its exit time, so the log never shows a session
// that did not end.
TEST_F(Arranque, EveryEndAfterTheSignInRowWritesItsExitTime)
{
    const auto abiertas = [&] { return filas(QStringLiteral("SELECT COUNT(*) FROM CONTROL_ACCESO WHERE EGRESO IS NULL")); };
    const auto filasEscritas = [&] { return filas(QStringLiteral("SELECT COUNT(*) FROM CONTROL_ACCESO")).value(0).toInt(); };
    const auto fechaDiaria = [&](const char* valor) {
        filas(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = '%1' WHERE CLAVE = 'FECHAOPERATIVADIARIA'")
                  .arg(QLatin1String(valor)));
    };
    struct Caso {
        const char* como;
        const char* usuario;
        const char* clave;
        std::function<void()> antes;    // before the start
        std::function<void()> termina;  // after the start: how the program ends
        std::vector<int> salidas;
    };
    const Caso casos[] = {
        {"unknown user", "NADIE", "demo",
         [&] { dialogos().expectMsgBox(QStringLiteral("El usuario registrado en la base de datos es incorrecto"), mr::OK); },
         [] {}, {1}},
        {"wrong password", "DEMO", "otra",
         [&] { dialogos().expectMsgBox(QStringLiteral("El password registrado en la base de datos es incorrecto"), mr::OK); },
         [] {}, {1}},
        {"operating-date dialog closed without a date", "DEMO", "demo",
         [&] {
             fechaDiaria("NO");
             dialogos().onModal(QStringLiteral("FrmFhOperativa"), [](QDialog&) { return int(QDialog::Rejected); });
         },
         [&] { fechaDiaria("SI"); }, {1}},
        {"sales window closed", "CAJERO", "cajero", [] {}, [&] { arranque.ventas->close(); }, {}},
        {"program restarted on the same session", "SUPERVISOR", "supervisor", [] {},
         [&] { arranque.ventas->Autollamada(); }, {0}},
    };
    int escritas = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.como);
        salidas.clear();
        login(QString::fromUtf8(c.usuario), QString::fromUtf8(c.clave));
        c.antes();
        arranque = PrincipalPDV::Main(QString());
        c.termina();
        dialogos().verify();
        EXPECT_EQ(salidas, c.salidas);
        EXPECT_EQ(filasEscritas(), ++escritas);
        EXPECT_EQ(abiertas(), QStringList{QStringLiteral("0")});
        arranque = {};
    }
}

TEST_F(Arranque, ChangingTheUserOnTheDemoDatabaseListsItsThreeUsers)
{
    login(QStringLiteral("DEMO"), QStringLiteral("demo"));
    arranque = PrincipalPDV::Main(QString());
    ASSERT_TRUE(arranque.ventas);

    QStringList lista;
    dialogos().onModal<Frm_LoginV>([&](Frm_LoginV& f) {
        for (int i = 0; i < f.LstUsuarios->count(); ++i)
            lista << f.LstUsuarios->item(i)->text();
        const auto elegido = f.LstUsuarios->findItems(QStringLiteral("SUPERVISOR"), Qt::MatchExactly);
        if (!elegido.isEmpty())
            f.LstUsuarios->setCurrentItem(elegido.first());
        f.txtContrasenia->setText(QStringLiteral("supervisor"));
        f.CmdAceptar_Click();
        return f.result();
    });
    arranque.ventas->CmdCambioUsuario->trigger();
    dialogos().verify();
    EXPECT_EQ(lista, (QStringList{"CAJERO", "DEMO", "SUPERVISOR"}));
    EXPECT_EQ(sesion->gUsuarioLogeado, QStringLiteral("SUPERVISOR"));
    EXPECT_EQ(arranque.ventas->panel(QStringLiteral("USUARIO")), QStringLiteral("Uid: SUPERVISOR"));
    EXPECT_EQ(filas(QStringLiteral("SELECT Usuario FROM CONTROL_ACCESO ORDER BY id")),
              (QStringList{"DEMO", "SUPERVISOR"}));
}

TEST_F(Arranque, AUserNameLongerThanTheColumnIsCutInTheBoxAndNeverReachesTheDatabase)
{
    // The box holds what TA_USUARIOS.NOMBRE holds: the name is refused by the user check alone.
    login(QString(300, u'X'), QStringLiteral("demo"));
    dialogos().expectMsgBox(QStringLiteral("El usuario registrado en la base de datos es incorrecto"), mr::OK);
    arranque = PrincipalPDV::Main(QString());
    EXPECT_FALSE(arranque.ventas);
    dialogos().verify();
    ASSERT_EQ(dialogos().shown().size(), 2u);  // the login form, then the one message
    EXPECT_EQ(filas(QStringLiteral("SELECT LEN(Usuario), LEN(NombreUsuario) FROM CONTROL_ACCESO")),
              QStringList{QStringLiteral("50|50")});
}

TEST_F(Arranque, UserAndPasswordOnTheCommandLineSignInWithoutTheLoginForm)
{
    creaDemo();
    arranque = PrincipalPDV::Main(QStringLiteral("@Server=%1; @DbName=%2; @usuario=SUPERVISOR; @password=supervisor;")
                                      .arg(PrincipalPDV::ServidorDemo(), PrincipalPDV::BaseDemo()));
    ASSERT_TRUE(arranque.ventas);
    EXPECT_EQ(sesion->gUsuarioLogeado, QStringLiteral("SUPERVISOR"));
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(Arranque, TheRestartSkipsLoginIniAndOperatingDateAndReadsThePasswordFromTheInheritedPipe)
{
    creaDemo();
    // What the first start left on this workstation: the demo's program map.
    CorvPrint2::Ini().GrabarIni(kIni, QStringLiteral("ProgramasSuite"), QStringLiteral("PORVELLI"), QStringLiteral("true"));
    // The previous copy's pipe: the password, then the end of data.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ASSERT_EQ(::write(fds[1], "demo", 4), 4);
    ::close(fds[1]);
    qputenv("PDV_SESION_TUBERIA", QByteArray::number(fds[0]));
    const QString linea = ModGlobal::ParametrosSinClave(ModGlobal::ArmaParametrosConexion(
                              PrincipalPDV::ServidorDemo(), PrincipalPDV::BaseDemo(), QStringLiteral("DEMO"),
                              QStringLiteral("demo"), QStringLiteral("Modo"), QStringLiteral("   1")))
                          + QStringLiteral(" ;@PREVIAINSTANCIA");
    ASSERT_TRUE(ModGlobal::ValorParametroSesion(linea, QStringLiteral("@Password")).isEmpty());

    arranque = PrincipalPDV::Main(linea);
    ASSERT_TRUE(arranque.ventas);
    EXPECT_TRUE(salidas.empty());
    EXPECT_TRUE(dialogos().shown().empty());
    EXPECT_EQ(sesion->gUsuarioLogeado, QStringLiteral("DEMO"));
    EXPECT_EQ(sesion->gParametroAdicional, QStringLiteral("Modo"));
    EXPECT_TRUE(sesion->gFechaOperativa.isEmpty());
    EXPECT_EQ(sesion->gDB().gUserPassWord, QStringLiteral("demo"));
    EXPECT_FALSE(qEnvironmentVariableIsSet("PDV_SESION_TUBERIA"));
    EXPECT_FALSE(qEnvironmentVariableIsSet("PDV_SESION_CLAVE"));
    // Read once: nothing is left for a program started later.
    EXPECT_TRUE(ModGlobal::ClaveHeredada().isEmpty());
    EXPECT_EQ(ini(QStringLiteral("Servidor")), QStringLiteral("<ninguno>"));
}

TEST_F(Arranque, APipeNumberThatIsNoPipeIsNotRead)
{
    QTemporaryFile archivo;
    ASSERT_TRUE(archivo.open());
    archivo.write("demo");
    archivo.flush();
    qputenv("PDV_SESION_TUBERIA", QByteArray::number(archivo.handle()));
    EXPECT_TRUE(ModGlobal::ClaveHeredada().isEmpty());
    ModGlobal::OlvidaClaveHeredada();
    EXPECT_FALSE(qEnvironmentVariableIsSet("PDV_SESION_TUBERIA"));
    // The file is still this program's own: it was not closed.
    EXPECT_TRUE(archivo.seek(0));
    EXPECT_EQ(archivo.readAll(), QByteArray("demo"));
}

// A stand-in for the new copy: a shell that writes down its arguments, its
// environment and what the pipe it was told about holds.
class CopiaDeShell : public platform::ProcessLauncher {
public:
    explicit CopiaDeShell(QString carpeta) : carpeta_(std::move(carpeta)) {}
    qint64 startDetached(const QString& program, const QStringList& arguments, const QString& folder) override
    {
        programa = program;
        argumentos = arguments;
        const QString guion = QStringLiteral(
            "printf '%s' \"$1\" > \"$2/argumentos\"; env > \"$2/entorno\"; "
            "cat \"/dev/fd/$PDV_SESION_TUBERIA\" > \"$2/clave\"; touch \"$2/fin\"");
        return real_.startDetached(QStringLiteral("/bin/sh"),
                                   {QStringLiteral("-c"), guion, QStringLiteral("sh"), arguments.join(u' '), carpeta_},
                                   folder);
    }
    RunResult runAndWait(const QString&, const QStringList&, const QString&) override { return {}; }
    bool openDocument(const QString&) override { return false; }
    QString programa;
    QStringList argumentos;

private:
    QString carpeta_;
    platform::os::QtProcessLauncher real_;
};

TEST_F(Arranque, TheRestartHandsThePasswordToTheNewCopyThroughAPipeOnly)
{
    creaDemo();
    CorvPrint2::Ini().GrabarIni(kIni, QStringLiteral("ProgramasSuite"), QStringLiteral("PORVELLI"), QStringLiteral("true"));
    arranque = PrincipalPDV::Main(QStringLiteral("@Server=%1; @DbName=%2; @usuario=SUPERVISOR; @password=supervisor;")
                                      .arg(PrincipalPDV::ServidorDemo(), PrincipalPDV::BaseDemo()));
    ASSERT_TRUE(arranque.ventas);
    QTemporaryDir salida;
    auto copia = std::make_shared<CopiaDeShell>(salida.path());
    sesion->services.processes = copia;
    arranque.ventas->Autollamada();
    EXPECT_EQ(salidas, std::vector<int>{0});

    const QString fin = QDir(salida.path()).filePath(QStringLiteral("fin"));
    // The copy is a process of its own: on a busy machine it may take seconds to be scheduled.
    for (QDeadlineTimer plazo(60000); !QFile::exists(fin) && !plazo.hasExpired();)
        QThread::msleep(25);
    ASSERT_TRUE(QFile::exists(fin));
    const auto lee = [&](const char* nombre) {
        QFile f(QDir(salida.path()).filePath(QLatin1String(nombre)));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    EXPECT_EQ(lee("clave"), QStringLiteral("supervisor"));
    EXPECT_TRUE(lee("argumentos").endsWith(QStringLiteral(" ;@PREVIAINSTANCIA")));
    EXPECT_FALSE(lee("argumentos").contains(QStringLiteral("supervisor")));
    EXPECT_FALSE(lee("entorno").contains(QStringLiteral("supervisor")));
    EXPECT_FALSE(lee("entorno").contains(QStringLiteral("PDV_SESION_CLAVE")));
    // This copy keeps neither the pipe's number nor the password in its environment.
    EXPECT_FALSE(qEnvironmentVariableIsSet("PDV_SESION_TUBERIA"));
    EXPECT_FALSE(qEnvironmentVariableIsSet("PDV_SESION_CLAVE"));
}

TEST_F(Arranque, ASecondInstanceIsRefused)
{
    QLockFile otra(PrincipalPDV::ArchivoInstancia());
    ASSERT_TRUE(otra.tryLock(0));
    dialogos().expectMsgBox(QStringLiteral("Ya se encuentra abierta una instancia de este proceso.\r\nCierrela y vuelva a intentarlo"),
                            mr::OK, QStringLiteral("Aviso al Usuario"));
    arranque = PrincipalPDV::Main(QString());
    EXPECT_FALSE(arranque.ventas);
    EXPECT_EQ(salidas.size(), 1u);

    // Once the first one is gone, a start goes on to the login.
    otra.unlock();
    salidas.clear();
    dialogos().onModal<Frm_Login_2>([](Frm_Login_2& f) {
        f.CmdCancelar2_Click();
        return f.result();
    });
    arranque = PrincipalPDV::Main(QString());
    EXPECT_EQ(dialogos().shown().back().kind, QStringLiteral("modal"));
}

TEST_F(Arranque, AMissingFiscalYearIsCreatedOnceWithItsCalendar)
{
    const int anio = QDate::currentDate().year();
    // The demo's fiscal year is last year's: none is open today.
    creaDemo(QDate(anio - 1, 6, 1));
    dialogos().expectMsgBox(QStringLiteral("El ejercicio se creó con éxito"), mr::OK, QStringLiteral("Aviso al operador"));
    arranque = PrincipalPDV::Main(QStringLiteral("@Server=%1; @DbName=%2; @usuario=DEMO; @password=demo;")
                                      .arg(PrincipalPDV::ServidorDemo(), PrincipalPDV::BaseDemo()));
    ASSERT_TRUE(arranque.ventas);
    dialogos().verify();

    // A second run finds the year open and changes nothing.
    PrincipalPDV::Actualizar_Datos();

    const QString a = QString::number(anio);
    EXPECT_EQ(filas(QStringLiteral("SELECT PERIODO, DESCRIPCION FROM MV_EJERCICIOS WHERE [FECHA DESDE] = '01/01/%1' "
                                   "AND [FECHA HASTA] = '31/12/%1'")
                        .arg(a)),
              QStringList{QStringLiteral("%1|EJERCICIO %2").arg(anio).arg(a)});
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM MV_EJERCICIOS")), QStringList{QStringLiteral("2")});
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM MA_CALENDARIO WHERE YEAR(Fecha) = %1").arg(a)),
              QStringList{QString::number(QDate(anio, 1, 1).daysInYear())});
    QDate domingo(anio, 1, 1);
    while (domingo.dayOfWeek() != Qt::Sunday)
        domingo = domingo.addDays(1);
    EXPECT_EQ(filas(QStringLiteral("SELECT nolaborable FROM MA_CALENDARIO WHERE Fecha = '%1'")
                        .arg(domingo.toString(QStringLiteral("dd/MM/yyyy")))),
              QStringList{QStringLiteral("True")});
    EXPECT_EQ(filas(QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = '[FECHA HASTA]'")),
              QStringList{QStringLiteral("31/12/%1").arg(a)});
}

} // namespace
