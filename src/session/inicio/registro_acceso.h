#pragma once
// The access log: one CONTROL_ACCESO row per sign-in (workstation, user,
// program, menu task, time in) whose exit time the end of the session writes.

#include <QString>

class Session;

namespace ModGlobal {

// Writes the sign-in row of the program (the executable's name when blank) and
// keeps its id in gIdAcceso; gUsuarioLogeado becomes the connection's login
// user. Every failing step is passed over; a refused insert is shown by the
// script runner and leaves gIdAcceso as it was.
void RegistraAccesoUsuario(Session& Sesion, QString& formulario);

// Writes the exit time into the session's row, once: a row whose EGRESO is set
// is never touched again. An error of the routine is shown in a plain box.
void RegistraEgresoUsuario(Session& Sesion);

// The end of the session: the exit time, then the release of the helper-library
// instances and of gDB. No error trap: an error reaches the caller.
void FinalizaSesion(Session& Sesion);

} // namespace ModGlobal
