/*
 * Opens the session's remote connection, gDBRemota, and fills the status bar with the data of the
 * main connection. The link comes either from the caller's arguments or from two sets of keys in
 * the secondary configuration table, completed from the installation's INI file and tried in
 * order. Both public functions are written as lists of steps run by an error trap, so a step can
 * be retried or passed over on its own, and values needed by later steps live in locals captured
 * by reference. A link that connects from the settings is remembered in the session's remote
 * globals.
 */
#include "session/inicio/conexion_remota.h"

#include "common/manejo_errores.h"
#include "platform/basic/error_trap.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/ini.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/db_error.h"
#include "platform/os/paths.h"
#include "platform/os/program_version.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/status_panels.h"
#include "platform/ui/ui_pump.h"
#include "session/configuracion.h"
#include "session/parametros_sesion.h"
#include "session/session_state.h"

#include <array>
#include <functional>
#include <vector>

using platform::ErrorTrap;
using platform::Flow;
using platform::Step;
using platform::TrapStyle;
using platform::VbError;
namespace mb = platform::ui::mb;
namespace mr = platform::ui::mr;
namespace vb = platform::vb;

namespace ModGlobal {

namespace {

// Command time-out given to the remote connection once it is open; it plays no part in the opening
// itself.
constexpr int TiempoEsperaRemoto = 360;

// The four keys of a link set and the installation setting each falls back on.
struct ConjuntoEnlace {
    // Indexed by Dato: server, database, user, password, in that order.
    std::array<QString, 4> claves;
    // Also tells the sets apart when the server's last-resort name is chosen in valorPorDefecto.
    QString ajusteServidor;
};

// The order here is the order of the attempts: the second set is used only when the first does not
// connect.
const std::array<ConjuntoEnlace, 2>& conjuntos()
{
    static const std::array<ConjuntoEnlace, 2> c{{
        {{QStringLiteral("grServer"), QStringLiteral("grdbname"), QStringLiteral("gruser"), QStringLiteral("grpass")},
         QStringLiteral("ServidorPrincipal")},
        {{QStringLiteral("grServer1"), QStringLiteral("grdbname1"), QStringLiteral("gruser1"), QStringLiteral("grpass1")},
         QStringLiteral("ServidorAlternativo")},
    }};
    return c;
}

// These values index the keys, the arguments and the link alike, and the loops below run from
// Servidor to Clave, so they must stay consecutive with Clave last.
enum Dato { Servidor = 0, Base = 1, Usuario = 2, Clave = 3 };

// The installation's value for a blank key of the set.
QString valorPorDefecto(Session& s, const ConjuntoEnlace& conjunto, int dato)
{
    const auto lee = [&](const QString& clave, const QString& defecto) {
        return s.gObjIni().LeerIni(platform::os::files::Qt582xbIni, SeccionServidorCentral, clave, defecto);
    };
    const QString porDefecto = QStringLiteral("MORVANQUELPO");
    switch (dato) {
    case Servidor:
        // Only the server differs between the sets. If the INI file has no ServidorAlternativo,
        // the second set gets SERVIDORCENTRAL2; database, user and password come from the same INI
        // keys for both.
        return lee(conjunto.ajusteServidor, conjunto.ajusteServidor == QLatin1String("ServidorPrincipal")
                                                ? QStringLiteral("SERVIDORCENTRAL")
                                                : QStringLiteral("SERVIDORCENTRAL2"));
    case Base:
        return lee(QStringLiteral("DbName"), porDefecto);
    case Usuario:
        // User and password pass through DecodificarClave, whether the text was found in the INI
        // file or is the default.
        return s.gObjUtil().DecodificarClave(lee(QStringLiteral("Usuario"), porDefecto));
    default:
        return s.gObjUtil().DecodificarClave(lee(QStringLiteral("UserPassWord"), porDefecto));
    }
}

// The program's version as "V.major.minor.revision", each a plain number.
QString textoVersion()
{
    const auto v = platform::os::ProgramVersion::current();
    return QStringLiteral("V.%1.%2.%3").arg(v.major).arg(v.minor).arg(v.revision);
}

} // namespace

// With a server in the arguments there is a single attempt with them, and the session's remote
// globals are left alone; without one the configured sets are tried. The result becomes true only
// in the last step of a connection, so leaving early at any point returns false.
bool ConectaBaseRemota(Session& Sesion, const QString& servidor, const QString& base, const QString& usuario, const QString& clave,
                       const QString& /*terminal*/, const QString& /*extra*/)
{
    // Copies: the callers pass the very globals a connection from the settings fills.
    const std::array<QString, 4> argumentos{servidor, base, usuario, clave};
    // Both pointers are filled inside the first trapped run, so an error while reaching them is
    // handled too. The step lambdas hold r by reference because it is still null here.
    Session* s = nullptr;
    DB_Dll* r = nullptr;
    bool resultado = false;

    // Error trap: an operation on a closed object (a connection that already dropped) is passed
    // over; anything else goes to the general error box, whose Retry runs the step again and
    // whose Cancel ends the connection attempt.
    const ErrorTrap trampa(QStringLiteral("Conexion Base Remota"), TrapStyle::Report,
                           [&Sesion](const VbError& e, const QString& rutina) {
                               if (e.Number() == platform::db::hr::ObjectClosed)
                                   return mr::Ignore;
                               return ManejaError(Sesion, e, mb::RetryCancel, rutina) == mr::Retry ? mr::Retry : mr::Abort;
                           });

    // Sets the link on gDBRemota, lets queued events run and opens it without any box;
    // on success the connection gets its database and time-out, then `alConectar` runs.
    const auto pasosConexion = [&r](const std::array<QString, 4>* enlace, std::function<void()> alConectar) {
        // The link is passed by pointer and read only when each step runs, since with the
        // configured sets earlier steps of the same run fill it; it must outlive the run. A
        // connection that does not open leaves through Flow::Exit, which skips alConectar without
        // an error.
        return std::vector<Step>{
            [&r] { r->gProveedor = DB_Dll::pSQLOLEDB(); },
            [&r, enlace] { r->gServidor = LimpiaNombreServidor(vb::Trim((*enlace)[Servidor])); },
            [&r, enlace] { r->gDBName = vb::Trim((*enlace)[Base]); },
            [&r, enlace] { r->gUsuario = vb::Trim((*enlace)[Usuario]); },
            [&r, enlace] { r->gUserPassWord = vb::Trim((*enlace)[Clave]); },
            [] { platform::ui::UiPump::processPending(); },
            [&r] { r->OpenServerADODB(false, 3, QString(), true, false); },
            [&r] { return r->gOpenFlag ? Flow::Next : Flow::Exit; },
            [&r] { r->gCnn.setDefaultDatabase(r->gDBName); },
            [&r] { r->gCnn.setCommandTimeout(TiempoEsperaRemoto); },
            [alConectar = std::move(alConectar)] { alConectar(); },
        };
    };

    const platform::TrapResult inicio = trampa.run({
        [&] {
            s = &Sesion;
            r = &s->gDBRemota();
        },
        [&] {
            // A connection left from before is closed first, as the steps that follow put a new
            // link on the same object.
            if (r->gOpenFlag)
                r->gCnn.Close();
        },
    });
    if (inicio.leftOnError)
        return false;

    if (!argumentos[Servidor].isEmpty()) {
        trampa.run(pasosConexion(&argumentos, [&] { resultado = true; }));
        return resultado;
    }

    for (const ConjuntoEnlace& conjunto : conjuntos()) {
        std::array<QString, 4> enlace;
        std::vector<Step> pasos;
        // All four keys are read before any is completed. A missing key reads as " ", hence the
        // trimmed test in the next loop.
        for (int d = Servidor; d <= Clave; ++d)
            pasos.emplace_back([&, d] { enlace[d] = CfgKQ(Sesion, conjunto.claves[d]); });
        for (int d = Servidor; d <= Clave; ++d) {
            pasos.emplace_back([&, d] {
                if (!vb::Trim(enlace[d]).isEmpty())
                    return;
                // A blank grServer1, for example, takes ServidorAlternativo from the INI file and
                // is written back under grServer1, so a later attempt finds it in the table. The
                // outcome of the write is not looked at: the connection goes on with the value in
                // memory. The password is fetched from the INI file each time its key is blank.
                enlace[d] = valorPorDefecto(*s, conjunto, d);
                // The password stays out of the configuration table.
                if (d != Clave)
                    GrabaCfgKQ(*s, conjunto.claves[d], platform::Variant(enlace[d]));
            });
        }
        // Runs after the connection is open, so a failed set never replaces the remembered link.
        // The values are kept as read or completed, before the trimming and LimpiaNombreServidor
        // applied to the connection's own fields.
        const auto recuerda = [&] {
            s->gServidorRemoto = enlace[Servidor];
            s->gBaseRemota = enlace[Base];
            s->gUsuarioRemoto = enlace[Usuario];
            s->gPasswordRemota = enlace[Clave];
            resultado = true;
        };
        // Reading, completing and connecting form one run, so giving up in any of them skips the
        // rest.
        for (Step& p : pasosConexion(&enlace, recuerda))
            pasos.push_back(std::move(p));
        // An attempt ended by an error stops here without trying the second set; a server that
        // merely did not open lets the loop go on.
        if (trampa.run(std::move(pasos)).leftOnError || resultado)
            break;
    }
    return resultado;
}

// The message is set on every call, but the rest runs only while the SERVER panel is empty. Later
// calls therefore change just the message and make no queries. The tool tips are copied last, once
// the panels have their final texts.
void MuestraDatosConexion(Session& Sesion, platform::ui::StatusPanels& barra, const QString& mensaje)
{
    QString descripcion;
    const auto ses = [&Sesion]() -> Session& { return Sesion; };
    const auto leeCaja = [&](const QString& tabla) {
        return ses().gDB()
            .DatosTabla(tabla, ses().gCaja, QStringLiteral("Descripcion"), QStringLiteral("IdCajas"), 8, QString(),
                        true, true)
            .toText();
    };
    const auto copiaTextoAAyuda = [&](const QString& clave) { barra.setToolTipText(clave, barra.Text(clave)); };

    // Error trap: a failing step, a missing panel included, is passed over.
    ErrorTrap(QStringLiteral("MuestraDatosConexion"), TrapStyle::SkipStep)
        .run({
            [&] { barra.setText(QStringLiteral("MENSAJE"), mensaje); },
            [&] { return barra.Text(QStringLiteral("SERVER")).isEmpty() ? Flow::Next : Flow::Exit; },
            [&] { barra.setText(QStringLiteral("SERVER"), QStringLiteral("Srv: ") + ses().gDB().gServidor); },
            [&] { barra.setText(QStringLiteral("USUARIO"), QStringLiteral("Uid: ") + ses().gDB().gUsuario); },
            [&] { barra.setText(QStringLiteral("BASEDEDATOS"), QStringLiteral("Db: ") + ses().gDB().gDBName); },
            [&] { copiaTextoAAyuda(QStringLiteral("BASEDEDATOS")); },
            [&] {
                // The till number is stored in the session itself, so it stays "1" after the bar
                // is filled.
                if (ses().gCaja.isEmpty())
                    ses().gCaja = QStringLiteral("1");
            },
            [&] { descripcion = leeCaja(QStringLiteral("@Admin_V_TA_Cajas")); },
            [&] {
                // A till without a description gets a row of its own: till 1 is inserted with the
                // description "CAJA 1". If the insert fails, the trap passes over it and the
                // remaining panels are still filled.
                if (!vb::Trim(descripcion).isEmpty())
                    return;
                Session& s = ses();
                QString sql = QStringLiteral("INSERT INTO @Admin_V_TA_Cajas (IDCAJAS,DESCRIPCION) VALUES('")
                              + DB_Dll::SQLTexto(s.gObjUtil().FormatoCodigo(vb::Trim(s.gCaja), 4))
                              + QStringLiteral("','CAJA ") + DB_Dll::SQLTexto(s.gCaja) + QStringLiteral("')");
                s.gDB().EjecutaConsultaSQL(sql);
            },
            [&] {
                // The description is read again because the step before may just have created it;
                // till 1 with "CAJA 1" shows as "1 CAJA 1".
                barra.setText(QStringLiteral("CAJA"),
                              ses().gCaja + QStringLiteral(" ") + leeCaja(QStringLiteral("V_TA_Cajas")));
            },
            [&] { barra.setText(QStringLiteral("VERSION"), textoVersion()); },
            [&] { copiaTextoAAyuda(QStringLiteral("SERVER")); },
            [&] { copiaTextoAAyuda(QStringLiteral("USUARIO")); },
            [&] { copiaTextoAAyuda(QStringLiteral("BASEDEDATOS")); },
            [&] { copiaTextoAAyuda(QStringLiteral("CAJA")); },
        });
}

} // namespace ModGlobal
