/*
 * Lays text functions with 1-based positions over Qt's 0-based ones. Lengths and positions pass
 * requireValid before Qt sees them, because Qt gives negative values meanings of its own. The
 * searches subtract one on the way in and add one on the way out, which also turns Qt's -1 for
 * "not found" into 0. Val and IsNumeric follow different rules: Val reads as far as it can and
 * knows only "." as decimal point, so "1,5" is 1 to Val, while IsNumeric judges the whole text and
 * accepts either mark.
 */
#include "platform/basic/vbstrings.h"
#include "platform/basic/cp1252.h"
#include "platform/basic/error.h"
#include "platform/basic/number.h"

#include <cmath>
#include <cstdint>

namespace platform::vb {
namespace {

void requireValid(bool ok)
{
    if (!ok) raiseError(vberr::InvalidCall);
}

Qt::CaseSensitivity sensitivity(Compare compare)
{
    return compare == Compare::Text ? Qt::CaseInsensitive : Qt::CaseSensitive;
}

bool isValBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n';
}

// &H and &O numbers take the narrowest signed type that holds their bits, so
// "&HFFFF" is -1 as a 16-bit value and "&H10000" is 65536.
double radixValue(const QString& digits, int radix)
{
    unsigned long long v = 0;
    for (QChar c : digits) {
        // Letters count from 10 up, in either case: "b" becomes "B" and gives 11. The digits must
        // already be valid for the radix, as Val makes sure; nothing is checked here.
        const int d = (c >= u'0' && c <= u'9') ? c.unicode() - u'0' : QChar::toUpper(c.unicode()) - u'A' + 10;
        v = v * radix + d;
        // Tested after each digit, so v fits in 32 bits before every multiplication and cannot
        // wrap around, however long the text is.
        if (v > 0xFFFFFFFFull) raiseError(vberr::Overflow);
    }
    if (v <= 0xFFFFull) return static_cast<double>(static_cast<std::int16_t>(static_cast<std::uint16_t>(v)));
    return static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(v)));
}

} // namespace

int Len(const QString& s)
{
    return static_cast<int>(s.size());
}

QString Left(const QString& s, int length)
{
    // Without this check Qt's left would answer a negative length with the whole text.
    requireValid(length >= 0);
    return s.left(length);
}

QString Right(const QString& s, int length)
{
    requireValid(length >= 0);
    return s.right(length);
}

QString Mid(const QString& s, int start)
{
    requireValid(start >= 1);
    if (start > s.size()) return {};
    return s.mid(start - 1);
}

QString Mid(const QString& s, int start, int length)
{
    requireValid(start >= 1 && length >= 0);
    // A start past the end is no error. A length that runs past it is cut short: Mid("abc", 2, 9)
    // is "bc".
    if (start > s.size()) return {};
    return s.mid(start - 1, length);
}

int InStr(const QString& s, const QString& sought, Compare compare)
{
    return InStr(1, s, sought, compare);
}

int InStr(int start, const QString& s, const QString& sought, Compare compare)
{
    requireValid(start >= 1);
    if (s.isEmpty()) return 0;
    if (sought.isEmpty()) return start <= s.size() + 1 ? start : 0;
    if (start > s.size()) return 0;
    // InStr(3, "abcb", "b") searches from index 2, finds index 3 and returns 4.
    return static_cast<int>(s.indexOf(sought, start - 1, sensitivity(compare))) + 1;
}

int InStrRev(const QString& s, const QString& sought, int start, Compare compare)
{
    requireValid(start == -1 || start >= 1);
    if (start == -1) start = Len(s);
    if (s.isEmpty() || start > s.size()) return 0;
    if (sought.isEmpty()) return start;
    // Cutting first keeps a match from reaching beyond start: in "abcabc" with start 5 only
    // "abcab" is searched, so "abc" is found at 1 and not at 4.
    return static_cast<int>(s.left(start).lastIndexOf(sought, -1, sensitivity(compare))) + 1;
}

QString LTrim(const QString& s)
{
    qsizetype b = 0;
    while (b < s.size() && s[b] == u' ') ++b;
    return s.mid(b);
}

QString RTrim(const QString& s)
{
    qsizetype e = s.size();
    while (e > 0 && s[e - 1] == u' ') --e;
    return s.left(e);
}

QString Trim(const QString& s)
{
    return LTrim(RTrim(s));
}

QString UCase(const QString& s)
{
    return s.toUpper();
}

QString LCase(const QString& s)
{
    return s.toLower();
}

