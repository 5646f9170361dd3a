#pragma once
// The daily exchange-rate rows of a fiscal year: every day of the year gets a
// TA_COTIZACION row, a missing day one with the rate 1 in its five currencies,
// and a day that already has a row keeps it.

#include <QDate>
#include <cstdint>

class Session;

namespace ast {

// Fills the days of the fiscal year `periodo` (MV_EJERCICIOS.PERIODO), from its
// "Fecha Desde" to its "fecha hasta"; a year that does not exist does nothing.
// Errors go to the database layer's reporter as "CrearDiasCotizacion".
void CrearDiasCotizacion(Session& s, std::int32_t& periodo);

// Adds the missing rows of the days after `desde` up to and including `hasta`.
// Error 401 is passed over; any other goes to the reporter as "Llenar Huecos".
void LlenarHuecosCotizacion(Session& s, QDate desde, QDate hasta);

} // namespace ast
