// The error reporter: one box for the operator and one line in the error log.

#include "db/db_dll.h"

#include "db/registro_ansi.h"
#include "platform/os/ansi_text_file.h"
#include "platform/basic/vbstrings.h"
#include "platform/os/paths.h"
#include "platform/services.h"
#include "platform/ui/dialog_service.h"

#include <QDateTime>

namespace vb = platform::vb;
namespace mb = platform::ui::mb;

int DB_Dll::TratamientoErrores(const platform::VbError& CodErr, std::optional<int> Botones,
                               const std::optional<QString>& Rutina)
{
    int respuesta = 0;
    QString ruta, mensaje, rutina, titulo, linea;
    int estilo = mb::AbortRetryIgnore + mb::Critical;
    QDateTime ahora;

    // Error trap: every step that fails is passed over, so a report never raises an error of its own.
    platform::ErrorTrap(QStringLiteral("TratamientoErrores"), platform::TrapStyle::SkipStep)
        .run({
            // The program's folder of the original is the data folder here.
            [&] { ruta = gLogErr.isEmpty() ? platform::os::dataFile(platform::os::files::KqerrLog) : gLogErr; },
            [&] {
                mensaje = db::ocultaClaves(QStringLiteral("Ha ocurrido el Siguiente Error (")
                                           + QString::number(CodErr.Number()) + QStringLiteral(") ")
                                           + vb::Trim(CodErr.Description()));
            },
            [&] { rutina = Rutina ? QStringLiteral(" - ") + *Rutina : QString(); },
            [&] { titulo = db::ocultaClaves(CodErr.Source() + rutina + QStringLiteral(" Aviso al operador!!! - 5 ")); },
            [&] { estilo = Botones.value_or(mb::AbortRetryIgnore + mb::Critical); },
            [&] { return CodErr.Number() == 0 ? platform::Flow::Exit : platform::Flow::Next; },
            [&] { respuesta = msgBox(mensaje, estilo, titulo); },
            [&] { ahora = entorno_->clock ? entorno_->clock->now() : QDateTime::currentDateTime(); },
            [&] {
                linea = db::lineaLogErrores(ahora, vb::Trim(rutina), vb::Trim(mensaje)) + QStringLiteral(" Respondió : ")
                        + db::respuestaEnLog(respuesta);
            },
            [&] { platform::os::appendAnsiLine(ruta, linea); },
        });
    return respuesta;
}

platform::ErrorReporter DB_Dll::reportador()
{
    return [this](const platform::VbError& e, const QString& rutina) {
        return TratamientoErrores(e, std::nullopt, rutina);
    };
}
