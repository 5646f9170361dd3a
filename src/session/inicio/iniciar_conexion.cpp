/*
 * Brings a session up on its databases and starts sibling programs under the same session. The
 * start routine settles the parameter text (the caller's, the command line or the machine's ini
 * section), splits it into session and connection fields, opens the main connection, then the
 * secondary one, and lastly loads the configuration and logs the access. That order matters: the
 * secondary connection borrows the main one's server, and the time-out it reads is then applied to
 * the main connection. The work is cut into small steps run by an error trap, which decides after
 * each failure whether the next step runs.
 */
#include "session/inicio/iniciar_conexion.h"

#include "common/manejo_errores.h"
#include "lookup/definicion_consultas.h"
#include "lookup/lib_clscons3.h"
#include "platform/basic/error_trap.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/ini.h"
#include "platform/corvprint2/maquina.h"
#include "platform/corvprint2/reportes.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "platform/os/paths.h"
#include "platform/ui/dialog_service.h"
#include "session/carga_configuracion.h"
#include "session/configuracion.h"
#include "session/parametros_sesion.h"
#include "session/inicio/registro_acceso.h"
#include "session/session_state.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cmath>
#include <limits>

using platform::ErrorTrap;
using platform::Flow;
using platform::TrapStyle;
using platform::VbError;
namespace ado = platform::db::ado;
namespace files = platform::os::files;
namespace mb = platform::ui::mb;
namespace vb = platform::vb;

