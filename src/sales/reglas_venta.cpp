/*
 * Runs the four registration groups in turn on the same voucher.
 */
#include "sales/reglas_venta.h"

namespace ventas {

void RegistraReglasVenta(ComprobanteVenta& cpte)
{
    RegistraReglasEncabezado(cpte);
    RegistraReglasCliente(cpte);
    RegistraReglasArticulo(cpte);
    RegistraReglasCeldas(cpte);
}

} // namespace ventas
