#pragma once
// The totals and payment screen as the engine sees it: the public variables
// (the PantallaTotales interface the window derives from), the screen's
// private state, and the text boxes the calculation and the validator read and
// write, each known by its data field. The window only shows these boxes and
// copies what the cashier types into them, so every rule of the screen runs
// and is tested without a window.

#include "platform/basic/currency.h"
#include "platform/grid/flex_grid_model.h"
#include "totals/pantalla_totales.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class Session;

namespace ModMediosDePago {
class VentanaCuotas;
class VentanaDatosTarjeta;
class DatosCotizacion;
} // namespace ModMediosDePago

namespace pagos {

// One text box of the screen: a member of TxtFields, the payment boxes
// TxtAux1/TxtAux2, the grid's cell editor txtEdit2 or a box of tab 1.
struct Control {
    QString DataField;
    QString Tag;
    QString Text = QStringLiteral("0.00");
    bool Locked = false;
    bool Enabled = true;
    bool Visible = true;
    std::int32_t BackColor = 0xFFFFFF;
    std::int32_t ForeColor = 0;
};

// A caption of the screen (row labels of tab 0, banners of tab 1).
struct Etiqueta {
    QString Caption;
    bool FontBold = false;
    std::int32_t ForeColor = 0;
    double FontSize = 8;
    bool FontItalic = false;
    bool Visible = true;
    std::int32_t BackColor = 0xC0C0C0;   // as designed: the form's grey
};

// Colours as the screen writes them (blue-green-red).
inline constexpr std::int32_t ColorBlanco = 0xFFFFFF;
inline constexpr std::int32_t ColorAmarilloClaro = 0xC0FFFF;
inline constexpr std::int32_t ColorNegro = 0;
inline constexpr std::int32_t ColorAzul = 0xFF0000;
inline constexpr std::int32_t ColorAmarillo = 65535;

// The 38 totals fields, in the order of the control array.
inline constexpr int CantidadCamposTotales = 38;

// A payment as a value, entered on the payment screen through the rules the
// cashier's boxes run: the payment account's short code ("EF" cash, a card,
// a cheque or a currency account) and its amount (none: a card plan's amount
// with its surcharge, or what is still to pay).
struct Pago {
    QString codigo;
    std::optional<platform::Currency> importe;
    // A card: the instalments of its plan (0 one) and its data.
    int cuotas = 0;
    QString socio, cupon, autorizacion;
    // A cheque: bank, serie, number and due date.
    QString banco, serie, numero, vencimiento;
    // A currency account: the amount in that currency and its quote (none:
    // the day's quote); without the amount the currency window asks both.
    std::optional<platform::Currency> cantidadMoneda, cotizacion;
};

class EstadoTotales {
public:
    using Currency = platform::Currency;

    // pantalla: the public variables; the state reads and writes them through
    // interno(), so nothing is noted as the engine's access.
    EstadoTotales(PantallaTotales& pantalla, Session& sesion);
    EstadoTotales(const EstadoTotales&) = delete;
    EstadoTotales& operator=(const EstadoTotales&) = delete;

    PantallaTotales& p;   // public variables
    Session& sesion;

    // ---- controls
    std::array<Control, CantidadCamposTotales> TxtFields;
    Control TxtAux1;        // payment code box
    Control TxtAux2;        // payment amount box
    Control txtEdit2;       // the payment grid's cell editor
    Control TxtTot_Debitos;
    Control TxtTot_Cobrado;
    Control TxtTot_Creditos;
    Control TxtTot_Descuentos;
    Control TxtImporteRecargo;
    Control TxtAnticipo;
    QString ChkNoPasarACosto = QStringLiteral("0");
    bool ChkImprimeCobranza = false;
    // Labels by name: "lblTotales(0)".."lblTotales(21)", "lbldescServicios",
    // "lbldescArticulos", "LblOtrosConceptos", "lblTotalDescontado",
    // "lblPorcDto(0)".."lblPorcDto(2)", "LBLTOTAL", "lblVuelto", "LblDescAux",
    // lblTotales(21) and lblTotales(2) are the row labels of the additional
    // rates (data fields "ALICIVA2" and "ALICIVA3").
    std::map<QString, Etiqueta> etiquetas;
    Etiqueta& etiqueta(const QString& nombre) { return etiquetas[nombre]; }
    QString Caption;              // window caption
    bool Tab1Visible = true;      // the payment tab
    int TabActual = 0;
    bool CmdCorrigeTJVisible = true;

    // ---- fields by data field (letter case ignored); -1 when none
    int IndiceCampo(const QString& dataField) const;
    Control& Campo(const QString& dataField);
    const Control& Campo(const QString& dataField) const;
    QString& Texto(const QString& dataField) { return Campo(dataField).Text; }
    // The amount a field shows (ValorMoneda of its text; empty is 0).
    Currency Importe(const QString& dataField) const;
    // Display form of an amount: configured decimals, no grouping.
    QString Formatea(const Currency& valor) const;
    QString Formatea(const QString& texto) const;