namespace ModGlobal {

namespace {

const QString seccionSecundaria = QStringLiteral("BaseSecundaria");
const QString seccionPredeterminada = QStringLiteral("BaseDeDatosPredeterminada");
const QString seccionProgramas = QStringLiteral("ProgramasSuite");
// Serves as database, login and password alike when the section "BaseSecundaria" leaves a key out.
const QString baseSecundariaPorDefecto = QStringLiteral("PL_MORVANQUELPO");

// The read-uncommitted isolation of the main connection.
constexpr int AislamientoLecturaNoConfirmada = 256;
// In seconds, the unit of ADO's command time-out. It holds until the configuration has been read,
// and again when that yields zero.
constexpr std::int16_t TiempoEsperaPorDefecto = 360;

QString leeIni(Session& s, const QString& seccion, const QString& clave, const QString& defecto)
{
    return s.gObjIni().LeerIni(files::Qt582xbIni, seccion, clave, defecto);
}

// Login and password are held already decoded, ready for the connection fields; the database name
// is kept as written in the ini.
struct CredencialesSecundaria {
    QString base;
    QString usuario;
    QString clave;
};

// The built-in default passes through DecodificarClave just like a value from the ini, so that
// call must hand plain text back unchanged.
CredencialesSecundaria credencialesSecundaria(Session& s)
{
    const CorvPrint2::Utiles& u = s.gObjUtil();
    return {leeIni(s, seccionSecundaria, QStringLiteral("DbName"), baseSecundariaPorDefecto),
            u.DecodificarClave(leeIni(s, seccionSecundaria, QStringLiteral("Usuario"), baseSecundariaPorDefecto)),
            u.DecodificarClave(leeIni(s, seccionSecundaria, QStringLiteral("UserPassWord"), baseSecundariaPorDefecto))};
}

// The parameters of the machine's own section of QT582xb.INI.
QString parametrosDeIniMaquina(Session& s)
{
    const CorvPrint2::Utiles& u = s.gObjUtil();
    // The connection keys sit in a section named after the machine key plus "BaseDeDatos"; the
    // bare key is a different section, which holds display settings such as FlatToolbars.
    const QString seccion =
        ArmaClaveMaquina(s.gObjMaquina().NombrePC(), s.gObjMaquina().NombreUsuario()) + QStringLiteral("BaseDeDatos");
    // Login and password fall back in two stages: the machine's own section, then
    // "BaseDeDatosPredeterminada", then the built-in text. Server and database have no such
    // fallback and stay blank.
    const QString usuarioPorDefecto = leeIni(s, seccionPredeterminada, QStringLiteral("Usuario"), QStringLiteral("Corvane"));
    const QString clavePorDefecto = leeIni(s, seccionPredeterminada, QStringLiteral("UserPassWord"), QStringLiteral("pemarul"));
    // Each of the four values loses its "|" characters and is encoded before being joined, so that
    // its content cannot be taken for part of the parameter text.
    const auto valor = [](QString v) { return CodificaValorParametro(v.remove(u'|')); };
    const QString servidor = leeIni(s, seccion, QStringLiteral("Servidor"), QString());
    const QString base = leeIni(s, seccion, QStringLiteral("DbName"), QString());
    const QString usuario = u.DecodificarClave(leeIni(s, seccion, QStringLiteral("Usuario"), usuarioPorDefecto));
    const QString clave = u.DecodificarClave(leeIni(s, seccion, QStringLiteral("UserPassWord"), clavePorDefecto));
    // The result has the form of a caller's parameter text, so IniciaConexion splits it with the
    // same code. The cash box is fixed at 1 and the additional parameter is blank, because neither
    // is looked up in the machine's section.
    return QStringLiteral("@server=") + valor(servidor) + QStringLiteral("; @dbname= ") + valor(base)
           + QStringLiteral("; @usuario= ") + valor(usuario) + QStringLiteral("; @Password= ") + valor(clave)
           + QStringLiteral("; @ParametroAdicional=; @Caja=1;") + MarcadorCierre;
}

} // namespace

// May be called again on an open connection: parsing and opening are then skipped, while the ODBC
// text, the lookup object, the configuration and the access row are still processed.
// cadena_conexion works both ways: a text the caller supplies is used as it is, even for a server
// marked with "#".
void IniciaConexion(Session& Sesion, bool usar_ini_maquina, const QString& parametros, QString& cadena_conexion, std::int32_t cursor)
{
    // These variables carry results from one step to the next, so they are declared outside the
    // lambdas. The first step sets both pointers and has to stay first, since the later ones
    // dereference them.
    Session* s = nullptr;
    DB_Dll* g = nullptr;
    QString carpeta, texto, servidor, base, usuario, clave;
    bool desdeLineaDeComandos = false;
    bool yaAbierta = false;
    bool conBase = false;

    // Error trap: error 5 passes over the failing step; any other error ends the routine silently.
    ErrorTrap(QStringLiteral("IniciaConexion"), TrapStyle::SkipInvalidCall)
        .run({
            [&] {
                s = &Sesion;
                g = &s->gDB();
            },
            // The program ships no help file on this platform; the folder serves the reports.
            [&] { carpeta = s->gObjUtil().AgregarBarra(QCoreApplication::applicationDirPath()); },
            [&] {
                s->configuracion().gColorLetra = 0;
                s->configuracion().gColorFondo = 0xFFFFFF;
            },
            [&] {
                texto = parametros;
                // Only a truly empty text brings in the command line. A text of blanks, such as "
                // ", skips it, yet counts as empty in the next step and can still be replaced by
                // the machine's section.
                if (texto.isEmpty()) {
                    texto = LineaDeComandos();
                    desdeLineaDeComandos = true;
                }
            },
            [&] {
                // The command-line flag is left as it was, so when an empty command line led here,
                // a blank password in the ini can still be filled from the environment below.
                if (usar_ini_maquina && vb::Trim(texto).isEmpty())
                    texto = parametrosDeIniMaquina(*s);
            },
            [&] { s->gClaveMaquina = ArmaClaveMaquina(s->gObjMaquina().NombrePC(), s->gObjMaquina().NombreUsuario()); },
            [&] {
                // Needs gClaveMaquina from the step before. Val turns the text into a number, so a
                // missing key gives 1 and a text without leading digits gives 0.
                s->gEstiloBarras = vb::Val(leeIni(*s, s->gClaveMaquina, QStringLiteral("FlatToolbars"), QStringLiteral("1")));
            },
            [&] { yaAbierta = g->gOpenFlag; },
            [&] {
                // An open connection keeps the parameters it was opened with. The test is repeated
                // in each step because a plain return leaves just that lambda, and an error 5 in
                // one value must not cost the others.
                if (!yaAbierta)
                    s->gParametroAdicional = ValorParametroSesion(texto, QStringLiteral("@ParametroAdicional"));
            },
            [&] {
                if (!yaAbierta)
                    s->gMenu = ValorParametroSesion(texto, QStringLiteral("@Menu"));
            },
            [&] {
                if (!yaAbierta)
                    servidor = ValorParametroSesion(texto, QStringLiteral("@Server"));
            },
            [&] {
                if (!yaAbierta)
                    base = ValorParametroSesion(texto, QStringLiteral("@DbName"));
            },
            [&] {
                if (!yaAbierta)
                    usuario = ValorParametroSesion(texto, QStringLiteral("@Usuario"));
            },
            [&] {
                if (yaAbierta)
                    return;
                clave = ValorParametroSesion(texto, QStringLiteral("@Password"));
                // A program started by another one of the suite receives the password
                // in its environment, never on its command line.
                if (desdeLineaDeComandos) {
                    // A password written in the parameter text wins over the inherited one.
                    if (clave.isEmpty())
                        clave = ClaveHeredada();
                    // Runs whether or not the inherited password was needed, so it does not linger
                    // after a password came in the text.
                    OlvidaClaveHeredada();
                }
            },
            [&] {
                if (!yaAbierta)
                    s->gUsuarioLogeado = ValorParametroSesion(texto, QStringLiteral("@UsuarioLogeado"));
            },
            [&] {
                if (yaAbierta)
                    return;
                // Tells a missing parameter from a blank one: without "@Caja" the cash box is "1",
                // while "@Caja=" with nothing after it stays blank.
                bool hallada = false;
                const QString caja = ValorParametroSesion(texto, QStringLiteral("@Caja"), &hallada);
                s->gCaja = hallada ? caja : QStringLiteral("1");
            },
            [&] {
                if (yaAbierta || !servidor.startsWith(u'#'))
                    return;
                // The mark is cut off before the name is stored, so "#ORA1" goes on as "ORA1". The
                // Oracle data source is the database name, not this server name.
                servidor.remove(0, 1);
                if (cadena_conexion.isEmpty())
                    cadena_conexion = QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=") + base
                                      + QStringLiteral(";User Id=") + usuario + QStringLiteral(";Password=") + clave
                                      + QStringLiteral(";");
            },
            [&] {
                if (yaAbierta)
                    return;
                // Has to come before the open: OpenServerADODB is given no server, database or
                // login as arguments, so these fields are where it can find them.
                g->gUsuario = usuario;
                g->gDBName = base;
                g->gUserPassWord = clave;
                g->gServidor = LimpiaNombreServidor(servidor);
            },
            [&] {
                // The first argument is true when server or login is blank; a blank password or
                // database does not count. The secondary connection passes false here.
                if (!yaAbierta)
                    g->OpenServerADODB(vb::Trim(servidor).isEmpty() || vb::Trim(usuario).isEmpty(), cursor,
                                       cadena_conexion, true, true);
            },
            [&] {
                // Exit matters even after terminarPrograma: should that call return, the steps
                // below must not run on a connection that never opened.
                if (yaAbierta || g->gOpenFlag)
                    return Flow::Next;
                s->terminarPrograma();
                return Flow::Exit;
            },
            [&] {
                // Must run before the command time-out is set below, because this call gives
                // gTimeOut its value.
                if (!yaAbierta)
                    ConectaBaseSecundaria(*s);
            },
            [&] {
                // Taken from the connection object after the open, so the login in use replaces
                // whatever "@UsuarioLogeado" carried.
                if (!yaAbierta)
                    s->gUsuarioLogeado = g->gUsuario;
            },
            [&] {
                if (!yaAbierta)
                    g->gCnn.setCommandTimeout(s->gTimeOut);
            },
            [&] {
                // At this level SQL Server reads do not wait for the write locks of other
                // workstations, and may therefore return rows not yet committed.
                if (!yaAbierta)
                    g->gCnn.setIsolationLevel(AislamientoLecturaNoConfirmada);
            },
            [&] { conBase = !g->gDBName.isEmpty(); },
            [&] {
                // conBase reflects the database name the connection object holds after the open,
                // so this and the following steps also run when the connection was already open.
                if (conBase)
                    s->gCadenaODBC = QStringLiteral("DSN=") + g->gDBName + QStringLiteral("; UID=") + g->gUsuario
                                     + QStringLiteral("; PWD=") + g->gUserPassWord;
            },
            [&] {
                if (conBase)
                    s->gObjReportes().RutaReportes(carpeta);
            },
            [&] {
                if (conBase)
                    g->gCnn.setDefaultDatabase(g->gDBName);
            },
            [&] {
                if (!conBase)
                    return;
                Lib_ClsCons3& consulta = gConsulta(Sesion);
                consulta.gConnString = g->gConnString;
                consulta.gUsarMascarasConsultas = true;
                // The definitions are written by the program, so they live in its data folder.
                consulta.gRutaMascaraConsultas =
                    QDir(platform::os::dataFolder()).filePath(QStringLiteral("consultas.qvx"));
            },
            [&] {
                // The path comes from the step above. The definitions are loaded just while the
                // file is absent; an existing file is left as it is.
                if (conBase && !QFileInfo::exists(gConsulta(Sesion).gRutaMascaraConsultas))
                    CargaDefinicionTablas(Sesion);
            },
            [&] {
                // Set a second time because loading the definitions may have run in between, and
                // the configuration must be read from the session's own database.
                if (conBase)
                    g->gCnn.setDefaultDatabase(g->gDBName);
            },
            [&] {
                if (conBase)
                    CargaConfiguracion(*s, carpeta);
            },
            [&] {
                // A blank name makes the access row carry the executable's name. There is no guard
                // here, so a repeated call on an open connection asks for another row.
                QString formulario;
                RegistraAccesoUsuario(*s, formulario);
            },
        });
}

// Callers learn the outcome from gOpenFlag of gDBSecundaria, not from the return value. The main
// connection's gServidor must be set before the call.
platform::Variant ConectaBaseSecundaria(Session& Sesion)
{
    Session* s = nullptr;
    DB_Dll* sec = nullptr;
    CredencialesSecundaria credenciales;
    bool abierta = false;

    // Error trap: every failing step is passed over and the next one runs.
    ErrorTrap(QStringLiteral("ConectaBaseSecundaria"), TrapStyle::SkipStep)
        .run({
            [&] {
                s = &Sesion;
                sec = &s->gDBSecundaria();
            },
            [&] { s->gTimeOut = TiempoEsperaPorDefecto; },
            [&] {
                // Closes a connection left from an earlier call before its fields are overwritten
                // and it is opened again.
                if (sec->gCnn.State() != ado::adStateClosed)
                    sec->gCnn.Close();
            },
            [&] { credenciales = credencialesSecundaria(*s); },
            [&] {
                sec->gProveedor = DB_Dll::pSQLOLEDB();
                sec->gServidor = s->gDB().gServidor;
                sec->gDBName = credenciales.base;
                sec->gUsuario = credenciales.usuario;
                sec->gUserPassWord = credenciales.clave;
            },
            [&] { sec->OpenServerADODB(false, 3, QString(), true, false); },
            [&] { abierta = sec->gOpenFlag; },
            [&] {
                if (abierta)
                    sec->gCnn.setDefaultDatabase(credenciales.base);
            },
            [&] {
                if (!abierta)
                    return;
                // nearbyint rounds halves to the even number in the default rounding mode, as
                // Visual Basic does: 90.5 becomes 90 and 91.5 becomes 92. A blank or non-numeric
                // setting gives 0.
                const double valor = std::nearbyint(vb::Val(CfgKQ(Sesion, QStringLiteral("TimeOut"))));
                // Checked before the cast, which could not hold the value. The trap swallows the
                // error and the assignment is skipped, so a setting of 40000, above 32767, leaves
                // gTimeOut at 360.
                if (valor < std::numeric_limits<std::int16_t>::min() || valor > std::numeric_limits<std::int16_t>::max())
                    platform::raiseError(platform::vberr::Overflow, QStringLiteral("ConectaBaseSecundaria"));
                s->gTimeOut = static_cast<std::int16_t>(valor);
            },
            [&] {
                // Stores 0 under the key when the setting reads as zero, a blank one included. It
                // has to precede the next step, which replaces the zero in memory.
                if (abierta && s->gTimeOut == 0)
                    GrabaCfgKQ(*s, QStringLiteral("TimeOut"), platform::Variant(0), QString(), false,
                               QStringLiteral("BaseDeDatos"), true);
            },
            [&] {
                // To ADO a time-out of 0 means waiting without limit, so the session uses 360 even
                // though the stored key says 0.
                if (s->gTimeOut == 0)
                    s->gTimeOut = TiempoEsperaPorDefecto;
            },
        });
    return {};
}

// Reduces the name step by step: "SHELL:C:\Suite\Ventas.exe" becomes "C:\Suite\Ventas.exe", then
// "Ventas.exe", then "Ventas", which is the key looked up in the ini.
QString EjecutableDeSuite(const QString& programa)
{
    QString nombre = programa.trimmed();
    if (nombre.startsWith(QLatin1String("SHELL:"), Qt::CaseInsensitive))
        nombre = nombre.mid(6);
    // Both separators are accepted and the last one wins. Without any, both searches give -1 and
    // the cut starts at 0, keeping the whole name.
    nombre = nombre.mid(std::max(nombre.lastIndexOf(u'\\'), nombre.lastIndexOf(u'/')) + 1).trimmed();
    if (nombre.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        nombre.chop(4);
    // Reached by inputs such as "SHELL:" or a path ending in a separator, which leave no key to
    // look up.
    if (nombre.isEmpty())
        return {};
    QString ejecutable = CorvPrint2::Ini().LeerIni(files::Qt582xbIni, seccionProgramas, nombre, QString()).trimmed();
    // The article master is this system's own program unless the workstation maps it elsewhere.
    if (ejecutable.isEmpty() && nombre.compare(QLatin1String("MaestroArticulos"), Qt::CaseInsensitive) == 0)
        ejecutable = QStringLiteral("terminal-pdv-articulos");
    // A mapping that contains "/" is taken as a path and returned untouched; only bare names are
    // tried in the program's folder.
    if (ejecutable.isEmpty() || ejecutable.contains(u'/'))
        return ejecutable;
    const QString enCarpeta = QDir(QCoreApplication::applicationDirPath()).filePath(ejecutable);
    // A name not found beside this program is returned bare, leaving the search to whatever starts
    // it.
    return QFileInfo(enCarpeta).isFile() ? enCarpeta : ejecutable;
}

void MenuExes(Session& Sesion, const QString& programa, const QString& parametro_adicional, std::int32_t& resultado)
{
    Session* s = nullptr;
    DB_Dll* g = nullptr;
    QString texto, ejecutable;

    // Error trap: the general error handler's answer decides (Retry runs the step again,
    // Ignore goes on, anything else leaves).
    ErrorTrap(QStringLiteral("MenuExes"), TrapStyle::Report, reportadorManejaError(Sesion))
        .run({
            [&] {
                s = &Sesion;
                g = &s->gDB();
            },
            [&] {
                // The password is deliberately absent from this text; it is handed over separately
                // when the process starts, and the new program picks it up with ClaveHeredada.
                texto = ArmaParametrosPrograma(g->gServidor, g->gDBName, g->gUsuario, parametro_adicional,
                                               s->gUsuarioLogeado, s->gCaja);
            },
            [&] { ejecutable = EjecutableDeSuite(programa); },
            [&] {
                // Reset inside the step, so that a Retry from the error handler starts from 0
                // again.
                resultado = 0;
                if (ejecutable.isEmpty())
                    return;
                if (!s->services.processes)
                    platform::raiseError(platform::vberr::ObjectNotSet, QStringLiteral("MenuExes"));
                resultado = static_cast<std::int32_t>(
                    IniciaProgramaConClave(*s->services.processes, ejecutable, texto, g->gUserPassWord));
                // 53 is Visual Basic's "File not found". Retry repeats the launch, while Ignore
                // goes on to the next step with resultado still 0.
                if (resultado == 0)
                    throw VbError(53, QStringLiteral("No se encontró el archivo: ") + ejecutable,
                                  QStringLiteral("MenuExes"));
            },
            [&] {
                // Reached with 0 by an unmapped program, which raised no error, or after Ignore
                // was chosen for one that did not start.
                if (resultado == 0 && s->services.dialogs)
                    s->services.dialogs->msgBox(QStringLiteral("Opcion no Implementada!") + QStringLiteral("\r")
                                                    + QStringLiteral("Comuniquese con su proveedor de sistemas"),
                                                mb::Critical + mb::OkOnly, QStringLiteral("Atención"));
            },
        });
}

} // namespace ModGlobal
