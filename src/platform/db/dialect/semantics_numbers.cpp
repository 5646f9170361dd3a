// Numbers and conversions: decimal texts, rounding half away from zero, assignment
// coercion to a column type, and CONVERT/CAST.

#include "platform/db/dialect/dialect.h"
#include "platform/db/dialect/lexer.h"
#include "platform/db/dialect/semantics_internal.h"

#include <QRegularExpression>
#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

namespace platform::db::dialect {

using namespace sem;

// ---------------------------------------------------------------- numbers

namespace sem {

// "[+-]digits[.digits]" (blanks around allowed); false otherwise.
bool splitDecimal(const QString& text, bool& neg, QString& intPart, QString& frac)
{
    // Digits are optional on both sides of the point, so ".5" and "5." pass. The test below then
    // refuses texts with no digit at all, such as "", "-" or ".". There is no exponent in the
    // pattern, so "1e5" is refused.
    static const QRegularExpression re(QStringLiteral(R"(^\s*([+-]?)\s*(\d*)(?:\.(\d*))?\s*$)"));
    const auto m = re.match(text);
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return false;
    // The outputs are written only on success; callers must not read them after false.
    neg = m.captured(1) == u"-";
    intPart = m.captured(2);
    frac = m.captured(3);
    return true;
}

// False covers two cases: a text that is not a whole number, and digits that do not fit 64 bits.
// Callers that report them differently ask isIntegerBeyond64Bits next. The value in out counts
// only when the result is true.
bool isIntegerText(const QString& text, std::int64_t& out)
{
    static const QRegularExpression re(QStringLiteral(R"(^\s*[+-]?\d+\s*$)"));
    if (!re.match(text).hasMatch())
        return false;
    bool ok = false;
    out = text.trimmed().toLongLong(&ok);
    return ok;
}

// Decimal text rounded half away from zero to `scale` decimals.
double roundDecimalText(bool neg, QString intPart, QString frac, int scale)
{
    // A text such as ".4" has no integer digits; the zero keeps the rebuilt number well formed.
    if (intPart.isEmpty())
        intPart = QStringLiteral("0");
    // Only the first dropped digit decides, and the sign stays apart, so a half moves away from
    // zero on both sides. For 2.675 at scale 2 that digit is 5: "267" becomes "268" and the result
    // is 2.68. A fraction no longer than the scale is kept as it is.
    if (frac.size() > scale) {
        const bool up = frac.at(scale) >= QLatin1Char('5');
        QString digits = intPart + frac.left(scale);
        if (up) {
            // Adds one to the last kept digit, turning nines into zeros on the way left. If every
            // digit was a nine a new 1 goes in front: 9.99 at scale 1 goes from "99" to "00" to
            // "100", which reads as 10.0.
            int i = digits.size() - 1;
            while (i >= 0) {
                if (digits[i] == QLatin1Char('9')) { digits[i] = QLatin1Char('0'); --i; }
                else { digits[i] = QChar(digits[i].unicode() + 1); break; }
            }
            if (i < 0) digits.prepend(QLatin1Char('1'));
        }
        // The split is counted from the right, because the carry may have made the integer part
        // one digit longer.
        intPart = digits.left(digits.size() - scale);
        frac = digits.right(scale);
    }
    const QString s = (neg ? QStringLiteral("-") : QString()) + intPart + (frac.isEmpty() ? QString() : QStringLiteral(".") + frac);
    return lex::numberValue(s);
}

// QString::number(x, 'f', 12) without the locale machinery. std::to_chars writes the
// same digits except on an exact tie at the 13th decimal (it rounds that to even, Qt
// away from zero), which happens only for values with exactly 13 binary fraction
// digits; those, and zero with its sign, keep Qt's own answer.
static QString fixedText12(double x)
{
    // Multiplying by a power of two does not disturb the digits, so this tests for exactly 13
    // binary fraction digits. 1/8192 is 0.0001220703125, whose 13th decimal is a final 5: rounding
    // to even ends in 312, rounding away from zero in 313.
    const double by8192 = x * 8192.0;
    const double by4096 = x * 4096.0;
    const bool tie = by8192 == std::trunc(by8192) && by4096 != std::trunc(by4096);
    if (!tie && x != 0.0) {
        // Large enough for any finite double: at most 309 integer digits, a sign, the point and 12
        // decimals.
        char buf[400];
        const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, 12);
        if (r.ec == std::errc())
            return QString::fromLatin1(buf, r.ptr - buf);
    }
    return QString::number(x, 'f', 12);
}

// roundDecimalText on the digits of fixedText12 in a character buffer: the same digits,
// the same carry and the same reading back, without a string per step. False where the
// string path differs in how it gets there (zero, ties at the 13th decimal, long texts
// that numberValue hands to QString::toDouble): those take the string path.
static bool roundHalfAwayOnDigits(double x, int scale, double& out)
{
    if (x == 0.0 || scale < 0)
        return false;
    // The same tie test as in fixedText12. Both must single out the same values, or the two paths
    // could round one number differently.
    const double by8192 = x * 8192.0;
    const double by4096 = x * 4096.0;
    if (by8192 == std::trunc(by8192) && by4096 != std::trunc(by4096))
        return false;
    // A value whose fixed text exceeds 64 characters makes to_chars report an error, and the
    // string path takes over.
    char fixed[64];
    const auto r = std::to_chars(fixed, fixed + sizeof fixed, x, std::chars_format::fixed, 12);
    if (r.ec != std::errc())
        return false;
    const char* p = fixed;
    const char* const end = r.ptr;
    const bool neg = *p == '-';
    // The sign is set aside so that the carry works on the magnitude; it is put back when the text
    // is assembled.
    if (neg)
        ++p;
    const char* dot = std::find(p, end, '.');
    if (dot == end)
        return false;
    const int intLen = int(dot - p);
    const int fracLen = int(end - dot - 1);
    // digits: sign room, a possible carry digit, the integer part and the kept decimals.
    char buf[72];
    // The gap in front lets a carry add a leading digit by moving the pointer back one place,
    // without shifting the others.
    char* digits = buf + 2;
    int nd = 0;
    int keptFrac = fracLen;
    std::copy(p, dot, digits);
    nd = intLen;
    if (fracLen > scale) {
        keptFrac = scale;
        std::copy(dot + 1, dot + 1 + scale, digits + nd);
        nd += scale;
        // The index is valid because this branch has more decimals than the scale keeps. As in
        // roundDecimalText, the first dropped digit alone decides.
        if (dot[1 + scale] >= '5') {
            int i = nd - 1;
            while (i >= 0) {
                if (digits[i] == '9') { digits[i] = '0'; --i; }
                else { ++digits[i]; break; }
            }
            if (i < 0) {
                // Reached only when all kept digits were nines and are now zeros. The leading 1
                // belongs to the integer part, so nd grows while keptFrac stays.
                --digits;
                digits[0] = '1';
                ++nd;
            }
        }
    } else {
        std::copy(dot + 1, end, digits + nd);
        nd += fracLen;
    }
    // "[-]int[.frac]"
    char text[80];
    int n = 0;
    if (neg)
        text[n++] = '-';
    // Derived from the total and not from intLen, so that a digit added by the carry counts as
    // integer part.
    const int ip = nd - keptFrac;
    std::copy(digits, digits + ip, text + n);
    n += ip;
    if (keptFrac > 0) {
        text[n++] = '.';
        std::copy(digits + ip, digits + nd, text + n);
        n += keptFrac;
    }
    if (n >= 64)
        return false;
    double v = 0;
    const auto back = std::from_chars(text, text + n, v);
    if (back.ec != std::errc() || back.ptr != text + n)
        return false;
    out = v;
    return true;
}

double roundHalfAway(double x, int scale)
{
    // Infinity and NaN have no digits to round and pass through; checkedDecimal then refuses both.
    if (!std::isfinite(x))
        return x;
    double rounded;
    if (roundHalfAwayOnDigits(x, scale, rounded))
        return rounded;
    // Fixed notation always reads "[-]digits.digits": split at the point, no pattern needed.
    const QString s = fixedText12(x);
    const bool neg = s.startsWith(QLatin1Char('-'));
    const qsizetype from = neg ? 1 : 0;
    const qsizetype dot = s.indexOf(QLatin1Char('.'));
    return roundDecimalText(neg, s.mid(from, dot - from), s.mid(dot + 1), scale);
}

// Doubles are written with 15 significant digits, which hides binary noise: 0.1 + 0.2 reads "0.3".
// Large values turn to exponent form, 1e15 giving "1e+15". A null gives an empty text, so callers
// that must tell the two apart test for null first.
QString numberText(const Value& v)
{
    if (auto i = std::get_if<std::int64_t>(&v)) return QString::number(*i);
    if (auto d = std::get_if<double>(&v)) return QString::number(*d, 'g', 15);
    if (auto s = std::get_if<QString>(&v)) return *s;
    return {};
}

// The name SQL Server's overflow messages give a type: decimal is "numeric" there.
static QString overflowTypeName(const ColumnType& type)
{
    return type.base == BaseType::Decimal ? QStringLiteral("numeric") : type.sqlServerName();
}

static void integerRange(BaseType b, std::int64_t& lo, std::int64_t& hi)
{
    switch (b) {
    case BaseType::TinyInt: lo = 0; hi = 255; return;
    case BaseType::SmallInt: lo = -32768; hi = 32767; return;
    case BaseType::Int: lo = INT32_MIN; hi = INT32_MAX; return;
    // Bigint and every type without a case above get the full 64-bit range, so integerFits cannot
    // fail for them.
    default: lo = INT64_MIN; hi = INT64_MAX; return;
    }
}

bool integerFits(std::int64_t v, const ColumnType& type)
{
    std::int64_t lo, hi;
    integerRange(type.base, lo, hi);
    return v >= lo && v <= hi;
}

// For smallint, 70000 raises 220 with the value in the message, while 3000000000 is beyond int as
// well and raises 8115.
std::int64_t checkedInteger(std::int64_t v, const ColumnType& type)
{
    if (integerFits(v, type))
        return v;
    // The server names the value when an int does not fit a smaller integer type.
    if ((type.base == BaseType::TinyInt || type.base == BaseType::SmallInt) && v >= INT32_MIN && v <= INT32_MAX)
        raise(integerOverflow(type.sqlServerName(), v));
    raise(arithmeticOverflow(type.sqlServerName()));
}

std::int64_t checkedTruncation(double x, const ColumnType& type)
{
    std::int64_t lo, hi;
    integerRange(type.base, lo, hi);
    // Cutting comes before the range test, so 255.9 still fits a tinyint as 255 and -0.5 becomes
    // zero. The test in turn must precede the cast, since converting a double outside the 64-bit
    // range is undefined in C++.
    const double t = std::trunc(x);
    // double(hi) + 1 is 2^63 for bigint, exactly the first value beyond it; NaN fails both tests.
    if (!(t >= double(lo) && t < double(hi) + 1.0))
        raise(arithmeticOverflow(type.sqlServerName()));
    return std::int64_t(t);
}

bool decimalFits(double x, const ColumnType& type)
{
    switch (type.base) {
    case BaseType::Money: return x >= -922337203685477.5808 && x <= 922337203685477.5807;
    case BaseType::SmallMoney: return x >= -214748.3648 && x <= 214748.3647;
    // The bound is ten to the number of integer digits: decimal(5,2) allows magnitudes below 1000.
    // NaN fails every comparison here and so does not fit.
    default: return std::abs(x) < std::pow(10.0, std::max(type.precision - type.scale, 0));
    }
}

// Rounding has to come first: 999.999 is within decimal(5,2) as it stands but rounds to 1000.00,
// which is not.
double checkedDecimal(double x, const ColumnType& type)
{
    if (!decimalFits(x, type))
        raise(arithmeticOverflow(overflowTypeName(type)));
    return x;
}

// Digits with a sign. Asked after isIntegerText refused the text, it means a number too long
// for 64 bits: out of every integer range, not a text that is no number.
static bool isIntegerBeyond64Bits(const QString& text)
{
    static const QRegularExpression re(QStringLiteral(R"(^\s*[+-]?\d+\s*$)"));
    return re.match(text).hasMatch();
}

// Numbers are cut, so 12.5 gives 12, but the text "12.5" raises 245. Blank text and null both give
// 0, so a caller for which null matters must test it beforehand, as fnSubstring does.
std::int64_t toInt(const Value& v)
{
    static const ColumnType bigint{BaseType::BigInt};
    if (auto i = std::get_if<std::int64_t>(&v)) return *i;
    if (auto d = std::get_if<double>(&v)) return checkedTruncation(*d, bigint);
    if (auto s = std::get_if<QString>(&v)) {
        std::int64_t n = 0;
        if (s->trimmed().isEmpty()) return 0;
        if (isIntegerText(*s, n)) return n;
        if (isIntegerBeyond64Bits(*s)) raise(arithmeticOverflow(bigint.sqlServerName()));
        raise(conversionToInt(*s));
    }
    return 0;
}

// Numbers and null come back unchanged. Blank text gives an integer zero and other accepted text a
// double. splitDecimal serves only as the check here; its parts are not used.
Value fnNumDecimal(const Value& v)
{
    if (!std::holds_alternative<QString>(v)) return v;
    const QString& s = std::get<QString>(v);
    if (s.trimmed().isEmpty()) return std::int64_t(0);
    bool neg; QString ip, fr;
    if (!splitDecimal(s, neg, ip, fr)) raise(conversionToNumeric());
    return s.trimmed().toDouble();
}

} // namespace sem

