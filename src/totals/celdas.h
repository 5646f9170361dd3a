#pragma once
// How the totals engine reads and writes the texts of grid cells and the
// rounding every product or quotient of amounts goes through.

#include "platform/basic/currency.h"
#include "platform/basic/variant.h"

#include <QString>

#include "platform/basic/error_trap.h"

#include <utility>
#include <vector>

namespace platform { class FlexGridModel; }

class ConfiguracionTienda;

namespace totales {

// A double converted to an amount of four decimals, halves to the even digit.
platform::Currency R4(double valor);

// The plain text of a number as a cell holds it: the locale profile's decimal
// separator, no grouping, only the digits needed (15 significant digits for a double).
QString texto(platform::Currency valor);
QString texto(double valor);

// A cell text read as an amount or a double; empty or not a number gives 0.
platform::Currency moneda(const QString& texto);
double doble(const QString& texto);

platform::Currency moneda(const platform::FlexGridModel& g, int fila, int col);
double doble(const platform::FlexGridModel& g, int fila, int col);

// FormateaNumero(texto, decimales, no grouping) as text.
QString F(const ConfiguracionTienda& Configuracion, const QString& texto, int decimales);

// The amount F's text of it reads back as: moneda(F(texto(valor), decimales)).
platform::Currency Redondea(const ConfiguracionTienda& Configuracion, platform::Currency valor, int decimales);

// A field of a row: Null gives "" (SinNulo); an amount field read through ValorMoneda.
platform::Currency moneda(const platform::Variant& campo);
// True for a bit field that holds true; Null is false.
bool verdadero(const platform::Variant& campo);

using platform::pasos;

} // namespace totales
