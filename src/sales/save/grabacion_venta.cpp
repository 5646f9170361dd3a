#include "sales/save/grabacion_venta.h"

#include "sales/comprobante_venta.h"
#include "session/session_state.h"

namespace ventas {

GrabacionVenta::GrabacionVenta(ComprobanteVenta& form) : Form(form) {}

void GrabacionVenta::Agrega(const QString& Sentencia)
{
    if (ListaDeSentencias.empty())
        ListaDeSentencias.emplace_back();
    ListaDeSentencias.back() = Sentencia;
    ListaDeSentencias.emplace_back();
}

} // namespace ventas
