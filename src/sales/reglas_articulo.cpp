// The article code of a line.
#include "sales/reglas_venta.h"

#include "sales/comprobante_venta.h"

namespace ventas {

void RegistraReglasArticulo(ComprobanteVenta& /*cpte*/) {}

} // namespace ventas
