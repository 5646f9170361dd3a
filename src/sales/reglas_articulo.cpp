// The article code of a line.
#include "sales/reglas_venta.h"

#include "sales/codigo_articulo.h"
#include "sales/comprobante_venta.h"

namespace ventas {

void RegistraReglasArticulo(ComprobanteVenta& cpte)
{
    cpte.registraRegla(QStringLiteral("IDARTICULO"), ReglaCodigoArticulo);
}

} // namespace ventas
