#pragma once
// Date texts of the terminal: the regional forms it writes ("15/03/2026",
// "03/03/26 14:05", "13/03/2026 14:05:09"), the compact and ISO forms, the
// session date "DD/MM/YYYY", and the original's date-format patterns. One
// implementation for CDate, CStr of a date, the SQL layer and the forms.

#include "platform/basic/locale_profile.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <optional>

namespace platform::dates {

// Cut-offs for two-digit years: yy reads as 20yy up to this year, else 19yy.
inline constexpr int VbTwoDigitYearMax = 2029;         // the original's CDate
inline constexpr int SqlServerTwoDigitYearMax = 2049;  // SQL Server's "two digit year cutoff"

// The original's day zero: a time alone is that time on this day.
inline QDate zeroDate() { return QDate(1899, 12, 30); }

// A date and time of the shop as a moment of the profile's zone (the machine's), and the
// clock's present moment as that zone gives it: the same moments the C library's local time
// gives, without reading the zone file for each one.
QDateTime localMoment(const QDate& date, const QTime& time, const LocaleProfile& profile = LocaleProfile::current());
QDateTime localNow(const LocaleProfile& profile = LocaleProfile::current());

struct DateText {
    enum class Status { Ok, NotADate, OutOfRange };
    enum class Form {
        None,
        DayMonthYear,  // d/m/yyyy or d/m/yy, day first, optional time
        Compact,       // yyyymmdd, optional time
        IsoT,          // yyyy-mm-ddThh:mm[:ss[.fff]]
        IsoBlank,      // yyyy-mm-dd with no T, optional time
        TimeOnly,      // h:mm[:ss[.fff]] [AM|PM]
    };
    Status status = Status::NotADate;
    Form form = Form::None;
    QDate date;      // valid when ok() and form != TimeOnly
    QTime time;      // midnight when the text has no time
    bool hasTime = false;

    bool ok() const { return status == Status::Ok; }
};

// Reads a date text without looking at any setting. Blanks around are ignored;
// the time is h:mm[:ss[.fff]] with an optional AM/PM, separated from the date by
// blanks. Numbers in the right shape that make no date or time (31/02/2026,
// 29/02/2025, 25:00) give OutOfRange; anything else that is not one of the forms
// gives NotADate. Date separators are "/" for the day-first form.
DateText parseDateText(const QString& text, int twoDigitYearMax = VbTwoDigitYearMax);

// CDate / IsDate of a text: every form above, a time alone falling on zeroDate().
std::optional<QDateTime> toDateTime(const QString& text);

// CStr of a date: "dd/mm/yyyy" at midnight, "dd/mm/yyyy hh:mm:ss" otherwise, and
// "hh:mm:ss" alone on zeroDate(). The same whatever the profile: the SQL layer
// writes it into statements.
QString generalText(const QDateTime& value);

// Format(value, pattern): d dd m mm yy yyyy h hh n nn s ss, any case; m/mm right
// after an hour (separators between allowed) or right before seconds is minutes;
// "/" and ":" become the profile's date and time separators; other characters
// are copied.
QString format(const QDateTime& value, const QString& pattern, const LocaleProfile& profile = LocaleProfile::current());
QString format(const QDate& value, const QString& pattern, const LocaleProfile& profile = LocaleProfile::current());

// The session's operating-date text: the profile's short date ("DD/MM/YYYY").
QString sessionDateText(const QDate& value, const LocaleProfile& profile = LocaleProfile::current());
// Strict reading of that text: two-digit day, two-digit month, four-digit year,
// joined by the profile's date separator, and a real date.
std::optional<QDate> parseSessionDate(const QString& text, const LocaleProfile& profile = LocaleProfile::current());

} // namespace platform::dates
