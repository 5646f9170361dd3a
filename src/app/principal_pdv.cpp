#include "app/principal_pdv.h"

#include "accounting/cotizaciones.h"
#include "app/cableado.h"
#include "app/comandera_ventas.h"
#include "app/consultas_ventas.h"
#include "cash/forms/frm_fh_operativa.h"
#include "db/clave_usuario.h"
#include "common/fecha_servidor.h"
#include "common/manejo_errores.h"
#include "db/forms/frm_acceso.h"
#include "db/forms/frm_login_2.h"
#include "platform/basic/error.h"
#include "platform/basic/error_trap.h"
#include "platform/corvprint2/ini.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "platform/os/paths.h"
#include "platform/ui/dialog_service.h"
#include "sales/forms/frm_mv_ventas.h"
#include "sales/forms/tiempos_ventana.h"
#include "session/base_demo.h"
#include "session/configuracion.h"
#include "session/inicio/iniciar_conexion.h"
#include "session/parametros_sesion.h"
#include "session/session_state.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QWindow>

#include <exception>

namespace PrincipalPDV {

namespace {

namespace mb = platform::ui::mb;
namespace mr = platform::ui::mr;
using platform::Variant;

// ADO's unspecified error (80004005), for a refusal the connection gave no error for.
constexpr std::int32_t ErrorNoEspecificado = -2147467259;

const QString SeccionBase = QStringLiteral("BaseDeDatos");

Session& sesion() { return Session::actual(); }
DB_Dll& gDB() { return sesion().gDB(); }

// A failing step of the start-up is passed over and the next one runs.
template <class F>
void paso(F&& f)
{
    try {
        f();
    } catch (const platform::VbError&) {
    } catch (const std::exception&) {
    }
}

bool esSi(const QString& valor) { return valor.trimmed().compare(QStringLiteral("SI"), Qt::CaseInsensitive) == 0; }

bool contiene(const QString& texto, const QString& clave) { return texto.contains(clave, Qt::CaseInsensitive); }

const QString PrefijoEmbebido = QStringLiteral("sqlite:");
const QString CarpetaDemo = QStringLiteral("demo");

bool esEmbebido(const QString& servidor) { return servidor.startsWith(PrefijoEmbebido, Qt::CaseInsensitive); }
QString carpetaEmbebida(const QString& servidor) { return servidor.mid(PrefijoEmbebido.size()).trimmed(); }

// QT582xb.INI holds the demo's server as the absolute path of its folder, the
// form every build reads. Such a path into another data folder (the one this
// folder was copied from, or where it lay before it was moved or restored from
// a backup) names that folder's demo file, not this one's: the owner works on
// the copy's own file. A folder named so that is no data folder is a server
// someone chose, and stays.
bool esDemoDeOtraCarpetaDeDatos(const QString& carpeta, const QString& base)
{
    const QFileInfo demo(QDir::cleanPath(carpeta));
    if (demo.fileName().compare(CarpetaDemo, Qt::CaseInsensitive) != 0
        || base.trimmed().compare(BaseDemo(), Qt::CaseInsensitive) != 0)
        return false;
    const QString otra = demo.absolutePath();
    if (otra == QDir::cleanPath(platform::os::dataFolder()))
        return false;
    return !QFileInfo::exists(otra) || QFileInfo::exists(platform::os::findInFolder(otra, platform::os::files::Qt582xbIni));
}

// The restart's command line carries "@Password" empty; the password came
// through the pipe the previous copy left open for this one, and is put back
// into the text handed to the connection set-up only.
QString conClaveHeredada(QString texto)
{
    const QString clave = ModGlobal::ClaveHeredada();
    ModGlobal::OlvidaClaveHeredada();
    if (clave.isEmpty() || !ModGlobal::ValorParametroSesion(texto, QStringLiteral("@Password")).isEmpty())
        return texto;
    const int i = texto.indexOf(QStringLiteral("@Password"), 0, Qt::CaseInsensitive);
    if (i < 0)
        return texto;
    const int inicio = i + QStringLiteral("@Password").size();
    int fin = texto.indexOf(u';', inicio);
    if (fin < 0)
        fin = texto.size();
    return texto.replace(inicio, fin - inicio, QStringLiteral("=") + ModGlobal::CodificaValorParametro(clave));
}

void armaParametrosConexion()
{
    DB_Dll& d = gDB();
    sesion().gParametrosConexion = ModGlobal::ArmaParametrosConexion(d.gServidor, d.gDBName, d.gUsuario, d.gUserPassWord);
}

void grabaIni()
{
    DB_Dll& d = gDB();
    auto& ini = sesion().gObjIni();
    auto& util = sesion().gObjUtil();
    const QString archivo = platform::os::files::Qt582xbIni;
    ini.GrabarIni(archivo, SeccionBase, QStringLiteral("Driver"), d.gProveedor);
    ini.GrabarIni(archivo, SeccionBase, QStringLiteral("Servidor"), ServidorParaIni(d.gServidor));
    ini.GrabarIni(archivo, SeccionBase, QStringLiteral("DbName"), d.gDBName);
    ini.GrabarIni(archivo, SeccionBase, QStringLiteral("Usuario"), util.SellarClave(d.gUsuario));
    ini.GrabarIni(archivo, SeccionBase, QStringLiteral("UserPassWord"), util.SellarClave(d.gUserPassWord));
}

void leeCajaDelUsuario()
{
    DB_Dll& d = gDB();
    platform::db::Recordset rs;
    QString sql = QStringLiteral("SELECT * FROM TA_USUARIOS WHERE NOMBRE = ") + DB_Dll::SQLValue(d.gUsuario);
    d.AbrirRecordset(sql, rs);
    if (!rs.Eof())
        sesion().gCaja = sesion().gObjUtil().SinNuloTexto(rs[QStringLiteral("idcaja")].Value());
    d.CierraRecordset(rs);
}

// The sales window comes up loaded: its settings, lists, the user's rights and
// the terminal's set-up are in place before the cashier sees it. A load that
// stopped at a failed step has told why and ended the program: no window then.
std::unique_ptr<FrmMvVentas> muestraVentas()
{
    auto ventas = std::make_unique<FrmMvVentas>();
    ventas_tiempos::RegistraTiemposVentana(*ventas);
    InstalaConsultasComprobantes(*ventas);
    InstalaComandera(*ventas);
    if (!ventas->CargaFormulario())
        return nullptr;
    // The cashier's whole screen, as the program's restart opens it too.
    ventas->showMaximized();
    ventas->activateWindow();
    // On the screen and painted before the notice of the start's work goes: the
    // window system puts a new window up in a moment of its own (two seconds at
    // most, so that a screen that never says so costs no more than that).
    if (QWindow* w = ventas->windowHandle()) {
        const QDeadlineTimer limite(2000);
        while (!w->isExposed() && !limite.hasExpired())
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    }
    ventas->repaint();
    return ventas;
}

// From the sign-in until the sales window is on the screen, the notice of the
// database's work (building the demo, an update) stays up: the connection, the
// checks and the window's load come after it, and the screen is never empty
// meanwhile. Released when the start ends, with or without the window.
class AvisoHastaLaVentana {
public:
    AvisoHastaLaVentana() : dialogos_(sesion().services.dialogs)
    {
        if (dialogos_)
            dialogos_->holdProgressNotice(true);
    }
    ~AvisoHastaLaVentana() { suelta(); }
    AvisoHastaLaVentana(const AvisoHastaLaVentana&) = delete;
    AvisoHastaLaVentana& operator=(const AvisoHastaLaVentana&) = delete;

