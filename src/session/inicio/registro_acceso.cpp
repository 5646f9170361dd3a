/*
 * Keeps the access log: an insert when a program is entered and an update when the session ends.
 * The two are tied by gIdAcceso, which the insert leaves in the session and the update uses to
 * find its row, so both must work on the same session. Logging the entry passes over its errors so
 * that a log problem does not stop the sign-in, whereas the exit shows them. Closing the session
 * writes the exit time first, because that still needs the main connection released at the end.
 */
#include "session/inicio/registro_acceso.h"

#include "common/formatos.h"
#include "common/script_runner.h"
#include "common/sentencias_sql.h"
#include "platform/basic/dates.h"
#include "platform/basic/error_trap.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/maquina.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialog_service.h"
#include "session/session_state.h"

using platform::ErrorTrap;
using platform::TrapStyle;
using platform::Variant;
using platform::VbError;
namespace ado = platform::db::ado;
namespace mb = platform::ui::mb;
namespace mr = platform::ui::mr;
namespace vb = platform::vb;

namespace ModGlobal {

namespace {

// The suite's system code: its main menu runs under the entry "Menu Principal".
const QString codigoSistema = QStringLiteral("QT582XB");
// The suite's built-in supervisor login, which reaches every program without a menu task.
const QString usuarioSupervisor = QStringLiteral("SUPERVISOR");

// "dd/mm/yy hh:mm" of the workstation's clock.
QString momentoTexto(Session& s)
{
    // The clock is read once for both halves; two readings around midnight could join the old date
    // to the new time.
    const QDateTime t = s.ahora();
    return platform::dates::format(t, FormatoFecha()) + QStringLiteral(" ") + platform::dates::format(t, FormatoHora());
}

} // namespace

// formulario is only read, never filled in, although it is passed by reference. Finding no menu
// task does not prevent the row: it is then written with a substitute or blank task.
void RegistraAccesoUsuario(Session& Sesion, QString& formulario)
{
    Session* s = nullptr;
    DB_Dll* d = nullptr;
    QString programa, ejecutable, tarea, maquina;
    platform::db::Recordset rs;
    bool hayTarea = false;
    CamposSQL campos;
    std::vector<QString> lote;
    // Starts as true so that, if the step running the insert is passed over, no identity is read
    // for a row that was not written.
    bool fallo = true;
    std::int32_t numError = 0;
    QString loteCorrido, textoError;

    // Error trap: every failing step is passed over and the next one runs.
    ErrorTrap(QStringLiteral("RegistraAccesoUsuario"), TrapStyle::SkipStep)
        .run({
            [&] {
                s = &Sesion;
                d = &s->gDB();
            },
            [&] { ejecutable = s->nombreEjecutable(); },
            [&] { programa = formulario.isEmpty() ? ejecutable : formulario; },
            [&] { s->gUsuarioLogeado = d->gUsuario; },
            [&] {
                // Looks for a menu entry assigned to the user whose Proceso contains the program
                // name anywhere, so "VENTAS" also matches "SHELL:VENTAS.EXE". There is no
                // ordering: when several entries match, the first row returned gives the task.
                d->AbrirRecordset(QString(QStringLiteral("SELECT TA_TAREAS.USUARIO, TA_MENU.Proceso, TA_MENU.Clave , TA_MENU.Nombre ")
                                      + QStringLiteral(" FROM TA_TAREAS  with(nolock) INNER JOIN TA_MENU ON TA_TAREAS.TAREA = "
                                                       "TA_MENU.Clave ")
                                      + QStringLiteral(" WHERE (TA_TAREAS.USUARIO = '") + DB_Dll::SQLTexto(s->gUsuarioLogeado)
                                      + QStringLiteral(" ') AND (TA_MENU.Proceso LIKE '%") + DB_Dll::SQLTexto(programa)
                                      + QStringLiteral("%')")),
                                  rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly);
            },
            [&] { hayTarea = !rs.Eof(); },
            [&] {
                if (hayTarea)
                    tarea = rs[QStringLiteral("Nombre")].Value().toText();
            },
            [&] {
                if (hayTarea)
                    return;
                // Without a menu entry the task depends on who runs what. The suite's own
                // executable, or one without a name, is logged as the main menu. A login equal to
                // the database name, or SUPERVISOR, gets the executable's name: SUPERVISOR in
                // "VENTAS" logs "VENTAS". Anyone else gets a blank task.
                if (ejecutable.isEmpty() || vb::sameText(ejecutable, codigoSistema))
                    tarea = QStringLiteral("Menu Principal");
                else if (vb::sameText(d->gUsuario, d->gDBName) || vb::sameText(d->gUsuario, usuarioSupervisor))
                    tarea = ejecutable;
                else
                    tarea.clear();
            },
            [&] { d->CierraRecordset(rs); },
            [&] { maquina = s->gObjMaquina().NombrePC(); },
            [&] { AgregaCampo(campos, QStringLiteral("Maquina"), vb::UCase(vb::Trim(maquina)), QStringLiteral("'"), true); },
            [&] {
                // Stored trimmed and in capitals, while NombreUsuario below keeps the login
                // exactly as typed in the connection.
                AgregaCampo(campos, QStringLiteral("Usuario"), vb::UCase(vb::Trim(s->gUsuarioLogeado)), QStringLiteral("'"),
                            false);
            },
            [&] { AgregaCampo(campos, QStringLiteral("Formulario"), vb::UCase(vb::Trim(programa)), QStringLiteral("'"), false); },
            [&] { AgregaCampo(campos, QStringLiteral("Tarea"), vb::UCase(vb::Trim(tarea)), QStringLiteral("'"), false); },
            [&] { AgregaCampo(campos, QStringLiteral("Ingreso"), momentoTexto(*s), QStringLiteral("'"), false); },
            [&] { AgregaCampo(campos, QStringLiteral("NombreUsuario"), s->gUsuarioLogeado, QStringLiteral("'"), false); },
            [&] { ArmaSentenciaSQL(campos, lote, QStringLiteral("Control_Acceso"), false, QString()); },
            [&] { GActualizarDatoScript(*s, lote, fallo, numError, false, false, loteCorrido, textoError, true); },
            [&] {
                // The identity the insert just made on this connection: a row another
                // workstation writes at the same moment never takes its place.
                if (fallo)
                    return;
                platform::db::Recordset id;
                // @@IDENTITY gives the last identity created on this connection in any table, so
                // no other insert may be placed between the script above and this select.
                d->AbrirRecordset(QStringLiteral("SELECT @@IDENTITY AS ID"), id, nullptr, ado::adOpenForwardOnly,
                                  ado::adLockReadOnly);
                if (!id.Eof()) {
                    const Variant v = id[QStringLiteral("ID")].Value();
                    // SQL Server returns Null when the last insert made no identity; gIdAcceso
                    // then keeps its earlier value.
                    if (!v.isNullOrEmpty())
                        s->gIdAcceso = v.toLong();
                }
                d->CierraRecordset(id);
            },
        });
}

// Relies on gIdAcceso, set when the access was logged. The update is a single step, so an error
// has nothing further to skip.
void RegistraEgresoUsuario(Session& Sesion)
{
    // Error trap: an error of the routine is shown in a plain box and ends it.
    const auto reportar = [&Sesion](const VbError& e, const QString&) -> int {
        // Without a dialog service the error goes unshown, but the routine still ends the same
        // way.
        auto& dialogos = Sesion.services.dialogs;
        if (dialogos)
            dialogos->msgBox(e.Description(), mb::OkOnly, QString());
        // Abort tells the trap to leave, with neither a retry nor a continuation.
        return mr::Abort;
    };
    ErrorTrap(QStringLiteral("RegistraEgresoUsuario"), TrapStyle::Report, reportar)
        .run({
            [&] {
                Session& s = Sesion;
                // The test on EGRESO makes a repeated call harmless: the second update finds no
                // open row and the first exit time stands. The ID is a number and goes in without
                // quotes.
                s.gDB().EjecutaConsultaSQL(QString(QStringLiteral("UPDATE CONTROL_ACCESO ") + QStringLiteral(" SET EGRESO = '")
                                           + momentoTexto(s) + QStringLiteral("'")
                                           + QStringLiteral(" WHERE EGRESO IS NULL AND ") + QStringLiteral(" ID = ")
                                           + QString::number(s.gIdAcceso)));
            },
        });
}

// The order is fixed: the update needs gDB, which is released last. A failed update is dealt with
// inside RegistraEgresoUsuario, so the releases still follow it.
void FinalizaSesion(Session& s)
{
    // No error trap: an error reaches the caller's.
    RegistraEgresoUsuario(s);
    s.liberaObjetosBiblioteca();
    s.liberaGDB();
}

} // namespace ModGlobal