    // ---- private state of the screen
    std::int16_t mIntentosSinPago = 0;
    QString mMedioDePagoContado;
    bool mCobranzaPFSoloEfectivo = false;
    bool mUsaDescuentoPorSolapa = false;
    bool mAceptando = false;
    bool mErrorCampo = false;
    // The windows a card row opens and the voucher's surcharge line, for this
    // screen only: whoever shows the screen hands them in; a screen without
    // them uses the session's (the program's windows, its surcharge hook).
    std::function<std::unique_ptr<::ModMediosDePago::VentanaCuotas>()> ventanaCuotas;
    std::function<std::unique_ptr<::ModMediosDePago::VentanaDatosTarjeta>()> ventanaDatosTarjeta;
    std::function<bool(::ModMediosDePago::DatosCotizacion&)> ventanaCotizacion;
    std::function<void(Currency& ImporteTJT)> agregoRecargo;
    QString mMensaje;              // the failing case's message, shown by the frame
    QString mRechazo;              // the last one it showed, for whoever works the screen
    Control* mTextoActivo = nullptr;
    bool mRecalculaIVA = false;
    bool mRecalculaIVARec = false;
    bool mRecalculaIVA2 = false;
    bool mRecalculaIVA3 = false;
    bool mUsaMultiplesDescuentos = false;
    Currency mBaseParcial;
    Currency mBaseServicios;
    Currency mBaseArticulos;
    Currency mBaseOtrosConceptos;
    Currency mBaseNetoGravado;
    Currency mBaseNetoGravado1;
    Currency mBaseNetoGravado2;
    Currency mBaseNetoGravado3;
    Currency mBaseNetoNoGravado;
    QString mUltPorcentDescuento;
    QString mUltPorcentDescuento1;
    QString mUltPorcentDescuento2;
    QString mUltPorcentDescuento3;
    QString mUltAlicIva;
    QString mUltAlicIvaRec;
    QString mUltAlicIva2;
    QString mUltAlicIva3;
    std::int16_t mCuotas = 0;
    Currency mImporteTJT;
    Currency mImporteRecargoTJT;
    // The advance the nets could not absorb in the last calculation.
    Currency mAnticipoSobrante;

    // ---- the payment cases of CampoValida, each filled by the file of its
    // case (cheque cells, payment code and amount). An empty case accepts the
    // control without any action. A case that fails sets mMensaje and
    // mErrorCampo and returns; Text is the control's trimmed text.
    using CasoPago = std::function<void(EstadoTotales& estado, Control& Texto, const QString& Text)>;
    struct CasosPago {
        CasoPago MP_IMPORTE;
        CasoPago MP_CLEARING;
        CasoPago MP_SERIE;
        CasoPago MP_COMPROBANTE;
        CasoPago MP_BANCO;
        CasoPago MP_VENCIMIENTO;
        CasoPago MP_CUENTA;
    } casosPago;

    // What the window does besides the state (focus, redraw). Engine tests
    // leave them empty.
    struct Ventana {
        std::function<void(const QString& control)> foco;   // a control name or a data field
        std::function<void()> refrescar;                   // repaint every control from the state
        std::function<void(int KeyCode)> moverFoco;         // next control in the focus order (Enter)
    } ventana;

    // ---- the screen's operations the payment Parts provide; the window
    // hands them in (tab 1 handler, default payment, payment sums)
    std::function<void(int tabAnterior)> SSTab1_Click;
    std::function<void()> MediosPagoDefault;
    std::function<void(bool& lerror)> ObtieneTotales;
    std::function<void()> CargaBotonesMP;   // the ten quick buttons from "0MpMasUtilizados".."9MpMasUtilizados"
};

// ---- opening and activation
// The screen's load: every engine step of the opening, in order, each under
// the "Form_Load" error trap (Retry repeats, Ignore goes on, anything else
// abandons the rest). `anchoTexto` measures the payment grid's sample texts.
void CargaFormulario(EstadoTotales& estado, platform::FlexGridModel& grilla,
                     const std::function<int(const QString&)>& anchoTexto);
// Each time the screen becomes active: with a manual total the focus goes to
// "SubArticulos".
void Activa(EstadoTotales& estado);

// ---- field editing of tab 0 (TxtFields events, by index)
void TxtFields_GotFocus(EstadoTotales& estado, int Index);
// Navigation keys validate, then move the focus unless the field failed; an
// unlocked TOTAL works the taxed net back from itself.
void TxtFields_KeyDown(EstadoTotales& estado, int Index, int KeyCode);
void TxtFields_KeyPress(EstadoTotales& estado, int Index, int& KeyAscii);
void TxtFields_Validate(EstadoTotales& estado, int Index);
void TxtFields_LostFocus(EstadoTotales& estado, int Index);
// Highlights the row label of a field; on the net and tab fields it also
// stores the shown amounts and, with a manual total, rebuilds the partial.
void Resalta(EstadoTotales& estado, int lIndex, bool Resaltado);
// Manual-total rebuild of Parcial and NetoGravado from the tab subtotals.
void ReconstruyeTotalManual(EstadoTotales& estado);
// NetoGravado := TOTAL minus the taxes, perceptions and untaxed net shown (not below 0).
void NetoDesdeTotal(EstadoTotales& estado);

} // namespace pagos
