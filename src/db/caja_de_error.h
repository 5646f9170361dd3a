#pragma once
// The system's error box with its line in the error log, written once for the two
// reporters that show it: DB_Dll::TratamientoErrores here, and ModGlobal::ManejaError in
// the shared module above, which cannot be reached from this library.

#include "platform/basic/error.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

namespace db {

// What tells one reporter's box and log apart from the other's. Each callable is asked
// inside the box's error trap, so one that fails costs its own step only.
struct CajaDeError {
    QString rutinaPropia;                                  // the reporter, as its error trap names it
    std::function<QString()> archivoLog;
    bool creaLogAntes = false;                             // the log exists even when nothing is written to it
    QString finDeTitulo;                                   // " Aviso al operador!!! - 5 "
    std::function<int(const QString& texto, int botones, const QString& titulo)> muestra;
    std::function<QDateTime()> ahora;
};

// Shows "Ha ocurrido el Siguiente Error (n) <description>" under the title "<source>
// - <routine><finDeTitulo>" with the buttons (default 18: Abort, Retry, Ignore, critical
// icon), then appends lineaLogErrores(...) + " Respondió : <answer>" to the log, and
// returns the button pressed. Passwords of connection strings reach neither box nor log.
// Error 0 shows and writes nothing and gives 0. Never raises: a step that fails is passed
// over.
int muestraCajaDeError(const CajaDeError& caja, const platform::VbError& error, std::optional<int> Botones,
                       const std::optional<QString>& Rutina);

} // namespace db