int StrComp(const QString& a, const QString& b, Compare compare)
{
    const int c = a.compare(b, sensitivity(compare));
    // Only the sign of Qt's result has a meaning, so it is reduced to the three values callers may
    // compare with.
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool sameText(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool onlyDigits(const QString& s)
{
    if (s.isEmpty())
        return false;
    // The range test admits ASCII digits only; QChar::isDigit would also take those of other
    // scripts.
    for (const QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

QString Replace(const QString& s, const QString& find, const QString& replaceWith)
{
    // Qt would match an empty find between the characters and insert the replacement there.
    if (find.isEmpty()) return s;
    QString out = s;
    return out.replace(find, replaceWith, Qt::CaseSensitive);
}

QString Space(int count)
{
    return String(count, u' ');
}

QString String(int count, QChar ch)
{
    requireValid(count >= 0);
    return QString(count, ch);
}

QString Chr(int code)
{
    requireValid(code >= 0 && code <= 255);
    return QString(cp1252::toChar(static_cast<unsigned char>(code)));
}

int Asc(const QString& s)
{
    requireValid(!s.isEmpty());
    const auto b = cp1252::toByte(s[0]);
    return b ? *b : '?';
}

double Val(const QString& raw)
{
    // Most texts read are short whole numbers as cells and settings hold them
    // ("21", "-1", "   1" aside): their value is read straight off the digits.
    // The sign stays on a zero ("-0"), as the general reading keeps it.
    if (const qsizetype n = raw.size(); n > 0 && n <= 10) {
        qsizetype i = (raw[0] == u'-' || raw[0] == u'+') ? 1 : 0;
        if (i < n) {
            std::int64_t v = 0;
            for (; i < n && raw[i] >= u'0' && raw[i] <= u'9'; ++i)
                v = v * 10 + (raw[i].unicode() - u'0');
            // Only a text read to its last character returns here. "-", "12a" and "1.5" go on to
            // the general reading, which gives 0, 12 and 1.5.
            if (i == n)
                return raw[0] == u'-' ? -static_cast<double>(v) : static_cast<double>(v);
        }
    }
    QString s;
    s.reserve(raw.size());
    for (QChar c : raw)
        if (!isValBlank(c)) s.append(c);

    qsizetype i = 0;
    const qsizetype n = s.size();
    if (n >= 2 && s[0] == u'&') {
        const QChar kind = s[1].toUpper();
        int radix = 0;
        if (kind == u'H') radix = 16;
        else if (kind == u'O') radix = 8;
        if (radix == 0) return 0;
        QString digits;
        for (i = 2; i < n; ++i) {
            const QChar c = s[i];
            const bool ok = radix == 16 ? ((c >= u'0' && c <= u'9') || (c.toUpper() >= u'A' && c.toUpper() <= u'F'))
                                        : (c >= u'0' && c <= u'7');
            // Stops without an error, so "&HFFZ" is read as FF and gives 255; "&H" alone leaves no
            // digits and gives 0.
            if (!ok) break;
            digits.append(c);
        }
        return radixValue(digits, radix);
    }

    auto isDigit = [&](qsizetype k) { return k < n && s[k] >= u'0' && s[k] <= u'9'; };
    QString sign, intDigits, fracDigits, exponent;
    if (i < n && (s[i] == u'+' || s[i] == u'-')) sign = s[i++];
    while (isDigit(i)) intDigits.append(s[i++]);
    if (i < n && s[i] == u'.') {
        ++i;
        while (isDigit(i)) fracDigits.append(s[i++]);
    }
    if (intDigits.isEmpty() && fracDigits.isEmpty()) return 0;
    if (i < n && (s[i].toUpper() == u'E' || s[i].toUpper() == u'D')) {
        // j looks ahead so that an exponent counts only when digits follow: "12E" and "5D+" read
        // as 12 and 5.
        qsizetype j = i + 1;
        QString e;
        if (j < n && (s[j] == u'+' || s[j] == u'-')) e.append(s[j++]);
        while (isDigit(j)) e.append(s[j++]);
        if (!e.isEmpty() && e != u'+' && e != u'-') exponent = u'e' + e;
    }
    const QString canonical = sign + (intDigits.isEmpty() ? QStringLiteral("0") : intDigits)
                              + (fracDigits.isEmpty() ? QString() : u'.' + fracDigits) + exponent;
    const double d = canonical.toDouble();
    if (std::isinf(d)) raiseError(vberr::Overflow);
    return d;
}

bool IsNumeric(const QString& s)
{
    return number::isNumeric(s);
}

} // namespace platform::vb
