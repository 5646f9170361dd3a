#pragma once
// The payment tab's sums and the default cash payment: the totals boxes of
// tab 1 rebuilt from the payment rows, the retentions by kind, the cheque
// found twice, the removal of a row, the colouring of the amounts, the cash
// proposed for what is still to pay with the change written back as a
// negative cash row, and the tab switch.
//
// Everything works on the screen's engine state (EstadoTotales: the grid is
// its p.MSFlexGrid2) plus the few things only the payment tab keeps
// (EstadoPagos), so tests reach it without the window.

#include "payment/estado_totales.h"
#include "platform/basic/currency.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace pagos {

// What the payment tab keeps besides the screen's engine state.
struct EstadoPagos {
    // ---- long codes typed by a card reader (deferred Enter)
    bool mSaltarTimer = false;   // a key came since the last tick
    bool mDesdeTimer = false;    // the tick is committing the code box
    bool Timer1Enabled = false;
    int Timer1Interval = 0;

    // ---- quick buttons ImgMP(0..9) / LblCod(0..9)
    std::array<QString, 10> ImgMPTag;      // the payment code of the button
    std::array<QString, 10> ImgMPImagen;   // the picture identifier ("101".."109"), empty: none
    std::array<QString, 10> LblCodCaption;

    // ---- banner colours (lblVuelto): white text; red or black behind it
    std::int32_t lblVueltoBackColor = 0xFF;
    std::int32_t lblVueltoForeColor = 0xFFFFFF;

    // ---- the cell editor's place over the grid, twips (txtEdit2 is in the state)
    int edLeft = 0;
    int edTop = 0;
    int edWidth = 0;
    int edHeight = 0;
    int edSelStart = 0;
    int edFila = 0;       // the cell the open editor covers
    int edColumna = 0;
    bool edValidado = false;   // the editor's text passed the validator as it stands
    QString edTextoValidado;

    // ---- what only the window can do; tests record them
    std::function<void()> ocultar;        // the screen hides itself (ends the modal display)
    std::function<void()> abrirCajon;     // empty: the fiscal printer's drawer (Rt_PrnFiscal::AbrirCajon)
    std::function<void()> procesarEventos; // lets pending window events run
};

// Adds the payment rows into the boxes of tab 1, the surcharge and the advance,
// refreshes LBLTOTAL and rewrites every amount cell in display form. lerror
// becomes true (never back to false) when the whole amount was entered twice.
void ObtieneTotales(EstadoTotales& e, bool& lerror);

// mTotalRetIVA / mTotalRetIB / mTotalRetGan from the rows of kind RI / RB / RG.
void Tot_Retenciones(EstadoTotales& e);

// True when another row than the current one holds the same bank, serie and
// number; Enfila gets that row. Tco is accepted and not compared.
bool PagoCpteMPDuplicado(EstadoTotales& e, const QString& Tco, const QString& Banco, const QString& Cheque,
                         std::int16_t& Enfila);
// The same check, with bank, serie and number given apart.
bool PagoCpteMPDuplicado(EstadoTotales& e, const QString& Banco, const QString& Serie, const QString& Numero,
                         std::int16_t& Enfila, bool tresCampos);

// Removes payment row Enfila (blanks it when it is the only data row) and adds up again.
void PagoCpteMPVaciaLinea(EstadoTotales& e, int Enfila);

// Amount cells below zero white on red, the others black on white.
void PintarImportes(EstadoTotales& e);

// What is still to pay: above zero missing money, below zero change due.
platform::Currency ImportePendiente(const EstadoTotales& e);

// Proposes the default cash payment for what is still to pay, writes the
// change row, shows the banner.
void MediosPagoDefault(EstadoTotales& e, EstadoPagos& ep);

// The tab switch (click on a caption, its access key or Shift+Enter).
void SSTab1_Click(EstadoTotales& e, EstadoPagos& ep, int tabAnterior);

// ---- shared by the payment files

inline constexpr std::int32_t ColorRojo = 0xFF;

// A payment account (MA_CUENTAS row with a payment kind) by its optional code.
struct CuentaPago {
    bool encontrada = false;
    QString Codigo;          // trimmed
    QString CodigoOpcional;
    QString Descripcion;
    QString MedioDePago;     // as stored
    QString TipoVista;       // trimmed
    bool NoPideDatosTarjetaNulo = true;
    bool NoPideDatosTarjeta = false;
    QString Moneda;
    bool esTarjeta() const;  // "TJ" with an empty view
    bool esEfectivo() const; // "EF"
};
// Looks the account up by CodigoOpcional (both sides trimmed); the value of
// the code reaches the statement quoted. Errors reach the caller.
CuentaPago LeeCuentaPago(Session& s, const QString& codigoOpcional);

// ObtieneTotales without the duplicate's message box (the flag is still set).
void ObtieneTotalesSinAviso(EstadoTotales& e, bool& lerror);

// While one lives, the screen's own moves of the grid's current cell (painting
// the amounts) are not the cashier's: the cell events leave the editor alone.
class MovimientoInterno {
public:
    MovimientoInterno();
    ~MovimientoInterno();
    MovimientoInterno(const MovimientoInterno&) = delete;
    MovimientoInterno& operator=(const MovimientoInterno&) = delete;
    static bool enCurso();
};

// Messages of this file.
inline const QString MensajeDuplicados = QStringLiteral("Medios de pago incorrectos, verifique duplicados.");

} // namespace pagos
