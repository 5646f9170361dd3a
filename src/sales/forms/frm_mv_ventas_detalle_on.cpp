// Entry on and off: the screen either waits for a voucher (the type list and
// NUEVO, CERRAR usable) or holds one (boxes, GRABAR, CANCELAR). The same pass
// lays out what depends on the chosen type: applied-voucher boxes, the load
// toolbar, the VAT-exemption boxes and the tabs.

#include "sales/forms/frm_mv_ventas.h"

#include "platform/toolbar/widgets/vendrix_widget.h"
#include "sales/venta/edicion_venta.h"
#include "session/session_state.h"

#include <QAction>
#include <QComboBox>
#include <QToolBar>

void FrmMvVentas::DetalleOn(bool On)
{
    DetalleOnPantalla(On);
    ventas::EdicionVenta(*venta).activaDetalle(On);
}

void FrmMvVentas::DetalleOnPantalla(bool On)
{
    // The window's own controls; what the voucher holds is the sale's rule,
    // and the window repaints it from the sale's notification.
    auto& v = Vendrix1->control();
    if (On)
        v.planillaenabled = true;
    if (!On)
        FrmEnc->setEnabled(true);
    v.cerrarenabled = !On;
    v.grabarenabled = On;
    v.borrarenabled = false;
    v.cancelarenabled = On;
    v.nuevoenabled = !On;
    // The loan modes fix the type. Otherwise the type can still be changed
    // while the voucher has no line: the default account the window opens
    // with turns entry on before the cashier had a chance to choose.
    if (!cpte.mEnComodato)
        CmbTC->setEnabled(!On || !HayComprobanteEnCurso());
    TbarImp->setEnabled(On);
    v.reporteenabled = true;
    FrmDetalle->setEnabled(On);
    FrmObserv->setEnabled(On);
}
