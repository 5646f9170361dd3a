#pragma once
// The shared module's date and time patterns and its yes/no reading.

#include "platform/basic/variant.h"

#include <QString>

namespace ModGlobal {

// Patterns for dates::format: dates and times stamped into log rows and statements.
QString FormatoFechaHora();   // "dd/mm/yy hh:mm"
QString FormatoFecha();       // "dd/mm/yy"
QString FormatoHora();        // "hh:mm"

// Reads a yes/no text, upper-cased but not trimmed. With a true default only a
// false word gives false; with a false default only a true word gives true. A
// Null default counts as false; a default that is not a boolean raises (13).
bool ValorLogico(const QString& texto, const platform::Variant& defecto);

} // namespace ModGlobal
