// The load toolbar and the keys F12, F7, F8 and F9: a new voucher loaded from
// a pending quote, work order, delivery note or order note through the sale's
// load command; the window hands it the voucher query and its cancel command.

#include "sales/forms/frm_mv_ventas.h"

#include "platform/toolbar/widgets/vendrix_widget.h"
#include "voucher/consultas_comprobantes.h"

#include <QAction>
#include <QCoreApplication>

void FrmMvVentas::ConectaCargaPendientes()
{
    TbrCargaCpte_ButtonClick = [this](int boton) { CargaPendiente(boton); };
    for (int b = 1; b <= 6; ++b)
        connect(TbrCargaCpteBoton[std::size_t(b)], &QAction::triggered, this, [this, b] { TbrCargaCpte_ButtonClick(b); });
    venta->dialogoComprobantes = [this]() -> std::unique_ptr<DialogoConsultaComprobantes> {
        return DialogoComprobantes ? DialogoComprobantes() : nullptr;
    };
    venta->cancelarHabilitado = [this](bool habilitado) {
        Vendrix1->control().cancelarenabled = habilitado;
        Vendrix1->Refrescar();
    };
    venta->eventosCarga = [] { QCoreApplication::processEvents(); };
    venta->dialogoBonos = [this]() -> std::unique_ptr<DialogoConsultaBonos> {
        return DialogoBonos ? DialogoBonos() : nullptr;
    };
}

void FrmMvVentas::CargaPendiente(int boton)
{
    // The sale repaints the window from its notification; a refusal was
    // already shown to the cashier.
    venta->cargaPendiente(boton);
}
