#pragma once
// Card instalments and surcharge. A card account may have instalment plans
// (TA_MONEDAS_BILLETE rows of the account: DENOMINACION instalments, Recargo
// percent). When one carries a surcharge, VerCuotas opens the instalment
// dialog (FrmCuotas) on the amount still to pay; the cashier types the
// instalments, the dialog picks the plan and proposes the amount with its
// surcharge, which the cashier may lower. The payment row then carries the
// surcharge after an "@" in column 13, and the acceptance of the screen hands
// the summed surcharge to the sales screen (AgregoRegargo) through the hook
// below.
//
// The dialog lives in the forms library and is reached through VentanaCuotas;
// its decisions are EdicionCuotas here, so tests work it without a window.

#include "platform/basic/currency.h"
#include "platform/grid/flex_grid_model.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class Session;

namespace ModMediosDePago {

// The instalment dialog's values and decisions.
class EdicionCuotas {
public:
    static constexpr int Slots = 24;

    explicit EdicionCuotas(Session& s);

    // ---- public values
    QString pCuenta;
    platform::Currency pTotalTjt;   // amount to charge before the surcharge
    platform::Currency pTotalPer;   // perceptions inside pTotalTjt: no surcharge on them
    platform::Currency pRecargoTjt; // plan percentage while open; surcharge after Aceptar; 0 after Cancelar
    bool pAceptar = false;

    // ---- the fields by data field
    QString TOTAL;
    QString PERCEPCIONES;
    QString CUOTAS;
    QString IMPORTE;
    QString RECARGO;
    QString LBLTARJETA;
    std::array<QString, Slots> TxtBilletes;   // instalments of each plan slot
    std::array<QString, Slots> TxtCantidad;   // surcharge percentage of each plan slot
    int slotElegido = -1;                     // the highlighted slot, -1 none

    bool mErrorCampo = false;

    // Load: heading, plans, TOTAL and PERCEPCIONES.
    void Cargar();
    void CargarCuotas();
    // Picks the plan with the fewest instalments that covers CUOTAS.
    bool CuotaValida();
    void CalculaRecargo();
    // Checks the field of `campoDatos` ("CUOTAS", "IMPORTE") and answers whether
    // it was accepted; a failure shows its message (title "Aviso al
    // operador...") and sets mErrorCampo as well, which the dialog reads.
    bool CampoValida(const QString& campoDatos);
    // Aceptar and F2: CUOTAS and IMPORTE validated first; false (dialog stays)
    // when one fails.
    bool Aceptar();
    // Cancelar, Esc and the close box.
    void Cancelar();

private:
    Session& s_;
    QString cuotasCalculadas_; // the CUOTAS text the plan was last picked for
};

class VentanaCuotas {
public:
    virtual ~VentanaCuotas() = default;
    // Shows the dialog modally on `e` and returns when it hides.
    virtual void Muestra(EdicionCuotas& e) = 0;
};

// The session's hand-in; without it the dialog acts as cancelled.
struct FabricaVentanaCuotas {
    std::function<std::unique_ptr<VentanaCuotas>()> crea;
};
void InstalaVentanaCuotas(Session& s, std::function<std::unique_ptr<VentanaCuotas>()> crea);

// True when the account has a plan with a surcharge above 0.
bool TienePlanConRecargo(Session& s, const QString& pCuenta);

// Lets the cashier choose an instalment plan of card account pCuenta
// (MA_CUENTAS.CODIGO) on `Faltante`, the amount still to pay as the screen
// computed it (0 when the payments already cover the vouchers); `Percepciones`
// are the voucher's perceptions, capped at Faltante. Cuotas, ImporteTJT and
// ImporteRecargoTJT are 0 unless a plan was accepted; no dialog for an
// account without a plan with a surcharge.
// `ventana`, when given, opens the window instead of the session's.
void VerCuotas(Session& s, const QString& pCuenta, platform::Currency Faltante, platform::Currency Percepciones,
               std::int16_t& Cuotas, platform::Currency& ImporteTJT, platform::Currency& ImporteRecargoTJT,
               const std::function<std::unique_ptr<VentanaCuotas>()>& ventana = {});

// Writes the instalment choice into payment row `fila`: 0 instalments become 1;
// with a surcharge column 13 "@" + surcharge, column 11 the instalments and
// column 7 the card amount; otherwise column 7 the amount still to pay
// (`Pendiente`). TxtAux2 gets column 7.
void UsaCuotasEnFila(platform::FlexGridModel& grilla, int fila, std::int16_t& Cuotas, platform::Currency ImporteTJT,
                     platform::Currency ImporteRecargoTJT, platform::Currency Pendiente, QString& TxtAux2);

// The surcharge carried by a payment row's column 13 ("@" + amount), 0 without the marker.
platform::Currency RecargoDeFila(const QString& observaciones);

// The sales screen's surcharge line (AgregoRegargo), handed in by the side
// that opens the totals screen for a voucher.
struct RecargoTarjeta {
    std::function<void(platform::Currency& ImporteTJT)> AgregoRegargo;
};
void InstalaRecargoTarjeta(Session& s, std::function<void(platform::Currency& ImporteTJT)> agrego);
// Called by the acceptance with the summed surcharge; nothing without a hook.
void AgregoRegargo(Session& s, platform::Currency& ImporteTJT);

} // namespace ModMediosDePago
