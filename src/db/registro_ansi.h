#pragma once
// Lines appended to the shared text logs (KQERR.LOG and its kind): ANSI
// (Windows-1252) bytes ended by CR LF, the file opened and closed for each line.
// Texts that reach a log or an error box pass through ocultaClaves first, so a
// connection string never shows its password.

#include <QString>

namespace db {

// Appends one line; creates the file when missing. Never raises: false when the
// line could not be written.
bool agregaLineaAnsi(const QString& ruta, const QString& linea);

// The text with the value of every "Pwd=" and "Password=" key (any letter case,
// also as the end of a longer name such as a column "email_Password", blanks
// before the "=" allowed) replaced by "***", up to the next ";".
QString ocultaClaves(const QString& texto);

} // namespace db
