#pragma once
// Number and time formatting of the shared module: amounts for display (the
// shop's separators, rounding half to even on the four-decimal amount) and the
// hours-and-minutes durations of tasks.

#include "platform/basic/currency.h"
#include "platform/basic/variant.h"

#include <QString>
#include <cstdint>

class ConfiguracionTienda;
class Session;

namespace ModGlobal {

// The amount of the text (an empty text is 0) rounded half to even to the
// decimals and written with the locale profile's separators, grouped when
// asked. Decimals: -3 gives the text back untouched; -1 the session's
// gCantidadDecimales; 0 the profile's currency digits (also what -1 falls to
// when the configured count is 0); -2 none; n that count. Any other negative
// count raises error 5.
platform::Variant FormateaNumero(const ConfiguracionTienda& Configuracion, const QString& Valor, const platform::Variant& Decimales, bool Agrupar);

// `minutos` of a task at the hourly amount `hora`, worked exactly and rounded
// once, halves to even, to the decimals FormateaNumero takes for -1 (82,6446
// over 1:30 is 123,97; 450,4298 over 0:37 is 277,765043..., 277,77, where
// rounding the product to four decimals first gave 277,7650 and then 277,76).
// The time is taken to four decimals of a minute.
platform::Currency ImporteDelTiempo(const ConfiguracionTienda& Configuracion, const platform::Currency& hora,
                                    double minutos);

// Minutes of a duration. With ComoTexto the time text is read as "h:m" or as
// hours alone (a decimal point accepted: "1.5" is 90). Without it a valid time
// gives its hour and minute, another non-blank text is read as above, and a
// blank one takes the separate hours and minutes texts.
platform::Variant ConvierteHora(const QString& Hora, const QString& Horas, const QString& Minutos, bool ComoTexto);

// The duration as "hh:mm" (at least two digits each) with the separator of the
// configuration key "SeparadorHora" (":" when blank or with DosPuntos), and the
// hours and the rest of minutes in the out arguments. The separator "." writes
// decimal hours instead ("1.50", ".50") and leaves the out arguments alone.
platform::Variant FormateaHora(Session& Sesion, const platform::Variant& Minutos, std::int32_t& Horas, std::int32_t& MinutosResto,
                               bool DosPuntos = false);

// A time box as its key-press helper sees it: the text, the length limit
// (32767, Qt's largest, stands for none) and what to select once the key is
// handled. A selection length of 0 leaves the box's selection as it was.
struct CajaHora {
    QString Texto;
    int LargoMaximo = 32767;
    int InicioSeleccion = 0;
    int LargoSeleccion = 0;
};

// Key-press helper of a time box: a space (32) is swallowed and completes the
// text to hours and minutes with the minutes selected ("8" becomes "08:00");
// minutes above 60 become "00". Completing the text sets the limit to its
// length plus two; a written text is never cut by the limit. Other keys are
// left alone. Errors go to ManejaError.
void MascaraHora(Session& Sesion, CajaHora& Caja, std::int16_t& KeyAscii);

} // namespace ModGlobal
