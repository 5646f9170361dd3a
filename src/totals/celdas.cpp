#include "totals/celdas.h"

#include "common/formato_numeros.h"
#include "platform/basic/locale_profile.h"
#include "platform/basic/number.h"
#include "platform/grid/flex_grid_model.h"

#include <cmath>

namespace totales {

using platform::Currency;

Currency R4(double valor)
{
    return Currency::fromDouble(valor);
}

namespace {

QString conSeparador(QString s)
{
    const QChar sep = platform::LocaleProfile::current().decimalSeparator;
    if (sep != u'.')
        s.replace(u'.', sep);
    return s;
}

} // namespace

QString texto(Currency valor)
{
    return conSeparador(valor.toString());
}

QString texto(double valor)
{
    if (valor == 0 || !std::isfinite(valor))
        return QStringLiteral("0");
    const int enteros = static_cast<int>(std::floor(std::log10(std::abs(valor)))) + 1;
    const int decimales = std::max(0, 15 - enteros);
    QString s = QString::number(valor, 'f', decimales);
    if (s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
    }
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return conSeparador(s);
}

Currency moneda(const QString& t)
{
    return platform::number::parseCurrency(t).value_or(Currency());
}

double doble(const QString& t)
{
    return platform::number::parseDouble(t).value_or(0.0);
}

Currency moneda(const platform::FlexGridModel& g, int fila, int col)
{
    return moneda(g.TextMatrix(fila, col));
}

double doble(const platform::FlexGridModel& g, int fila, int col)
{
    return doble(g.TextMatrix(fila, col));
}

QString F(const QString& t, int decimales)
{
    return ModGlobal::FormateaNumero(t, decimales, false).toString();
}

Currency moneda(const platform::Variant& campo)
{
    if (campo.isNullOrEmpty())
        return Currency();
    if (campo.type() == platform::VarType::Currency)
        return campo.toCurrency();
    return moneda(campo.toString());
}

bool verdadero(const platform::Variant& campo)
{
    if (campo.isNullOrEmpty())
        return false;
    if (campo.isString() && campo.stringRef().trimmed().isEmpty())
        return false;
    return campo.toBool();
}

} // namespace totales
