// The sales window as other programs open it: the warehouse's order to
// change, an order's delivery note for a trip, and the day's credit note of
// the coupons customers handed back.

#include "sales/forms/frm_mv_ventas.h"

#include "platform/basic/error_trap.h"
#include "platform/toolbar/widgets/vendrix_widget.h"
#include "sales/venta/arranque_venta.h"
#include "session/inicio/registro_acceso.h"
#include "session/parametros_sesion.h"
#include "session/session_state.h"

#include <QComboBox>
#include <QTabWidget>

bool FrmMvVentas::EsModoNCBonos(const QString& parametroAdicional)
{
    return parametroAdicional.trimmed().compare(QLatin1String("NCBONOS"), Qt::CaseInsensitive) == 0;
}

void FrmMvVentas::ProcesaParametrosInicio()
{
    ventas::ArranqueVenta(*venta).procesaParametrosInicio(Session::actual().gParametroAdicional);
    // One type only: the list stays on it.
    if (cpte.CmbTC.size() == 1 && (cpte.mModificacionPedidos || cpte.mDetalleDeViaje))
        CmbTC->setEnabled(false);
}

bool FrmMvVentas::CargaBonosRecepcionados()
{
    ventas::ArranqueVenta(*venta).cargaBonosRecepcionados(mTasaIVAGeneral, mTasaIVARecargo);
    switch (ventas::ArranqueVenta(*venta).finBonos()) {
    case ventas::ComprobanteVenta::FinBonos::SinCuenta:
        TerminaPorCargaFallida();
        return false;
    case ventas::ComprobanteVenta::FinBonos::Cancelado:
        Form_Unload();
        return false;
    case ventas::ComprobanteVenta::FinBonos::Cargados:
        break;
    }
    CmbTC->setEnabled(false);
    // Only the coupon lines are shown; the save is the operations menu's.
    SSTab1->setCurrentIndex(2);
    Vendrix1->control().grabarenabled = false;
    Vendrix1->control().nuevoenabled = true;
    Vendrix1->Refrescar();
    return true;
}

void FrmMvVentas::TerminaPorCargaFallida()
{
    auto& s = Session::actual();
    // A half-loaded screen is not left to the cashier: the message has been
    // shown, the session is closed and the program ends.
    hide();
    platform::ErrorTrap(QStringLiteral("Form_Load"), platform::TrapStyle::SkipStep).run({
        [] { ModGlobal::FinalizaSesion(Session::actual()); },
    });
    if (s.salir)
        s.salir(1);
}
