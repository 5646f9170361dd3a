#include "common/script_runner.h"

#include "common/manejo_errores.h"
#include "platform/basic/error.h"
#include "platform/basic/vbstrings.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialog_service.h"
#include "session/session_state.h"

using platform::ErrorTrap;
using platform::Flow;
using platform::TrapStyle;
namespace mb = platform::ui::mb;
namespace vb = platform::vb;

namespace ModGlobal {

namespace {

const QString CR = QStringLiteral("\r");
const QString CRLF = QStringLiteral("\r\n");

QString lineaError(const platform::db::DbError& e)
{
    return QString::number(e.NativeError) + QStringLiteral(" : ") + e.Description + CRLF;
}

// The list is indexed with 16-bit bounds: an upper bound beyond 32767 overflows.
constexpr std::size_t MaximoSentencias = 32768;

} // namespace

void GActualizarDatoScript(Session& Sesion, const std::vector<QString>& Sentencias, bool& Fallo, std::int32_t& NumError,
                           bool SilencioDuplicado, bool SilencioForanea, QString& Lote, QString& TextoError,
                           bool Mostrar)
{
    DB_Dll* gDB = nullptr;
    QString unido, lote, enviado, mensaje;
    std::int32_t numero = 0;

    // Error trap: an unexpected error goes to ManejaError as "GActualizarDatoScript"; Retry runs
    // the step again, Ignore goes on, anything else leaves with the error number not set.
    ErrorTrap(QStringLiteral("GActualizarDatoScript"), TrapStyle::Report, reportadorManejaError(Sesion))
        .run({
            [&] {
                Fallo = false;
                unido.clear();
                gDB = &Sesion.gDB();
            },
            [&] {
                if (Sentencias.size() > MaximoSentencias)
                    platform::raiseError(platform::vberr::Overflow, QStringLiteral("GActualizarDatoScript"));
                for (const QString& s : Sentencias)
                    if (!vb::Trim(s).isEmpty())
                        unido += CR + s;
            },
            [&] { return unido.isEmpty() ? Flow::Exit : Flow::Next; },
            [&] { lote = QStringLiteral("BEGIN TRANSACTION ") + CR + CR + unido + CR; },
            [&] {
                Lote = lote;
                enviado = lote;
                // Only what this batch leaves in the collection decides its outcome.
                gDB->gCnn.errors().Clear();
                try {
                    gDB->EjecutaConsultaSQL(enviado);
                } catch (const std::exception&) {
                }
            },
            [&] {
                auto& errores = gDB->gCnn.errors();
                if (errores.Count() == 0)
                    return;
                numero = errores.Item(0).NativeError;
                Fallo = true;
                mensaje.clear();
                // The last error of several is the server's closing notice (3621), not reported.
                const int ultimo = errores.Count() == 1 ? 0 : errores.Count() - 2;
                for (int i = 0; i <= ultimo; ++i) {
                    mensaje += lineaError(errores.Item(i));
                    TextoError = mensaje;
                }
                if (SilencioDuplicado && numero == 2627) {
                    TextoError = errores.Item(0).Description;
                    mensaje.clear();
                }
                if (SilencioForanea && numero == 547) {
                    TextoError = errores.Item(0).Description;
                    mensaje.clear();
                }
                errores.Clear();
            },
            [&] {
                if (!Fallo) {
                    gDB->EjecutaConsultaSQL(QStringLiteral("COMMIT TRANSACTION"));
                    return Flow::Next;
                }
                try {
                    gDB->EjecutaConsultaSQL(QStringLiteral("ROLLBACK TRANSACTION"));
                } catch (const std::exception&) {
                }
                GrabaErrorSQL(Sesion, enviado, Sesion.nombreEjecutable(), numero, mensaje);
                if (!vb::Trim(mensaje).isEmpty() && Mostrar)
                    Sesion.msgBox(mensaje, mb::OkOnly + mb::Critical, QStringLiteral("Aviso al Operador!"));
                return Flow::Next;
            },
            [&] { NumError = numero; },
        });
}

void gActualizarDatosScript2(Session& Sesion, QString& Sentencia, bool& Fallo, std::int32_t& NumError)
{
    DB_Dll* gDB = nullptr;
    QString enviado, mensaje;
    std::int32_t numero = 0;

    // Error trap: an unexpected error goes to ManejaError as "gActualizarDatosScript2"; Retry runs
    // the step again, Ignore goes on, anything else leaves with the error number not set.
    ErrorTrap(QStringLiteral("gActualizarDatosScript2"), TrapStyle::Report, reportadorManejaError(Sesion))
        .run({
            [&] {
                Fallo = false;
                gDB = &Sesion.gDB();
            },
            [&] { Sentencia = QStringLiteral("BEGIN TRANSACTION ") + CR + CR + Sentencia + CR; },
            [&] {
                gDB->gCnn.errors().Clear();
                try {
                    gDB->EjecutaConsultaSQL(Sentencia);
                } catch (const std::exception&) {
                }
                enviado = Sentencia;
            },
            [&] {
                const auto& errores = gDB->gCnn.errors();
                if (errores.Count() == 0)
                    return;
                numero = errores.Item(0).NativeError;
                Fallo = true;
                mensaje = lineaError(errores.Item(0));
            },
            [&] {
                if (!Fallo) {
                    Sentencia = QStringLiteral("COMMIT TRANSACTION");
                    gDB->EjecutaConsultaSQL(Sentencia);
                    return;
                }
                Sentencia = QStringLiteral("ROLLBACK TRANSACTION");
                try {
                    gDB->EjecutaConsultaSQL(Sentencia);
                } catch (const std::exception&) {
                }
                GrabaErrorSQL(Sesion, enviado, Sesion.nombreEjecutable(), numero, mensaje);
                Sesion.msgBox(mensaje, mb::OkOnly + mb::Critical, QStringLiteral("Aviso al Operador!"));
                gDB->gCnn.errors().Clear();
            },
            [&] { NumError = numero; },
        });
}

void CierraTransacciones(Session& Sesion)
{
    DB_Dll* gDB = nullptr;
    int cuenta = -1;   // unknown until read

    // Error trap: every error of its own is passed over; only what the rollback leaves is shown.
    ErrorTrap(QStringLiteral("CierraTransacciones"), TrapStyle::SkipStep)
        .run({
            [&] { gDB = &Sesion.gDB(); },
            [&] {
                const platform::db::ExecResult r = gDB->gCnn.Execute(QStringLiteral("SELECT @@TRANCOUNT"));
                if (r.ok && r.recordset && !r.recordset->Eof())
                    cuenta = r.recordset->Fields(0).Value().toLong();
            },
            [&] { return cuenta == 0 ? Flow::Exit : Flow::Next; },
            [&] {
                // A transaction still open here was begun by a save that did not end it: what it
                // applied is undone rather than made permanent half done.
                auto& errores = gDB->gCnn.errors();
                errores.Clear();
                gDB->EjecutaConsultaSQL(QStringLiteral("ROLLBACK TRANSACTION"));
                if (errores.Count() > 0) {
                    Sesion.msgBox(errores.Item(0).Description, mb::OkOnly);
                    return;
                }
                GrabaErrorSQL(Sesion, QStringLiteral("ROLLBACK TRANSACTION"), QStringLiteral("CierraTransacciones"), 0,
                              QStringLiteral("Se deshizo una transaccion que seguia abierta (@@TRANCOUNT = %1)")
                                  .arg(cuenta < 0 ? QStringLiteral("?") : QString::number(cuenta)));
            },
        });
}

} // namespace ModGlobal
