/*
 * Takes a payment from the code and amount boxes into the last row of the payment grid. An Enter
 * in the code box picks the row with FilaDePago and confirms the code in ConfirmaCodigoPago; the
 * amount follows in ConfirmaImportePago, which then opens a blank row for the next payment. Both
 * confirm through CampoValida, which calls back ValidaCuentaPago or ValidaImportePago; these write
 * the current grid row and report a refusal in mErrorCampo. The code has to come before the
 * amount, because the account's rule may propose the amount. Quick buttons, Timer1 and AgregaPago
 * enter through the same steps.
 */
#include "payment/valida_pagos.h"

#include "accounting/cuentas_medios_pago.h"
#include "common/cuentas_medio_pago.h"
#include "payment/auxiliares_pagos.h"
#include "payment/cotizacion_moneda.h"
#include "payment/cuotas.h"
#include "payment/datos_tarjeta.h"
#include "payment/edicion_grilla_pagos.h"
#include "payment/pagos_grilla.h"
#include "payment/rt_tarjetas.h"
#include "payment/valida_totales.h"
#include "platform/basic/error.h"
#include "platform/basic/number.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "session/configuracion.h"
#include "session/session_state.h"

#include <QDateTime>

namespace pagos {

using platform::Currency;
namespace vb = platform::vb;
namespace colp = ModMediosDePago::col;

namespace {

const QString CR = QStringLiteral("\r");

// Only records the refusal. CampoValida shows the message afterwards, and the entry routines test
// mErrorCampo, so a rule has to return by itself after calling this.
void falla(EstadoTotales& e, const QString& mensaje)
{
    e.mMensaje = mensaje;
    e.mErrorCampo = true;
}




// Strictly longer than the limit, after trimming: 10 characters are still a typed code, 11 are
// taken as a card number.
bool esLargo(const QString& texto) { return vb::Trim(texto).size() > LargoMaximoCodigo; }

} // namespace

// Runs the refusals first (empty, card rejected, unknown account, no right, not cash) and fills
// the description, bank, card and currency cells only after them. It works on the grid's current
// row, so the caller must have selected it. With mAceptando set it stops before the part that
// opens windows and proposes amounts.
void ValidaCuentaPago(EstadoTotales& e, Control& Texto, const QString& TextRecibido)
{
    auto& g = e.p.MSFlexGrid2;
    const int fila = g.Row();
    QString Text = vb::Trim(TextRecibido);

    // Hidden at the start of each check, so it shows only when this very text was long enough to
    // be a card number.
    e.CmdCorrigeTJVisible = false;

    if (Text.isEmpty()) {
        QString lineas;
        QString cuentas;
        ast::ListaCuentasMedioPago(e.sesion, lineas, cuentas);
        falla(e, QStringLiteral("Debe informar el Medio de Pago") + CR + lineas);
        return;
    }

    // A card number (typed or swiped) in place of the code: its card account.
    QString emisor;
    if (Text.size() > LargoMaximoCodigo) {
        e.CmdCorrigeTJVisible = true;
        const Rt_Tarjetas::PasoTarjeta paso = Rt_Tarjetas::PasoNumeroTarjeta(e.sesion, Text, emisor);
        if (paso == Rt_Tarjetas::PasoTarjeta::Rechazada) {
            // A rejected number is wiped from both boxes and from the code cell, so no part of it
            // stays on the row.
            Texto.Text.clear();
            e.TxtAux1.Text.clear();
            g.setTextMatrix(fila, colp::Cpte, QString());
            falla(e, Rt_Tarjetas::MensajeTarjetaRechazada);
            return;
        }
        // From here on Text is what the card step left in it. The code box must hold it too,
        // because ConfirmaCodigoPago formats the cell from TxtAux1 and not from this local text.
        Text = vb::Trim(Text);
        Texto.Text = Text;
        e.TxtAux1.Text = Text;
        g.setTextMatrix(fila, colp::Cpte, Text);
    }

    const CuentaPago cuenta = LeeCuentaPago(e.sesion, Text);
    if (!cuenta.encontrada) {
        QString lineas;
        QString cuentas;
        if (!ast::ListaCuentasMedioPago(e.sesion, lineas, cuentas).isEmpty())
            falla(e, QStringLiteral("Tipo de Movimiento Incorrecto!!!") + CR + CR + QStringLiteral("Posibles Valores:")
                         + CR + lineas);
        else
            falla(e, QStringLiteral("No se ha definido las cuentas a utilizar para medios de Pago"));
        return;
    }

    QString habilitada = Text;
    if (!ModGlobal::CuentaMedioPagoHabilitada(e.sesion, habilitada)) {
        falla(e, QStringLiteral("No esta Autorizado para utilizar este Medio de Pago"));
        return;
    }

    // The cash-only rule needs both the screen's flag and voucher type "FP"; a cash account passes
    // it in either case.
    if (e.mCobranzaPFSoloEfectivo && !cuenta.esEfectivo()
        && vb::sameText(vb::Trim(e.p.TcCtrol.interno()), QStringLiteral("FP"))) {
        falla(e, QStringLiteral("Este comprobante solo puede ser cancelado en Efectivo!!!"));
        return;
    }

    // Set before the accept exit below, so the name of the cash account is kept both on entry and
    // on accepting.
    if (cuenta.esEfectivo())
        e.p.MpNombreEfectivo.interno() = cuenta.Descripcion;

    if (e.mAceptando) {
        // The accept check opens no dialog and rewrites nothing; a card row
        // without card data gets the placeholders.
        // An account that asks for card data refuses a row without them.
        if (cuenta.esTarjeta()) {
            const comun::Resultado datos = ModMediosDePago::CompletaDatosTarjetaAlAceptar(e.sesion, g, fila);
            if (datos.rechazado())
                falla(e, datos.mensaje());
        }
        return;
    }

    g.setTextMatrix(fila, colp::Descripcion, cuenta.Descripcion);
    g.setTextMatrix(fila, colp::AuxMedioDePago, cuenta.MedioDePago);

    // Only accounts with view type "BC" bring their own bank; on other rows the bank cell is left
    // as it is.
    if (vb::sameText(cuenta.TipoVista, QStringLiteral("BC")))
        g.setTextMatrix(fila, colp::CodBco, ast::ObtieneBancoDeCuenta(e.sesion, cuenta.Codigo));

    if (cuenta.esTarjeta()) {
        // The plan values belong to this row: a plan chosen on an earlier row never carries over.
        e.mCuotas = 0;
        e.mImporteTJT = Currency();
        e.mImporteRecargoTJT = Currency();
        // What the vouchers still lack; the discount box is already inside "collected".
        const Currency pendiente = V(e, e.TxtTot_Debitos.Text) - V(e, e.TxtTot_Cobrado.Text);
        if (!cuenta.NoPideDatosTarjetaNulo) {
            e.p.MpNombreTarjeta.interno() = platform::Variant(cuenta.Descripcion);
            // The perceptions passed to the plan step never exceed what is lacking, and that is
            // never below zero. With 100 lacking and perceptions of 130, 100 is passed; with -20
            // pending, both are 0.
            Currency percepciones = e.Importe(QStringLiteral("PercepIVA")) + e.Importe(QStringLiteral("PercepIB"));
            const Currency faltante = pendiente > Currency() ? pendiente : Currency();
            if (percepciones > faltante)
                percepciones = faltante;
            ModMediosDePago::VerCuotas(e.sesion, cuenta.Codigo, faltante, percepciones, e.mCuotas, e.mImporteTJT,
                                       e.mImporteRecargoTJT, e.ventanaCuotas);
            // The count was reset to 0 above, so 0 here means the step set no plan; the row then
            // counts as one instalment.
            if (e.mCuotas == 0)
                e.mCuotas = 1;
            // An account that does not ask for card data gets filler values, with the issuer found
            // from the card number when there was one. This has to precede the surcharge block,
            // whose "@" text replaces the "1" in Observaciones.
            if (cuenta.NoPideDatosTarjeta) {
                g.setTextMatrix(fila, colp::SocioNro, emisor.isEmpty() ? QStringLiteral("1") : emisor);
                for (int c : {colp::CuponNro, colp::Autorizacion, colp::Observaciones})
                    g.setTextMatrix(fila, c, QStringLiteral("1"));
            }
        }
        // The "@" in front of the surcharge is a mark read elsewhere: TxtAux1_KeyPress commits the
        // amount at once when it finds it, and AgregaPago reads the surcharge back from this cell
        // to keep the plan's amount.
        if (e.mImporteRecargoTJT > Currency()) {
            g.setTextMatrix(fila, colp::Observaciones,
                            QStringLiteral("@") + platform::number::cellText(e.mImporteRecargoTJT));
            g.setTextMatrix(fila, colp::Cuotas, QString::number(e.mCuotas));
            g.setTextMatrix(fila, colp::Importe, platform::number::cellText(e.mImporteTJT));
        } else {
            // Without a surcharge the whole pending sum is proposed, not the floored one, so it
            // can be zero or negative when more was collected than owed.
            g.setTextMatrix(fila, colp::Importe, platform::number::cellText(pendiente));
        }
        // The amount box repeats the cell, since ConfirmaImportePago takes the amount from the
        // box.
        e.TxtAux2.Text = g.TextMatrix(fila, colp::Importe);
    }

    // A currency of "2" asks for a quote; "1", an empty text or a null one goes on as local money.
    if (!cuenta.Moneda.isNull() && vb::Val(cuenta.Moneda) > 1) {
        QString moneda = cuenta.Moneda;
        QString cotizacion;
        QString cantidad;
        QString importe;
        QString fecha = e.sesion.ahora().date().toString(QStringLiteral("dd/MM/yyyy"));
        if (!ModMediosDePago::PideCotizacionMoneda(e.sesion, moneda, cotizacion, cantidad, importe, fecha,
                                                   e.ventanaCotizacion)) {
            // Without its quote a foreign-currency payment would be booked as local money.
            g.setTextMatrix(fila, colp::Moneda, QString());
            g.setTextMatrix(fila, colp::Cotizacion, QString());
            falla(e, QStringLiteral("Debe informar la cotización de la moneda"));
            return;
        }
        // Runs after the card block on purpose: the amount from the quote replaces any amount
        // proposed there, in the cell and in the box alike.
        g.setTextMatrix(fila, colp::Moneda, moneda);
        g.setTextMatrix(fila, colp::Cotizacion, cotizacion);
        g.setTextMatrix(fila, colp::Importe, importe);
        e.TxtAux2.Text = importe;
    }
}

// Checks the text, stores it in the current row, asks for card data where the account is a card,
// and repaints. An empty or non-numeric text leaves the cell as it was.
void ValidaImportePago(EstadoTotales& e, Control& Texto, const QString& TextRecibido)
{
    (void)Texto;
    auto& g = e.p.MSFlexGrid2;
    const int fila = g.Row();
    const QString Text = vb::Trim(TextRecibido);
    if (Text.isEmpty()) {
        falla(e, QStringLiteral("Debe informar el Importe"));
        return;
    }
    // On sales vouchers the minus signs are taken out for the test only: "-150" is tested as
    // "150", yet the cell receives "-150". On supplier vouchers the text is tested as typed.
    const QString aProbar = e.p.pEsProveedores.interno()
        ? Text
        : e.sesion.gObjUtil().QuitarCaracteres(Text, QStringLiteral("-"));
    if (!platform::number::isNumeric(aProbar)) {
        falla(e, QStringLiteral("Campo Importe: Se requiere un valor numerico"));
        return;
    }
    g.setTextMatrix(fila, colp::Importe, Text);
    QString descripcion;
    // Skipped while accepting, as the accept check must not open the card data window.
    if (!e.mAceptando && ast::ValidaCuentaTarjeta(e.sesion, vb::Trim(g.TextMatrix(fila, colp::Cpte)), descripcion, QString()))
        ModMediosDePago::PasoDatosTarjeta(e.sesion, g, fila, e.ventanaDatosTarjeta);
    // Comes after the cell is written, so that the repaint counts the new amount.
    PintarImportes(e);
}

// CampoValida reaches both rules through these slots, and an empty slot is passed over without an
// error, so this must run before any payment is entered.
void InstalaCasosCuentaImporte(EstadoTotales& estado)
{
    estado.casosPago.MP_CUENTA = &ValidaCuentaPago;
    estado.casosPago.MP_IMPORTE = &ValidaImportePago;
}

// ---- the code box

void TxtAux1_GotFocus(EstadoTotales& e, EstadoPagos& ep)
{
    (void)ep;
    auto& g = e.p.MSFlexGrid2;
    e.TxtAux1.BackColor = e.sesion.configuracion().gColorFondo;
    e.TxtAux1.ForeColor = e.sesion.configuracion().gColorLetra;
    e.CmdCorrigeTJVisible = false;
    e.TxtAux2.BackColor = ColorBlanco;
    // Entry always happens on the last row, whatever row was selected before.
    g.setCurrentCell(g.Rows() - 1, colp::Cpte);
    TextPropiedades(e, e.TxtAux1, 0);
    e.mTextoActivo = &e.TxtAux1;
}

void TxtAux1_KeyDown(EstadoTotales& e, EstadoPagos& ep, int& KeyCode, int Shift)
{
    (void)KeyCode;
    (void)Shift;
    // While the text is long, each key sets mSaltarTimer, which costs the next tick: it only
    // clears the flag. The commit therefore waits for a whole interval without keys.
    if (esLargo(e.TxtAux1.Text)) {
        // A card track: nobody standing by reads the number on the screen.
        ep.mSaltarTimer = true;
        e.TxtAux1.ForeColor = ColorBlanco;
        e.TxtAux1.BackColor = ColorBlanco;
    }
}

void TxtAux1_KeyPress(EstadoTotales& e, EstadoPagos& ep, int& KeyAscii)
{
    // mDesdeTimer tells the two Enters apart. One from the keyboard or the reader only arms the
    // timer; the one Timer1_Timer sends passes this test and commits.
    if (KeyAscii == 13 && esLargo(e.TxtAux1.Text) && !ep.mDesdeTimer) {
        // The reader's Enters arrive with the track; the first quiet tick commits it once.
        KeyAscii = 0;
        ep.Timer1Enabled = true;
        ep.Timer1Interval = 500;
        return;
    }
    // Other keys, and an Enter on an empty box, leave with KeyAscii untouched.
    if (KeyAscii != 13 || vb::Trim(e.TxtAux1.Text).isEmpty())
        return;
    KeyAscii = 0;

    auto& g = e.p.MSFlexGrid2;
    // The row must be chosen before the code is confirmed, because the rule writes its cells on
    // the current row.
    FilaDePago(e);
    if (!ConfirmaCodigoPago(e))
        return;
    foco(e, QStringLiteral("TxtAux2"));
    // A plan with surcharge has already fixed its amount, so an Enter is sent to the amount box
    // and the whole payment is committed from the code alone.
    if (g.TextMatrix(g.Row(), colp::Observaciones).startsWith(QLatin1Char('@'))) {
        int enter = 13;
        TxtAux2_KeyPress(e, ep, enter);
    }
}

void TxtAux1_LostFocus(EstadoTotales& e, EstadoPagos& ep)
{
    (void)ep;
    e.TxtAux1.ForeColor = ColorNegro;
    e.TxtAux1.BackColor = ColorBlanco;
}

// Cancel is left as it came, so a refused code does not hold the focus here. On an empty box the
// Enter does nothing, and on a long code it only arms the timer.
void TxtAux1_Validate(EstadoTotales& e, EstadoPagos& ep, bool& Cancel)
{
    (void)Cancel;
    int enter = 13;
    TxtAux1_KeyPress(e, ep, enter);
}

void Timer1_Timer(EstadoTotales& e, EstadoPagos& ep)
{
    // A key came since the last tick. The timer stays enabled, so the next tick tries again.
    if (ep.mSaltarTimer) {
        ep.mSaltarTimer = false;
        return;
    }
    ignora([&] {
        e.TxtAux1.BackColor = e.sesion.configuracion().gColorFondo;
        e.TxtAux1.ForeColor = e.sesion.configuracion().gColorLetra;
    });
    // Without this flag TxtAux1_KeyPress would swallow the Enter and arm the timer again, and the
    // long code would never be committed.
    ep.mDesdeTimer = true;
    ignora([&] {
        int enter = 13;
        TxtAux1_KeyPress(e, ep, enter);
    });
    // Disarmed after the attempt, accepted or not, so one swipe is committed once.
    ep.Timer1Enabled = false;
    ep.mDesdeTimer = false;
}

// ---- the amount box

void TxtAux2_GotFocus(EstadoTotales& e, EstadoPagos& ep)
{
    (void)ep;
    ignora([&] {
        e.TxtAux2.BackColor = e.sesion.configuracion().gColorFondo;
        e.TxtAux2.ForeColor = e.sesion.configuracion().gColorLetra;
    });
    e.TxtAux1.BackColor = ColorBlanco;
    if (vb::Trim(e.TxtAux1.Text).isEmpty())
        foco(e, QStringLiteral("TxtAux1"));
}

void TxtAux2_KeyPress(EstadoTotales& e, EstadoPagos& ep, int& KeyAscii)
{
    if (KeyAscii != 13)
        return;
    KeyAscii = 0;
    auto& g = e.p.MSFlexGrid2;

    // An amount never lands on a row without its code: a code still waiting in
    // the code box (the proposed cash, say) is committed first.
    if (vb::Trim(g.TextMatrix(g.Rows() - 1, colp::Cpte)).isEmpty()) {
        if (vb::Trim(e.TxtAux1.Text).isEmpty()) {
            foco(e, QStringLiteral("TxtAux1"));
            return;
        }
        // Kept aside because the account's rule may write its own proposal into the amount box
        // while the code is confirmed.
        const QString tecleado = e.TxtAux2.Text;
        // The last row has no code, so confirming one adds no row by itself. A changed count, say
        // 3 to 4, means the payment was completed and the typed amount must not start another. A
        // cell still empty means a long code is only waiting for the timer.
        const int filas = g.Rows();
        int enter = 13;
        TxtAux1_KeyPress(e, ep, enter);
        if (e.mErrorCampo)
            return;
        // The code completed the row by itself (a card plan with its surcharge).
        if (g.Rows() != filas || vb::Trim(g.TextMatrix(g.Rows() - 1, colp::Cpte)).isEmpty())
            return;
        // The amount typed by the operator wins over the one the account proposed.
        e.TxtAux2.Text = tecleado;
    }

    ConfirmaImportePago(e, ep);
}

// ---- the payment row, whoever enters it: the code and amount boxes on
// Enter, or a payment given as a value

void FilaDePago(EstadoTotales& e)
{
    auto& g = e.p.MSFlexGrid2;
    // With 3 rows, row 2 is reused while its code is empty; if it has one, the grid grows to 4 and
    // row 3 becomes current.
    g.setCurrentCell(g.Rows() - 1, colp::Cpte);
    if (!vb::Trim(g.TextMatrix(g.Row(), colp::Cpte)).isEmpty()) {
        g.setRows(g.Rows() + 1);
        g.setRow(g.Rows() - 1);
    }
}

bool ConfirmaCodigoPago(EstadoTotales& e)
{
    auto& g = e.p.MSFlexGrid2;
    TextPropiedades(e, e.TxtAux1, 0);
    e.mTextoActivo = &e.TxtAux1;
    CampoValida(e, e.TxtAux1);
    // With its code cell empty, the refused row is the one FilaDePago picks again, so a second try
    // adds no row.
    if (e.mErrorCampo) {
        g.setTextMatrix(g.Row(), colp::Cpte, QString());
        return false;
    }
    // Read again from the box, because the rule may have replaced a card number there with the
    // account's code.
    g.setTextMatrix(g.Row(), colp::Cpte, e.sesion.gObjUtil().FormatoCodigo(vb::Trim(e.TxtAux1.Text), 4));
    e.etiqueta(QStringLiteral("LblDescAux")).Caption = g.TextMatrix(g.Row(), colp::Descripcion);
    return true;
}

bool ConfirmaImportePago(EstadoTotales& e, EstadoPagos& ep)
{
    auto& g = e.p.MSFlexGrid2;
    g.setCurrentCell(g.Rows() - 1, colp::Importe);
    TextPropiedades(e, e.TxtAux2, 7);
    e.mTextoActivo = &e.TxtAux2;
    // Only an amount above zero is written ahead of the check; zero or a negative one reaches the
    // cell through ValidaImportePago alone.
    if (V(e, e.TxtAux2.Text) > Currency())
        g.setTextMatrix(g.Row(), colp::Importe, e.TxtAux2.Text);
    CampoValida(e, e.TxtAux2);
    if (e.mErrorCampo)
        return false;
    // Called while the payment just confirmed is still the last row, before the blank one is
    // added.
    MediosPagoDefault(e, ep);
    g.setRows(g.Rows() + 1);
    g.setRow(g.Rows() - 1);
    // Scrolls one row when the new one ends below the grid: with a cell top of 180, a height of 20
    // and a grid of 190, 200 passes the edge.
    if (g.Height() < g.CellTop() + g.CellHeight())
        g.setTopRow(g.TopRow() + 1);
    foco(e, QStringLiteral("TxtAux1"));
    e.TxtAux1.Text.clear();
    e.TxtAux2.Text.clear();
    return true;
}

bool AgregaPago(EstadoTotales& e, EstadoPagos& ep, const Pago& pago)
{
    auto& g = e.p.MSFlexGrid2;
    e.mErrorCampo = false;
    FilaDePago(e);
    // The account's rule on the code: description, the card's plan and data,
    // the currency and its quote, the amount it proposes.
    e.TxtAux1.Text = pago.codigo;
    if (!ConfirmaCodigoPago(e))
        return false;
    // Remembered so that the cells below go to the row the code was confirmed on.
    const int fila = g.Row();
    // An empty value keeps what is in the cell, so a bank set by the account's rule survives a
    // payment that names none.
    const auto celda = [&](int col, const QString& valor) {
        if (!valor.isEmpty())
            g.setTextMatrix(fila, col, valor);
    };
    celda(colp::CodBco, pago.banco);
    celda(colp::Serie, pago.serie);
    celda(colp::Numero, pago.numero);
    celda(colp::Vencimiento, pago.vencimiento);
    // The amount's rule: a card plan wrote its amount with the surcharge;
    // else the amount given, or what the account's rule proposed.
    if (!ModMediosDePago::RecargoDeFila(g.TextMatrix(fila, colp::Observaciones)).isZero())
        e.TxtAux2.Text = g.TextMatrix(fila, colp::Importe);
    else if (pago.importe)
        e.TxtAux2.Text = pago.importe->toString();
    return ConfirmaImportePago(e, ep);
}

void TxtAux2_LostFocus(EstadoTotales& e, EstadoPagos& ep)
{
    (void)ep;
    e.TxtAux2.ForeColor = ColorNegro;
    e.TxtAux2.BackColor = ColorBlanco;
}

// ---- quick buttons

void CargaBotonesRapidos(EstadoTotales& e, EstadoPagos& ep)
{
    (void)e;
    for (int i = 0; i < 10; ++i) {
        QString imagen;
        const QString codigo = ModGlobal::Cfg(e.sesion, QString::number(i) + QStringLiteral("MpMasUtilizados"), imagen);
        if (vb::Trim(codigo).isEmpty()) {
            ep.LblCodCaption[std::size_t(i)].clear();
            continue;
        }
        // Without a picture id the slot keeps the one it had.
        if (!vb::Trim(imagen).isEmpty())
            ep.ImgMPImagen[std::size_t(i)] = vb::Trim(imagen);
        ep.ImgMPTag[std::size_t(i)] = codigo;
        ep.LblCodCaption[std::size_t(i)] = codigo;
    }
}

void ImgMP_Click(EstadoTotales& e, EstadoPagos& ep, int Index)
{
    // There are ten slots, 0 to 9; any other index is ignored.
    if (Index < 0 || Index > 9)
        return;
    e.TxtAux1.Text = ep.ImgMPTag[std::size_t(Index)];
    // Same path as typing the code. A button with no code puts an empty text in the box, and the
    // Enter then does nothing.
    int enter = 13;
    TxtAux1_KeyPress(e, ep, enter);
}

} // namespace pagos
