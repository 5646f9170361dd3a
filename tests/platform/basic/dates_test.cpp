/*
 * Checks reading and writing of dates as text. parseDateText returns a status, the form it
 * recognised, a date and a time, and the tables compare these part by part; format,
 * sessionDateText and generalText go the other way, and Variant must agree with the same texts.
 * The separators come from the current LocaleProfile, which is shared state: a test that changes
 * it has to put the Argentine profile back, or the tests after it would meet other separators.
 */
#include "platform/basic/dates.h"
#include "platform/basic/error.h"
#include "platform/basic/locale_profile.h"
#include "platform/basic/variant.h"

#include <gtest/gtest.h>

namespace dates = platform::dates;
using platform::LocaleProfile;
using platform::Variant;
using platform::VbError;
using Status = dates::DateText::Status;
using Form = dates::DateText::Form;

namespace {

QString q(const char* s) { return QString::fromUtf8(s); }

// Restores the Argentine profile when it leaves scope, which happens also when a failed assertion
// returns from the test early.
class ProfileRestorer {
public:
    ~ProfileRestorer() { LocaleProfile::setCurrent(LocaleProfile::argentina()); }
};

} // namespace

TEST(DateText, ReadsTheFormsTheSystemWrites)
{
    // A fraction of a second is read as decimals, so .5 is 500 ms and .120 is 120 ms. Twelve am is
    // hour 0, and a date without a time gets midnight.
    struct { const char* text; Form form; QDate date; QTime time; } cases[] = {
        {"15/03/2026", Form::DayMonthYear, {2026, 3, 15}, {0, 0}},
        {"5/3/2026 9:05", Form::DayMonthYear, {2026, 3, 5}, {9, 5}},
        {" 13/03/2026  14:05:09 ", Form::DayMonthYear, {2026, 3, 13}, {14, 5, 9}},
        {"13/03/2026 2:05:09 PM", Form::DayMonthYear, {2026, 3, 13}, {14, 5, 9}},
        {"13/03/2026 12:00 am", Form::DayMonthYear, {2026, 3, 13}, {0, 0}},
        {"03/03/26 14:05", Form::DayMonthYear, {2026, 3, 3}, {14, 5}},
        {"20270101", Form::Compact, {2027, 1, 1}, {0, 0}},
        {"20270101 10:15:00", Form::Compact, {2027, 1, 1}, {10, 15}},
        {"2026-03-15T14:05:09.120", Form::IsoT, {2026, 3, 15}, {14, 5, 9, 120}},
        {"2026-03-15 14:05:09.5", Form::IsoBlank, {2026, 3, 15}, {14, 5, 9, 500}},
        {"2026-03-15", Form::IsoBlank, {2026, 3, 15}, {0, 0}},
    };
    for (auto& c : cases) {
        const auto r = dates::parseDateText(q(c.text));
        EXPECT_TRUE(r.ok()) << c.text;
        EXPECT_EQ(r.form, c.form) << c.text;
        EXPECT_EQ(r.date, c.date) << c.text;
        EXPECT_EQ(r.time, c.time) << c.text;
    }
    const auto t = dates::parseDateText(q("14:05"));
    EXPECT_TRUE(t.ok());
    EXPECT_EQ(t.form, Form::TimeOnly);
    EXPECT_EQ(t.time, QTime(14, 5));
}

TEST(DateText, TwoDigitYearsFollowTheCutoffGiven)
{
    // The cutoff passed decides the century: with the VB one 29 is 2029 and 30 is 1930, with the
    // SQL Server one the turn comes between 49 and 50.
    struct { const char* text; int max; int year; } cases[] = {
        {"1/1/29", dates::VbTwoDigitYearMax, 2029}, {"1/1/30", dates::VbTwoDigitYearMax, 1930},
        {"1/1/49", dates::SqlServerTwoDigitYearMax, 2049}, {"1/1/50", dates::SqlServerTwoDigitYearMax, 1950},
        {"15/03/24", dates::SqlServerTwoDigitYearMax, 2024}, {"1/1/99", dates::VbTwoDigitYearMax, 1999},
    };
    for (auto& c : cases) EXPECT_EQ(dates::parseDateText(q(c.text), c.max).date.year(), c.year) << c.text;
}

TEST(DateText, TellsNotADateFromOutOfRange)
{
    // NotADate is for text whose shape is not accepted, such as a three-digit year or a missing
    // one; OutOfRange is for a good shape with an impossible part, such as 31 February, month 13,
    // hour 25 or hour 13 with PM.
    struct { const char* text; Status status; } cases[] = {
        {"", Status::NotADate}, {"abc", Status::NotADate}, {"15/03", Status::NotADate},
        {"15/03/202", Status::NotADate}, {"15-03-2026", Status::NotADate}, {"15/03/2026x", Status::NotADate},
        {"13/03/2026 2:05 p.m.", Status::NotADate}, {"2026-03-15T", Status::NotADate}, {"2027011", Status::NotADate},
        {"31/02/2026", Status::OutOfRange}, {"29/02/2025", Status::OutOfRange}, {"1/13/2026", Status::OutOfRange},
        {"20271301", Status::OutOfRange}, {"15/03/2026 25:00", Status::OutOfRange}, {"13:00 PM", Status::OutOfRange},
    };
    for (auto& c : cases) EXPECT_EQ(dates::parseDateText(q(c.text)).status, c.status) << c.text;
    EXPECT_TRUE(dates::parseDateText(q("29/02/2024")).ok());
}

