/*
 * Shows errors to the operator and records them. ManejaError builds the general error box and its
 * log from the session, and reportadorManejaError wraps it for use by error traps.
 * MuestraErrorConversion first tries plainer messages for known data errors and falls back to
 * ManejaError. GrabaErrorSQL works apart from these, writing a row to a table without showing
 * anything.
 */
#include "common/manejo_errores.h"

#include "common/formatos.h"
#include "db/caja_de_error.h"
#include "platform/basic/dates.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/maquina.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "platform/os/paths.h"
#include "platform/services.h"
#include "platform/ui/dialog_service.h"
#include "session/session_state.h"

#include <QtGlobal>

using platform::ErrorTrap;
using platform::Flow;
using platform::TrapStyle;
using platform::VbError;
namespace ado = platform::db::ado;
namespace mb = platform::ui::mb;
namespace vb = platform::vb;

namespace ModGlobal {

namespace {

// One text for both ways a conversion error is recognised below: by the error's own number or by
// the connection's native one.
QString mensajeConversion(const QString& campo)
{
    const QString CRLF = QStringLiteral("\r\n");
    return QStringLiteral("Verifique las siguientes opciones: ") + CRLF + CRLF
           + QStringLiteral("1) Ha ingresado letras donde debe ingresar numeros") + CRLF + CRLF
           + QStringLiteral("2) Debe ingresar una fecha y el formato es incorrecto") + CRLF + CRLF
           + QStringLiteral("En el campo: ") + campo;
}

} // namespace

QString CarpetaLogErrores(Session& Sesion)
{
    QString carpeta;
    const CorvPrint2::Utiles utiles;
    // The test is on TEMP, the folder taken is TMP's.
    if (!qEnvironmentVariable("TEMP").isEmpty())
        carpeta = vb::Trim(qEnvironmentVariable("TMP"));
    // Reached with an empty folder when TEMP is not set or TMP is blank.
    if (carpeta.isEmpty())
        carpeta = CorvPrint2::Maquina(Sesion.services).CarpetaTemporal();
    carpeta = utiles.AgregarBarra(carpeta);
    // The log's file name is appended directly to the result, so it must end in a separator;
    // either kind of slash will do.
    if (!carpeta.endsWith(u'/') && !carpeta.endsWith(u'\\'))
        carpeta += u'/';
    return carpeta;
}

// The box gets its log path, message display and clock as functions that refer to the session.
// They are used only during this call, and the answer given to the box is returned unchanged.
int ManejaError(Session& Sesion, const VbError& error, std::optional<int> Botones, const std::optional<QString>& Rutina)
{
    // The box is shown and answered even when the log cannot be written; the log is created
    // before the box, so it exists even when nothing is written to it.
    const db::CajaDeError caja{
        QStringLiteral("ManejaError"),
        [&Sesion] { return CarpetaLogErrores(Sesion) + QStringLiteral("KQERR.LOG"); },
        true,
        QStringLiteral(" Aviso al operador!!! - 2 "),
        [&Sesion](const QString& texto, int botones, const QString& titulo) {
            return Sesion.msgBox(texto, botones, titulo);
        },
        [&Sesion] { return Sesion.ahora(); },
    };
    return db::muestraCajaDeError(caja, error, Botones, Rutina);
}

platform::ErrorReporter reportadorManejaError(Session& Sesion)
{
    // The session is held by reference, so it must outlive the reporter and any trap that keeps
    // it. No buttons are passed on, which leaves their choice to the box.
    return [&Sesion](const VbError& e, const QString& rutina) { return ManejaError(Sesion, e, std::nullopt, rutina); };
}

// Each column is filled in a step of its own, so a value that one column refuses does not stop the
// others from being tried.
void GrabaErrorSQL(Session& Sesion, const QString& Texto, const QString& Proceso, std::int32_t Numero, const QString& Descripcion)
{
    QString proceso = Proceso;
    platform::db::Recordset rs;
    DB_Dll* gDB = nullptr;
    const CorvPrint2::Utiles utiles;

    // Error trap: every failing step is passed over silently. The recordset is opened on the
    // connection itself rather than through the layer's reporter, so that a missing table or a
    // lost connection never puts a box before the operator: the row is simply not written.
    ErrorTrap(QStringLiteral("GrabaErrorSQL"), TrapStyle::SkipStep)
        .run({
            [&] { gDB = &Sesion.gDB(); },
            [&] {
                // A caller that gives no process name gets the program's own name in the row.
                if (proceso.isEmpty())
                    proceso = Sesion.nombreEjecutable();
            },
            [&] {
                // The row fetched is not used; the query only supplies the columns for AddNew. The
                // cursor and lock types are chosen so that the recordset can be written to.
                rs.Open(gDB->SS_TSinonimos(QStringLiteral("select  top 1 * from AUX_ERR  with(nolock) ")), gDB->gCnn,
                        ado::adOpenDynamic, ado::adLockOptimistic);
            },
            [&] { rs.AddNew(); },
            [&] { rs[QStringLiteral("Proceso")] = proceso; },
            [&] { rs[QStringLiteral("fecha")] = platform::dates::format(Sesion.ahora(), FormatoFechaHora()); },
            [&] { rs[QStringLiteral("Error")] = platform::Variant(Numero); },
            [&] { rs[QStringLiteral("Descripcion")] = utiles.CompletarDerecha(Descripcion, 250); },
            [&] { rs[QStringLiteral("sql")] = Texto; },
            [&] { rs[QStringLiteral("Pc")] = CorvPrint2::Maquina(Sesion.services).NombrePC(); },
            [&] { rs[QStringLiteral("Usuario")] = gDB->gUsuario; },
            [&] { rs.Update(); },
            [&] {
                if (rs.State() != ado::adStateClosed) {
                    // After a failed Update the new row is still pending, and ADO refuses to close
                    // a recordset in that state, so the edit is cancelled first.
                    if (rs.EditMode() != ado::adEditNone)
                        rs.CancelUpdate();
                    rs.Close();
                }
            },
        });
}

// Looks for the cause in a fixed order: the number of the error itself, then the first error held
// by the connection, then the general box. Cases explained by a message of their own return 0.
int MuestraErrorConversion(Session& Sesion, const VbError& error, const QString& Campo)
{
    // Error trap: none; an error of its own reaches the caller's trap.
    if (error.Number() == platform::db::hr::WrongType) {
        Sesion.msgBox(mensajeConversion(Campo), mb::OkOnly + mb::Critical, QStringLiteral("Error en conversion de datos"));
        return 0;
    }

    // This list belongs to the connection, not to the error passed in, and only its first entry is
    // examined.
    auto& errores = Sesion.gDB().gCnn.errors();
    if (errores.Count() > 0) {
        const platform::db::DbError& primero = errores.Item(0);
        const QString numero = QString::number(primero.NativeError);
        const QString CRLF = QStringLiteral("\r\n");
        bool mostrado = true;
        switch (primero.NativeError) {
        case 1010:
            Sesion.msgBox(mensajeConversion(Campo), mb::OkOnly + mb::Critical, QStringLiteral("Error en conversion de datos "));
            break;
        // SQL Server's number for a null in a column that does not allow it.
        case 515:
            Sesion.msgBox(QStringLiteral("Descripcion del Error: ") + numero + QStringLiteral(" - ") + primero.Description,
                   mb::OkOnly + mb::Critical, QStringLiteral("Error en conversion de datos - NULOS NO PERMITIDO"));
            break;
        // SQL Server's number for a repeated primary or unique key; the operator is asked to
        // change the key and save again.
        case 2627:
            Sesion.msgBox(QStringLiteral("Descripcion del Error: ") + numero + QStringLiteral(" - ") + primero.Description + CRLF
                       + CRLF
                       + QStringLiteral("La grabacion se ha cancelado... Cambie el campo principal e intente grabar nuevamente"),
                   mb::OkOnly + mb::Critical, QStringLiteral("Clave Duplicada"));
            break;
        default:
            // An unknown number leaves the list untouched and goes on to the general box.
            mostrado = false;
        }
        if (mostrado) {
            // Cleared so that a later call does not take this error for a new one. It must follow
            // the message, because primero refers to an entry of the list.
            errores.Clear();
            return 0;
        }
    }

    const int r = ManejaError(Sesion, error, std::nullopt, QStringLiteral("Actualizar Datos"));
    // Only the answers 3, 4 and 5 reach the caller; any other becomes 0, the same as an error
    // already explained.
    return (r == 3 || r == 4 || r == 5) ? r : 0;
}

} // namespace ModGlobal
