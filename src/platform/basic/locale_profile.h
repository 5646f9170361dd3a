#pragma once
// The regional settings the terminal formats with. They are never read from the
// operating system: the shop's profile (Argentina) is the default, and tests set
// whatever profile they check, so results do not depend on the machine.

#include "platform/basic/currency.h"

#include <QChar>
#include <QString>
#include <QTimeZone>

namespace platform {

struct LocaleProfile {
    QChar decimalSeparator = u',';
    QChar thousandsSeparator = u'.';
    int currencyDigits = 2;                                   // regional count of currency decimals
    // Both in the pattern notation of dates::format.
    QString shortDatePattern = QStringLiteral("DD/MM/YYYY");
    QString longTimeFormat = QStringLiteral("HH:mm:ss");      // 24-hour clock
    QChar dateSeparator = u'/';
    QChar timeSeparator = u':';
    // The one setting taken from the machine: the zone its clock keeps, read once when the
    // profile is made. The shop's dates and times are moments of that zone, made with it
    // (dates::localMoment) rather than with the C library's local time, which reads the
    // zone file again at every conversion unless TZ names it.
    QTimeZone zone = QTimeZone::systemTimeZone();

    static LocaleProfile argentina();

    // The one profile of the process; argentina() until someone sets another.
    static const LocaleProfile& current();
    static void setCurrent(const LocaleProfile& profile);

    enum class Rounding { HalfEven, HalfAwayFromZero };

    // The amount rounded to decimals (0 or more; places past the fourth are zeros)
    // and written with this profile's decimal separator and, when grouping, its
    // thousands separator every three integer digits. At least one integer digit;
    // a minus sign in front when the rounded amount is below zero.
    QString formatAmount(Currency value, int decimals, bool grouping, Rounding rounding) const;
};

} // namespace platform
