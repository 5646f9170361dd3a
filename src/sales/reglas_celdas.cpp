// The cells of the detail grids.
#include "sales/reglas_venta.h"

#include "sales/comprobante_venta.h"

namespace ventas {

void RegistraReglasCeldas(ComprobanteVenta& /*cpte*/) {}

} // namespace ventas
