/*
 * Takes the payment screen from a key press or button to its end, either cancelled or accepted
 * with its results left in `e.p`. Accepting runs in stages that must keep their order: the rate
 * check and totals, then codes still waiting in the entry boxes, then validation of fields and
 * grid rows, and finally the copy of the figures and the choice between hiding the screen and
 * moving to tab 1. A failed check ends the accept before any figure is copied. `mAceptando` marks
 * an accept under way, and `mErrorCampo` carries the outcome of each field check back to these
 * functions.
 */
#include "payment/acepta_pagos.h"

#include "fiscal/rt_prnfiscal.h"
#include "payment/auxiliares_pagos.h"
#include "payment/cuotas.h"
#include "payment/edicion_grilla_pagos.h"
#include "payment/pagos_grilla.h"
#include "payment/valida_pagos.h"
#include "payment/valida_totales.h"
#include "platform/basic/error.h"
#include "platform/basic/number.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/ui/dialog_service.h"
#include "session/session_state.h"

namespace pagos {

using platform::Currency;
namespace vb = platform::vb;
namespace colp = ModMediosDePago::col;

namespace {



void ocultar(EstadoPagos& ep)
{
    if (ep.ocultar)
        ep.ocultar();
}

void cambiaTab(EstadoTotales& e, EstadoPagos& ep, int tab)
{
    const int anterior = e.TabActual;
    if (anterior == tab)
        return;
    // The new tab is stored before the click handler runs, so the handler finds it in `TabActual`
    // and gets the one just left as its argument.
    e.TabActual = tab;
    SSTab1_Click(e, ep, anterior);
}

} // namespace

void Form_KeyDown(EstadoTotales& e, EstadoPagos& ep, int& KeyCode, int Shift,
                  const std::function<void()>& consultar)
{
    if (KeyCode == 116 && consultar)
        ignora([&] { consultar(); });
    if (KeyCode == 27)
        ignora([&] { CmdCancelar_Click(e, ep); });
    if (KeyCode == 113)
        ignora([&] { CmdAceptar_Click(e, ep); });
    if (KeyCode == 13 && Shift == 1) {
        ignora([&] {
            // With both tabs showing, Shift+Enter goes 0 to 1 and 1 to 0; with a single tab, (0 +
            // 1) % 1 is 0 and `cambiaTab` returns without a click.
            const int solapas = e.Tab1Visible ? 2 : 1;
            cambiaTab(e, ep, (e.TabActual + 1) % solapas);
        });
        KeyCode = 0;
    }
}

void CmdCancelar_Click(EstadoTotales& e, EstadoPagos& ep)
{
    e.mAceptando = false;
    e.p.pImprimirRecibo.interno() = false;
    e.p.pAcepto.interno() = false;
    ignora([&] { ocultar(ep); });
    ignora([&] {
        if (e.ventana.foco)
            e.ventana.foco(QStringLiteral("TxtAux1"));
    });
}

void CmdAceptar_Click(EstadoTotales& e, EstadoPagos& ep)
{
    // Whatever way the command ends, later edits recalculate and open their dialogs again.
    struct FinAceptacion {
        EstadoTotales& e;
        ~FinAceptacion() { e.mAceptando = false; }
    } fin{e};
    e.mAceptando = true;

    if (!ValidaAlicuotasIva(e)) {
        e.sesion.msgBox(MensajeNetoSinAlicuotas, platform::ui::mb::Information, QStringLiteral("Aviso al Usuario"));
        return;
    }
    bool lerror = false;
    ObtieneTotales(e, lerror);
    if (lerror)
        return;
    // Only when nothing has been collected is text left in the entry boxes played in as if Enter
    // had been pressed.
    if (V(e, e.TxtTot_Cobrado.Text).isZero()) {
        ObtieneTotales(e, lerror);
        if (lerror)
            return;
        if (!vb::Trim(e.TxtAux1.Text).isEmpty()) {
            int enter = 13;
            TxtAux1_KeyPress(e, ep, enter);
            // A typed code that was refused is not a payment to forget: the screen stays.
            if (e.mErrorCampo)
                return;
            // Read after the first box's Enter has been handled, so it is seen as that handler
            // left it; `enter` is set again in case the first call changed it.
            if (!vb::Trim(e.TxtAux2.Text).isEmpty()) {
                enter = 13;
                TxtAux2_KeyPress(e, ep, enter);
                if (e.mErrorCampo)
                    return;
            }
        }
    }
    Aceptar(e, ep);
}

// Results are written before it is decided whether the screen closes, so `pAcepto` is already true
// when the user is sent on to tab 1. With payments, an accept from a tab other than 0 opens the
// drawer and hides the screen at once.
void Aceptar(EstadoTotales& e, EstadoPagos& ep)
{
    bool lerror = false;
    ObtieneTotales(e, lerror);
    // A payment entered twice by the pending boxes is refused like any other.
    if (lerror)
        return;
    if (!DatosValidos(e, ep))
        return;
    CargarValores(e);
    e.p.pImprimirRecibo.interno() = e.ChkImprimeCobranza;
    e.p.pAcepto.interno() = true;
    // Cleared before the surcharge and the tab change, so whatever those set off no longer sees an
    // accept under way.
    e.mAceptando = false;
    e.p.pCargoMediosDePago.interno() = CargoMediosDePago(e);

    if (e.p.pCargoMediosDePago.interno() && V(e, e.TxtImporteRecargo.Text) > Currency()) {
        Currency recargo = V(e, e.TxtImporteRecargo.Text);
        if (e.agregoRecargo)
            e.agregoRecargo(recargo);
        else
            ModMediosDePago::AgregoRegargo(e.sesion, recargo);
        e.TxtTot_Debitos.Text =
            platform::number::cellText(V(e, e.TxtTot_Debitos.Text) + V(e, e.TxtImporteRecargo.Text));
        // Emptied once added: debits of 100 and a surcharge of 5 give 105, and text left here
        // would count again if the user accepts a second time from the screen still open.
        e.TxtImporteRecargo.Text.clear();
    }

    // Asked again instead of reusing the earlier answer, because the surcharge step has run in
    // between.
    const bool hayPagos = CargoMediosDePago(e);
    if (hayPagos && e.TabActual != 0) {
        ignora([&] {
            if (ep.abrirCajon)
                ep.abrirCajon();
            else
                Rt_PrnFiscal::AbrirCajon(e.sesion);
        });
        ignora([&] { ocultar(ep); });
        return;
    }

    // The receipt and the retentions belong to the payments: they are dropped
    // only when none was entered, not when the cashier accepted from tab 0.
    if (!hayPagos) {
        e.p.pImprimirRecibo.interno() = false;
        e.p.mTotalRetGan.interno() = Currency();
        e.p.mTotalRetIB.interno() = Currency();
        e.p.mTotalRetIVA.interno() = Currency();
    }
    if (e.Tab1Visible) {
        cambiaTab(e, ep, 1);
        ++e.mIntentosSinPago;
        // The first and second accepts that get here leave the screen open on tab 1; the third
        // hides it. Without a visible tab 1 it is hidden straight away.
        if (e.mIntentosSinPago < 3)
            return;
    }
    ocultar(ep);
}

// Stops at the first failure, leaving the grid on the offending row and its text in `txtEdit2`.
// Even a successful pass moves the current cell and overwrites that box.
bool DatosValidos(EstadoTotales& e, EstadoPagos& ep)
{
    (void)ep;
    e.mErrorCampo = false;
    for (Control& campo : e.TxtFields) {
        CampoValida(e, campo);
        if (e.mErrorCampo)
            return false;
    }
    auto& g = e.p.MSFlexGrid2;
    for (int fila = 1; fila < g.Rows(); ++fila) {
        g.setCurrentCell(fila, 0);
        if (vb::Trim(g.TextMatrix(fila, colp::Cpte)).isEmpty())
            continue;
        // Every cell a cheque needs is checked again, not only the number and the date.
        for (int columna : {colp::Cpte, colp::CodBco, colp::Serie, colp::Numero, colp::Vencimiento, colp::Importe,
                            colp::Clearing}) {
            // Each cell is replayed through the shared edit box: its properties are set for the
            // column, then the text, then it becomes the active box, all before `CampoValida`
            // judges it.
            TextPropiedades(e, e.txtEdit2, columna);
            e.txtEdit2.Text = columna == colp::Importe
                ? platform::number::cellText(V(e, g.TextMatrix(fila, columna)))
                : g.TextMatrix(fila, columna);
            e.mTextoActivo = &e.txtEdit2;
            CampoValida(e, e.txtEdit2);
            if (e.mErrorCampo)
                return false;
        }
    }
    return !e.mErrorCampo;
}

void CargarValores(EstadoTotales& e)
{
    auto& u = e.sesion.gObjUtil();
    auto numero = [&](const char* campo) { return u.ValorDoble(e.Texto(QString::fromLatin1(campo))); };
    auto importe = [&](const char* campo) { return e.Importe(QString::fromLatin1(campo)); };
    auto& p = e.p;
    p.pParcial.interno() = importe("Parcial");
    p.pDescuento.interno() = numero("PorcentDescuento");
    p.pDescuento1.interno() = numero("PorcentDescuento1");
    p.pDescuento2.interno() = numero("PorcentDescuento2");
    p.pDescuento3.interno() = numero("PorcentDescuento3");
    p.pImporteDescuento.interno() = importe("ImpDescuento");
    p.pImporteDescuento1.interno() = importe("ImpDescuento1");
    p.pImporteDescuento2.interno() = importe("ImpDescuento2");
    p.pImporteDescuento3.interno() = importe("ImpDescuento3");
    p.pSubtotal.interno() = importe("SubTOTAL");
    p.pAlicIVA.interno() = e.Texto(QStringLiteral("AlicIva"));
    p.pAlicIVARec.interno() = e.Texto(QStringLiteral("AlicIvaRec"));
    p.pImporteIVA.interno() = importe("ImporteIVA");
    p.pImporteIVARec.interno() = importe("ImpIVARec");
    p.pPercepcionIVA.interno() = importe("PercepIVA");
    p.pPercepcionIBrutos.interno() = importe("PercepIB");
    p.pImpuestoInterno.interno() = importe("ImpuestoInt");
    p.pNetoGravado.interno() = importe("NetoGravado");
    p.pNetoNoGravado.interno() = importe("NetoNoGravado");
    p.pTotal.interno() = importe("Total");
}

// Row 0 is passed over, and one non-blank `Cpte` cell is enough, whatever amount stands beside it.
bool CargoMediosDePago(EstadoTotales& e)
{
    const auto& g = e.p.MSFlexGrid2;
    for (int fila = 1; fila < g.Rows(); ++fila)
        if (!vb::Trim(g.TextMatrix(fila, colp::Cpte)).isEmpty())
            return true;
    return false;
}

// Refuses a taxable net that has no rate at all: a net of 1000 with the four rates at 0 fails,
// while one rate of 21 or a net of 0 passes. Conditions 5 and 7 are exempt.
bool ValidaAlicuotasIva(EstadoTotales& e)
{
    const Currency alicuotas = e.Importe(QStringLiteral("AlicIva")) + e.Importe(QStringLiteral("AlicIVARec"))
        + e.Importe(QStringLiteral("AlicIVA2")) + e.Importe(QStringLiteral("AlicIVA3"));
    const Currency neto = e.Importe(QStringLiteral("NetoGravado"));
    const int condicion = e.sesion.configuracion().gCondIvaEmpresa;
    return !(alicuotas.isZero() && !neto.isZero() && condicion != 5 && condicion != 7);
}

} // namespace pagos
