#pragma once
// What the shared module does when something goes wrong: the general error
// box with its line in KQERR.LOG of the temporary folder, the AUX_ERR row of a
// failed batch or a noteworthy event, and the plain messages for the usual
// errors of a save.

#include "platform/basic/error.h"
#include "platform/basic/error_trap.h"

#include <QString>
#include <cstdint>
#include <optional>

class Session;

namespace ModGlobal {

// Shows "Ha ocurrido el Siguiente Error (n) description" with the buttons
// (default 18: Abort, Retry, Ignore, critical icon), appends the answer to
// KQERR.LOG in the temporary folder and returns the button pressed: 4 runs the
// failing step again, 5 goes on, anything else leaves. Error 0 shows nothing
// and gives 0. Never raises.
int ManejaError(Session& Sesion, const platform::VbError& error, std::optional<int> Botones = std::nullopt,
                 const std::optional<QString>& Rutina = std::nullopt);

// The reporter an error trap hands its errors to when its routine reports
// through ManejaError with the default buttons.
platform::ErrorReporter reportadorManejaError(Session& Sesion);

// Where ManejaError writes KQERR.LOG: TMP when TEMP is set, else the helper
// library's temporary folder; always with a trailing separator.
QString CarpetaLogErrores(Session& Sesion);

// One AUX_ERR row: the text whole, the process (the executable name when
// empty), the number and the description padded or cut to 250 characters, with
// the workstation and the database login. Never raises and never tells the user.
void GrabaErrorSQL(Session& Sesion, const QString& Texto, const QString& Proceso, std::int32_t Numero, const QString& Descripcion);

// The usual errors of a save as plain messages: a value of the wrong type
// (3421, 1010), a null where none is allowed (515), a duplicate key (2627);
// those give 0. Any other error goes to ManejaError as "Actualizar Datos",
// whose answer 3, 4 or 5 is returned (else 0).
int MuestraErrorConversion(Session& Sesion, const platform::VbError& error, const QString& Campo);

} // namespace ModGlobal
