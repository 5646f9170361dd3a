#pragma once
// The price list of the voucher: the rule of the IDLISTA box.

#include "sales/comprobante_venta.h"

namespace ventas {

FinRegla ReglaIdLista(ComprobanteVenta& cv, ValidacionCampo& v);

} // namespace ventas
