#pragma once
// Small steps the payment screen's rules share.

#include "payment/estado_totales.h"
#include "platform/basic/currency.h"
#include "platform/basic/error.h"
#include "platform/corvprint2/utiles.h"
#include "session/session_state.h"

#include <QString>

namespace pagos {

// A step whose failure is passed over: the next step runs.
template <class F>
void ignora(F&& f)
{
    try {
        f();
    } catch (const platform::VbError&) {
    }
}

// An amount as the screen's boxes and cells write it.
inline platform::Currency V(EstadoTotales& e, const QString& texto) { return e.sesion.gObjUtil().ValorMoneda(texto); }

// Puts the focus on a control by its name or data field, when a window shows
// the screen; a window that cannot is passed over.
inline void foco(EstadoTotales& e, const QString& control)
{
    if (e.ventana.foco)
        ignora([&] { e.ventana.foco(control); });
}

} // namespace pagos
