/*
 * Exercises Decimal, a signed number of at most 96 bits of digits with up to 28 decimals. The
 * helper dec builds values through fromScientific, and the tests then look at their text, the
 * range accepted, the conversions to Currency, integer and double, equality, and their place
 * inside a Variant. Excess decimals are rounded half to even, while a value too large raises an
 * overflow error.
 */
#include "platform/basic/decimal.h"
#include "platform/basic/error.h"
#include "platform/basic/variant.h"

#include "support/qt_print.h"
#include "support/vb_error_of.h"

#include <gtest/gtest.h>

using platform::Currency;
using platform::Decimal;
using platform::Variant;
using platform::VarType;
using testsupport::vbErrorOf;

namespace {

// The value is digits times ten to the exponent: 15 with exponent -1 is 1.5.
Decimal dec(const char* digits, std::int64_t exponent, bool negative = false)
{
    return Decimal::fromScientific(negative, QString::fromLatin1(digits), exponent);
}

} // namespace

TEST(Decimal, HoldsDigitsExactlyAndRoundsOnlyPastItsPlaces)
{
    // The largest value is 2^96 - 1, which ends in 335. One more digit forces rounding: a final 4
    // is dropped, and a final 5 after 334 is a tie that keeps the even 334. Zero ignores its
    // exponent and loses its sign.
    struct {
        const char* digits;
        std::int64_t exponent;
        bool negative;
        const char* text;
    } cases[] = {
        {"15", -1, false, "1.5"},
        {"25", 2, true, "-2500"},
        {"1500", -3, false, "1.5"},
        {"000123", -2, false, "1.23"},
        {"", 0, false, "0"},
        {"0", 1000000, true, "0"},
        {"1", -3000000, false, "0"},
        // 28 significant digits survive whole.
        {"1234567890123456789012345678", -10, false, "123456789012345678.9012345678"},
        {"79228162514264337593543950335", 0, true, "-79228162514264337593543950335"},
        {"1", -28, false, "0.0000000000000000000000000001"},
        // Past the 28th decimal: half to even.
        {"5", -29, false, "0"},
        {"15", -29, false, "0.0000000000000000000000000002"},
        {"51", -30, false, "0.0000000000000000000000000001"},
        // More digits than 96 bits hold: the last places go, half to even.
        {"123456789012345678901234567890", -2, false, "1234567890123456789012345678.9"},
        {"792281625142643375935439503354", -1, false, "79228162514264337593543950335"},
        {"792281625142643375935439503345", -1, false, "79228162514264337593543950334"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dec(c.digits, c.exponent, c.negative).toString(), QString::fromLatin1(c.text))
            << c.digits << "e" << c.exponent;
}

TEST(Decimal, BeyondTheRangeIsAnOverflow)
{
    // In the second case the tie falls on the odd 335, and going to the even neighbour leaves the
    // range.
    struct {
        const char* digits;
        std::int64_t exponent;
    } cases[] = {
        {"79228162514264337593543950336", 0},   // 2^96
        {"792281625142643375935439503355", -1}, // rounds up to 2^96
        {"1", 29},
        {"1", 1000000000000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vbErrorOf([&] { dec(c.digits, c.exponent); }), platform::vberr::Overflow) << c.digits;
}

TEST(Decimal, ConvertsToTheOtherNumberTypes)
{
    // 1.23455 is 12345.5 units, and the tie goes to the even 12346; 1.23445 goes down to 12344.
    EXPECT_EQ(dec("123455", -5).toCurrency(), Currency::fromRaw(12346));   // half to even
    EXPECT_EQ(dec("123445", -5).toCurrency(), Currency::fromRaw(12344));
    EXPECT_EQ(dec("25", -1, true).toInt64RoundedHalfEven(), -2);
    EXPECT_EQ(dec("35", -1).toInt64RoundedHalfEven(), 4);
    EXPECT_DOUBLE_EQ(dec("25", -3).toDouble(), 0.025);
    // 10^15 would fit as an integer, but Currency multiplies by 10000 and passes the 64-bit limit.
    EXPECT_EQ(vbErrorOf([] { dec("1", 15).toCurrency(); }), platform::vberr::Overflow);
    EXPECT_EQ(vbErrorOf([] { dec("1", 19).toInt64RoundedHalfEven(); }), platform::vberr::Overflow);
    EXPECT_EQ(Decimal::fromInt64(INT64_MIN).toString(), QStringLiteral("-9223372036854775808"));
}

TEST(Decimal, EqualValuesAreEqualWhateverTheirScale)
{
    EXPECT_EQ(dec("15", -1), dec("150", -2));
    EXPECT_EQ(dec("0", 0, true), Decimal());
    EXPECT_FALSE(dec("15", -1) == dec("15", -1, true));
    EXPECT_FALSE(dec("15", -1) == dec("15", 0));
}

TEST(Decimal, AVariantHoldsItAsVarTypeFourteen)
{
    const Variant v(dec("15", -1, true));
    EXPECT_EQ(v.type(), VarType::Decimal);
    EXPECT_EQ(static_cast<int>(v.type()), 14);
    EXPECT_EQ(v.typeName(), QStringLiteral("Decimal"));
    EXPECT_TRUE(v.isNumber());
    EXPECT_EQ(v.toString(), QStringLiteral("-1.5"));
    EXPECT_EQ(v.toCurrency(), Currency::fromRaw(-15000));
    EXPECT_EQ(v.toLong(), -2);
    EXPECT_TRUE(v.toBool());
    // Equality inside a Variant ignores scale too: -1.50 equals -1.5.
    EXPECT_EQ(v, Variant(dec("150", -2, true)));
}
