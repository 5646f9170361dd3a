/*
 * Pins down how amounts are read from text, rounded, converted and written back. An amount is an
 * integer count of ten-thousandths, so expectations often compare raw(): 12345600 stands for
 * 1234.56. Text goes through number::scan, parseCurrency or parseDouble, Currency does the
 * arithmetic, and Variant is checked for its conversions between text, numbers and dates. Text
 * that is no number gives an empty result, while a number too large for the type raises VbError,
 * and the cases keep those two outcomes apart.
 */
#include "platform/basic/currency.h"
#include "platform/basic/error.h"
#include "platform/basic/number.h"
#include "platform/basic/variant.h"

#include <QStringList>

#include <bit>

#include <gtest/gtest.h>

using platform::Currency;
using platform::Variant;
using platform::VbError;
namespace number = platform::number;

namespace {

// Reads an amount that must be valid and returns its count of ten-thousandths. A refused text is
// reported as a failure and gives 0, so the remaining cases of a table still run.
std::int64_t raw(const char* text)
{
    auto c = number::parseCurrency(QString::fromUtf8(text));
    EXPECT_TRUE(c.has_value()) << text;
    return c ? c->raw() : 0;
}

} // namespace

TEST(NumberText, ReadsBothSeparatorConventions)
{
    // A mark that repeats groups thousands, as in 1.234.567; with both marks present the last one
    // is the decimal. Digits past the fourth decimal round half to even: 0,00015 is 1.5 units and
    // gives 2, 0,00005 is half a unit and gives 0, but 0,000051 is over half and gives 1.
    struct { const char* text; std::int64_t raw; } cases[] = {
        {"1.234,56", 12345600}, {"1234.56", 12345600}, {"1,234.56", 12345600}, {"10,5", 105000},
        {"  42  ", 420000}, {"-3", -30000}, {"+3", 30000}, {"1.234.567", 12345670000}, {".5", 5000},
        {"5.", 50000}, {"0,00005", 0}, {"0,00015", 2}, {"0,000051", 1}, {"-0,00015", -2},
    };
    for (auto& c : cases) EXPECT_EQ(raw(c.text), c.raw) << c.text;
}

TEST(NumberText, RefusesWhatIsNotANumber)
{
    for (const char* t : {"", "   ", "abc", "1.2.3,4,5", "--1", "1-", "+", ".", "1 2", "12a", "1,234.5,6"})
        EXPECT_FALSE(number::isNumeric(QString::fromUtf8(t))) << t;
    // This is a well-formed number, yet times 10000 it passes the 64-bit limit, so it must throw
    // and not come back empty.
    EXPECT_THROW(number::parseCurrency(QStringLiteral("99999999999999999")), VbError);
}

// Plain cell texts are read without the general scan: every reading must match
// the one the scan's digits give, to the last bit of a double.
TEST(NumberText, PlainTextsReadAsTheGeneralScanReadsThem)
{
    QStringList textos = {"0", "-0", "+0", "0,0", "-0.0", "5.", ".5", "-,5", "  12,5  ", "1234.56", "0.1", "0,3",
                          "2.675", "1.005", "99999999999999", "99999999999999,9999", "100000000000000",
                          "999999999999999", "1234567890123.45", "0,000000000000001", "0.30000000000000004",
                          "123456789012345.6", "9007199254740993", "-12345678,901", "00000000000000001,5", "12,34567"};
    // And a spread of digit counts on both sides of the mark.
    quint64 x = 88172645463325252ull;
    // The xorshift steps from a fixed seed repeat the same 4000 texts on each run. When no digits
    // are drawn the text can be empty, a lone sign or a lone mark, which the loop below checks as
    // refusals.
    for (int i = 0; i < 4000; ++i) {
        x ^= x << 13, x ^= x >> 7, x ^= x << 17;
        const int enteros = int(x % 17), decimales = int((x >> 8) % 9);
        QString t = (x >> 20) % 3 == 0 ? QStringLiteral("-") : QString();
        for (int k = 0; k < enteros; ++k) t += QChar(u'0' + int((x >> (k * 3 % 60)) % 10));
        if (decimales > 0 || (x >> 40) % 2) t += (x >> 41) % 2 ? u',' : u'.';
        for (int k = 0; k < decimales; ++k) t += QChar(u'0' + int((x >> ((k * 7 + 5) % 60)) % 10));
        textos << t;
    }
    for (const QString& t : textos) {
        const auto p = number::scan(t);
        if (!p) {
            EXPECT_FALSE(number::parseDouble(t).has_value()) << t.toStdString();
            EXPECT_FALSE(number::parseCurrency(t).has_value()) << t.toStdString();
            continue;
        }
        QString canonico = p->negative ? QStringLiteral("-") : QString();
        canonico += p->intDigits.isEmpty() ? QStringLiteral("0") : p->intDigits;
        if (!p->fracDigits.isEmpty()) canonico += u'.' + p->fracDigits;
        const double esperado = canonico.toDouble();
        const auto d = number::parseDouble(t);
        ASSERT_TRUE(d.has_value()) << t.toStdString();
        // Comparing bit patterns also tells -0.0 from 0.0, which == would treat as equal.
        EXPECT_EQ(std::bit_cast<quint64>(*d), std::bit_cast<quint64>(esperado)) << t.toStdString();
        // fromParts gives nothing when the amount does not fit, and then parseCurrency has to
        // throw.
        const auto c = Currency::fromParts(p->negative, p->intDigits, p->fracDigits);
        if (c)
            EXPECT_EQ(number::parseCurrency(t)->raw(), c->raw()) << t.toStdString();
        else
            EXPECT_THROW(number::parseCurrency(t), VbError) << t.toStdString();
    }
}

