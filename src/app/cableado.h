#pragma once
// What the program hands the lower libraries at start-up: the pieces they use
// but may not link, since those live above them (the general error handler,
// the connection form, the shop procedures of the embedded engine, the exit time
// of the access row).

class Session;

namespace PrincipalPDV {

// Wires the session to the program's pieces. Safe to call again.
void ConectaSesion(Session& s);

} // namespace PrincipalPDV
