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

QString q(const char* s) { return QString::fromUtf8(s); }

} // namespace

TEST(VbText, CutsByCharactersOneBased)
{
    const QString s = q("Año €5");  // ñ and € are one character each
    EXPECT_EQ(vb::Len(s), 6);
    EXPECT_EQ(vb::Left(s, 2), q("Añ"));
    EXPECT_EQ(vb::Right(s, 2), q("€5"));
    EXPECT_EQ(vb::Mid(s, 2, 2), q("ño"));
    EXPECT_EQ(vb::Mid(s, 5), q("€5"));
    EXPECT_EQ(vb::Mid(s, 6, 10), q("5"));
    EXPECT_EQ(vb::Mid(s, 7), QString());
    EXPECT_EQ(vb::Mid(s, 40, 3), QString());
    EXPECT_EQ(vb::Left(s, 40), s);
    EXPECT_EQ(vb::Right(s, 0), QString());
}

TEST(VbText, InvalidArgumentsRaiseInvalidCall)
{
    EXPECT_EQ(testsupport::vbErrorOf([] { vb::Mid(q("abc"), 0); }), 5);
    EXPECT_EQ(testsupport::vbErrorOf([] { vb::Mid(q("abc"), 1, -1); }), 5);
    EXPECT_EQ(testsupport::vbErrorOf([] { vb::Left(q("abc"), -1); }), 5);
    EXPECT_EQ(testsupport::vbErrorOf([] { vb::InStr(0, q("abc"), q("a")); }), 5);
    EXPECT_EQ(testsupport::vbErrorOf([] { vb::InStrRev(q("abc"), q("a"), 0); }), 5);
    EXPECT_EQ(testsupport::vbErrorOf([] { vb::Space(-1); }), 5);
    EXPECT_EQ(testsupport::vbErrorOf([] { vb::Chr(256); }), 5);
    EXPECT_EQ(testsupport::vbErrorOf([] { vb::Asc(QString()); }), 5);
}

TEST(VbText, FindsPositions)
{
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
        EXPECT_EQ(vb::InStr(c.start, q(c.s), q(c.sought), c.cmp), c.expected) << c.start << " " << c.s << " " << c.sought;

    EXPECT_EQ(vb::InStrRev(q("a\\b\\c"), q("\\")), 4);
    EXPECT_EQ(vb::InStrRev(q("abcabc"), q("bc"), 5), 2);   // the match must end within start
    EXPECT_EQ(vb::InStrRev(q("abcabc"), q("BC"), -1, Compare::Text), 5);
    EXPECT_EQ(vb::InStrRev(q("abc"), q("x")), 0);
    EXPECT_EQ(vb::InStrRev(q("abc"), q("a"), 9), 0);
}

TEST(VbText, TrimsOnlyBlanksAndComparesCase)
{
    EXPECT_EQ(vb::Trim(q("  a b \t ")), q("a b \t"));
    EXPECT_EQ(vb::LTrim(q("\t a ")), q("\t a "));
    EXPECT_EQ(vb::RTrim(q(" a\n ")), q(" a\n"));
    EXPECT_EQ(vb::UCase(q("peña")), q("PEÑA"));
    EXPECT_EQ(vb::LCase(q("PEÑA")), q("peña"));
    EXPECT_EQ(vb::StrComp(q("a"), q("B")), 1);            // binary: lower case sorts after upper
    EXPECT_EQ(vb::StrComp(q("a"), q("B"), Compare::Text), -1);
    EXPECT_EQ(vb::StrComp(q("Peña"), q("PEÑA"), Compare::Text), 0);
    EXPECT_TRUE(vb::sameText(q("Si"), q("SI")));
    EXPECT_FALSE(vb::sameText(q("SI "), q("SI")));
}

TEST(VbText, OnlyDigitsTakesNothingButTheTenDigits)
{
    EXPECT_TRUE(vb::onlyDigits(q("0123456789")));
    EXPECT_FALSE(vb::onlyDigits(QString()));
    for (const char* t : {" 12", "12 ", "-1", "1.5", "1,5", "1e3", "A1"})
        EXPECT_FALSE(vb::onlyDigits(q(t))) << t;
    EXPECT_FALSE(vb::onlyDigits(QStringLiteral("١٢")));   // digits of another script
}

TEST(VbText, ReplacesBuildsAndConvertsCodes)
{
    EXPECT_EQ(vb::Replace(q("a.b.c"), q("."), q(",")), q("a,b,c"));
    EXPECT_EQ(vb::Replace(q("Aa"), q("a"), q("x")), q("Ax"));
    EXPECT_EQ(vb::Replace(q("abc"), QString(), q("x")), q("abc"));
    EXPECT_EQ(vb::Space(3), q("   "));
    EXPECT_EQ(vb::String(2, u'ñ'), q("ññ"));
    EXPECT_EQ(vb::Chr(255), QString(QChar(0x00FF)));
    EXPECT_EQ(vb::Chr(128), q("€"));
    EXPECT_EQ(vb::Chr(0), QString(QChar(0)));
    EXPECT_EQ(vb::Asc(q("€uro")), 128);
    EXPECT_EQ(vb::Asc(q("ñ")), 241);
    EXPECT_EQ(vb::Asc(q("Ω")), 63);
}

TEST(VbText, ValReadsTheLeadingNumber)
{
    struct { const char* text; double expected; } cases[] = {
        {"  12.5abc", 12.5}, {"1 2 3", 123}, {"\t-1\n5", -15}, {"&HFF", 255}, {"&hff", 255},
        {"&HFFFF", -1}, {"&H10000", 65536}, {"&O17", 15}, {"1,5", 1}, {"1.2.3", 1.2},
        {"1e3", 1000}, {"1D2x", 100}, {"2e", 2}, {"2e-", 2}, {".5", 0.5}, {"-.5", -0.5},
        {"", 0}, {"abc", 0}, {"--1", 0}, {"+7", 7}, {"&", 0}, {"&X1", 0}, {"5.e1", 50},
        // Whole numbers, short and long, bare and among blanks or signs.
        {"21", 21}, {"-1", -1}, {"0", 0}, {"007", 7}, {"+", 0}, {"-", 0}, {"9999999999", 9999999999.0},
        {"-999999999", -999999999}, {"12345678901234", 12345678901234.0}, {"   1", 1}, {"-1-", -1}, {"1-", 1},
    };
    for (auto& c : cases) EXPECT_DOUBLE_EQ(vb::Val(q(c.text)), c.expected) << c.text;
    EXPECT_TRUE(std::signbit(vb::Val(q("-0"))));
    EXPECT_TRUE(std::signbit(vb::Val(q(" -0"))));
    EXPECT_FALSE(std::signbit(vb::Val(q("0"))));
    EXPECT_EQ(testsupport::vbErrorOf([] { vb::Val(q("1e400")); }), 6);
}

TEST(VbText, IsNumericFollowsTheNumberRule)
{
    EXPECT_TRUE(vb::IsNumeric(q("1.234,50")));
    EXPECT_FALSE(vb::IsNumeric(q("12a")));
}
