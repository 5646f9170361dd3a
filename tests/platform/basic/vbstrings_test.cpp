/*
 * Checks the Basic-style text functions in platform::vb: cutting and searching by one-based
 * positions, trimming, comparing, code conversion and reading numbers. Literals pass through
 * desdeUtf8 first, so positions count characters and not bytes. Calls that must fail run inside
 * testsupport::vbErrorOf, whose result is compared with an error number: 5 for an invalid
 * argument, 6 for overflow. The tests share no state and can run in whatever order.
 */
#include "platform/basic/error.h"
#include "platform/basic/vbstrings.h"
#include "support/vb_error_of.h"

#include <gtest/gtest.h>

#include <cmath>

#include <functional>

namespace vb = platform::vb;
using platform::VbError;
using vb::Compare;

namespace {

// The literals hold UTF-8 bytes, where ñ takes two and € three. Without this decoding "Año €5"
// would count as 9 instead of 6.
QString desdeUtf8(const char* s) { return QString::fromUtf8(s); }

} // namespace

TEST(VbText, CutsByCharactersOneBased)
{
    const QString s = desdeUtf8("Año €5");  // ñ and € are one character each
    EXPECT_EQ(vb::Len(s), 6);
    EXPECT_EQ(vb::Left(s, 2), desdeUtf8("Añ"));
    EXPECT_EQ(vb::Right(s, 2), desdeUtf8("€5"));
    EXPECT_EQ(vb::Mid(s, 2, 2), desdeUtf8("ño"));
    EXPECT_EQ(vb::Mid(s, 5), desdeUtf8("€5"));
    // A length that runs past the end is clipped. A start past the end, be it 7 or 40 for six
    // characters, gives an empty text and raises nothing.
    EXPECT_EQ(vb::Mid(s, 6, 10), desdeUtf8("5"));
    EXPECT_EQ(vb::Mid(s, 7), QString());
    EXPECT_EQ(vb::Mid(s, 40, 3), QString());
    EXPECT_EQ(vb::Left(s, 40), s);
    EXPECT_EQ(vb::Right(s, 0), QString());
}

TEST(VbText, InvalidArgumentsRaiseInvalidCall)
{
    // Positions begin at 1, so a start of 0 is an error, while a start beyond the end is not.
    EXPECT_EQ(testsupport::vbErrorOf([] { vb::Mid(desdeUtf8("abc"), 0); }), 5);
    EXPECT_EQ(testsupport::vbErrorOf([] { vb::Mid(desdeUtf8("abc"), 1, -1); }), 5);
    EXPECT_EQ(testsupport::vbErrorOf([] { vb::Left(desdeUtf8("abc"), -1); }), 5);
    EXPECT_EQ(testsupport::vbErrorOf([] { vb::InStr(0, desdeUtf8("abc"), desdeUtf8("a")); }), 5);
    EXPECT_EQ(testsupport::vbErrorOf([] { vb::InStrRev(desdeUtf8("abc"), desdeUtf8("a"), 0); }), 5);
    EXPECT_EQ(testsupport::vbErrorOf([] { vb::Space(-1); }), 5);
    EXPECT_EQ(testsupport::vbErrorOf([] { vb::Chr(256); }), 5);
    EXPECT_EQ(testsupport::vbErrorOf([] { vb::Asc(QString()); }), 5);
}

