#include "sales/tecla_caja_rapida.h"

#include "sales/comprobante_venta.h"

namespace ventas {

bool TeclaCajaRapida(ComprobanteVenta& cv, int caja, int tecla)
{
    if (caja < 1 || caja > 3) {
        cv.rechaza(QStringLiteral("Caja de entrada rápida inexistente"));
        return false;
    }
    // Only this key's refusal counts: a key the box ignores, or a quantity
    // typed with no code to go with it, leaves nothing refused.
    cv.mHayError = false;
    int t = tecla;
    if (caja == 1)
        cv.TxtAux1_KeyPress(t);
    else if (caja == 2)
        cv.TxtAux2_KeyPress(t);
    else
        cv.TxtAux3_KeyPress(t);
    return !cv.mHayError;
}

} // namespace ventas
