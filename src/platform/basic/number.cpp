#include "platform/basic/number.h"
#include "platform/basic/error.h"
#include "platform/basic/locale_profile.h"

#include <algorithm>
#include <cmath>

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

std::optional<Currency> parseCurrency(const QString& text)
{
    auto p = scan(text);
    if (!p) return std::nullopt;
    auto c = Currency::fromParts(p->negative, p->intDigits, p->fracDigits);
    if (!c) raiseError(vberr::Overflow);
    return c;
}

std::optional<double> parseDouble(const QString& text)
{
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
    if (value == 0 || !std::isfinite(value))
        return QStringLiteral("0");
    const int enteros = static_cast<int>(std::floor(std::log10(std::abs(value)))) + 1;
    const int decimales = std::max(0, 15 - enteros);
    QString s = QString::number(value, 'f', decimales);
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
