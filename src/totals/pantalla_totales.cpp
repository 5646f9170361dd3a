#include "totals/pantalla_totales.h"

#include "totals/celdas.h"

QString FrmMvVentasTotales::textoValor(double v)
{
    return totales::texto(v);
}

QString FrmMvVentasTotales::textoValor(const Currency& v)
{
    return totales::texto(v);
}

QString FrmMvVentasTotales::textoValor(const platform::Variant& v)
{
    return v.toText();
}