    void suelta()
    {
        if (dialogos_)
            dialogos_->holdProgressNotice(false);
        dialogos_.reset();
    }

private:
    std::shared_ptr<platform::ui::DialogService> dialogos_;
};

// Server and database from QT582xb.INI; a workstation without them starts on
// the embedded demo database.
void servidorDesdeIni(QString& servidor, QString& base)
{
    const auto& ini = sesion().gObjIni();
    const auto& util = sesion().gObjUtil();
    const QString archivo = platform::os::files::Qt582xbIni;
    const QString bar = QStringLiteral("|");
    servidor = util.QuitarCaracteres(ini.LeerIni(archivo, SeccionBase, QStringLiteral("Servidor")), bar);
    base = util.QuitarCaracteres(ini.LeerIni(archivo, SeccionBase, QStringLiteral("DbName")), bar);
    servidor = ServidorDeIni(servidor, base);
    if (servidor.isEmpty() && base.isEmpty()) {
        servidor = ServidorDemo();
        base = BaseDemo();
    } else if (base.isEmpty()) {
        base = QStringLiteral("Rozuvez");
    }
}

// The demo shop runs no scheduled tasks: its program map starts the system's
// command that does nothing for the task program the sales window starts at
// every load, instead of telling the cashier the option is not implemented. A
// mapping the workstation already has is kept.
void mapaProgramasDemo(const QString& servidor)
{
    if (servidor != ServidorDemo())
        return;
    auto& ini = sesion().gObjIni();
    const QString archivo = platform::os::files::Qt582xbIni;
    const QString seccion = QStringLiteral("ProgramasSuite");
    if (ini.LeerIni(archivo, seccion, QStringLiteral("PORVELLI")).trimmed().isEmpty())
        ini.GrabarIni(archivo, seccion, QStringLiteral("PORVELLI"), QStringLiteral("true"));
}

// False when the demo shop was needed and could not be made: the cashier has
// been told why, and no connection to it is tried.
bool aseguraBaseDemo(const QString& servidor, const QString& base)
{
    if (servidor != ServidorDemo() || base.trimmed().isEmpty())
        return true;
    mapaProgramasDemo(servidor);
    const QString carpeta = servidor.mid(QStringLiteral("sqlite:").size());
    if (QFileInfo::exists(QDir(carpeta).filePath(base.trimmed() + QStringLiteral(".sqlite"))))
        return true;
    QString error;
    bool creada = false;
    const QString esquema = CarpetaEsquema();
    if (esquema.isEmpty()) {
        error = FaltaCarpetaEsquema();
    } else {
        // Building the demo shop takes seconds on a workstation's first start:
        // the notice shows as the work starts, not a black screen until it ends.
        auto* dialogos = sesion().services.dialogs.get();
        if (dialogos)
            dialogos->progressNotice(QStringLiteral("Preparando la base de datos..."), 0, 1);
        const auto avance = [&](int hechos, int total) {
            if (dialogos)
                dialogos->progressNotice(QStringLiteral("Preparando la base de datos..."), hechos, total);
        };
        const bool habia = QDir(carpeta).exists();
        creada = QDir().mkpath(carpeta)
                 && CreaBaseDemo(carpeta, base.trimmed(), sesion().ahora().date(), esquema, &error, avance);
        if (!creada && !habia)
            QDir().rmdir(carpeta);   // only when nothing was left in it
        if (dialogos)
            dialogos->progressNotice(QString(), -1, 1);
        if (!creada && error.isEmpty())
            error = QStringLiteral("No se pudo crear la carpeta %1.").arg(QDir::toNativeSeparators(carpeta));
    }
    if (!creada)
        sesion().services.dialogs->msgBox(QStringLiteral("No se pudo crear la base de demostración: ") + error,
                                           mb::Critical);
    return creada;
}

void ejecuta(platform::db::Connection& cn, const QString& sql)
{
    cn.errors().Clear();
    const auto r = cn.Execute(sql);
    if (r.ok)
        return;
    platform::db::raiseFirstError(cn.errors(), QStringLiteral("Actualizar_Datos"),
                                  platform::VbError(ErrorNoEspecificado, sql, QStringLiteral("Actualizar_Datos")));
}

bool esClaveDuplicada(const platform::db::Connection& cn)
{
    for (const auto n : cn.errors().nativeNumbers())
        if (n == 2627 || n == 2601)
            return true;
    return false;
}

void deshace(platform::db::Connection& cn)
{
    if (cn.transactionCount() > 0)
        cn.Execute(QStringLiteral("ROLLBACK TRANSACTION"));
}

QString textoFecha(const QDate& f) { return f.toString(QStringLiteral("dd/MM/yyyy")); }

// The year's row, calendar and rates in one transaction. False when another
// workstation created the same year first: nothing is left of this attempt.
bool creaEjercicio(std::int16_t periodo, const QDate& desde, const QDate& hasta, int anioActual)
{
    DB_Dll& d = gDB();
    auto& cn = d.gCnn;
    ejecuta(cn, QStringLiteral("BEGIN TRANSACTION"));
    try {
        cn.errors().Clear();
        const auto r = cn.Execute(
            QStringLiteral("INSERT INTO MV_EJERCICIOS (PERIODO,DESCRIPCION,[FECHA DESDE],[FECHA HASTA]) VALUES (")
            + QString::number(periodo) + QStringLiteral(",") + DB_Dll::SQLValue(QStringLiteral("EJERCICIO %1").arg(anioActual))
            + QStringLiteral(",") + DB_Dll::SQLValue(desde) + QStringLiteral(",") + DB_Dll::SQLValue(hasta)
            + QStringLiteral(")"));
        if (!r.ok && esClaveDuplicada(cn)) {
            deshace(cn);
            return false;
        }
        if (!r.ok)
            platform::db::raiseFirstError(cn.errors(), QStringLiteral("Actualizar_Datos"),
                                          platform::VbError(ErrorNoEspecificado, QString(), QStringLiteral("Actualizar_Datos")));

        ejecuta(cn, QStringLiteral("kq_CreaCalendario '") + desde.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("','")
                        + hasta.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("'"));
        // The two day names cover a server answering in Spanish or in English.
        for (const int anio : {desde.year(), hasta.year()})
            ejecuta(cn, QStringLiteral("update MA_CALENDARIO set nolaborable = 1  WHERE DATENAME(dw, Fecha) in "
                                       "('Domingo','Sunday') AND YEAR(FECHA) = ")
                            + QString::number(anio));
        if (esSi(ModGlobal::Cfg(Session::actual(), QStringLiteral("UsaMultilesMonedas")))) {
            std::int32_t p = periodo;
            ast::CrearDiasCotizacion(Session::actual(), p);
        }
        ejecuta(cn, QStringLiteral("COMMIT TRANSACTION"));
    } catch (...) {
        deshace(cn);
        throw;
    }
    return true;
}

} // namespace

bool CredencialesDeLinea(const QString& linea, QString& usuario, QString& clave)
{
    if (!contiene(linea, QStringLiteral("@Usuario")) || !contiene(linea, QStringLiteral("@Password")))
        return false;
    usuario = ModGlobal::ValorParametroSesion(linea, QStringLiteral("@Usuario"));
    clave = ModGlobal::ValorParametroSesion(linea, QStringLiteral("@Password"));
    // A launcher passes the password in the environment, never on its command line.
    if (clave.isEmpty())
        clave = ModGlobal::ClaveHeredada();
    ModGlobal::OlvidaClaveHeredada();
    return true;
}

QString ArchivoInstancia() { return QDir(platform::os::dataFolder()).filePath(QStringLiteral("terminal-pdv.lock")); }

QString ServidorDemo() { return QStringLiteral("sqlite:") + QDir(platform::os::dataFolder()).filePath(CarpetaDemo); }

QString ServidorParaIni(const QString& servidor)
{
    // Builds before the relative form took "sqlite:demo" against their working
    // folder and failed on a file this build had moved on, instead of refusing
    // it as newer. An embedded folder is written absolute: the folder the
    // connection opened, a relative one taken as the connection took it.
    if (!esEmbebido(servidor))
        return servidor;
    const QString carpeta = carpetaEmbebida(servidor);
    if (carpeta.isEmpty() || QDir::isAbsolutePath(carpeta))
        return servidor;
    return PrefijoEmbebido + QDir::cleanPath(QDir(carpeta).absolutePath());
}

QString ServidorDeIni(const QString& servidor, const QString& base)
{
    if (!esEmbebido(servidor))
        return servidor;
    const QString carpeta = carpetaEmbebida(servidor);
    if (carpeta.isEmpty())
        return servidor;
    const QDir datos(platform::os::dataFolder());
    if (QDir::isRelativePath(carpeta))
        return PrefijoEmbebido + QDir::cleanPath(datos.filePath(carpeta));
    return esDemoDeOtraCarpetaDeDatos(carpeta, base) ? ServidorDemo() : servidor;
}

QString BaseDemo() { return QStringLiteral("DEMO"); }

bool ServidorDesdeIni(QString& servidor, QString& base)
{
    servidorDesdeIni(servidor, base);
    return aseguraBaseDemo(servidor, base);
}

bool ValidaUsuario()
{
    Session& s = sesion();
    DB_Dll& d = gDB();
    platform::db::Recordset rs;
    QString sql = QStringLiteral("SELECT * FROM TA_USUARIOS WHERE NOMBRE = ") + DB_Dll::SQLValue(d.gUsuario);
    d.AbrirRecordset(sql, rs);
    if (rs.Eof()) {
        d.CierraRecordset(rs);
        s.services.dialogs->msgBox(QStringLiteral("El usuario registrado en la base de datos es incorrecto"), mb::OkOnly);
        s.terminarPrograma();
        return false;
    }
    auto& util = s.gObjUtil();
    const QString almacenada = util.SinNuloTexto(rs[QStringLiteral("Password")].Value());
    const QString nombre = util.SinNuloTexto(rs[QStringLiteral("NOMBRE")].Value());
    if (!db::VerificaClaveDeUsuario(d, nombre, d.gUserPassWord, almacenada)) {
        d.CierraRecordset(rs);
        s.services.dialogs->msgBox(QStringLiteral("El password registrado en la base de datos es incorrecto"), mb::OkOnly);
        s.terminarPrograma();
        return false;
    }
    s.gUsuarioLogeado = d.gUsuario;
    s.gCaja = util.SinNuloTexto(rs[QStringLiteral("idcaja")].Value());
    s.gUnidadNegocio = util.SinNuloTexto(rs[QStringLiteral("UNegocio")].Value());
    d.CierraRecordset(rs);
    return true;
}

void Actualizar_Datos()
{
    // Error trap ("Actualizar_Datos"): the general error box; Retry runs the whole
    // check again, any other answer leaves without a new year.
    const auto revisaEjercicio = [] {
        DB_Dll& d = gDB();
        const QDateTime ahora = ModGlobal::FechaServidor(sesion());
        platform::db::Recordset rs;
        QString sql = QStringLiteral("Select * from mv_ejercicios where [Fecha hasta] > ") + DB_Dll::SQLValue(ahora);
        d.AbrirRecordset(sql, rs);
        const bool abierto = !rs.Eof();
        d.CierraRecordset(rs);
        if (abierto)
            return;

        const Variant mayorHasta = d.BuscaMaximo(QStringLiteral("MV_EJERCICIOS"), QStringLiteral("[FECHA HASTA]"), 7);
        QDate desde;
        QDate hasta;
        if (mayorHasta.toText().isEmpty()) {
            // No year at all: the calendar year of the server's date.
            desde = ahora.date();
            hasta = QDate(desde.year(), 12, 31);
        } else {
            const QDate ultimo = mayorHasta.toDateTime().date();
            desde = ultimo.addDays(1);
            hasta = ultimo.addYears(1);
        }
        const auto periodo = static_cast<std::int16_t>(
            d.BuscaMaximo(QStringLiteral("MV_EJERCICIOS"), QStringLiteral("PERIODO"), 3).toLong() + 1);

        if (!creaEjercicio(periodo, desde, hasta, ahora.date().year()))
            return;
        ModGlobal::GrabaCfg(Session::actual(), QStringLiteral("[FECHA HASTA]"), textoFecha(hasta));
        sesion().services.dialogs->msgBox(QStringLiteral("El ejercicio se creó con éxito"), mb::Information,
                                           QStringLiteral("Aviso al operador"));
    };
    platform::ErrorTrap(QStringLiteral("Actualizar_Datos"), platform::TrapStyle::RetryOrLeave,
                        [](const platform::VbError& e, const QString& rutina) {
                            return ModGlobal::ManejaError(sesion(), e, std::nullopt, rutina);
                        })
        .run({revisaEjercicio});
}

Arranque Main(const std::optional<QString>& lineaComandos)
{
    Arranque arranque;
    Session& s = sesion();
    ConectaSesion(s);
    const QString linea = lineaComandos ? *lineaComandos : ModGlobal::LineaDeComandos();
    QString cadena;

    if (contiene(linea, QStringLiteral("@PREVIAINSTANCIA"))) {
        // The old process is ending; its mark is taken over once it is gone.
        arranque.instancia = std::make_unique<QLockFile>(ArchivoInstancia());
        arranque.instancia->setStaleLockTime(0);
        arranque.instancia->tryLock(3000);
        AvisoHastaLaVentana aviso;
        ModGlobal::IniciaConexion(Session::actual(), false, conClaveHeredada(linea), cadena, 3);
        if (!gDB().gOpenFlag)
            return arranque;
        paso([] { armaParametrosConexion(); });
        s.gUsuarioLogeado = gDB().gUsuario;
        paso([] { Actualizar_Datos(); });
        paso([] { ModGlobal::CreaCalendarioAnual(sesion()); });
        bool valido = true;
        paso([&] { valido = ValidaUsuario(); });
        if (!valido)
            return arranque;
        arranque.ventas = muestraVentas();
        aviso.suelta();
        return arranque;
    }

    arranque.instancia = std::make_unique<QLockFile>(ArchivoInstancia());
    arranque.instancia->setStaleLockTime(0);
    if (!arranque.instancia->tryLock(0)) {
        arranque.instancia.reset();
        s.services.dialogs->msgBox(QStringLiteral("Ya se encuentra abierta una instancia de este proceso.") + QStringLiteral("\r\n")
                                       + QStringLiteral("Cierrela y vuelva a intentarlo"),
                                   mb::Information | mb::OkOnly, QStringLiteral("Aviso al Usuario"));
        s.terminarPrograma();
        return arranque;
    }

    const bool conLinea = !linea.trimmed().isEmpty();
    QString usuario;
    QString clave;
    const bool automatico = conLinea && CredencialesDeLinea(linea, usuario, clave);
    if (!automatico) {
        ResultadoLogin login;
        paso([&] { login = PideLogin(); });
        if (login.resultado.rechazado()) {
            s.terminarPrograma();
            return arranque;
        }
        usuario = login.Usuario;
        clave = login.Password;
    }
    AvisoHastaLaVentana aviso;

    QString servidor;
    QString base;
    if (conLinea) {
        servidor = ModGlobal::ValorParametroSesion(linea, QStringLiteral("@Server"));
        base = ModGlobal::ValorParametroSesion(linea, QStringLiteral("@DbName"));
    } else {
        paso([&] { servidorDesdeIni(servidor, base); });
    }
    bool hayBase = true;
    paso([&] { hayBase = aseguraBaseDemo(servidor, base); });
    if (!hayBase) {
        // Without its database there is nothing to connect to: a retry could
        // not mend it, and the message has said what is missing.
        s.terminarPrograma();
        return arranque;
    }

    // The start mode another program names on the command line ("ModificacionRemitos",
    // "NCBONOS", an order to change…) reaches the session with the connection.
    const QString parametroAdicional =
        conLinea ? ModGlobal::ValorParametroSesion(linea, QStringLiteral("@ParametroAdicional")) : QString();
    ModGlobal::IniciaConexion(Session::actual(), false, ModGlobal::ArmaParametrosConexion(servidor, base, usuario, clave, parametroAdicional),
                              cadena, 3);
    if (!gDB().gOpenFlag)
        return arranque;

    bool valido = true;
    paso([&] { valido = ValidaUsuario(); });
    if (!valido)
        return arranque;
    paso([] { armaParametrosConexion(); });
    paso([] { grabaIni(); });
    paso([] { leeCajaDelUsuario(); });
    paso([] { Actualizar_Datos(); });
    paso([] { ModGlobal::CreaCalendarioAnual(sesion()); });

    if (esSi(ModGlobal::Cfg(Session::actual(), QStringLiteral("FechaOperativaDiaria")))) {
        paso([&] { s.gFechaOperativa = ModGlobal::FechaServidor(sesion()).toString(QStringLiteral("dd/MM/yyyy")); });
    } else {
        paso([] { FrmFhOperativa::Mostrar(); });
        if (s.gFechaOperativa.isEmpty())
            return arranque;
    }
    s.gUsuarioLogeado = gDB().gUsuario;

    arranque.ventas = muestraVentas();
    aviso.suelta();

    paso([&] {
        if (esSi(ModGlobal::Cfg(Session::actual(), QStringLiteral("PreciosFinales"))))
            return;
        const int r = s.services.dialogs->msgBox(
            QStringLiteral("Se recomienda configurar el uso de Precios Finales para este modulo,") + QStringLiteral("\r\n")
                + QStringLiteral(" esto significa que los precios con los que trabaja, son con iva incluido e impuestos internos"),
            mb::YesNo | mb::Question, QStringLiteral("Atencion"));
        if (r == mr::Yes)
            ModGlobal::GrabaCfg(Session::actual(), QStringLiteral("PreciosFinales"), QStringLiteral("SI"));
    });
    return arranque;
}

} // namespace PrincipalPDV
