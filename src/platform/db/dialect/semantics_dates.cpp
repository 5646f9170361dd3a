// Dates: the canonical text, the regional texts read under DATEFORMAT dmy, numbers as days,
// and the date functions DATENAME and YEAR.

#include "platform/db/dialect/dialect.h"
#include "platform/db/dialect/lexer.h"
#include "platform/db/dialect/semantics_internal.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>
#include <cmath>
#include <cstdio>

namespace platform::db::dialect {

using namespace sem;

// ---------------------------------------------------------------- dates

QString canonicalDateTime(int y, int mo, int d, int h, int mi, int s, int ms)
{
    // Every date literal of a batch passes here: parts in their usual ranges are written
    // digit by digit into one buffer; any other value keeps printf's rendering.
    if (y >= 0 && y <= 9999 && mo >= 0 && mo <= 99 && d >= 0 && d <= 99 && h >= 0 && h <= 99 && mi >= 0
        && mi <= 99 && s >= 0 && s <= 99 && ms >= 0 && ms <= 999) {
        char16_t out[23];
        auto put = [&out](int at, int value, int width) {
            for (int k = width - 1; k >= 0; --k) {
                out[at + k] = char16_t(u'0' + value % 10);
                value /= 10;
            }
        };
        put(0, y, 4);
        out[4] = u'-';
        put(5, mo, 2);
        out[7] = u'-';
        put(8, d, 2);
        out[10] = u' ';
        put(11, h, 2);
        out[13] = u':';
        put(14, mi, 2);
        out[16] = u':';
        put(17, s, 2);
        out[19] = u'.';
        put(20, ms, 3);
        return QString(reinterpret_cast<const QChar*>(out), 23);
    }
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", y, mo, d, h, mi, s, ms);
    return QString::fromLatin1(text);
}

namespace sem {

// "h:mm[:ss[.fff]] [AM|PM]" or empty. False when the text is not a time.
bool parseTime(QString t, TimeParts& out, bool& outOfRange)
{
    t = t.trimmed();
    if (t.isEmpty())
        return true;
    static const QRegularExpression re(
        QStringLiteral(R"(^(\d{1,2}):(\d{1,2})(?::(\d{1,2})(?:[.:](\d{1,3}))?)?\s*(AM|PM)?$)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(t);
    if (!m.hasMatch())
        return false;
    out.h = m.captured(1).toInt();
    out.mi = m.captured(2).toInt();
    out.s = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
    QString f = m.captured(4);
    while (!f.isEmpty() && f.size() < 3)
        f += QLatin1Char('0');
    out.ms = f.isEmpty() ? 0 : f.toInt();
    const QString ap = m.captured(5).toUpper();
    if (!ap.isEmpty()) {
        if (out.h > 12) { outOfRange = true; return true; }
        if (ap == u"PM" && out.h < 12) out.h += 12;
        if (ap == u"AM" && out.h == 12) out.h = 0;
    }
    if (out.h > 23 || out.mi > 59 || out.s > 59)
        outOfRange = true;
    return true;
}

// The form nearly every date literal takes, "d/m/yyyy[ h:mm[:ss]]" (separator / . or -),
// read without the patterns: each text it accepts is one the dmy pattern and parseTime
// accept with the same parts. False for any other text, which goes to the patterns.
bool readPlainDmy(const QString& t, int& y, int& mo, int& d, TimeParts& time)
{
    const qsizetype n = t.size();
    qsizetype i = 0;
    auto digits = [&](int minCount, int maxCount, int& out) {
        int count = 0;
        out = 0;
        while (i < n && count < maxCount && t[i] >= QLatin1Char('0') && t[i] <= QLatin1Char('9')) {
            out = out * 10 + (t[i].unicode() - '0');
            ++i;
            ++count;
        }
        return count >= minCount;
    };
    auto accept = [&](QChar c) {
        if (i >= n || t[i] != c)
            return false;
        ++i;
        return true;
    };
    if (!digits(1, 2, d) || i >= n)
        return false;
    const QChar sep = t[i];
    if (sep != QLatin1Char('/') && sep != QLatin1Char('.') && sep != QLatin1Char('-'))
        return false;
    ++i;
    if (!digits(1, 2, mo) || !accept(sep) || !digits(4, 4, y))
        return false;
    TimeParts tp;
    if (i < n) {
        if (!accept(QLatin1Char(' ')) || !digits(1, 2, tp.h) || !accept(QLatin1Char(':')) || !digits(1, 2, tp.mi))
            return false;
        if (i < n && (!accept(QLatin1Char(':')) || !digits(1, 2, tp.s)))
            return false;
        if (i < n)
            return false;
    }
    time = tp;
    return true;
}

QString build(int y, int mo, int d, const TimeParts& t)
{
    if (y < 1753 || y > 9999 || mo < 1 || mo > 12 || !QDate::isValid(y, mo, d))
        raise(dateOutOfRange());
    return canonicalDateTime(y, mo, d, t.h, t.mi, t.s, t.ms);
}

} // namespace sem

QString parseDateText(QStringView text)
{
    const QString t = text.toString().trimmed();
    if (t.isEmpty())
        return canonicalDateTime(1900, 1, 1);
    TimeParts tp;
    bool oor = false;

    int y = 0, mo = 0, d = 0;
    if (readPlainDmy(t, y, mo, d, tp)) {
        if (tp.h > 23 || tp.mi > 59 || tp.s > 59)
            raise(dateOutOfRange());
        return build(y, mo, d, tp);
    }

    static const QRegularExpression dmy(QStringLiteral(R"(^(\d{1,2})([/.-])(\d{1,2})\2(\d{4}|\d{2})(?:\s+(.*))?$)"));
    static const QRegularExpression compact(QStringLiteral(R"(^(\d{4})(\d{2})(\d{2})(?:\s+(.*))?$)"));
    static const QRegularExpression iso(QStringLiteral(R"(^(\d{4})-(\d{1,2})-(\d{1,2})T(.*)$)"));
    static const QRegularExpression ymd(QStringLiteral(R"(^\d{4}[-/.]\d{1,2}[-/.]\d{1,2}(\s.*)?$)"));

    if (auto m = dmy.match(t); m.hasMatch()) {
        if (!parseTime(m.captured(5), tp, oor))
            raise(notADate());
        if (oor) raise(dateOutOfRange());
        int y = m.captured(4).toInt();
        if (m.captured(4).size() == 2)
            y += y <= 49 ? 2000 : 1900;
        return build(y, m.captured(3).toInt(), m.captured(1).toInt(), tp);
    }
    if (auto m = compact.match(t); m.hasMatch()) {
        if (!parseTime(m.captured(4), tp, oor))
            raise(notADate());
        if (oor) raise(dateOutOfRange());
        return build(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), tp);
    }
    if (auto m = iso.match(t); m.hasMatch()) {
        const QString tm = m.captured(4);
        if (tm.contains(QLatin1Char(' ')) || !parseTime(tm, tp, oor))
            raise(notADate());
        if (oor) raise(dateOutOfRange());
        return build(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), tp);
    }
    if (ymd.match(t).hasMatch())
        raise(notADate());   // read year-day-month under dmy by SQL Server: refused
    if (parseTime(t, tp, oor)) {
        if (oor) raise(dateOutOfRange());
        return canonicalDateTime(1900, 1, 1, tp.h, tp.mi, tp.s, tp.ms);
    }
    raise(notADate());
}

namespace sem {

QString dateFromNumber(double days)
{
    // datetime runs from 1753-01-01 to 9999-12-31: -53690 to 2958464 days from 1900.
    if (!(days >= -53690.0 && days < 2958464.0))
        raise(arithmeticOverflow(QStringLiteral("datetime")));
    // A datetime has no zone: days and fractions are counted on the calendar and the clock,
    // never through the machine's zone, whose offset changes (summer time, historic offsets).
    const QDateTime base(QDate(1900, 1, 1), QTime(0, 0), QTimeZone::utc());
    const qint64 msecs = std::llround(days * 86400000.0);
    const QDateTime dt = base.addMSecs(msecs);
    return canonicalDateTime(dt.date().year(), dt.date().month(), dt.date().day(), dt.time().hour(),
                             dt.time().minute(), dt.time().second(), dt.time().msec());
}

bool isCanonical(const QString& s)
{
    static const QRegularExpression re(QStringLiteral(R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3}$)"));
    return s.size() == 23 && re.match(s).hasMatch();
}

// A date value at run time: our own canonical texts, the regional forms, numbers as days.
QString runtimeDate(const Value& v)
{
    if (auto s = std::get_if<QString>(&v))
        return isCanonical(*s) ? *s : parseDateText(*s);
    if (auto i = std::get_if<std::int64_t>(&v)) return dateFromNumber(double(*i));
    if (auto d = std::get_if<double>(&v)) return dateFromNumber(*d);
    return {};
}

} // namespace sem

Value fnDateTime(const Value& v)
{
    if (isNull(v)) return v;
    return runtimeDate(v);
}

static QDateTime toDateTime(const QString& canonical)
{
    // In UTC, where every clock time exists: a time skipped by a summer-time change in the
    // machine's zone would otherwise be moved.
    return QDateTime(QDate(canonical.mid(0, 4).toInt(), canonical.mid(5, 2).toInt(), canonical.mid(8, 2).toInt()),
                     QTime(canonical.mid(11, 2).toInt(), canonical.mid(14, 2).toInt(), canonical.mid(17, 2).toInt(),
                           canonical.mid(20, 3).toInt()),
                     QTimeZone::utc());
}

Value fnDateName(QStringView part, const Value& d)
{
    if (isNull(d)) return d;
    const QDateTime dt = toDateTime(runtimeDate(d));
    const QString p = part.toString().toLower();
    if (p == u"dw" || p == u"weekday" || p == u"w") {
        static const std::array<const char16_t*, 7> days = {u"Lunes", u"Martes", u"Miércoles", u"Jueves",
                                                             u"Viernes", u"Sábado", u"Domingo"};
        return QString::fromUtf16(days[dt.date().dayOfWeek() - 1]);
    }
    if (p == u"month" || p == u"mm" || p == u"m") {
        static const std::array<const char16_t*, 12> months = {
            u"Enero", u"Febrero", u"Marzo", u"Abril", u"Mayo", u"Junio", u"Julio", u"Agosto", u"Septiembre",
            u"Octubre", u"Noviembre", u"Diciembre"};
        return QString::fromUtf16(months[dt.date().month() - 1]);
    }
    if (p == u"year" || p == u"yy" || p == u"yyyy") return QString::number(dt.date().year());
    if (p == u"day" || p == u"dd" || p == u"d") return QString::number(dt.date().day());
    raise(notSupported(QStringLiteral("DATENAME %1").arg(part.toString()), QString()));
}

Value fnYear(const Value& d)
{
    if (isNull(d)) return d;
    return std::int64_t(runtimeDate(d).left(4).toInt());
}

} // namespace platform::db::dialect
