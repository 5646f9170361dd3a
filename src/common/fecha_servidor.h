#pragma once
// Date and money questions answered from the shop database: the server's
// clock, the fiscal year of a date, next year's calendar and the exchange rate
// of a currency at a date.

#include "platform/basic/currency.h"
#include "platform/basic/variant.h"

#include <QDateTime>
#include <QString>
#include <cstdint>

class Session;

namespace ModGlobal {

// The database server's date and time, to the whole second, so that every
// workstation stamps its rows with one clock. When the server's clock cannot be
// read the result is the date of "FECHAOPERHASTA" (with "UTILIZARFECHADIA" on
// and a valid date there) or else the workstation's clock; that fallback is
// written to KQERR.LOG of the temporary folder, so it never passes unnoticed.
// Never raises.
QDateTime FechaServidor(Session& Sesion);

// The fiscal year (MV_EJERCICIOS.Periodo) whose first and last day enclose the
// date; 0 when none does. No error trap: a text that is no date or a null
// Periodo raises to the caller.
std::int16_t ObtienePeriodo(Session& Sesion, QString& Fecha);

// From 21 December on, creates next year's MA_CALENDARIO rows through the
// procedure kq_CreaCalendario and marks its Sundays as not working. Messages
// the server leaves are shown; an error of the procedure call raises to the
// caller and the Sundays are then not marked. Returns an empty value.
platform::Variant CreaCalendarioAnual(Session& Sesion);

// The rate of currency "1" to "5" at the date (today's when the date text is
// blank; the caller's variable then receives it): the day's own row, else the
// latest earlier day's. An empty currency gives 1 and reads nothing. Never
// raises. A rate that could not be read (an error, a null column, no quote on
// or before the date for a foreign currency, a currency number outside 1..5)
// gives the value the shop has always used there (0 or 1), sets *Leida to false
// and is written to KQERR.LOG; *Leida is true for every rate actually read.
platform::Currency ObtieneCotizacion(Session& Sesion, QString& Moneda, QString& Fecha, bool* Leida = nullptr);

} // namespace ModGlobal
