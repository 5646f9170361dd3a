#pragma once
// The header fields of the buyer and the terms of the sale: seller, sale
// condition (with the routine that sets due date and surcharge), province, IVA
// condition, document number, price class and the applied voucher's key.

#include "sales/comprobante_venta.h"

namespace ventas {

// Due date and surcharge of the condition in the IDCOND_CPRA_VTA box; reprices
// the article lines when the surcharge changes. False: the condition is not in
// its table (failure path due, message set).
bool RutinaCondicionVenta(ComprobanteVenta& cv, ValidacionCampo& v);

FinRegla ReglaVendedor(ComprobanteVenta& cv, ValidacionCampo& v);
FinRegla ReglaCondicionVenta(ComprobanteVenta& cv, ValidacionCampo& v);
FinRegla ReglaProvincia(ComprobanteVenta& cv, ValidacionCampo& v);
FinRegla ReglaCondicionIva(ComprobanteVenta& cv, ValidacionCampo& v);
FinRegla ReglaDocumentoNumero(ComprobanteVenta& cv, ValidacionCampo& v);
FinRegla ReglaClasePrecio(ComprobanteVenta& cv, ValidacionCampo& v);
// AP_SUCURSAL, AP_NUMERO and AP_LETRA.
FinRegla ReglaCpteAplicado(ComprobanteVenta& cv, ValidacionCampo& v);

} // namespace ventas
