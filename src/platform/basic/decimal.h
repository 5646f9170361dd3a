#pragma once
// The exact decimal of the Variant (VarType 14): a 96-bit whole number of units
// scaled by a power of ten from 0 to 28, and a sign. Every number with up to 28
// significant digits fits exactly; the range ends at ±79228162514264337593543950335.
// Numbers read from outside texts (the articles web service's replies) land here
// without passing through double, so "0.1" stays 0.1.

#include "platform/basic/currency.h"

#include <QString>
#include <QStringView>
#include <cstdint>

namespace platform {

class Decimal {
public:
    static constexpr int MaxScale = 28;

    constexpr Decimal() = default;   // 0

    // (negative ? -1 : 1) × digits × 10^exponent, where digits holds only the characters
    // 0 to 9 (leading zeros allowed, none at all is 0). Places beyond what the decimal holds
    // (past the 28th decimal, or past 96 bits of units) are rounded half to even; a value
    // beyond the range raises error 6.
    static Decimal fromScientific(bool negative, QStringView digits, std::int64_t exponent);
    static Decimal fromInt64(std::int64_t value);

    bool isZero() const { return lo_ == 0 && mid_ == 0 && hi_ == 0; }
    bool isNegative() const { return negative_ && !isZero(); }
    int scale() const { return scale_; }

    // "." as decimal point, no grouping, no trailing zeros in the fraction ("-12.5", "0").
    QString toString() const;
    double toDouble() const;
    // Rounded half to even to four decimals; error 6 outside the currency range.
    Currency toCurrency() const;
    // Rounded half to even to a whole number; error 6 outside 64 bits.
    std::int64_t toInt64RoundedHalfEven() const;

    // Equal values compare equal whatever their scale (1.5 and 1.50).
    friend bool operator==(const Decimal& a, const Decimal& b);

private:
    // The 96 bits of units in three words, so that a Variant holding a decimal
    // is no larger than one holding a text.
    std::uint32_t lo_ = 0;
    std::uint32_t mid_ = 0;
    std::uint32_t hi_ = 0;
    std::uint8_t scale_ = 0;
    bool negative_ = false;

    unsigned __int128 units() const;
    static Decimal make(unsigned __int128 units, int scale, bool negative);
};

} // namespace platform
