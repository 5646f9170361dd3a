#pragma once
// Texts that reach a log or an error box pass through ocultaClaves first, so a
// connection string never shows its password.

#include <QDateTime>
#include <QString>

namespace db {

// The text with the value of every "Pwd=" and "Password=" key (any letter case,
// also as the end of a longer name such as a column "email_Password", blanks
// before the "=" allowed) replaced by "***", up to the next ";".
QString ocultaClaves(const QString& texto);

// The one line shape of the error log KQERR.LOG, shared by every writer of it:
// "MM-dd-yyyy hh:mm:ss Rutina: <routine> Mensaje <message>". Reporters that
// asked the operator append " Respondió : " and respuestaEnLog(answer).
QString lineaLogErrores(const QDateTime& momento, const QString& rutina, const QString& mensaje);
QString respuestaEnLog(int boton);

} // namespace db
