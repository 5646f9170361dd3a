#pragma once
// The one parser of number texts. ValorMoneda, ValorDoble, ValorLargo, EsNumerico,
// FormateaNumero and SQLValue all read numbers through it, so a text that one of
// them accepts means the same amount to all of them.
//
// Rule: blanks around are ignored; an optional "+" or "-" in front; digits with
// "." and ",": when both occur, the one that occurs last is the decimal separator
// and the other is grouping; when only one kind occurs once it is the decimal
// separator; when it occurs more than once it is grouping. At least one digit.
// Anything else is not a number. More than four decimals round half to even.

#include "platform/basic/currency.h"

#include <QString>
#include <optional>

namespace platform::number {

struct Parsed {
    bool negative = false;
    QString intDigits;   // grouping removed
    QString fracDigits;  // as written, may be longer than four
};

// nullopt for blank texts and for texts that are not numbers.
std::optional<Parsed> scan(const QString& text);

// nullopt when not a number (blank included); raises error 6 when the number is
// outside the currency range.
std::optional<Currency> parseCurrency(const QString& text);

// nullopt when not a number (blank included).
std::optional<double> parseDouble(const QString& text);

// True when the whole trimmed text is a number under the rule above.
bool isNumeric(const QString& text);

// The plain text of a number as a grid cell holds it: the locale profile's
// decimal separator, no grouping, only the digits needed (15 significant
// digits for a double; "0" for zero, -0 and what is not finite).
QString cellText(Currency value);
QString cellText(double value);

} // namespace platform::number
