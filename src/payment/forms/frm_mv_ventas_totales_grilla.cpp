// The payment grid of the totals screen and its floating cell editor: the
// model's events and the editor's keys go to the payment engine
// (payment/edicion_grilla_pagos.h), which decides what may be edited and
// where the cursor goes; the window shows the result.

#include "payment/forms/frm_mv_ventas_totales.h"

#include "payment/edicion_grilla_pagos.h"
#include "platform/corvprint2/controles.h"
#include "platform/grid/widgets/flex_grid_view.h"

#include <QLineEdit>

namespace ventanas {

void FrmMvVentasTotales::InstalaGrillaPagos()
{
    auto& g = MSFlexGrid2;
    connect(&g, &platform::FlexGridModel::EnterCell, this, [this] { pagos::MSFlexGrid2_EnterCell(estado, ep); });
    connect(&g, &platform::FlexGridModel::LeaveCell, this, [this] {
        if (txtEdit2)
            estado.txtEdit2.Text = txtEdit2->text();
        pagos::MSFlexGrid2_LeaveCell(estado, ep);
        MuestraPagos();
    });
    connect(&g, &platform::FlexGridModel::GotFocus, this, [this] {
        if (txtEdit2 && estado.txtEdit2.Visible)
            estado.txtEdit2.Text = txtEdit2->text();
        pagos::MSFlexGrid2_GotFocus(estado, ep);
        Refrescar();
        MuestraPagos();
    });
    connect(&g, &platform::FlexGridModel::KeyDown, this, [this](int& KeyCode, int Shift) {
        pagos::MSFlexGrid2_KeyDown(estado, ep, KeyCode, Shift);
        Refrescar();
        MuestraPagos();
    });
    connect(&g, &platform::FlexGridModel::KeyPress, this, [this](int& KeyAscii) { MSFlexGrid2_KeyPress(KeyAscii); });
    connect(&g, &platform::FlexGridModel::DblClick, this, [this] { MSFlexGrid2_DblClick(); });
}

void FrmMvVentasTotales::MSFlexGrid2_KeyPress(int& KeyAscii)
{
    pagos::MSFlexGrid2_KeyPress(estado, ep, KeyAscii);
    MuestraPagos();
    if (txtEdit2 && estado.txtEdit2.Visible)
        txtEdit2->setFocus();
    CorvPrint2::Controles().FiltrarTecla(txtEdit2, KeyAscii);
}

void FrmMvVentasTotales::MSFlexGrid2_DblClick()
{
    pagos::MSFlexGrid2_DblClick(estado, ep);
    MuestraPagos();
    if (txtEdit2 && estado.txtEdit2.Visible)
        txtEdit2->setFocus();
}

void FrmMvVentasTotales::txtEdit2_KeyDown(int& KeyCode, int Shift)
{
    if (txtEdit2)
        estado.txtEdit2.Text = txtEdit2->text();
    pagos::txtEdit2_KeyDown(estado, ep, KeyCode, Shift);
    Refrescar();
    MuestraPagos();
    if (txtEdit2 && !estado.txtEdit2.Visible && VistaGrilla2)
        VistaGrilla2->setFocus();
}

} // namespace ventanas
