#pragma once
// Fixed-point amounts: a 64-bit count of ten-thousandths, as the original's
// currency type. Amounts never travel through double where four decimals must
// survive; the conversions to and from double exist for rates and VB-style
// arithmetic mixes only, and round half to even on the way in.

#include <QString>
#include <compare>
#include <cstdint>
#include <optional>

namespace platform {

class Currency {
public:
    static constexpr std::int64_t Scale = 10000;
    static constexpr std::int64_t MaxRaw = INT64_MAX; //  922337203685477.5807
    static constexpr std::int64_t MinRaw = INT64_MIN; // -922337203685477.5808

    constexpr Currency() = default;

    static constexpr Currency fromRaw(std::int64_t tenThousandths) { Currency c; c.raw_ = tenThousandths; return c; }
    // Whole units; raises error 6 outside the range.
    static Currency fromInt(std::int64_t units);
    // Rounded half to even to four decimals; raises error 6 outside the range or for NaN/inf.
    static Currency fromDouble(double value);
    // units + fraction given as a decimal digit string (for parsers), e.g. (12, "345") = 12.345.
    static std::optional<Currency> fromParts(bool negative, const QString& intDigits, const QString& fracDigits);

    constexpr std::int64_t raw() const { return raw_; }
    double toDouble() const { return static_cast<double>(raw_) / Scale; }
    // Whole part after rounding half to even (VB CLng of a currency); raises 6 when it does not fit in 32 bits.
    std::int32_t toLong() const;
    std::int64_t toInt64RoundedHalfEven() const;

    // Round half to even to 0..4 decimals (the original's Round on currency).
    Currency roundHalfEven(int decimals) const;
    // Round half away from zero to 0..4 decimals (the original's Format on numbers).
    Currency roundHalfAwayFromZero(int decimals) const;
    // Drop the fraction, toward zero (Fix) or toward minus infinity (Int).
    Currency fix() const;
    Currency floor() const;

    bool isZero() const { return raw_ == 0; }
    bool isNegative() const { return raw_ < 0; }
    Currency abs() const;

    // Canonical invariant text: "." decimal point, no grouping, no trailing zeros
    // ("12", "-0.5", "1234.0001"). Used for SQL literals and stored values.
    QString toString() const;
    // toString()'s characters written into buf, which holds kTextChars; their count. The
    // UTF-16 form lets a text being written take them without a conversion from Latin-1.
    static constexpr int kTextChars = 32;
    int toChars(char* buf) const;
    int toChars(char16_t* buf) const;
    // Fixed decimals with "." and no grouping ("12.50" for 2). Rounds half away from zero.
    QString toFixed(int decimals) const;

    Currency operator-() const;
    Currency& operator+=(Currency o);
    Currency& operator-=(Currency o);
    friend Currency operator+(Currency a, Currency b) { a += b; return a; }
    friend Currency operator-(Currency a, Currency b) { a -= b; return a; }
    // Products and quotients are rounded half to even to four decimals; overflow raises 6,
    // division by zero raises 11.
    friend Currency operator*(Currency a, Currency b);
    friend Currency operator/(Currency a, Currency b);
    friend Currency operator*(Currency a, std::int64_t k);
    friend Currency operator*(std::int64_t k, Currency a) { return a * k; }

    friend constexpr auto operator<=>(Currency a, Currency b) = default;
    friend constexpr bool operator==(Currency a, Currency b) = default;

private:
    std::int64_t raw_ = 0;
};

} // namespace platform