Value coerceToColumn(const Value& v, const ColumnType& type)
{
    // Null leaves first because the branches below dereference s once the integer and double cases
    // are ruled out.
    if (isNull(v))
        return v;
    const auto* s = std::get_if<QString>(&v);
    const auto* i = std::get_if<std::int64_t>(&v);
    const auto* d = std::get_if<double>(&v);
    switch (type.base) {
    case BaseType::Bit: {
        // Anything other than zero counts as one, so 5 and 0.2 both store 1.
        if (i) return std::int64_t(*i != 0);
        if (d) return std::int64_t(*d != 0.0);
        const QString t = s->trimmed();
        if (t.compare(u"true", Qt::CaseInsensitive) == 0) return std::int64_t(1);
        if (t.compare(u"false", Qt::CaseInsensitive) == 0) return std::int64_t(0);
        std::int64_t n = 0;
        if (isIntegerText(t, n)) return std::int64_t(n != 0);
        raise(makeError(245, QStringLiteral("Error de conversión al convertir el valor varchar '%1' al tipo de datos bit.").arg(*s)));
    }
    case BaseType::Int: case BaseType::SmallInt: case BaseType::TinyInt: case BaseType::BigInt: {
        if (i) return checkedInteger(*i, type);
        if (d) return checkedTruncation(*d, type);
        if (s->trimmed().isEmpty()) return std::int64_t(0);
        std::int64_t n = 0;
        if (isIntegerText(*s, n)) return checkedInteger(n, type);
        // The order matters: isIntegerText has already refused the text, so digits alone now mean
        // a number too long, reported as 8115 and not as the 245 below.
        if (isIntegerBeyond64Bits(*s)) raise(arithmeticOverflow(type.sqlServerName()));
        raise(conversionToInt(*s));
    }
    case BaseType::Money: case BaseType::SmallMoney: case BaseType::Decimal: {
        const int scale = type.moneyScale();
        if (i) return checkedDecimal(double(*i), type);
        // Rounded before the range check, so that a value pushed over the limit by rounding is
        // caught.
        if (d) return checkedDecimal(roundHalfAway(*d, scale), type);
        // Blank text is zero for the money types. For decimal it goes on to splitDecimal, which
        // refuses it, and 8114 is raised.
        if (s->trimmed().isEmpty() && type.base != BaseType::Decimal) return 0.0;
        bool neg; QString ip, fr;
        if (!splitDecimal(*s, neg, ip, fr))
            raise(conversionToNumeric());
        return checkedDecimal(roundDecimalText(neg, ip, fr, scale), type);
    }
    case BaseType::Float: case BaseType::Real: {
        if (i) return double(*i);
        if (d) return *d;
        bool neg; QString ip, fr;
        // Only checks the form; the parts are not used. Blank text and exponent forms such as
        // "1e5" are refused with 8114.
        if (!splitDecimal(*s, neg, ip, fr))
            raise(conversionToNumeric());
        return s->trimmed().toDouble();
    }
    case BaseType::DateTime: case BaseType::SmallDateTime:
        return runtimeDate(v);
    case BaseType::VarChar: case BaseType::NVarChar: {
        QString t = s ? *s : numberText(v);
        // A negative length means no limit. Excess made up only of trailing blanks is dropped
        // without an error: in varchar(3), "abc  " is stored as "abc" while "abcd" raises 8152.
        if (type.length >= 0 && t.size() > type.length) {
            if (rtrimBlanks(t).size() > type.length)
                raise(truncation());
            t.truncate(type.length);
        }
        return t;
    }
    case BaseType::Text: case BaseType::NText: case BaseType::UniqueIdentifier:
        return s ? *s : numberText(v);
    default:
        return v;
    }
}

