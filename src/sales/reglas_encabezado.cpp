// Voucher date, point of sale, number, letter and header code fields.
#include "sales/reglas_venta.h"

#include "sales/comprobante_venta.h"

namespace ventas {

void RegistraReglasEncabezado(ComprobanteVenta& /*cpte*/) {}

} // namespace ventas