TEST(CurrencyType, RoundsHalfToEvenAndFormats)
{
    EXPECT_EQ(Currency::fromRaw(25000).roundHalfEven(0).raw(), 20000);   // 2.5 -> 2
    EXPECT_EQ(Currency::fromRaw(35000).roundHalfEven(0).raw(), 40000);   // 3.5 -> 4
    EXPECT_EQ(Currency::fromRaw(-25000).roundHalfEven(0).raw(), -20000);
    EXPECT_EQ(Currency::fromRaw(12345).roundHalfEven(2).raw(), 12300);   // 1.2345 -> 1.23 (4 is below half)
    EXPECT_EQ(Currency::fromRaw(12350).roundHalfEven(2).raw(), 12400);   // 1.235 -> 1.24
    EXPECT_EQ(Currency::fromRaw(12250).roundHalfEven(2).raw(), 12200);   // 1.225 -> 1.22
    // The same 1.225 goes to 1.23 here, since this rounding sends ties outward.
    EXPECT_EQ(Currency::fromRaw(12250).roundHalfAwayFromZero(2).raw(), 12300);
    EXPECT_EQ(Currency::fromDouble(0.1 + 0.2).raw(), 3000);
    EXPECT_EQ(Currency::fromDouble(2.00005).raw(), 20000);  // tie to even
    EXPECT_EQ(Currency::fromRaw(-5000).toString(), QStringLiteral("-0.5"));
    EXPECT_EQ(Currency::fromRaw(12345600).toFixed(2), QStringLiteral("1234.56"));
    EXPECT_EQ(Currency::fromRaw(120000).toString(), QStringLiteral("12"));
    EXPECT_EQ((Currency::fromInt(10) / Currency::fromInt(3)).raw(), 33333);
    // 1.5 by 1.5: the raw product 225000000 carries the scale twice and must be divided by 10000
    // once.
    EXPECT_EQ((Currency::fromRaw(15000) * Currency::fromRaw(15000)).raw(), 22500);
    EXPECT_THROW(Currency::fromRaw(INT64_MAX) + Currency::fromRaw(1), VbError);
    EXPECT_THROW(Currency::fromInt(1) / Currency(), VbError);
}

TEST(VariantValue, NullEmptyAndConversions)
{
    EXPECT_TRUE(Variant().isEmpty());
    EXPECT_TRUE(Variant::null().isNull());
    EXPECT_FALSE(Variant(QString()).isNullOrEmpty());
    EXPECT_EQ(Variant::null().toText(), QString());
    // toText turned the same Null into an empty text, whereas toString has to raise error 94.
    try { (void)Variant::null().toString(); FAIL(); } catch (const VbError& e) { EXPECT_EQ(e.Number(), 94); }
    try { (void)Variant("abc").toCurrency(); FAIL(); } catch (const VbError& e) { EXPECT_EQ(e.Number(), 13); }
    EXPECT_EQ(Variant("2,5").toLong(), 2);
    EXPECT_EQ(Variant("3,5").toLong(), 4);
    EXPECT_EQ(Variant(true).toString(), QStringLiteral("True"));
    EXPECT_EQ(Variant(QDate(2026, 3, 15)).toString(), QStringLiteral("15/03/2026"));
    EXPECT_EQ(Variant("15/03/2026 14:05").toDateTime(), QDateTime(QDate(2026, 3, 15), QTime(14, 5)));
}

// The canonical text of an amount, as toString() gives it and as both character forms of
// toChars() write it (rows of a save write the UTF-16 form straight into their text).
TEST(Currency, TextOfAnAmountIsTheSameInEveryForm)
{
    const struct {
        std::int64_t raw;
        const char* text;
    } cases[] = {
        {0, "0"},           {10000, "1"},        {-10000, "-1"},        {1, "0.0001"},
        {-1, "-0.0001"},    {12340001, "1234.0001"}, {105000, "10.5"},  {-5000, "-0.5"},
        {1000000, "100"},   {99999, "9.9999"},   {1000, "0.1"},         {90000, "9"},
        {INT64_MAX, "922337203685477.5807"},     {INT64_MIN, "-922337203685477.5808"},
    };
    for (const auto& c : cases) {
        const Currency v = Currency::fromRaw(c.raw);
        EXPECT_EQ(v.toString(), QLatin1String(c.text)) << c.raw;
        // The buffer has to hold the 21 characters of INT64_MIN's text. The end of the text is
        // taken from what toChars returns, not from a terminator.
        char latin[Currency::kTextChars];
        EXPECT_EQ(QLatin1String(latin, v.toChars(latin)), QLatin1String(c.text)) << c.raw;
        char16_t wide[Currency::kTextChars];
        EXPECT_EQ(QString(reinterpret_cast<const QChar*>(wide), v.toChars(wide)), QLatin1String(c.text)) << c.raw;
    }
}
