/*
 * Keeps the process-wide regional profile and writes currency amounts with a profile's separators.
 * The profile lives in a function's static variable, made on first use; current hands out a
 * reference to it and setCurrent assigns over it in place, so references already held see the new
 * settings.
 */
#include "platform/basic/locale_profile.h"

#include <charconv>
#include <cstdint>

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

    // Sign, whole digits and the four stored decimals, written straight into
    // the result: every amount cell of a voucher's lines passes through here.
    const std::int64_t raw = r.raw();
    const bool negative = raw < 0;
    // Negated as unsigned, so the lowest 64-bit value has a magnitude too.
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(raw) : static_cast<std::uint64_t>(raw);
    char whole[24];
    const int wholeDigits =
        int(std::to_chars(whole, whole + sizeof whole, magnitude / std::uint64_t(Currency::Scale)).ptr - whole);
    auto fraction = static_cast<unsigned>(magnitude % std::uint64_t(Currency::Scale));
    // Seven integer digits take (7 - 1) / 3 = 2 separators, one takes none.
    const int separators = grouping ? (wholeDigits - 1) / 3 : 0;

    // The length must match exactly what is written below, as the characters start uninitialized.
    QString out(qsizetype(negative) + wholeDigits + separators + (decimals > 0 ? 1 + decimals : 0), Qt::Uninitialized);
    QChar* p = out.data();
    if (negative) *p++ = u'-';
    for (int i = 0; i < wholeDigits; ++i) {
        // A separator goes in where the digits left are a multiple of three: 1234567 gets them
        // before i = 1 and i = 4, giving 1.234.567.
        if (separators > 0 && i > 0 && (wholeDigits - i) % 3 == 0) *p++ = thousandsSeparator;
        *p++ = QLatin1Char(whole[i]);
    }
    if (decimals > 0) {
        *p++ = decimalSeparator;
        // Past the rounding the stored decimals are zeros; past the fourth, padding.
        int i = 0;
        // Dividing by 1000, 100, 10 and 1 keeps leading zeros: a fraction of 500 with two decimals
        // gives "05".
        for (unsigned d = unsigned(Currency::Scale) / 10; i < decimals && d > 0; ++i, d /= 10) {
            *p++ = QLatin1Char(char('0' + fraction / d));
            fraction %= d;
        }
        for (; i < decimals; ++i) *p++ = u'0';
    }
    return out;
}

} // namespace platform
