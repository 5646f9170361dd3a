#pragma once
// Texts that reach a log or an error box pass through ocultaClaves first, so a
// connection string never shows its password.

#include <QString>

namespace db {

// The text with the value of every "Pwd=" and "Password=" key (any letter case,
// also as the end of a longer name such as a column "email_Password", blanks
// before the "=" allowed) replaced by "***", up to the next ";".
QString ocultaClaves(const QString& texto);

} // namespace db
