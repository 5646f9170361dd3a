// The article grid keeps each user's column widths from one opening of the
// screen to the next: written at every reset, put back and fitted to the
// grid at the load, each reset, activation and resize.

#include "sales/forms/frm_mv_ventas.h"

#include "platform/basic/variant.h"
#include "sales/anchos_columnas.h"
#include "session/configuracion.h"
#include "session/session_state.h"

void FrmMvVentas::GuardaAnchoColumnas()
{
    // Every failure is passed over: the widths are a comfort, never a reason to stop.
    try {
        const QString lista = ventas::ListaAnchosColumnas(MSFlexGrid2);
        ModGlobal::GrabaCfg(ventas::ClaveAnchosColumnas(Session::actual().gUsuarioLogeado), platform::Variant(QString()),
                            lista, false, QStringLiteral("DATOS"));
    } catch (const std::exception&) {
    }
}

void FrmMvVentas::CargaAnchoColumnas()
{
    // Every failure is passed over; without a stored list only the fit runs.
    QString lista;
    try {
        ModGlobal::Cfg(ventas::ClaveAnchosColumnas(Session::actual().gUsuarioLogeado), lista);
    } catch (const std::exception&) {
        lista.clear();
    }
    try {
        ventas::RestauraAnchosColumnas(MSFlexGrid2, lista);
    } catch (const std::exception&) {
    }
    try {
        ventas::AjustaAnchosAlAncho(MSFlexGrid2, MSFlexGrid2.Width());
    } catch (const std::exception&) {
    }
}
