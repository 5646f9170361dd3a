#pragma once
// Passwords kept in rows the whole shop shares (TA_USUARIOS, the configuration
// tables): read on any till, and kept in the suite's stored form that the suite's
// other programs and every other till read. Earlier versions of this program left
// some in forms only one till could use (sealed with that till's key, or one-way);
// those are put back in the suite's form when they are next used.

#include <QString>

class DB_Dll;

namespace db {

// The system code of this program's rows of TA_USUARIOS.
inline const QString SistemaDelPrograma = QStringLiteral("QT582XB");

// True when `tecleada` is the password stored for the user (compared as the
// suite helper compares). On a right sign-in, every row of that user's name,
// whatever its system, that holds a form only this program ever wrote and this
// till can turn back (the one-way form of `tecleada`, or sealed with this till's
// key) gets the suite's stored form, while it still holds that form; a row in the
// suite's form is never touched. A rewrite that fails leaves the row as it was:
// the sign-in stands.
bool VerificaClaveDeUsuario(DB_Dll& base, const QString& nombre, const QString& tecleada, const QString& almacenada);

// A password read from a shared row.
struct ClaveCompartida {
    QString clara;
    // Set when this till cannot read it: the Spanish message for the operator.
    QString error;
};

// The clear text of `guardada`, read from `columna` of the rows of `tabla` that
// `condicion` selects; `donde` names it in the message. A value sealed with this
// till's key is written back in the suite's form in those rows, while they still
// hold it (`reescrita`, when given, says whether the statement ran); so is any
// other value of those rows that this till sealed. A value this
// till cannot read gives the message and an empty password.
ClaveCompartida LeeClaveCompartida(DB_Dll& base, const QString& tabla, const QString& columna, const QString& condicion,
                                   const QString& guardada, const QString& donde, bool* reescrita = nullptr);

// What the operator reads when a stored password cannot be read on this till.
QString MensajeClaveIlegible(const QString& donde);

} // namespace db
