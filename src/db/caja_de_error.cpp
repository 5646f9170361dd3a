/*
 * Builds the text and title of an error box, shows it and appends a line with the operator's
 * answer to the log, as a row of trapped steps that share the local variables. Each step uses what
 * earlier ones filled in, so the order matters: path first, then texts, box, time and log line.
 * Error number 0 leaves the row just before the box, after the optional creation of the log.
 */
#include "db/caja_de_error.h"

#include "db/registro_ansi.h"
#include "platform/basic/error_trap.h"
#include "platform/basic/vbstrings.h"
#include "platform/os/ansi_text_file.h"
#include "platform/ui/dialog_service.h"

#include <QFile>

namespace db {

namespace mb = platform::ui::mb;
namespace vb = platform::vb;

int muestraCajaDeError(const CajaDeError& caja, const platform::VbError& error, std::optional<int> Botones,
                       const std::optional<QString>& Rutina)
{
    int respuesta = 0;
    QString ruta, mensaje, rutina, titulo, linea;
    QDateTime momento;

    // A step that fails leaves its variable at the initial value and the next one still runs: when
    // the box cannot be shown, respuesta stays 0 and the line is logged with that answer.
    platform::ErrorTrap(caja.rutinaPropia, platform::TrapStyle::SkipStep)
        .run({
            [&] { ruta = caja.archivoLog(); },
            [&] {
                if (!caja.creaLogAntes)
                    return;
                // Append mode creates a missing file and leaves the content of an existing one
                // alone.
                QFile archivo(ruta);
                if (archivo.open(QIODevice::Append))
                    archivo.close();
            },
            [&] {
                // Database errors may quote a connection string: its password never reaches the box or the log.
                mensaje = ocultaClaves(QStringLiteral("Ha ocurrido el Siguiente Error (") + QString::number(error.Number())
                                       + QStringLiteral(") ") + vb::Trim(error.Description()));
            },
            [&] { rutina = Rutina ? QStringLiteral(" - ") + *Rutina : QString(); },
            [&] { titulo = ocultaClaves(error.Source() + rutina + caja.finDeTitulo); },
            [&] { return error.Number() == 0 ? platform::Flow::Exit : platform::Flow::Next; },
            [&] { respuesta = caja.muestra(mensaje, Botones.value_or(mb::AbortRetryIgnore + mb::Critical), titulo); },
            [&] { momento = caja.ahora(); },
            [&] {
                linea = lineaLogErrores(momento, vb::Trim(rutina), vb::Trim(mensaje)) + QStringLiteral(" Respondió : ")
                        + respuestaEnLog(respuesta);
            },
            [&] { platform::os::appendAnsiLine(ruta, linea); },
        });
    return respuesta;
}

} // namespace db
