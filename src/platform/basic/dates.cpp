/*
 * Turns date text into dates and times and writes them back as text. parseDateText picks one of
 * five forms from the length of the leading digit run and the character after it, then reads the
 * fields through a shared, advancing position. Forms with a date end in finish, which handles the
 * optional time and the range check. toDateTime builds a local moment on that result, while
 * parseSessionDate accepts one fixed layout. For output, generalText has a fixed layout and format
 * follows a pattern.
 */
#include "platform/basic/dates.h"

namespace platform::dates {
namespace {

using Status = DateText::Status;
using Form = DateText::Form;

// Narrower than QChar::isDigit, which also accepts digits of other scripts; readNumber subtracts
// u'0' and needs 0 to 9.
bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Reads minDigits..maxDigits digits at pos; -1 when fewer than minDigits.
int readNumber(const QString& s, qsizetype& pos, int minDigits, int maxDigits)
{
    int value = 0;
    int count = 0;
    while (pos < s.size() && count < maxDigits && isAsciiDigit(s[pos])) {
        value = value * 10 + (s[pos].unicode() - u'0');
        ++pos;
        ++count;
    }
    // pos stays past the digits read even on failure, and a digit beyond maxDigits is left for the
    // caller to meet.
    return count >= minDigits ? value : -1;
}

qsizetype digitRun(const QString& s, qsizetype pos)
{
    qsizetype n = 0;
    while (pos + n < s.size() && isAsciiDigit(s[pos + n])) ++n;
    return n;
}

void skipBlanks(const QString& s, qsizetype& pos)
{
    while (pos < s.size() && s[pos] == u' ') ++pos;
}

// h:mm[:ss[.fff]] [AM|PM] up to the end of s.
Status readTime(const QString& s, qsizetype pos, QTime& out)
{
    const int h = readNumber(s, pos, 1, 2);
    if (h < 0 || pos >= s.size() || s[pos] != u':') return Status::NotADate;
    ++pos;
    const int m = readNumber(s, pos, 1, 2);
    if (m < 0) return Status::NotADate;
    int sec = 0;
    int ms = 0;
    if (pos < s.size() && s[pos] == u':') {
        ++pos;
        sec = readNumber(s, pos, 1, 2);
        if (sec < 0) return Status::NotADate;
        if (pos < s.size() && s[pos] == u'.') {
            ++pos;
            const qsizetype start = pos;
            const int f = readNumber(s, pos, 1, 3);
            if (f < 0) return Status::NotADate;
            // The fraction's digit count sets its weight: .5 is 500 ms, .05 is 50 ms and .005 is 5
            // ms.
            ms = f * (pos - start == 1 ? 100 : pos - start == 2 ? 10 : 1);
        }
    }
    skipBlanks(s, pos);
    int hour = h;
    if (pos < s.size()) {
        // Whatever is left must be the designator alone, so a fourth fraction digit or trailing
        // text makes the time NotADate.
        const QString designator = s.mid(pos).toUpper();
        if (designator != u"AM" && designator != u"PM") return Status::NotADate;
        if (h < 1 || h > 12) return Status::OutOfRange;
        // 12 wraps to 0 before the PM offset: 12 AM is hour 0, 12 PM is 12 and 1 PM is 13.
        hour = h % 12 + (designator == u"PM" ? 12 : 0);
    }
    if (!QTime::isValid(hour, m, sec, ms)) return Status::OutOfRange;
    out = QTime(hour, m, sec, ms);
    return Status::Ok;
}

// Completes the forms that have a date: pos is just past the last date digit, and what remains may
// only be a time. r arrives with its form already set, which decides the separator expected here.
DateText finish(DateText r, int year, int month, int day, const QString& s, qsizetype pos, bool timeRequired)
{
    if (pos < s.size()) {
        if (r.form == Form::IsoT) {
            if (s[pos] != u'T' && s[pos] != u't') return {};
            ++pos;
        } else {
            if (s[pos] != u' ') return {};
            skipBlanks(s, pos);
        }
        const Status t = readTime(s, pos, r.time);
        if (t != Status::Ok) { r.status = t; return r; }
        r.hasTime = true;
    } else if (timeRequired) {
        return {};
    }
    // Checked after the time, so malformed time text gives NotADate even when the date is
    // impossible too. An impossible date such as 31/02/2024 also discards a time already read, so
    // no time survives without its date.
    if (!QDate::isValid(year, month, day)) {
        r.status = Status::OutOfRange;
        r.time = QTime();
        r.hasTime = false;
        return r;
    }
    r.date = QDate(year, month, day);
    if (!r.hasTime) r.time = QTime(0, 0);
    r.status = Status::Ok;
    return r;
}

} // namespace

DateText parseDateText(const QString& text, int twoDigitYearMax)
{
    const QString s = text.trimmed();
    if (s.isEmpty()) return {};

    DateText r;
    qsizetype pos = 0;
    const qsizetype lead = digitRun(s, 0);
    if (lead == 0) return {};

    if (lead <= 2 && lead < s.size() && s[lead] == u':') {
        r.form = Form::TimeOnly;
        r.status = readTime(s, 0, r.time);
        r.hasTime = r.ok();
        if (!r.ok()) r.time = QTime();
        return r;
    }

    if (lead <= 2 && lead < s.size() && s[lead] == u'/') {
        r.form = Form::DayMonthYear;
        const int day = readNumber(s, pos, 1, 2);
        ++pos;
        const int month = readNumber(s, pos, 1, 2);
        if (month < 0 || pos >= s.size() || s[pos] != u'/') return {};
        ++pos;
        // The run is measured before reading, since readNumber alone would accept three digits or
        // stop at the fourth of a longer run.
        const qsizetype yearDigits = digitRun(s, pos);
        if (yearDigits != 2 && yearDigits != 4) return {};
        int year = readNumber(s, pos, 2, 4);
        // With twoDigitYearMax at 2029, 29 becomes 2029 while 30 becomes 1930.
        if (yearDigits == 2) year = (2000 + year <= twoDigitYearMax) ? 2000 + year : 1900 + year;
        return finish(r, year, month, day, s, pos, false);
    }

    if (lead == 4 && lead < s.size() && s[lead] == u'-') {
        const int year = readNumber(s, pos, 4, 4);
        ++pos;
        const int month = readNumber(s, pos, 1, 2);
        if (month < 0 || pos >= s.size() || s[pos] != u'-') return {};
        ++pos;
        const int day = readNumber(s, pos, 1, 2);
        if (day < 0) return {};
        // A T commits the text to having a time: 2024-03-05T alone fails in readTime, while
        // 2024-03-05 alone is that date at midnight.
        const bool withT = pos < s.size() && (s[pos] == u'T' || s[pos] == u't');
        r.form = withT ? Form::IsoT : Form::IsoBlank;
        return finish(r, year, month, day, s, pos, withT);
    }

    // Exactly eight digits, split by the width limits alone: 20240305 reads as 2024, 03 and 05.
    if (lead == 8) {
        r.form = Form::Compact;
        const int year = readNumber(s, pos, 4, 4);
        const int month = readNumber(s, pos, 2, 2);
        const int day = readNumber(s, pos, 2, 2);
        return finish(r, year, month, day, s, pos, false);
    }
    return {};
}

// Text that is no date and text with impossible values both give nullopt; a caller needing the
// difference uses parseDateText.
std::optional<QDateTime> toDateTime(const QString& text)
{
    const DateText d = parseDateText(text, VbTwoDigitYearMax);
    if (!d.ok()) return std::nullopt;
    return localMoment(d.form == Form::TimeOnly ? zeroDate() : d.date, d.time);
}

// Without a valid zone in the profile, the moment falls in the system's local time.
QDateTime localMoment(const QDate& date, const QTime& time, const LocaleProfile& profile)
{
    return profile.zone.isValid() ? QDateTime(date, time, profile.zone) : QDateTime(date, time);
}

QDateTime localNow(const LocaleProfile& profile)
{
    return profile.zone.isValid() ? QDateTime::currentDateTimeUtc().toTimeZone(profile.zone)
                                  : QDateTime::currentDateTime();
}

QString generalText(const QDateTime& value)
{
    // Written digit by digit: vouchers and entries write several dates a line.
    const QDate d = value.date();
    const QTime t = value.time();
    const bool sinFecha = d == zeroDate();
    // Milliseconds are ignored, so half a second past midnight still counts as no time. A value on
    // zeroDate gets its time even when that is 00:00:00, so the text is never empty.
    const bool sinHora = t.hour() == 0 && t.minute() == 0 && t.second() == 0;
    char16_t texto[32];
    int n = 0;
    const auto digitos = [&](int v, int ancho) {
        char16_t inverso[12];
        int k = 0;
        const bool negativo = v < 0;
        unsigned u = negativo ? 0u - unsigned(v) : unsigned(v);
        do {
            inverso[k++] = char16_t(u'0' + u % 10);
            u /= 10;
        } while (u && k < 11);
        if (negativo)
            texto[n++] = u'-';
        // The minus takes one place of the width: -5 in four places gives -005.
        for (int relleno = ancho - k - (negativo ? 1 : 0); relleno > 0; --relleno)
            texto[n++] = u'0';
        while (k)
            texto[n++] = inverso[--k];
    };
    if (!sinFecha) {
        digitos(d.day(), 2);
        texto[n++] = u'/';
        digitos(d.month(), 2);
        texto[n++] = u'/';
        digitos(d.year(), 4);
        if (sinHora)
            return QString(reinterpret_cast<const QChar*>(texto), n);
        texto[n++] = u' ';
    }
    digitos(t.hour(), 2);
    texto[n++] = u':';
    digitos(t.minute(), 2);
    texto[n++] = u':';
    digitos(t.second(), 2);
    return QString(reinterpret_cast<const QChar*>(texto), n);
}

QString format(const QDateTime& value, const QString& pattern, const LocaleProfile& profile)
{
    const QDate d = value.date();
    const QTime t = value.time();
    auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    auto runOf = [&](qsizetype i, QChar lower) {
        qsizetype n = 0;
        while (i + n < pattern.size() && pattern[i + n].toLower() == lower) ++n;
        return n;
    };
    // The next date/time letter after position i, skipping separators and literals.
    auto nextLetter = [&](qsizetype i) {
        for (; i < pattern.size(); ++i) {
            const QChar c = pattern[i].toLower();
            if (c == u'd' || c == u'm' || c == u'y' || c == u'h' || c == u'n' || c == u's') return c;
        }
        return QChar();
    };

    QString out;
    QChar lastToken;
    qsizetype i = 0;
    while (i < pattern.size()) {
        const QChar c = pattern[i].toLower();
        if (c == u'd' || c == u'm' || c == u'h' || c == u'n' || c == u's') {
            const qsizetype n = runOf(i, c) >= 2 ? 2 : 1;
            const bool padded = n == 2;
            int v = 0;
            QChar token = c;
            if (c == u'd') v = d.day();
            else if (c == u'h') v = t.hour();
            else if (c == u'n') v = t.minute();
            else if (c == u's') v = t.second();
            else {
                // Letter case is folded, so only the neighbours tell minutes from months: m is
                // minutes in hh:mm and mm:ss, and the month in dd/mm/yyyy.
                const bool minutes = lastToken == u'h' || nextLetter(i + n) == u's';
                v = minutes ? t.minute() : d.month();
                token = minutes ? u'n' : u'm';
            }
            out += padded ? two(v) : QString::number(v);
            lastToken = token;
            i += n;
        } else if (c == u'y') {
            const qsizetype run = runOf(i, c);
            // For 1 February 2024, yyyy gives 2024, yy gives 24 and a lone y gives 32, the day of
            // the year.
            if (run >= 4) { out += QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0')); i += 4; }
            else if (run >= 2) { out += two(d.year() % 100); i += 2; }
            else { out += QString::number(d.dayOfYear()); i += 1; }
            lastToken = u'y';
        } else if (c == u'/') {
            out += profile.dateSeparator;
            ++i;
        } else if (c == u':') {
            out += profile.timeSeparator;
            ++i;
        } else {
            out += pattern[i];
            ++i;
        }
    }
    return out;
}

QString format(const QDate& value, const QString& pattern, const LocaleProfile& profile)
{
    return format(localMoment(value, QTime(0, 0), profile), pattern, profile);
}

QString sessionDateText(const QDate& value, const LocaleProfile& profile)
{
    return format(value, profile.shortDatePattern, profile);
}

// Takes only ten characters laid out as day, month, year with the profile's separator, untrimmed
// and whatever shortDatePattern says. The length test comes first because text[2] and text[5] rely
// on it.
std::optional<QDate> parseSessionDate(const QString& text, const LocaleProfile& profile)
{
    if (text.size() != 10 || text[2] != profile.dateSeparator || text[5] != profile.dateSeparator) return std::nullopt;
    qsizetype pos = 0;
    const int day = readNumber(text, pos, 2, 2);
    pos = 3;
    const int month = readNumber(text, pos, 2, 2);
    pos = 6;
    const int year = readNumber(text, pos, 4, 4);
    if (day < 0 || month < 0 || year < 0 || !QDate::isValid(year, month, day)) return std::nullopt;
    return QDate(year, month, day);
}

} // namespace platform::dates
