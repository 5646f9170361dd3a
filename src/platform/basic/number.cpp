/*
 * Turns number texts into Currency and double values, and such values back into cell text. Each
 * parser first tries plano, which adds up the digits in integers as it walks the text. When plano
 * gives up, because of too many digits, grouping marks or a bad character, scan reads the text
 * again and decides. A nullopt from plano therefore does not yet mean "not a number". The two must
 * agree on the texts plano accepts, or an amount would depend on which path read it.
 */
#include "platform/basic/number.h"
#include "platform/basic/error.h"
#include "platform/basic/locale_profile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace platform::number {

std::optional<Parsed> scan(const QString& text)
{
    int b = 0;
    int e = text.size();
    while (b < e && text[b] == u' ') ++b;
    while (e > b && text[e - 1] == u' ') --e;
    if (b == e) return std::nullopt;

    Parsed p;
    if (text[b] == u'+' || text[b] == u'-') {
        p.negative = (text[b] == u'-');
        ++b;
    }
    // This pass only counts the marks and notes the last of each kind, since a mark's role depends
    // on what follows it: the dot in "1.234,56" is grouping, in "1.234" it is the decimal mark.
    int dots = 0, commas = 0, digits = 0, lastDot = -1, lastComma = -1;
    for (int i = b; i < e; ++i) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9') ++digits;
        else if (c == u'.') { ++dots; lastDot = i; }
        else if (c == u',') { ++commas; lastComma = i; }
        else return std::nullopt;
    }
    if (digits == 0) return std::nullopt;

    int decimalPos = -1;
    QChar grouping;
    if (dots && commas) {
        if (lastDot > lastComma) {
            if (dots > 1) return std::nullopt;
            decimalPos = lastDot;
            grouping = u',';
        } else {
            if (commas > 1) return std::nullopt;
            decimalPos = lastComma;
            grouping = u'.';
        }
    } else if (dots == 1) {
        decimalPos = lastDot;
    } else if (commas == 1) {
        decimalPos = lastComma;
    } else if (dots > 1) {
        grouping = u'.';
    } else if (commas > 1) {
        grouping = u',';
    }

    // Without a decimal mark decimalPos stays -1 and every digit goes to intDigits, so "1.234.567"
    // gives 1234567. An unset grouping is the null character, which matches nothing here.
    for (int i = b; i < e; ++i) {
        const QChar c = text[i];
        if (i == decimalPos) continue;
        if (c == grouping) {
            if (decimalPos >= 0 && i > decimalPos) return std::nullopt; // grouping after the decimal point
            continue;
        }
        if (decimalPos >= 0 && i > decimalPos) p.fracDigits += c;
        else p.intDigits += c;
    }
    return p;
}

namespace {

// A plain number as a cell holds it: blanks around, a sign perhaps, then
// digits with at most one decimal mark and nothing else. Read straight off the
// text, without the general scan's copies; what has more digits than the
// caller's exact reading takes is left to the general path.
struct Plano {
    bool negative = false;
    std::int64_t intValue = 0;
    int intDigits = 0;
    std::int64_t fracValue = 0;
    int fracDigits = 0;
};

std::optional<Plano> plano(const QString& text, int maxInt, int maxFrac)
{
    const QChar* c = text.constData();
    int b = 0;
    int e = int(text.size());
    while (b < e && c[b] == u' ') ++b;
    while (e > b && c[e - 1] == u' ') --e;
    Plano p;
    if (b < e && (c[b] == u'+' || c[b] == u'-')) {
        p.negative = c[b] == u'-';
        ++b;
    }
    bool marca = false;
    for (int i = b; i < e; ++i) {
        const char16_t ch = c[i].unicode();
        if (ch >= u'0' && ch <= u'9') {
            if (marca) {
                // The count is tested before the digit is added, so with the limits of 14 and 15
                // passed here the value stays far inside int64. Leading zeros count too.
                if (++p.fracDigits > maxFrac) return std::nullopt;
                p.fracValue = p.fracValue * 10 + (ch - u'0');
            } else {
                if (++p.intDigits > maxInt) return std::nullopt;
                p.intValue = p.intValue * 10 + (ch - u'0');
            }
        } else if ((ch == u'.' || ch == u',') && !marca) {
            marca = true;
        } else {
            return std::nullopt;
        }
    }
    if (p.intDigits + p.fracDigits == 0) return std::nullopt;
    return p;
}

constexpr std::int64_t potencia10(int n)
{
    std::int64_t r = 1;
    while (n-- > 0) r *= 10;
    return r;
}

} // namespace

std::optional<Currency> parseCurrency(const QString& text)
{
    // Up to fourteen whole digits and four decimals the amount is exact and fits.
    if (const auto q = plano(text, 14, 4)) {
        // The fraction is brought up to four places: "12,5" has fracValue 5 with one digit, so it
        // adds 5 * 1000 raw units.
        const std::int64_t total = q->intValue * Currency::Scale + q->fracValue * potencia10(4 - q->fracDigits);
        return Currency::fromRaw(q->negative ? -total : total);
    }
    auto p = scan(text);
    if (!p) return std::nullopt;
    auto c = Currency::fromParts(p->negative, p->intDigits, p->fracDigits);
    // scan has accepted the text by now, so a failure here means an amount out of range; it
    // raises, and nullopt stays reserved for texts that are not numbers.
    if (!c) raiseError(vberr::Overflow);
    return c;
}

std::optional<double> parseDouble(const QString& text)
{
    // Up to fifteen digits in all, the digits and the power of ten are exact
    // doubles and their quotient is the correctly rounded value, as the text
    // conversion gives it.
    if (const auto q = plano(text, 15, 15); q && q->intDigits + q->fracDigits <= 15) {
        const double digitos = double(q->intValue * potencia10(q->fracDigits) + q->fracValue);
        const double d = digitos / double(potencia10(q->fracDigits));
        return q->negative ? -d : d;
    }
    auto p = scan(text);
    if (!p) return std::nullopt;
    QString canonical = p->negative ? QStringLiteral("-") : QString();
    canonical += p->intDigits.isEmpty() ? QStringLiteral("0") : p->intDigits;
    if (!p->fracDigits.isEmpty()) canonical += u'.' + p->fracDigits;
    bool ok = false;
    const double d = canonical.toDouble(&ok);
    if (!ok) return std::nullopt;
    return d;
}

bool isNumeric(const QString& text)
{
    // Asks scan alone, so a number too large for Currency is still numeric and raises nothing.
    return scan(text).has_value();
}

namespace {

QString withDecimalSeparator(QString s)
{
    const QChar sep = LocaleProfile::current().decimalSeparator;
    if (sep != u'.')
        s.replace(u'.', sep);
    return s;
}

} // namespace

QString cellText(Currency value)
{
    return withDecimalSeparator(value.toString());
}

QString cellText(double value)
{
    // Zero has to leave before the logarithm: log10(0) is minus infinity, which cannot be cast to
    // int.
    if (value == 0 || !std::isfinite(value))
        return QStringLiteral("0");
    // Counts the whole digits, zero or less for values below 1. 1234.5 gives 4 and so 11 decimals;
    // 0.05 gives -1 and so 16, which still shows 15 significant digits.
    const int enteros = static_cast<int>(std::floor(std::log10(std::abs(value)))) + 1;
    const int decimales = std::max(0, 15 - enteros);
    QString s = QString::number(value, 'f', decimales);
    // Zeros are cut only behind a decimal point; 1000000000000000 is printed without one and must
    // keep its own.
    if (s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
    }
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return withDecimalSeparator(s);
}

} // namespace platform::number
