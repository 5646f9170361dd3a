#include "sales/comprobante_venta.h"

namespace ventas {

} // namespace ventas
