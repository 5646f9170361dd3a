#include "platform/basic/locale_profile.h"

namespace platform {
namespace {

LocaleProfile& processProfile()
{
    static LocaleProfile profile = LocaleProfile::argentina();
    return profile;
}

} // namespace

LocaleProfile LocaleProfile::argentina()
{
    return LocaleProfile{};
}

const LocaleProfile& LocaleProfile::current()
{
    return processProfile();
}

void LocaleProfile::setCurrent(const LocaleProfile& profile)
{
    processProfile() = profile;
}

QString LocaleProfile::formatAmount(Currency value, int decimals, bool grouping, Rounding rounding) const
{
    if (decimals < 0) decimals = 0;
    const int kept = decimals < 4 ? decimals : 4;
    const Currency r = rounding == Rounding::HalfEven ? value.roundHalfEven(kept) : value.roundHalfAwayFromZero(kept);

    // "-12.5" -> sign, "12", "5" (the canonical text has no trailing zeros).
    QString text = r.toString();
    const bool negative = text.startsWith(u'-');
    if (negative) text.remove(0, 1);
    const qsizetype dot = text.indexOf(u'.');
    QString whole = dot < 0 ? text : text.left(dot);
    QString fraction = dot < 0 ? QString() : text.mid(dot + 1);
    fraction = fraction.leftJustified(decimals, u'0');

    if (grouping) {
        for (qsizetype pos = whole.size() - 3; pos > 0; pos -= 3) whole.insert(pos, thousandsSeparator);
    }
    QString out = negative ? QStringLiteral("-") : QString();
    out += whole;
    if (decimals > 0) out += decimalSeparator + fraction;
    return out;
}

} // namespace platform
