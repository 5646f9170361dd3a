// The article grid keeps each user's column widths from one opening of the
// screen to the next: written at every reset, put back and fitted to the
// grid at the load, each reset, activation and resize.

#include "sales/forms/frm_mv_ventas.h"

#include "platform/basic/variant.h"
#include "platform/grid/widgets/flex_grid_view.h"
#include "sales/anchos_columnas.h"
#include "session/configuracion.h"
#include "session/session_state.h"

#include <algorithm>

void FrmMvVentas::GuardaAnchoColumnas()
{
    // Every failure is passed over: the widths are a comfort, never a reason to stop.
    try {
        // A fit that widens leaves the columns a little short of the grid, so
        // storing its result would widen them again at every voucher. Columns
        // the cashier left as the fit made them are stored as they were put
        // back: the grid shows the same widths from the first voucher on.
        QString lista = ventas::ListaAnchosColumnas(MSFlexGrid2);
        if (!mAnchosSinAjuste.isEmpty() && lista == mAnchosAjustados)
            lista = mAnchosSinAjuste;
        ModGlobal::GrabaCfg(Session::actual(), ventas::ClaveAnchosColumnas(Session::actual().gUsuarioLogeado), platform::Variant(QString()),
                            lista, false, QStringLiteral("DATOS"));
    } catch (const std::exception&) {
    }
}

void FrmMvVentas::CargaAnchoColumnas()
{
    // Every failure is passed over; without a stored list only the fit runs.
    QString lista;
    try {
        ModGlobal::Cfg(Session::actual(), ventas::ClaveAnchosColumnas(Session::actual().gUsuarioLogeado), lista);
    } catch (const std::exception&) {
        lista.clear();
    }
    try {
        // Columns nobody moved since the last fit go back to what that fit
        // started from, so that the fits of the activations, resizes and
        // resets never add up.
        if (!mAnchosSinAjuste.isEmpty() && ventas::ListaAnchosColumnas(MSFlexGrid2) == mAnchosAjustados)
            ventas::RestauraAnchosColumnas(MSFlexGrid2, mAnchosSinAjuste);
        ventas::RestauraAnchosColumnas(MSFlexGrid2, lista);
    } catch (const std::exception&) {
    }
    try {
        // The columns fill what the grid shows inside its frame, a pixel short per
        // column shown, so that rounding each one to whole pixels never asks for a
        // scroll bar the lines do not need.
        int ancho = MSFlexGrid2.Width();
        if (vistaGrilla2 && vistaGrilla2->isVisible()) {
            int mostradas = 0;
            for (int c = 0; c < MSFlexGrid2.Cols(); ++c)
                if (MSFlexGrid2.ColWidth(c) > 0)
                    ++mostradas;
            ancho = vistaGrilla2->toTwips(std::max(0, vistaGrilla2->viewport()->width() - mostradas));
        }
        const QString antes = ventas::ListaAnchosColumnas(MSFlexGrid2);
        ventas::AjustaAnchosAlAncho(MSFlexGrid2, ancho);
        mAnchosSinAjuste = antes;
        mAnchosAjustados = ventas::ListaAnchosColumnas(MSFlexGrid2);
    } catch (const std::exception&) {
    }
}
