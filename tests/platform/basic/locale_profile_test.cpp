/*
 * Checks the default profile and the text formatAmount gives for an amount. The amount is rounded
 * to the decimals asked for, by the rule passed in, and written with the profile's separators;
 * grouping and the sign follow from the rounded value.
 */
#include "platform/basic/locale_profile.h"

#include <gtest/gtest.h>

using platform::Currency;
using platform::LocaleProfile;
using Rounding = LocaleProfile::Rounding;

TEST(LocaleProfileTest, ArgentinaIsTheDefault)
{
    // Holds only while no earlier test in the same process has left another profile as current.
    const LocaleProfile& p = LocaleProfile::current();
    EXPECT_EQ(p.decimalSeparator, u',');
    EXPECT_EQ(p.thousandsSeparator, u'.');
    EXPECT_EQ(p.currencyDigits, 2);
    EXPECT_EQ(p.shortDatePattern, QStringLiteral("DD/MM/YYYY"));
    EXPECT_EQ(p.longTimeFormat, QStringLiteral("HH:mm:ss"));
}

TEST(LocaleProfileTest, FormatsAmountsWithSeparatorsAndRounding)
{
    const LocaleProfile p = LocaleProfile::argentina();
    // Amounts are in ten-thousandths. 11250 is 1.125, which gives 1,12 to even and 1,13 away from
    // zero. -40 is -0.004 and rounds to 0,00 with no minus, while -5 at four decimals keeps it.
    // 999.9999 rounds up to 1.000 and so gains a group, and decimals past the fourth are filled
    // with zeros.
    struct { std::int64_t raw; int decimals; bool grouping; Rounding r; const char* expected; } cases[] = {
        {12345000, 2, true, Rounding::HalfEven, "1.234,50"},
        {12345000, 2, false, Rounding::HalfEven, "1234,50"},
        {12345000, 0, true, Rounding::HalfEven, "1.234"},
        {11250, 2, false, Rounding::HalfEven, "1,12"},
        {11250, 2, false, Rounding::HalfAwayFromZero, "1,13"},
        {13750, 2, false, Rounding::HalfEven, "1,38"},
        {25000, 0, false, Rounding::HalfEven, "2"},
        {25000, 0, false, Rounding::HalfAwayFromZero, "3"},
        {5000, 0, false, Rounding::HalfEven, "0"},
        {0, 2, true, Rounding::HalfEven, "0,00"},
        {-1234567890000, 2, true, Rounding::HalfEven, "-123.456.789,00"},
        {-9990000, 0, true, Rounding::HalfEven, "-999"},
        {-40, 2, true, Rounding::HalfEven, "0,00"},
        {12345, 6, false, Rounding::HalfEven, "1,234500"},
        {9990000, 0, true, Rounding::HalfAwayFromZero, "999"},
        {9999999, 0, true, Rounding::HalfAwayFromZero, "1.000"},
        {12345678901, 3, true, Rounding::HalfEven, "1.234.567,890"},
        {12345678901, 4, true, Rounding::HalfEven, "1.234.567,8901"},
        {1000000000, 2, true, Rounding::HalfEven, "100.000,00"},
        {1000000000, 2, false, Rounding::HalfEven, "100000,00"},
        {-1000000, 1, true, Rounding::HalfEven, "-100,0"},
        {-5, 4, false, Rounding::HalfEven, "-0,0005"},
        {INT64_MIN, 4, true, Rounding::HalfEven, "-922.337.203.685.477,5808"},
        {INT64_MAX, 6, false, Rounding::HalfEven, "922337203685477,580700"},
    };
    for (auto& c : cases)
        EXPECT_EQ(p.formatAmount(Currency::fromRaw(c.raw), c.decimals, c.grouping, c.r), QString::fromUtf8(c.expected))
            << c.raw << " " << c.decimals;
}
