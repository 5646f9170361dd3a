// The text helpers of the suite library that the fiscal printing and the
// print staging lean on: cleaning a text, and the decimal separator.

#include "platform/corvprint2/utiles.h"

#include "platform/basic/locale_profile.h"
#include "platform/basic/number.h"

namespace CorvPrint2 {

QString Utiles::LimpiarTexto(const QString& texto)
{
    QString r;
    r.reserve(texto.size());
    for (const QChar c : texto) {
        const char16_t u = c.unicode();
        if (u < 32 || u == 127 || u == u'\'' || u == u'"')
            continue;
        r.append(c);
    }
    qsizetype a = 0;
    qsizetype b = r.size();
    while (a < b && r.at(a) == u' ')
        ++a;
    while (b > a && r.at(b - 1) == u' ')
        --b;
    return r.mid(a, b - a);
}

QChar Utiles::SeparadorDecimal() const
{
    return platform::LocaleProfile::current().decimalSeparator;
}

QString Utiles::ConvertirComaDecimal(const QString& texto, int, int) const
{
    const auto p = platform::number::scan(texto);
    if (!p)
        return texto.trimmed();
    QString r;
    if (p->negative)
        r += u'-';
    r += p->intDigits.isEmpty() ? QStringLiteral("0") : p->intDigits;
    if (!p->fracDigits.isEmpty())
        r += u'.' + p->fracDigits;
    return r;
}

} // namespace CorvPrint2
