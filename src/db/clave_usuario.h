#pragma once
// A user's sign-in password (TA_USUARIOS.Password) checked, and rewritten in the
// one-way form once it has signed in while still stored in a form that can be read
// back (clear, or encoded).

#include <QString>

class DB_Dll;

namespace db {

// True when `tecleada` is the password stored for the user; on a match with a
// readable stored form, the user's rows that still hold that form get the "H1:"
// form instead. A rewrite that fails leaves the row as it was: the sign-in stands.
bool VerificaClaveDeUsuario(DB_Dll& base, const QString& nombre, const QString& tecleada, const QString& almacenada);

} // namespace db
