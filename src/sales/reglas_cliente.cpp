// The customer and the terms of the sale.
#include "sales/reglas_venta.h"

#include "sales/comprobante_venta.h"

namespace ventas {

void RegistraReglasCliente(ComprobanteVenta& /*cpte*/) {}

} // namespace ventas
