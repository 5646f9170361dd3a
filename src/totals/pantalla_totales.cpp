/*
 * Renders double, Currency and Variant values as the text each Variable write or read hands to
 * alAcceder.
 */
#include "totals/pantalla_totales.h"

#include "totals/celdas.h"

QString PantallaTotales::textoValor(double v)
{
    return totales::texto(v);
}

QString PantallaTotales::textoValor(const Currency& v)
{
    return totales::texto(v);
}

// Only the text comes from here; valor() still returns the Variant itself.
QString PantallaTotales::textoValor(const platform::Variant& v)
{
    return v.toText();
}
