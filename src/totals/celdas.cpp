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

QString texto(Currency valor) { return platform::number::cellText(valor); }

QString texto(double valor) { return platform::number::cellText(valor); }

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