TEST(VbText, FindsPositions)
{
    // The result counts from the beginning of the text, not from start: looking for "bc" in
    // "abcabc" from 3 gives 5.
    struct { int start; const char* s; const char* sought; Compare cmp; int expected; } cases[] = {
        {1, "abcabc", "bc", Compare::Binary, 2},
        {3, "abcabc", "bc", Compare::Binary, 5},
        {6, "abcabc", "bc", Compare::Binary, 0},
        {7, "abcabc", "c", Compare::Binary, 0},     // start past the end
        {1, "abcabc", "BC", Compare::Binary, 0},
        {1, "abcabc", "BC", Compare::Text, 2},
        {1, "PEÑA", "ña", Compare::Text, 3},
        {3, "abc", "", Compare::Binary, 3},         // empty sought gives start
        {9, "abc", "", Compare::Binary, 0},
        {1, "", "", Compare::Binary, 0},
        {1, "", "a", Compare::Binary, 0},
    };
    for (auto& c : cases)
        EXPECT_EQ(vb::InStr(c.start, desdeUtf8(c.s), desdeUtf8(c.sought), c.cmp), c.expected) << c.start << " " << c.s << " " << c.sought;

    // Escapes removed, the text is a\b\c, five characters with the last backslash at 4.
    EXPECT_EQ(vb::InStrRev(desdeUtf8("a\\b\\c"), desdeUtf8("\\")), 4);
    // The "bc" at 5 ends at 6, beyond start 5, so the one at 2 is found.
    EXPECT_EQ(vb::InStrRev(desdeUtf8("abcabc"), desdeUtf8("bc"), 5), 2);   // the match must end within start
    // A start of -1 means the end of the text; it is spelled out here to reach the compare
    // argument.
    EXPECT_EQ(vb::InStrRev(desdeUtf8("abcabc"), desdeUtf8("BC"), -1, Compare::Text), 5);
    EXPECT_EQ(vb::InStrRev(desdeUtf8("abc"), desdeUtf8("x")), 0);
    // A start beyond the length finds nothing, even though "a" is in the text.
    EXPECT_EQ(vb::InStrRev(desdeUtf8("abc"), desdeUtf8("a"), 9), 0);
}

TEST(VbText, TrimsOnlyBlanksAndComparesCase)
{
    // Only the blank after the tab goes. The tab stops the trimming and stays.
    EXPECT_EQ(vb::Trim(desdeUtf8("  a b \t ")), desdeUtf8("a b \t"));
    EXPECT_EQ(vb::LTrim(desdeUtf8("\t a ")), desdeUtf8("\t a "));
    EXPECT_EQ(vb::RTrim(desdeUtf8(" a\n ")), desdeUtf8(" a\n"));
    EXPECT_EQ(vb::UCase(desdeUtf8("peña")), desdeUtf8("PEÑA"));
    EXPECT_EQ(vb::LCase(desdeUtf8("PEÑA")), desdeUtf8("peña"));
    EXPECT_EQ(vb::StrComp(desdeUtf8("a"), desdeUtf8("B")), 1);            // binary: lower case sorts after upper
    EXPECT_EQ(vb::StrComp(desdeUtf8("a"), desdeUtf8("B"), Compare::Text), -1);
    EXPECT_EQ(vb::StrComp(desdeUtf8("Peña"), desdeUtf8("PEÑA"), Compare::Text), 0);
    EXPECT_TRUE(vb::sameText(desdeUtf8("Si"), desdeUtf8("SI")));
    EXPECT_FALSE(vb::sameText(desdeUtf8("SI "), desdeUtf8("SI")));
}

TEST(VbText, OnlyDigitsTakesNothingButTheTenDigits)
{
    EXPECT_TRUE(vb::onlyDigits(desdeUtf8("0123456789")));
    EXPECT_FALSE(vb::onlyDigits(QString()));
    for (const char* t : {" 12", "12 ", "-1", "1.5", "1,5", "1e3", "A1"})
        EXPECT_FALSE(vb::onlyDigits(desdeUtf8(t))) << t;
    EXPECT_FALSE(vb::onlyDigits(QStringLiteral("١٢")));   // digits of another script
}

