// The voucher-type list, filled once per load: which types this shop and this
// workstation offer, whether the workstation has a fiscal printer, and the
// entry the screen starts with.

#include "sales/forms/frm_mv_ventas.h"

#include "sales/tipos_comprobante.h"
#include "db/db_dll.h"
#include "platform/toolbar/widgets/vendrix_widget.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/keys.h"
#include "sales/venta/arranque_venta.h"
#include "sales/venta/edicion_venta.h"
#include "session/session_state.h"

#include <QAction>
#include <QComboBox>
#include <QSignalBlocker>
#include <QToolButton>

namespace {

namespace vbkey = platform::ui::vbkey;

} // namespace

bool FrmMvVentas::TieneLetras(const QString& codigo) { return ventas::TieneLetras(Session::actual(), codigo); }

void FrmMvVentas::SeleccionaTC(int indice)
{
    if (indice == CmbTC->currentIndex())
        return;
    CmbTC->setCurrentIndex(indice);
}

void FrmMvVentas::CargaTiposComprobante()
{
    // 1.
    for (QAction* m : MnuComprobante1)
        m->setEnabled(false);
    for (int i = 0; i < 3; ++i) {
        Image1[std::size_t(i)]->setEnabled(false);
        Image1[std::size_t(i)]->setVisible(false);
    }

    // 3.-6. The list, the fiscal printer probe and the ticket entries are the
    // sale's; the list is painted from its notification without raising its
    // click handling: only the selections below apply a type.
    ventas::ArranqueVenta(*venta).cargaTipos();
    const ventas::TiposComprobante& tipos = ventas::ArranqueVenta(*venta).tipos();
    if (tipos.proforma) {
        MnuComprobante1[2]->setEnabled(true);
        Image1[2]->setEnabled(true);
    }
    if (tipos.tickets) {
        for (int i = 0; i < 2; ++i) {
            MnuComprobante1[std::size_t(i)]->setEnabled(true);
            Image1[std::size_t(i)]->setEnabled(true);
            Image1[std::size_t(i)]->setVisible(true);
        }
    }

    // 7. the starting entry
    SeleccionaTC(0);
    SeleccionaTC(tipos.Inicial(venta->hayImpresoraFiscal(), cpte.mModificacionRemitos));
}

void FrmMvVentas::AsignarNumeroComprobante(bool Reasignar)
{
    ventas::EdicionVenta(*venta).numera(Reasignar);
}

void FrmMvVentas::Inicializa()
{
    Vendrix1->control().listo = true;
    ventas::EdicionVenta(*venta).limpia();
}

void FrmMvVentas::SeleccionaTipoInicial(const QString& modo, bool proforma)
{
    if (proforma)
        SeleccionaTC(cpte.ObtieneIndexTC(QStringLiteral("FP")));
    // A loan mode: the sale appends its delivery-note entry and takes the
    // loan flags; the entry is chosen and the list locked on it.
    const auto comodato = [&](const QString&) {
        ventas::ArranqueVenta(*venta).aplicaModoComodato(modo);
        SeleccionaTC(CmbTC->count() - 1);
        CmbTC->setEnabled(false);
    };
    if (modo.compare(QLatin1String("NP"), Qt::CaseInsensitive) == 0) {
        SeleccionaTC(cpte.ObtieneIndexTC(QStringLiteral("NP")));
        int tecla = vbkey::Return;
        CmbTC_KeyDown(tecla, 0);
    } else if (modo.compare(QLatin1String("EnComodato"), Qt::CaseInsensitive) == 0) {
        comodato(QStringLiteral("Remito Comodato"));
    } else if (modo.compare(QLatin1String("DevolucionEnComodato"), Qt::CaseInsensitive) == 0) {
        comodato(QStringLiteral("Remito Dev. Comodato"));
    }
}
