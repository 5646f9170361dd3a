#pragma once
// Re-totalling of the detail grids: every line of a grid goes through the
// field validator again (the article lines priced again from the price list
// when asked) and the voucher total is shown again. The routines are members
// of ventas::ComprobanteVenta (TotalizarDetalleArticulos, TotalizarDetalleTareas,
// TotalizarDetalleOtrosConceptos, MuestraTotalComprobante); this header adds
// the price step of one article line, which the repricing shares.

#include "platform/basic/currency.h"
#include "sales/comprobante_venta.h"

#include <QString>

class clsTotales;

namespace ventas {

// The prices of one article line as read from its list.
struct PrecioLineaLista {
    platform::Currency precio;         // as the list returns it
    platform::Currency precioConIva;
    bool listaConIva = false;
};

// Writes the priced columns of an article line (27, 26, 17, 78, 8, 30, 67 and
// the shown price 14) for the given letter; letra comes back as the net-price
// step settled it (at final prices an "A" becomes "B"). Under letter "B", an
// article neither exempt nor on a list with VAT, the shown price carries VAT at
// the line's own rate (column 33).
void EscribePrecioLinea(ComprobanteVenta& cpte, clsTotales& totales, int fila, const PrecioLineaLista& precio,
                        QString& letra);

} // namespace ventas
