#include "totals/celdas.h"

#include "common/formato_numeros.h"
#include "platform/basic/locale_profile.h"
#include "platform/basic/number.h"
#include "platform/basic/vbstrings.h"
#include "platform/grid/flex_grid_model.h"
#include "session/configuracion_tienda.h"
#include "session/session_state.h"

#include <cmath>
#include <cstdint>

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

QString F(const ConfiguracionTienda& Configuracion, const QString& t, int decimales)
{
    return ModGlobal::FormateaNumero(Configuracion, t, decimales, false).toString();
}

Currency Redondea(const ConfiguracionTienda& Configuracion, Currency valor, int decimales)
{
    // Every figure of a totalling goes through here. Where the trip through the texts
    // is exact (a decimal mark the reading takes, at most four decimals written, whole
    // digits well within what the reading takes), the text written is the amount rounded
    // half to even at the decimals FormateaNumero settles on, and that is what reads
    // back; anything else, the errors FormateaNumero raises included, takes the texts.
    const platform::LocaleProfile& perfil = platform::LocaleProfile::current();
    constexpr std::int64_t kLimite = std::int64_t(10'000'000'000'000) * Currency::Scale;
    const bool exacto = (perfil.decimalSeparator == u',' || perfil.decimalSeparator == u'.')
                        && valor.raw() < kLimite && valor.raw() > -kLimite;
    if (exacto) {
        int cuenta = decimales;
        bool directo = true;
        if (cuenta == -3)
            return valor;
        if (cuenta == -1) {
            const double r = std::nearbyint(
                platform::vb::Val(Configuracion.gCantidadDecimales));
            if (r >= -32768.0 && r <= 32767.0)
                cuenta = static_cast<int>(r);
            else
                directo = false;
        }
        if (directo) {
            if (cuenta == 0)
                cuenta = perfil.currencyDigits;
            if (cuenta == -2)
                cuenta = 0;
            if (cuenta >= 0 && cuenta <= 4)
                return valor.roundHalfEven(cuenta);
        }
    }
    return moneda(F(Configuracion, texto(valor), decimales));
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
