/*
 * Holds a number as an integer count of units below 2^96, a decimal scale and a sign, and converts
 * it with 128-bit integers so that nothing passes through floating point on the way in. Digit
 * strings and 64-bit integers both end in make, which packs the units into three words; the
 * readers rebuild them with units(). Places a target cannot hold are rounded half to even, and
 * values outside a target's range raise error 6.
 */
#include "platform/basic/decimal.h"
#include "platform/basic/error.h"

#include <algorithm>

namespace platform {
namespace {

using u128 = unsigned __int128;
using i128 = __int128;

constexpr u128 kDecimalUnitsLimit = static_cast<u128>(1) << 96;   // units stay below it
constexpr int kDecimalMaxDigits = 29;                                // 2^96 has 29 digits

// Exact up to n = 38, the largest power of ten that fits 128 bits; the calls here stay at 28 or
// below.
constexpr u128 decimalPow10(int n)
{
    u128 p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

// q rounded half to even after dividing by d (d > 0).
u128 decimalDivHalfEven(u128 n, u128 d)
{
    u128 q = n / d;
    const u128 r = n % d;
    // Ties go to the even quotient: 25 / 10 stays at 2, while 35 / 10 becomes 4.
    if (r * 2 > d || (r * 2 == d && (q & 1) != 0)) ++q;
    return q;
}

std::int64_t decimalSigned64(u128 magnitude, bool negative)
{
    if (negative) {
        // The negative side reaches one further, to 2^63, so the negation is done in 128 bits
        // before narrowing.
        if (magnitude > static_cast<u128>(INT64_MAX) + 1) raiseError(vberr::Overflow);
        return static_cast<std::int64_t>(-static_cast<i128>(magnitude));
    }
    if (magnitude > static_cast<u128>(INT64_MAX)) raiseError(vberr::Overflow);
    return static_cast<std::int64_t>(magnitude);
}

} // namespace

unsigned __int128 Decimal::units() const
{
    return (static_cast<u128>(hi_) << 64) | (static_cast<u128>(mid_) << 32) | lo_;
}

// Units must already be below 2^96, because higher bits are cut off here without an error. Zero
// drops its minus sign.
Decimal Decimal::make(unsigned __int128 units, int scale, bool negative)
{
    Decimal d;
    d.lo_ = static_cast<std::uint32_t>(units);
    d.mid_ = static_cast<std::uint32_t>(units >> 32);
    d.hi_ = static_cast<std::uint32_t>(units >> 64);
    d.scale_ = static_cast<std::uint8_t>(scale);
    d.negative_ = negative && units != 0;
    return d;
}

Decimal Decimal::fromScientific(bool negative, QStringView digits, std::int64_t exponent)
{
    qsizetype first = 0;
    while (first < digits.size() && digits[first] == u'0') ++first;
    const QStringView d = digits.mid(first);
    const std::int64_t n = d.size();
    if (n == 0) return {};

    // Far beyond any range either way; keeps the sums below from overflowing.
    exponent = std::clamp<std::int64_t>(exponent, -(std::int64_t(1) << 40), std::int64_t(1) << 40);
    // With leading zeros gone, n + exponent is the number of integer digits, and 10^29 is already
    // above 2^96. Passing this test also limits a positive exponent to 28.
    if (n + exponent > kDecimalMaxDigits) raiseError(vberr::Overflow);

    // How many of the digits survive, and at which scale.
    std::int64_t scale = exponent < 0 ? -exponent : 0;
    std::int64_t keep = n;
    // Digits past the 28th decimal are given up. For 6 × 10^-29, keep falls to 0 and the dropped 6
    // rounds up to one unit at scale 28; a 5 there is a tie and gives 0.
    if (scale > MaxScale) {
        keep -= scale - MaxScale;
        scale = MaxScale;
    }
    if (keep > kDecimalMaxDigits) {
        // The scale cannot go below 0 here, since at most 29 of the digits are integer digits.
        scale -= keep - kDecimalMaxDigits;
        keep = kDecimalMaxDigits;
    }
    if (keep < 0) return {};   // below half of the smallest unit

    auto unitsOf = [&](std::int64_t count) {
        u128 m = 0;
        for (std::int64_t i = 0; i < count; ++i) m = m * 10 + (d[i].unicode() - u'0');
        return m;
    };
    // 29 digits may still be 2^96 or more: one digit fewer then, when the scale allows.
    if (keep > 0 && unitsOf(keep) >= kDecimalUnitsLimit && scale > 0) {
        --keep;
        --scale;
    }

    u128 m = unitsOf(keep);
    if (keep < n) {
        const int dropped = d[keep].unicode() - u'0';
        bool sticky = false;
        // Any nonzero digit after the first dropped one puts the value above the midpoint, so a
        // dropped 5 is then no tie.
        for (std::int64_t i = keep + 1; i < n && !sticky; ++i) sticky = d[i] != u'0';
        if (dropped > 5 || (dropped == 5 && (sticky || (m & 1) != 0))) ++m;
    }
    if (exponent > 0) m *= decimalPow10(static_cast<int>(exponent));
    if (m >= kDecimalUnitsLimit) {
        // Only a round-up to exactly 2^96 gets here with a scale left.
        if (scale == 0) raiseError(vberr::Overflow);
        // 2^96 ends in 6, so losing one place rounds it up to 7922816251426433759354395034, well
        // inside the limit.
        m = decimalDivHalfEven(m, 10);
        --scale;
    }
    return make(m, static_cast<int>(scale), negative);
}

Decimal Decimal::fromInt64(std::int64_t value)
{
    const bool negative = value < 0;
    // Widened before negating, because the magnitude of INT64_MIN does not fit 64 bits.
    const u128 m = negative ? static_cast<u128>(-static_cast<i128>(value)) : static_cast<u128>(value);
    return make(m, 0, negative);
}

QString Decimal::toString() const
{
    char buf[64];
    int len = 0;
    u128 m = units();
    // Digits come out lowest first and are reversed after padding. Units 5 at scale 2 become
    // "005", split after one digit into "0.05".
    do {
        buf[len++] = static_cast<char>('0' + static_cast<int>(m % 10));
        m /= 10;
    } while (m != 0);
    while (len <= scale_) buf[len++] = '0';   // at least one integer digit
    std::reverse(buf, buf + len);

    int end = len;
    const int point = len - scale_;
    while (end > point && buf[end - 1] == '0') --end;   // no trailing zeros in the fraction
    QString out;
    out.reserve(end + 2);
    if (isNegative()) out += u'-';
    out += QLatin1String(buf, point);
    if (end > point) {
        out += u'.';
        out += QLatin1String(buf + point, end - point);
    }
    return out;
}

double Decimal::toDouble() const
{
    // The parse of the exact text rounds once, where converting the units and then dividing could
    // round twice.
    return toString().toDouble();
}

Currency Decimal::toCurrency() const
{
    const u128 m = units();
    // Currency's raw value counts ten-thousandths: 12.5 is 125 units at scale 1 and becomes
    // 125000. Scaling up stays far below 2^128.
    const u128 raw = scale_ <= 4 ? m * decimalPow10(4 - scale_) : decimalDivHalfEven(m, decimalPow10(scale_ - 4));
    return Currency::fromRaw(decimalSigned64(raw, isNegative()));
}

std::int64_t Decimal::toInt64RoundedHalfEven() const
{
    return decimalSigned64(decimalDivHalfEven(units(), decimalPow10(scale_)), isNegative());
}

bool operator==(const Decimal& a, const Decimal& b)
{
    auto normal = [](const Decimal& x, u128& m, int& scale) {
        m = x.units();
        scale = x.scale_;
        // Reduces each value to its shortest scale, so 150 at scale 2 and 15 at scale 1 match, and
        // a zero of any scale ends at scale 0.
        while (scale > 0 && m % 10 == 0) {
            m /= 10;
            --scale;
        }
    };
    u128 ma, mb;
    int sa, sb;
    normal(a, ma, sa);
    normal(b, mb, sb);
    return ma == mb && sa == sb && a.isNegative() == b.isNegative();
}

} // namespace platform
