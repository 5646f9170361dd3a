#include "common/formato_numeros.h"

#include "common/manejo_errores.h"
#include "platform/basic/dates.h"
#include "platform/basic/error.h"
#include "platform/basic/error_trap.h"
#include "platform/basic/locale_profile.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "session/configuracion.h"
#include "session/session_state.h"

#include <algorithm>
#include <cmath>

namespace ModGlobal {

namespace {

using platform::vb::Val;

// CInt of a double: halves to the even neighbour, error 6 beyond 16 bits.
int enteroCorto(double v)
{
    const double r = std::nearbyint(v);
    if (!(r >= -32768.0 && r <= 32767.0))
        platform::raiseError(platform::vberr::Overflow);
    return static_cast<int>(r);
}

// A whole number with at least two digits, its sign in front ("#####00").
QString dosDigitos(double entero)
{
    QString digitos = QString::number(std::abs(entero), 'f', 0).rightJustified(2, u'0');
    return entero < 0 ? QLatin1Char('-') + digitos : digitos;
}

// Minutes as decimal hours with two decimals and no leading zero ("#####.00"),
// halves away from zero as the original's number formatting does.
QString horasDecimales(double minutos)
{
    const double centesimos = std::round(minutos * 100.0 / 60.0);
    const double abs = std::abs(centesimos);
    const double enteros = std::floor(abs / 100.0);
    const int resto = static_cast<int>(abs - enteros * 100.0);
    QString texto = enteros > 0 ? QString::number(enteros, 'f', 0) : QString();
    texto += platform::LocaleProfile::current().decimalSeparator;
    texto += QString::number(resto).rightJustified(2, u'0');
    return centesimos < 0 ? QLatin1Char('-') + texto : texto;
}

// Hours and minutes as the cashier types any other quantity of the shop: a
// decimal comma is the fraction of an hour as a point is ("1,5" is 90 minutes),
// never the end of the number.
double minutosDeTexto(const QString& hora)
{
    const QString texto = QString(hora).replace(u',', u'.');
    const int p = texto.indexOf(u':');
    if (p < 0)
        return Val(texto) * 60.0;
    return Val(texto.left(p)) * 60.0 + Val(texto.mid(p + 1));
}

// The decimals a figure is shown with: 0 is the currency's own, -2 none; any
// other negative count is a caller's fault.
int CifrasMostradas(int cuenta, const QString& rutina)
{
    if (cuenta == 0)
        return platform::LocaleProfile::current().currencyDigits;
    if (cuenta == -2)
        return 0;
    if (cuenta < 0)
        platform::raiseError(platform::vberr::InvalidCall, rutina);
    return cuenta;
}

} // namespace

platform::Variant FormateaNumero(const ConfiguracionTienda& Configuracion, const QString& Valor, const platform::Variant& Decimales, bool Agrupar)
{
    int cuenta = Decimales.toLong();
    if (cuenta == -3)
        return Valor;
    if (cuenta == -1)
        cuenta = enteroCorto(Val(Configuracion.gCantidadDecimales));
    cuenta = CifrasMostradas(cuenta, QStringLiteral("FormateaNumero"));

    const platform::Currency importe = CorvPrint2::Utiles().ValorMoneda(Valor);
    QString texto = platform::LocaleProfile::current().formatAmount(importe, cuenta, Agrupar,
                                                                    platform::LocaleProfile::Rounding::HalfEven);
    if (cuenta == 0 && (texto.endsWith(u'.') || texto.endsWith(u',')))
        texto.chop(1);
    return texto;
}

platform::Currency ImporteDelTiempo(const ConfiguracionTienda& Configuracion, const platform::Currency& hora,
                                    double minutos)
{
    using platform::Currency;
    const int cuenta =
        CifrasMostradas(enteroCorto(Val(Configuracion.gCantidadDecimales)), QStringLiteral("ImporteDelTiempo"));
    // hora (ten-thousandths) x minutos (ten-thousandths) / 60 is the amount in
    // ten-thousandths times 10^4; one step of the shown decimals is 10^(4-cuenta)
    // of them.
    __int128 paso = 1;
    for (int i = std::min(cuenta, 4); i < 4; ++i)
        paso *= 10;
    const __int128 num = static_cast<__int128>(hora.raw()) * Currency::fromDouble(minutos).raw();
    const __int128 den = __int128(60) * Currency::Scale * paso;
    const bool negativo = num < 0;
    const __int128 a = negativo ? -num : num;
    __int128 q = a / den;
    const __int128 r = a % den;
    if (2 * r > den || (2 * r == den && q % 2 != 0))
        ++q;
    const __int128 raw = (negativo ? -q : q) * paso;
    if (raw > Currency::MaxRaw || raw < Currency::MinRaw)
        platform::raiseError(platform::vberr::Overflow);
    return Currency::fromRaw(static_cast<std::int64_t>(raw));
}

platform::Variant ConvierteHora(const QString& Hora, const QString& Horas, const QString& Minutos, bool ComoTexto)
{
    if (ComoTexto)
        return minutosDeTexto(Hora);
    if (const auto momento = platform::dates::toDateTime(Hora))
        return static_cast<double>(momento->time().hour() * 60 + momento->time().minute());
    if (!platform::vb::Trim(Hora).isEmpty())
        return minutosDeTexto(Hora);
    const double h = Val(Horas);
    const double m = Val(Minutos);
    if (h > 0 || m > 0)
        return h * 60.0 + m;
    return 0.0;
}

platform::Variant FormateaHora(Session& Sesion, const platform::Variant& Minutos, std::int32_t& Horas, std::int32_t& MinutosResto,
                               bool DosPuntos)
{
    QString separador = DosPuntos ? QStringLiteral(":") : Cfg(Sesion, QStringLiteral("SeparadorHora"));
    if (platform::vb::Trim(separador).isEmpty())
        separador = QStringLiteral(":");

    if (separador != QLatin1String(".")) {
        const std::int32_t total = Minutos.toLong();
        Horas = total / 60;
        MinutosResto = total % 60;
        return dosDigitos(Horas) + separador + dosDigitos(MinutosResto);
    }
    return CorvPrint2::Utiles().Reemplazar(horasDecimales(Minutos.toDouble()), QStringLiteral(","),
                                           QStringLiteral("."));
}

void MascaraHora(Session& Sesion, CajaHora& Caja, std::int16_t& KeyAscii)
{
    if (KeyAscii != 32)
        return;

    QString texto;
    int dosPuntos = -1;
    // The limit only restrains typing: a text written here never waits on it.
    const auto sinLimite = [&] { Caja.LargoMaximo = 32767; };
    const auto muestra = [&] {
        if (Caja.LargoMaximo < texto.length())
            sinLimite();
        Caja.Texto = texto;
    };
    const auto seleccionaMinutos = [&] {
        Caja.InicioSeleccion = static_cast<int>(texto.length()) - 2;
        Caja.LargoSeleccion = 2;
    };

    platform::ErrorTrap(QString(), platform::TrapStyle::Report, reportadorManejaError(Sesion))
        .run({
            [&] { KeyAscii = 0; },
            [&] { texto = platform::vb::Trim(Caja.Texto); },
            [&] {
                if (texto.isEmpty())
                    sinLimite();
            },
            [&] { dosPuntos = texto.indexOf(u':'); },
            [&] {
                if (dosPuntos < 0)
                    return platform::Flow::Next;
                if (Val(texto.mid(dosPuntos + 1)) > 60) {
                    texto = texto.left(dosPuntos) + QStringLiteral(":00");
                    muestra();
                    seleccionaMinutos();
                }
                return platform::Flow::Exit;
            },
            [&] { texto = platform::vb::Trim(dosDigitos(std::round(Val(texto)))) + QStringLiteral(":00"); },
            [&] { Caja.LargoMaximo = static_cast<int>(texto.length()) + 2; },
            [&] { muestra(); },
            [&] { seleccionaMinutos(); },
        });
}

} // namespace ModGlobal