TEST(VbText, ReplacesBuildsAndConvertsCodes)
{
    EXPECT_EQ(vb::Replace(desdeUtf8("a.b.c"), desdeUtf8("."), desdeUtf8(",")), desdeUtf8("a,b,c"));
    EXPECT_EQ(vb::Replace(desdeUtf8("Aa"), desdeUtf8("a"), desdeUtf8("x")), desdeUtf8("Ax"));
    // An empty sought text matches nowhere, so the text comes back unchanged.
    EXPECT_EQ(vb::Replace(desdeUtf8("abc"), QString(), desdeUtf8("x")), desdeUtf8("abc"));
    EXPECT_EQ(vb::Space(3), desdeUtf8("   "));
    EXPECT_EQ(vb::String(2, u'ñ'), desdeUtf8("ññ"));
    EXPECT_EQ(vb::Chr(255), QString(QChar(0x00FF)));
    // Codes follow Windows-1252, not Unicode: € is U+20AC but has code 128 there, and Asc must
    // give the same number back.
    EXPECT_EQ(vb::Chr(128), desdeUtf8("€"));
    EXPECT_EQ(vb::Chr(0), QString(QChar(0)));
    EXPECT_EQ(vb::Asc(desdeUtf8("€uro")), 128);
    EXPECT_EQ(vb::Asc(desdeUtf8("ñ")), 241);
    // Ω has no place in that code page, so the code of the question mark, 63, takes its place.
    EXPECT_EQ(vb::Asc(desdeUtf8("Ω")), 63);
}

TEST(VbText, ValReadsTheLeadingNumber)
{
    // Blanks, tabs and line feeds are skipped even between digits, so "1 2 3" is 123. Four
    // hexadecimal digits are read as a signed 16-bit number: FFFF is 65535 - 65536 = -1, while
    // 10000 stays 65536. D works as an exponent letter like e, and an exponent without digits is
    // dropped, so "2e-" is 2. A comma ends the number.
    struct { const char* text; double expected; } cases[] = {
        {"  12.5abc", 12.5}, {"1 2 3", 123}, {"\t-1\n5", -15}, {"&HFF", 255}, {"&hff", 255},
        {"&HFFFF", -1}, {"&H10000", 65536}, {"&O17", 15}, {"1,5", 1}, {"1.2.3", 1.2},
        {"1e3", 1000}, {"1D2x", 100}, {"2e", 2}, {"2e-", 2}, {".5", 0.5}, {"-.5", -0.5},
        {"", 0}, {"abc", 0}, {"--1", 0}, {"+7", 7}, {"&", 0}, {"&X1", 0}, {"5.e1", 50},
        // Whole numbers, short and long, bare and among blanks or signs.
        {"21", 21}, {"-1", -1}, {"0", 0}, {"007", 7}, {"+", 0}, {"-", 0}, {"9999999999", 9999999999.0},
        {"-999999999", -999999999}, {"12345678901234", 12345678901234.0}, {"   1", 1}, {"-1-", -1}, {"1-", 1},
    };
    for (auto& c : cases) EXPECT_DOUBLE_EQ(vb::Val(desdeUtf8(c.text)), c.expected) << c.text;
    // EXPECT_DOUBLE_EQ takes -0 and 0 as equal, so the sign needs its own check, with and without
    // a leading blank.
    EXPECT_TRUE(std::signbit(vb::Val(desdeUtf8("-0"))));
    EXPECT_TRUE(std::signbit(vb::Val(desdeUtf8(" -0"))));
    EXPECT_FALSE(std::signbit(vb::Val(desdeUtf8("0"))));
    // A double ends near 1.8e308, so this raises overflow instead of giving infinity.
    EXPECT_EQ(testsupport::vbErrorOf([] { vb::Val(desdeUtf8("1e400")); }), 6);
}

TEST(VbText, IsNumericFollowsTheNumberRule)
{
    // Val would stop at the comma of this text; here the whole text has to form a number.
    EXPECT_TRUE(vb::IsNumeric(desdeUtf8("1.234,50")));
    EXPECT_FALSE(vb::IsNumeric(desdeUtf8("12a")));
}