// Unlike toInt, it leaves numbers as they are, so a double keeps its fraction; only text is
// converted.
Value fnNum(const Value& v)
{
    if (!std::holds_alternative<QString>(v)) return v;
    const QString& s = std::get<QString>(v);
    if (s.trimmed().isEmpty()) return std::int64_t(0);
    std::int64_t n = 0;
    if (isIntegerText(s, n)) return n;
    raise(conversionToInt(s));
}

Value fnConvert(QStringView typeText, const Value& v, std::optional<int> style)
{
    // The type is resolved before the null test, so an unknown type raises an error even for a
    // null value.
    const auto type = parseTypeName(typeText);
    if (!type)
        raise(notSupported(QStringLiteral("CONVERT"), typeText.toString()));
    if (isNull(v)) return v;
    if (type->isText()) {
        QString out;
        const auto* s = std::get_if<QString>(&v);
        // The style applies only to text in the canonical date form. Other text, and numbers, are
        // converted as if no style had been given.
        if (style && s && isCanonical(*s)) {
            const QString& c = *s;
            // The styles cut fixed positions. From a text beginning 2024-03-07 14:05:09, style 103
            // gives 07/03/2024, 112 gives 20240307, 108 gives 14:05:09 and 120 the first 19
            // characters.
            switch (*style) {
            case 103: out = c.mid(8, 2) + QLatin1Char('/') + c.mid(5, 2) + QLatin1Char('/') + c.left(4); break;
            case 112: out = c.left(4) + c.mid(5, 2) + c.mid(8, 2); break;
            case 108: out = c.mid(11, 8); break;
            case 120: out = c.left(19); break;
            default: raise(notSupported(QStringLiteral("CONVERT estilo %1").arg(*style), c));
            }
        } else {
            out = s ? *s : numberText(v);
        }
        // An explicit conversion cuts long text silently, where coerceToColumn would raise 8152.
        if (type->length >= 0 && out.size() > type->length)
            out.truncate(type->length);
        return out;
    }
    if (type->isDate()) {
        if (const auto* s = std::get_if<QString>(&v); s && style) {
            const QString t = s->trimmed();
            if (*style == 120 || *style == 121) {
                // Year first, with month and day of one or two digits. The time is optional;
                // without it the fourth capture is empty, which parseTime accepts.
                static const QRegularExpression re(QStringLiteral(R"(^(\d{4})-(\d{1,2})-(\d{1,2})(?:\s+(.*))?$)"));
                const auto m = re.match(t);
                if (!m.hasMatch()) raise(notADate());
                TimeParts tp; bool oor = false;
                if (!parseTime(m.captured(4), tp, oor)) raise(notADate());
                // parseTime can accept the form and still flag the values, so text that is no time
                // raises 241 and a time out of range raises 242.
                if (oor) raise(dateOutOfRange());
                return build(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), tp);
            }
            // Styles 103 and 112 need no pattern here and go on to runtimeDate with the original
            // value; other styles are refused.
            if (*style != 103 && *style != 112)
                raise(notSupported(QStringLiteral("CONVERT estilo %1").arg(*style), t));
        }
        return runtimeDate(v);
    }
    if (type->base == BaseType::Int || type->base == BaseType::SmallInt || type->base == BaseType::TinyInt
        || type->base == BaseType::BigInt) {
        // These steps repeat the integer case of coerceToColumn for text, so a change to one
        // belongs in the other too.
        if (const auto* s = std::get_if<QString>(&v)) {
            std::int64_t n = 0;
            if (s->trimmed().isEmpty()) return std::int64_t(0);
            if (isIntegerText(*s, n)) return checkedInteger(n, *type);
            if (isIntegerBeyond64Bits(*s)) raise(arithmeticOverflow(type->sqlServerName()));
            raise(conversionToInt(*s));
        }
        return coerceToColumn(v, *type);
    }
    return coerceToColumn(v, *type);
}

} // namespace platform::db::dialect