TEST(DateText, FormatsWithPatternsAndProfileSeparators)
{
    ProfileRestorer restore;
    const QDateTime m(QDate(2026, 3, 3), QTime(14, 5, 9));
    // mm is the month unless it follows the hours or precedes the seconds, when it is the minutes.
    // With month 3 and minute 5, mm:ss gives 05:09 and hh:mm dd/mm gives 14:05 03/03.
    struct { const char* pattern; const char* expected; } cases[] = {
        {"dd/mm/yy hh:mm", "03/03/26 14:05"}, {"dd/mm/yy", "03/03/26"}, {"hh:mm", "14:05"},
        {"dd/mm/yyyy", "03/03/2026"}, {"hh:mm:ss", "14:05:09"}, {"dd/mm/yyyy hh:mm:ss", "03/03/2026 14:05:09"},
        {"DD/MM/YYYY", "03/03/2026"}, {"HH:MM", "14:05"}, {"yyyymmdd", "20260303"}, {"mm-dd-yyyy", "03-03-2026"},
        {"d/m/yyyy h:nn", "3/3/2026 14:05"}, {"mm:ss", "05:09"}, {"hh:mm dd/mm", "14:05 03/03"},
    };
    for (auto& c : cases) EXPECT_EQ(dates::format(m, q(c.pattern)), q(c.expected)) << c.pattern;

    LocaleProfile other;
    other.dateSeparator = u'-';
    other.timeSeparator = u'.';
    LocaleProfile::setCurrent(other);
    // The slash and colon in a pattern stand for the profile's separators and are not copied as
    // they are.
    EXPECT_EQ(dates::format(m, q("dd/mm/yy hh:mm")), q("03-03-26 14.05"));
    EXPECT_EQ(dates::sessionDateText(QDate(2026, 3, 15)), q("15-03-2026"));
    EXPECT_EQ(dates::parseSessionDate(q("15-03-2026")), QDate(2026, 3, 15));
    EXPECT_FALSE(dates::parseSessionDate(q("15/03/2026")));
}

TEST(DateText, SessionDateIsStrict)
{
    EXPECT_EQ(dates::sessionDateText(QDate(2026, 3, 5)), q("05/03/2026"));
    EXPECT_EQ(dates::parseSessionDate(q("05/03/2026")), QDate(2026, 3, 5));
    // parseDateText tolerates single digits and a leading blank; a session date needs two digits
    // for day and month, four for the year and nothing around them.
    for (const char* t : {"5/3/2026", "05/03/26", "31/04/2026", "05/03/2026 10:00", " 05/03/2026", "aa/bb/cccc"})
        EXPECT_FALSE(dates::parseSessionDate(q(t))) << t;
}

TEST(DateText, VariantUsesTheSameTexts)
{
    EXPECT_EQ(Variant(QDateTime(QDate(2026, 3, 13), QTime(14, 5, 9))).toString(), q("13/03/2026 14:05:09"));
    EXPECT_EQ(Variant(QDate(2026, 3, 15)).toString(), q("15/03/2026"));
    // On the zero date only the time is written, and below a time alone is read back onto that
    // same date.
    EXPECT_EQ(Variant(QDateTime(dates::zeroDate(), QTime(8, 30))).toString(), q("08:30:00"));
    EXPECT_EQ(Variant("03/03/26 14:05").toDateTime(), QDateTime(QDate(2026, 3, 3), QTime(14, 5)));
    EXPECT_EQ(Variant("1/1/30").toDateTime().date(), QDate(1930, 1, 1));
    EXPECT_EQ(Variant("9:15").toDateTime(), QDateTime(dates::zeroDate(), QTime(9, 15)));
    EXPECT_EQ(Variant("2026-03-15 10:00:00.000").toDateTime(), QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
    // An impossible date and a text that is no date at all end in the same error 13 here.
    for (const char* t : {"31/02/2026", "hoy", ""}) {
        try { (void)Variant(t).toDateTime(); ADD_FAILURE() << t; } catch (const VbError& e) { EXPECT_EQ(e.Number(), 13); }
    }
}

// The general text pads every part: small years, single digits, a time alone on the zero
// date, a date alone at midnight.
TEST(DateText, GeneralTextPadsEveryPart)
{
    // Midnight drops the time and the zero date drops the date; when both hold, the time is still
    // written, so the text is 00:00:00 and not empty. Year 99 is taken literally and padded to
    // 0099.
    const struct {
        QDateTime valor;
        const char* texto;
    } casos[] = {
        {QDateTime(QDate(2026, 3, 13), QTime(14, 5, 9)), "13/03/2026 14:05:09"},
        {QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)), "31/12/2026 23:59:59"},
        {QDateTime(QDate(2026, 1, 1), QTime(0, 0, 1)), "01/01/2026 00:00:01"},
        {QDateTime(QDate(2026, 1, 1), QTime(0, 0)), "01/01/2026"},
        {QDateTime(QDate(99, 7, 4), QTime(1, 2, 3)), "04/07/0099 01:02:03"},
        {QDateTime(QDate(1899, 12, 31), QTime(0, 0)), "31/12/1899"},
        {QDateTime(dates::zeroDate(), QTime(0, 0)), "00:00:00"},
        {QDateTime(dates::zeroDate(), QTime(9, 7, 5)), "09:07:05"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(dates::generalText(c.valor), q(c.texto)) << c.texto;
}
