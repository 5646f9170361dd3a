/*
 * Derives an article's sale price from its cost and margin, or its margin from cost and price, and
 * checks the configured price classes. A recalculation sets at most one of price and margin, or
 * just a flag when VAT applies without a rate.
 */
#include "articles/precios_articulo.h"

#include "platform/basic/locale_profile.h"
#include "platform/basic/number.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "session/configuracion.h"
#include "session/session_state.h"

namespace PreciosArticulo {

namespace {

// A step that multiplies or divides by a fraction works in double precision
// and comes back to four decimals, halves to the even digit.
Currency cuatroDecimalesDePrecio(double valor)
{
    return Currency::fromDouble(valor);
}

} // namespace

Recalculo RecalculaPrecios(QString campo, bool margenIngresado, const Cajas& cajas, Currency tasaConfigurada,
                           const std::function<QString(Currency)>& formatea)
{
    Recalculo r;
    if (campo.compare(QLatin1String("UTL_P1"), Qt::CaseInsensitive) == 0)
        campo = QStringLiteral("Precio");
    const Currency C = cajas.costo;
    Currency P = cajas.precio;
    const Currency T = cajas.tasa == Currency() ? tasaConfigurada : cajas.tasa;
    // Adding or taking off a rate of 0 would pass a price without VAT for one with it.
    if (cajas.aplicaIva && T == Currency()) {
        r.sinAlicuota = true;
        return r;
    }
    const double factorIva = T.toDouble() / 100.0 + 1.0;

    if (margenIngresado || campo.compare(QLatin1String("Costo"), Qt::CaseInsensitive) == 0) {
        const Currency U = cajas.margen;
        if (U > Currency()) {
            // Cost 100 with margin 30 gives 130; a 21 % rate then makes it 157.30.
            P = C + cuatroDecimalesDePrecio(U.toDouble() * C.toDouble() / 100.0);
            if (cajas.aplicaIva)
                P = cuatroDecimalesDePrecio(P.toDouble() * factorIva);
            r.precio = P;
            return r;
        }
        // A changed cost without a positive margin goes on to the next test and ends there,
        // changing nothing.
        if (margenIngresado)
            return r;
    }
    if (campo.compare(QLatin1String("Precio"), Qt::CaseInsensitive) != 0 || margenIngresado)
        return r;

    if (cajas.aplicaIva)
        P = cuatroDecimalesDePrecio(P.toDouble() / factorIva);
    Currency U;
    // A zero cost cannot be divided by, so the margin stays 0. Otherwise 157.30 less 21 % VAT is
    // 130, which over cost 100 gives 30.
    if (C != Currency())
        U = cuatroDecimalesDePrecio(100.0 * P.toDouble() / C.toDouble() - 100.0);
    // Passing through the caller's format and back leaves the margin with the decimals that text
    // shows; text that does not parse counts as 0.
    U = platform::number::parseCurrency(formatea(U)).value_or(Currency());
    r.margen = C < P ? TextoMargen(U) : QStringLiteral("0");
    return r;
}

QString TextoMargen(Currency margen)
{
    QString t = margen.toString();
    t.replace(u'.', platform::LocaleProfile::current().decimalSeparator);
    return t;
}

std::optional<int> ClaseDePrecio(const QString& valor)
{
    const QString t = platform::vb::Trim(valor);
    if (t.isEmpty())
        return 1;
    if (!platform::vb::onlyDigits(t))
        return std::nullopt;
    // Digits too many for an int come back as 0, which the range test refuses.
    const int n = t.toInt();
    if (n < 1 || n > 8)
        return std::nullopt;
    return n;
}

std::optional<int> ClasesDePrecioHabilitadas(Session& Sesion, bool retail)
{
    const std::optional<int> venta = ClaseDePrecio(ModGlobal::Cfg(Sesion, QStringLiteral("ClasePrecioVenta")));
    if (!venta)
        return std::nullopt;
    // Retail also needs a valid ClasePrecioListaProv, but the class returned is still that of
    // ClasePrecioVenta.
    if (retail && !ClaseDePrecio(ModGlobal::Cfg(Sesion, QStringLiteral("ClasePrecioListaProv"))))
        return std::nullopt;
    return venta;
}

} // namespace PreciosArticulo
