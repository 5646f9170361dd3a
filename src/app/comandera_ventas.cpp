/*
 * Hands the session a callback that prints order tickets through the serial port of the given
 * sales window.
 */
#include "app/comandera_ventas.h"

#include "devices/imprime_en_comandera.h"
#include "printing/imprimir_comprobante.h"
#include "sales/forms/frm_mv_ventas.h"
#include "session/session_state.h"

#include <QPointer>

namespace PrincipalPDV {

void InstalaComandera(FrmMvVentas& ventas)
{
    Session& s = Session::actual();
    // The QPointer turns null when the window is destroyed, so a callback that outlives it skips
    // the print instead of following a dangling pointer.
    ModGlobal::InstalaImprimeComanda(s, [&s, ventana = QPointer<FrmMvVentas>(&ventas)](
                                            const QString& TC, const QString& IdComprobante, const QString& Destino,
                                            bool EsCocina, bool EsBarra) {
        if (ventana && ventana->MSComm1)
            ModImprimeEnComandera::ImprimeComanda(s, *ventana->MSComm1, TC, IdComprobante, Destino, EsCocina, EsBarra);
    });
}

} // namespace PrincipalPDV
