#pragma once
// The amount in words printed on invoices, receipts and payment orders: the
// integer part in Spanish words (lower case, masculine, "millón" the only
// accented word), the currency word, and the cents as a fraction of 100.
// Pure functions; the decimal separator comes from the locale profile.

#include <QString>
#include <optional>

namespace ModGlobal {

// The largest integer part that can be spelled is 999.999.999.999: the words
// have groups up to the thousands of millions only.
inline constexpr long long kMaximoEnLetras = 999'999'999'999LL;

// Fills the five word tables (units, tens, tens joined to a unit, eleven to
// fifteen, hundreds). Safe to call again; the conversions call it themselves.
void CargaTablaNumeros();

// The integer Numero in words ("un mil doscientos treinta y cuatro"). The text
// is read under the locale profile, a thousands separator inside it accepted;
// decimals are dropped (truncated toward zero). A negative value is spelled
// with "menos " in front; a text that is no number, or a value below 1, gives
// "cero". An integer part above kMaximoEnLetras raises VbError 6 with a
// Spanish description instead of losing its leading digits.
QString NumeroEnLetras(const QString& Numero);

// The amount text Importe (as the workstation writes a number; blanks are
// ignored) in words: the integer part, the currency part, "con ", the two
// cents digits and "/100" — for instance "un mil doscientos treinta y cuatro
// Pesos con 56/100".
//  - The amount is first rounded to two decimals, halves to even, as the
//    figures print, so 1234,999 reads "... treinta y cinco Pesos con 00/100".
//  - The cents are always written, "con 00/100" included.
//  - A negative amount keeps "menos " in front whatever its integer part
//    ("-0,50" reads "menos cero Pesos con 50/100").
//  - Currency part: one blank when Moneda is absent, else a blank, Moneda
//    trimmed and a blank (an empty Moneda gives two blanks).
//  - Ancho, when given and not 0, cuts or fills with blanks the words and the
//    currency part to exactly that many characters before the cents part.
//  - The fourth argument is accepted and changes nothing.
// A text that is no number reads as 0 ("cero Pesos con 00/100"). An integer
// part above kMaximoEnLetras (or beyond the amount type) raises VbError 6.
QString ImporteEnLetras(const QString& Importe, std::optional<int> Ancho = std::nullopt,
                        const std::optional<QString>& Moneda = std::nullopt,
                        const std::optional<QString>& Centavos = std::nullopt);

} // namespace ModGlobal
