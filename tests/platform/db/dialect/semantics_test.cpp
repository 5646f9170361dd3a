// SQL Server's value semantics as the registered functions and collations apply them.

#include "catalogue_fake.h"

#include <gtest/gtest.h>

using namespace dialect_test;

namespace {

// Returns the native number of the TsqlError that f throws, or 0 when f returns normally. A call
// that wrongly succeeds therefore shows up as 0 against the expected number, and exceptions of
// other types pass through to the test runner.
int nativeOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const TsqlError& e) {
        return e.error().native;
    }
    return 0;
}

QString text(const Value& v) { return std::holds_alternative<QString>(v) ? std::get<QString>(v) : QStringLiteral("<not text>"); }

// The parse result is dereferenced unchecked, so name has to be a type text that parseTypeName
// accepts.
ColumnType type(const char* name) { return *parseTypeName(QString::fromUtf8(name)); }

} // namespace

TEST(DialectDates, RegionalTextsReadDayFirst)
{
    // The row that proves day-first order is 1/2/2026, which becomes 1 February; 15/03/2026 could
    // not be read month-first anyway. Two-digit years turn over between 49 and 50: 49 gives 2049,
    // 50 gives 1950. Blank text gives 1900-01-01, which is also the date that a bare time such as
    // 14:05 receives.
    const struct { const char* in; const char* out; } ok[] = {
        {"15/03/2026", "2026-03-15 00:00:00.000"},
        {"1/2/2026", "2026-02-01 00:00:00.000"},
        {"13/03/2026 14:05:09", "2026-03-13 14:05:09.000"},
        {"13/12/2025 10:15:00", "2025-12-13 10:15:00.000"},
        {"03/03/26 14:05", "2026-03-03 14:05:00.000"},
        {"15/03/24", "2024-03-15 00:00:00.000"},
        {"01/01/49", "2049-01-01 00:00:00.000"},
        {"01/01/50", "1950-01-01 00:00:00.000"},
        {"20270101", "2027-01-01 00:00:00.000"},
        {"20270101 08:30", "2027-01-01 08:30:00.000"},
        {"2026-03-15T14:05:09.5", "2026-03-15 14:05:09.500"},
        {"", "1900-01-01 00:00:00.000"},
        {"  ", "1900-01-01 00:00:00.000"},
        {"14:05", "1900-01-01 14:05:00.000"},
        {"13/03/2026 2:05:09 PM", "2026-03-13 14:05:09.000"},
        {"13/03/2026 12:00 AM", "2026-03-13 00:00:00.000"},
        {"29/02/2024", "2024-02-29 00:00:00.000"},
    };
    for (const auto& c : ok)
        EXPECT_EQ(parseDateText(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    // The two numbers separate two kinds of failure. 242 is for a text of a known shape whose
    // value is out of range: 29 February in a common year, month 13, hour 25, or 1700, which lies
    // before the first year datetime can hold. 241 is for a shape that is not accepted at all. The
    // dashed year-first date is in that group, although the form with a T passes in the table
    // above.
    const struct { const char* in; int native; } bad[] = {
        {"29/02/2025", 242}, {"31/02/2026", 242}, {"15/13/2026", 242}, {"13/03/2026 25:00", 242},
        {"2026-03-15", 241}, {"2026-03-15 10:00:00", 241}, {"13/03/2026 2:05:09 p.m.", 241}, {"hoy", 241},
        {"13-03-2026x", 241}, {"01/01/1700", 242},
    };
    for (const auto& c : bad)
        EXPECT_EQ(nativeOf([&] { parseDateText(QString::fromUtf8(c.in)); }), c.native) << c.in;
}

TEST(DialectCollation, CaseAndTrailingBlanksIgnoredLeadingBlanksAndAccentsKept)
{
    // ciAs and ciAi are the expected signs of a compared with b under each collation. An accent
    // decides only in the first: "cañón" sorts after "CANON" there and equals it in the second.
    // Leading blanks count in both, so "   1" comes before "1", while a text of blanks alone
    // equals the empty one.
    const struct { const char* a; const char* b; int ciAs; int ciAi; } cases[] = {
        {"CfgScannerpuerto_PC", "CfgScannerPuerto_PC", 0, 0},
        {"FC", "fc  ", 0, 0},
        {"ñandú", "ÑANDÚ", 0, 0},
        {"n", "ñ", -1, 0},
        {"cañón", "CANON", 1, 0},
        {"   1", "1", -1, -1},
        {" ", "0", -1, -1},
        {"0", "A", -1, -1},
        {"", "   ", 0, 0},
        {"ab", "abc", -1, -1},
        {"Über", "uber", 1, 0},
    };
    // Reduces a comparison result to -1, 0 or 1, so the table does not depend on the size of the
    // number a comparator returns.
    auto sign = [](int x) { return x < 0 ? -1 : x > 0 ? 1 : 0; };
    for (const auto& c : cases) {
        const QString a = QString::fromUtf8(c.a), b = QString::fromUtf8(c.b);
        EXPECT_EQ(sign(compareTsqlCiAs(a, b)), c.ciAs) << c.a << " / " << c.b;
        // Swapping the operands has to flip the sign. SQLite sorts and searches its indexes with
        // these comparators and gives wrong results if they are not symmetric.
        EXPECT_EQ(sign(compareTsqlCiAs(b, a)), -c.ciAs) << c.b << " / " << c.a;
        EXPECT_EQ(sign(compareLatin1GeneralCiAi(a, b)), c.ciAi) << c.a << " / " << c.b;
    }
}

TEST(DialectLike, TsqlPatterns)
{
    // A null esc stands for a LIKE without ESCAPE. With "!" as escape, "50!%" matches only a
    // literal percent sign, so "50%" passes and "500" does not; the one-character set in "a[_]b"
    // does the same for the underscore. "abc" fails against "_b" because a pattern has to cover
    // the whole value.
    const struct { const char* value; const char* pattern; const char* esc; bool match; } cases[] = {
        {"Caja ROJA grande", "%caja%roja%", nullptr, true},
        {"ñandú", "Ñ%", nullptr, true},
        {"nandu", "ñ%", nullptr, false},
        {"canasta", "[cn]%", nullptr, true},
        {"manzana", "[cn]%", nullptr, false},
        {"manzana", "[^cn]%", nullptr, true},
        {"b1", "[a-c]_", nullptr, true},
        {"d1", "[a-c]_", nullptr, false},
        {"TA_MENU KovarPosTerminal.exe", "%KOVARPOSTERMINAL%", nullptr, true},
        {"4509123", "4509%", nullptr, true},
        {"FC  ", "FC", nullptr, true},
        {"FC", "FC  ", nullptr, true},
        {"50%", "50!%", "!", true},
        {"500", "50!%", "!", false},
        {"a_b", "a[_]b", nullptr, true},
        {"axb", "a[_]b", nullptr, false},
        {"", "%", nullptr, true},
        {"abc", "_b", nullptr, false},
    };
    for (const auto& c : cases) {
        std::optional<QChar> esc;
        if (c.esc) esc = QChar(QLatin1Char(c.esc[0]));
        EXPECT_EQ(tsqlLike(QString::fromUtf8(c.value), QString::fromUtf8(c.pattern), esc), c.match) << c.value << " LIKE " << c.pattern;
    }
    // An escape text of two characters is an error even though value and pattern are equal here.
    EXPECT_EQ(nativeOf([] { fnLike(Value{QStringLiteral("a")}, Value{QStringLiteral("a")}, Value{QStringLiteral("!!")}); }), 1010);
    // A null value gives null and not 0, so NOT LIKE does not turn it into a match either.
    EXPECT_TRUE(isNull(fnLike(Value{}, Value{QStringLiteral("a")}, Value{})));
}

TEST(DialectCoercion, ValuesTakeTheColumnTypeOnWrite)
{
    // Numbers going to int lose their fraction towards zero, so 12.9 gives 12 and -12.9 gives -12.
    // Money rounds to four places with halves away from zero: -1.23455 gives -1.2346. The
    // decimal(18,0) row needs the same rule, since rounding halves to even would turn 2.5 into 2.
    // "AB   " has five characters for a width of four and is cut silently because the excess is
    // only a blank.
    const struct { Value in; const char* type; Value out; } ok[] = {
        {std::int64_t(-1), "bit", std::int64_t(1)},
        {std::int64_t(0), "bit", std::int64_t(0)},
        {QStringLiteral("True"), "bit", std::int64_t(1)},
        {QStringLiteral("false"), "bit", std::int64_t(0)},
        {QStringLiteral("1"), "bit", std::int64_t(1)},
        {QStringLiteral("0"), "int", std::int64_t(0)},
        {QStringLiteral(""), "int", std::int64_t(0)},
        {QStringLiteral(" 42 "), "smallint", std::int64_t(42)},
        {12.9, "int", std::int64_t(12)},
        {-12.9, "int", std::int64_t(-12)},
        {1.23456, "money", 1.2346},
        {-1.23455, "money", -1.2346},
        {QStringLiteral("1.23455"), "money", 1.2346},
        {QStringLiteral("2.5"), "decimal(18,0)", 3.0},
        {QStringLiteral("AB   "), "varchar(4)", QStringLiteral("AB  ")},
        {QStringLiteral("ABCD"), "varchar(4)", QStringLiteral("ABCD")},
        {std::int64_t(123), "varchar(10)", QStringLiteral("123")},
        {QStringLiteral("15/03/2026"), "datetime", QStringLiteral("2026-03-15 00:00:00.000")},
        {QStringLiteral("2026-03-15 10:00:00.000"), "datetime", QStringLiteral("2026-03-15 10:00:00.000")},
        {Value{}, "int", Value{}},
    };
    for (const auto& c : ok) {
        const Value v = coerceToColumn(c.in, type(c.type));
        // Value is a variant, so equality also demands the same alternative: the integer 1 is not
        // equal to the double 1.0.
        EXPECT_EQ(v, c.out) << c.type;
    }
    // The number depends on the target as well as the text: "abc" gives 245 for int but 8114 for
    // money. Text is stricter than a number here, since "12.5" is refused for int while the double
    // 12.9 is truncated. Excess characters that are not blanks raise 8152 instead of being cut.
    const struct { Value in; const char* type; int native; } bad[] = {
        {QStringLiteral("si"), "bit", 245},
        {QStringLiteral("12.5"), "int", 245},
        {QStringLiteral("abc"), "int", 245},
        {QStringLiteral("abc"), "money", 8114},
        {QStringLiteral("ABCDE"), "varchar(4)", 8152},
        {QStringLiteral("31/02/2026"), "datetime", 242},
    };
    for (const auto& c : bad)
        EXPECT_EQ(nativeOf([&] { coerceToColumn(c.in, type(c.type)); }), c.native) << c.type;
}

TEST(DialectFunctions, StringAndDateFunctionsFollowTsql)
{
    const QString abc = QStringLiteral("abc");
    // Trailing blanks are not counted, leading ones are, hence 2 here and 4 below.
    EXPECT_EQ(fnLen(Value{QStringLiteral("AB  ")}), Value{std::int64_t(2)});
    EXPECT_EQ(fnLen(Value{QStringLiteral("  AB")}), Value{std::int64_t(4)});
    EXPECT_TRUE(isNull(fnLen(Value{})));
    // The search ignores case and positions start at 1, so "e" is found at 5.
    EXPECT_EQ(fnCharIndex(Value{QStringLiteral("e")}, Value{QStringLiteral("ABCDE")}, Value{std::int64_t(1)}), Value{std::int64_t(5)});
    EXPECT_EQ(fnCharIndex(Value{QStringLiteral("x")}, Value{QStringLiteral("ABCDE")}, Value{}), Value{std::int64_t(0)});
    // Starting at 2 skips the first "a", yet the result is still counted from the beginning of the
    // text: 3, not 2.
    EXPECT_EQ(fnCharIndex(Value{QStringLiteral("a")}, Value{QStringLiteral("aXa")}, Value{std::int64_t(2)}), Value{std::int64_t(3)});
    EXPECT_EQ(fnSubstring(Value{abc}, Value{std::int64_t(1)}, Value{std::int64_t(1)}), Value{QStringLiteral("a")});
    // A start before the text uses up length. Start -1 with length 3 covers positions -1, 0 and 1,
    // and only position 1 holds a character.
    EXPECT_EQ(fnSubstring(Value{abc}, Value{std::int64_t(-1)}, Value{std::int64_t(3)}), Value{QStringLiteral("a")});
    EXPECT_EQ(fnSubstring(Value{abc}, Value{std::int64_t(0)}, Value{std::int64_t(10)}), Value{abc});
    // A start past the end gives empty text, not null.
    EXPECT_EQ(fnSubstring(Value{abc}, Value{std::int64_t(5)}, Value{std::int64_t(1)}), Value{QString()});
    const Value when{QStringLiteral("2026-12-21 10:15:07.000")};
    EXPECT_EQ(fnConvert(u"varchar(10)", when, 103), Value{QStringLiteral("21/12/2026")});
    EXPECT_EQ(fnConvert(u"varchar(8)", when, 112), Value{QStringLiteral("20261221")});
    EXPECT_EQ(fnConvert(u"varchar(8)", when, 108), Value{QStringLiteral("10:15:07")});
    EXPECT_EQ(fnConvert(u"varchar(20)", when, 120), Value{QStringLiteral("2026-12-21 10:15:07")});
    EXPECT_EQ(fnConvert(u"datetime", Value{QStringLiteral("21/12/2026")}, 103), Value{QStringLiteral("2026-12-21 00:00:00.000")});
    // The style selects the parser as well as the output format. Style 120 reads this dashed form,
    // which parseDateText refuses with 241 when no style is involved.
    EXPECT_EQ(fnConvert(u"datetime", Value{QStringLiteral("2026-12-21 10:15:07")}, 120), Value{QStringLiteral("2026-12-21 10:15:07.000")});
    EXPECT_EQ(fnConvert(u"int", Value{QStringLiteral(" 7")}, std::nullopt), Value{std::int64_t(7)});
    EXPECT_EQ(fnConvert(u"money", Value{QStringLiteral("1.23456")}, std::nullopt), Value{1.2346});
    EXPECT_EQ(nativeOf([] { fnConvert(u"int", Value{QStringLiteral("x")}, std::nullopt); }), 245);
    // 20 December 2026 is a Sunday, and the day names come out in Spanish.
    EXPECT_EQ(fnDateName(u"dw", Value{QStringLiteral("2026-12-20 00:00:00.000")}), Value{QStringLiteral("Domingo")});
    EXPECT_EQ(fnDateName(u"dw", Value{QStringLiteral("2026-12-23 00:00:00.000")}), Value{QStringLiteral("Miércoles")});
    EXPECT_EQ(fnYear(Value{QStringLiteral("2027-01-01 00:00:00.000")}), Value{std::int64_t(2027)});
    EXPECT_EQ(fnNum(Value{QStringLiteral("   1")}), Value{std::int64_t(1)});
    EXPECT_EQ(nativeOf([] { fnNum(Value{QStringLiteral("1A")}); }), 245);
    EXPECT_EQ(fnDateTime(Value{QStringLiteral("21/12/2026")}), Value{QStringLiteral("2026-12-21 00:00:00.000")});
}

TEST(DialectFunctions, ErrorsCrossTheSqliteBoundaryIntact)
{
    // The harness hands a function's failure through SQLite as message text alone, so number,
    // state and description must all be recoverable from that text.
    const Error e = conversionToInt(QStringLiteral("x|y"));
    const auto back = decodeFunctionError(encodeFunctionError(e));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->native, 245);
    EXPECT_EQ(back->sqlState, QStringLiteral("22018"));
    EXPECT_EQ(back->description, e.description);
    // An ordinary SQLite message must decode to nothing, because that is how the harness tells the
    // two kinds of error apart.
    EXPECT_FALSE(decodeFunctionError(QStringLiteral("no such table: X")));
    QStringList names;
    // A name absent from this table would otherwise surface only as an unknown function when a
    // translated text runs.
    for (const auto& f : pureFunctions()) names << QString::fromLatin1(f.name);
    for (const char* n : {"len", "charindex", "substring", "like", "tsql_convert", "tsql_assign", "tsql_datetime", "tsql_num", "datename", "year"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(n))) << n;
}
