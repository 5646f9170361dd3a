#include "platform/basic/currency.h"
#include "platform/basic/error.h"

#include <cmath>

namespace platform {
namespace {

using i128 = __int128;

std::int64_t checked(i128 v)
{
    if (v > INT64_MAX || v < INT64_MIN) raiseError(vberr::Overflow);
    return static_cast<std::int64_t>(v);
}

// n / d rounded half to even; d > 0.
i128 divHalfEven(i128 n, i128 d)
{
    i128 q = n / d;
    i128 r = n % d;
    if (r == 0) return q;
    const bool neg = (n < 0);
    i128 twice = (r < 0 ? -r : r) * 2;
    if (twice > d || (twice == d && (q % 2 != 0))) q += neg ? -1 : 1;
    return q;
}

i128 divHalfAway(i128 n, i128 d)
{
    i128 q = n / d;
    i128 r = n % d;
    if (r == 0) return q;
    i128 twice = (r < 0 ? -r : r) * 2;
    if (twice >= d) q += (n < 0) ? -1 : 1;
    return q;
}

constexpr std::int64_t pow10(int n)
{
    std::int64_t p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

} // namespace

Currency Currency::fromInt(std::int64_t units)
{
    return fromRaw(checked(static_cast<i128>(units) * Scale));
}

Currency Currency::fromDouble(double value)
{
    if (!std::isfinite(value)) raiseError(vberr::Overflow);
    const double scaled = value * Scale;
    if (scaled >= 9.2233720368547758e18 || scaled < -9.2233720368547758e18) raiseError(vberr::Overflow);
    // Most amounts (121, 3.25, read back from the database) are whole ten-thousandths:
    // the scaled double is then within rounding noise of an integer, which is also where
    // the decimal text below would round it. Below 1e12 that noise is far under half a
    // unit, so the shortcut gives the same result without building the text.
    if (std::fabs(scaled) < 1e12) {
        const double nearest = std::nearbyint(scaled);
        if (std::fabs(scaled - nearest) < 1e-6)
            return fromRaw(static_cast<std::int64_t>(nearest));
    }
    // Round the scaled value half to even. The decimal text of the double decides the
    // tie, so 0.00005 (stored slightly above or below) still rounds as written.
    const QString text = QString::number(value, 'f', 10);
    const int dot = text.indexOf(u'.');
    const bool neg = text.startsWith(u'-');
    const QString intPart = text.mid(neg ? 1 : 0, dot - (neg ? 1 : 0));
    const QString frac = text.mid(dot + 1);
    auto c = fromParts(neg, intPart, frac);
    if (!c) raiseError(vberr::Overflow);
    return *c;
}

std::optional<Currency> Currency::fromParts(bool negative, const QString& intDigits, const QString& fracDigits)
{
    i128 units = 0;
    for (QChar ch : intDigits) {
        if (!ch.isDigit()) return std::nullopt;
        units = units * 10 + (ch.unicode() - u'0');
        if (units > (i128)INT64_MAX) return std::nullopt;
    }
    // Keep four digits, then round half to even on what follows.
    i128 frac = 0;
    int i = 0;
    for (; i < 4; ++i) {
        int digit = 0;
        if (i < fracDigits.size()) {
            if (!fracDigits[i].isDigit()) return std::nullopt;
            digit = fracDigits[i].unicode() - u'0';
        }
        frac = frac * 10 + digit;
    }
    // Rest decides rounding: > half, == half, < half.
    int cmp = 0;
    if (fracDigits.size() > 4) {
        const QChar first = fracDigits[4];
        if (!first.isDigit()) return std::nullopt;
        bool restNonZero = false;
        for (int k = 5; k < fracDigits.size(); ++k) {
            if (!fracDigits[k].isDigit()) return std::nullopt;
            if (fracDigits[k] != u'0') restNonZero = true;
        }
        const int f = first.unicode() - u'0';
        if (f > 5 || (f == 5 && restNonZero)) cmp = 1;
        else if (f == 5) cmp = 0;
        else cmp = -1;
        i128 total = units * Currency::Scale + frac;
        if (cmp > 0 || (cmp == 0 && (total % 2 != 0))) total += 1;
        if (negative) total = -total;
        if (total > INT64_MAX || total < INT64_MIN) return std::nullopt;
        return fromRaw(static_cast<std::int64_t>(total));
    }
    i128 total = units * Currency::Scale + frac;
    if (negative) total = -total;
    if (total > INT64_MAX || total < INT64_MIN) return std::nullopt;
    return fromRaw(static_cast<std::int64_t>(total));
}

std::int64_t Currency::toInt64RoundedHalfEven() const
{
    return static_cast<std::int64_t>(divHalfEven(raw_, Scale));
}

std::int32_t Currency::toLong() const
{
    const std::int64_t v = toInt64RoundedHalfEven();
    if (v > INT32_MAX || v < INT32_MIN) raiseError(vberr::Overflow);
    return static_cast<std::int32_t>(v);
}

Currency Currency::roundHalfEven(int decimals) const
{
    if (decimals >= 4) return *this;
    if (decimals < 0) decimals = 0;
    const std::int64_t unit = pow10(4 - decimals);
    return fromRaw(checked(divHalfEven(raw_, unit) * unit));
}

Currency Currency::roundHalfAwayFromZero(int decimals) const
{
    if (decimals >= 4) return *this;
    if (decimals < 0) decimals = 0;
    const std::int64_t unit = pow10(4 - decimals);
    return fromRaw(checked(divHalfAway(raw_, unit) * unit));
}

Currency Currency::fix() const
{
    return fromRaw((raw_ / Scale) * Scale);
}

Currency Currency::floor() const
{
    std::int64_t q = raw_ / Scale;
    if (raw_ % Scale != 0 && raw_ < 0) --q;
    return fromRaw(checked(static_cast<i128>(q) * Scale));
}

Currency Currency::abs() const
{
    return raw_ < 0 ? -*this : *this;
}

// toString()'s text: an optional minus, the units, then a point and the ten-thousandths
// without their trailing zeros when there are any. Written from the end of each part: a
// save writes a thousand amounts, most of them whole numbers of a digit or three.
template <class C>
static int writeChars(std::int64_t raw, C* buf)
{
    constexpr std::int64_t scale = Currency::Scale;
    // The magnitude of any amount, the least one too, is a 64-bit unsigned number.
    const bool neg = raw < 0;
    const std::uint64_t mag = neg ? 0 - static_cast<std::uint64_t>(raw) : static_cast<std::uint64_t>(raw);
    std::uint64_t units = mag / scale;
    auto frac = static_cast<unsigned>(mag % scale);
    int decimals = 0;
    if (frac != 0) {
        decimals = 4;
        while (frac % 10 == 0) {
            frac /= 10;
            --decimals;
        }
    }
    int digits = 1;
    for (std::uint64_t t = units; t >= 10; t /= 10)
        ++digits;
    C* p = buf;
    if (neg)
        *p++ = C('-');
    C* q = p + digits;
    p = q;
    do {
        *--q = static_cast<C>('0' + units % 10);
        units /= 10;
    } while (units != 0);
    if (decimals != 0) {
        *p++ = C('.');
        q = p + decimals;
        do {
            *--q = static_cast<C>('0' + frac % 10);
            frac /= 10;
        } while (q != p);
        p += decimals;
    }
    return static_cast<int>(p - buf);
}

int Currency::toChars(char* buf) const { return writeChars(raw_, buf); }

int Currency::toChars(char16_t* buf) const { return writeChars(raw_, buf); }

QString Currency::toString() const
{
    // Written into one buffer: a long list shows an amount in every row.
    char buf[kTextChars];
    return QString::fromLatin1(buf, toChars(buf));
}

QString Currency::toFixed(int decimals) const
{
    if (decimals < 0) decimals = 0;
    if (decimals > 4) decimals = 4;
    const Currency r = roundHalfAwayFromZero(decimals);
    const bool neg = r.raw_ < 0;
    const unsigned __int128 mag = neg ? static_cast<unsigned __int128>(-(i128)r.raw_) : static_cast<unsigned __int128>(r.raw_);
    const auto units = static_cast<unsigned long long>(mag / Scale);
    const auto frac = static_cast<unsigned>(mag % Scale);
    QString s = QString::number(units);
    if (decimals > 0) {
        const QString f = QStringLiteral("%1").arg(frac, 4, 10, QLatin1Char('0')).left(decimals);
        s += u'.' + f;
    }
    return neg ? u'-' + s : s;
}

Currency Currency::operator-() const
{
    if (raw_ == INT64_MIN) raiseError(vberr::Overflow);
    return fromRaw(-raw_);
}

Currency& Currency::operator+=(Currency o)
{
    raw_ = checked(static_cast<i128>(raw_) + o.raw_);
    return *this;
}

Currency& Currency::operator-=(Currency o)
{
    raw_ = checked(static_cast<i128>(raw_) - o.raw_);
    return *this;
}

Currency operator*(Currency a, Currency b)
{
    return Currency::fromRaw(checked(divHalfEven(static_cast<i128>(a.raw_) * b.raw_, Currency::Scale)));
}

Currency operator/(Currency a, Currency b)
{
    if (b.raw_ == 0) raiseError(vberr::DivisionByZero);
    i128 n = static_cast<i128>(a.raw_) * Currency::Scale;
    i128 d = b.raw_;
    if (d < 0) { n = -n; d = -d; }
    return Currency::fromRaw(checked(divHalfEven(n, d)));
}

Currency operator*(Currency a, std::int64_t k)
{
    return Currency::fromRaw(checked(static_cast<i128>(a.raw_) * k));
}

} // namespace platform
