#pragma once
// Taking a payment: the payment code and the amount as the screen's validator
// checks them (the "MP_CUENTA" and "MP_IMPORTE" cases of CampoValida), and the
// two entry boxes of tab 1 that commit them into the payment grid: the code
// box TxtAux1 (with the card reader's long codes masked and committed by the
// first quiet tick of Timer1), the amount box TxtAux2 and the ten quick buttons.

#include "payment/estado_totales.h"
#include "payment/totales_pagos.h"

#include <QString>

namespace pagos {

// ---- the validator's payment cases (signature of EstadoTotales::CasoPago).
// A failure leaves estado.mMensaje and estado.mErrorCampo set; the frame shows it.

// "MP_CUENTA": looks the payment account up by its optional code (a card
// number over 10 characters through the card account), checks the user's
// right and the cash-only rule, and fills the current row (description, kind,
// bank, card plan or data, currency).
void ValidaCuentaPago(EstadoTotales& estado, Control& Texto, const QString& Text);
// "MP_IMPORTE": a number (a minus sign allowed on sales vouchers) into column
// 7 of the current row; card data of a card row; the amounts repainted.
void ValidaImportePago(EstadoTotales& estado, Control& Texto, const QString& Text);

// Installs both cases into estado.casosPago.
void InstalaCasosCuentaImporte(EstadoTotales& estado);

// ---- the code box TxtAux1
void TxtAux1_GotFocus(EstadoTotales& e, EstadoPagos& ep);
// A key down: a long code (a card track) is hidden white on white and the
// pending tick is put off.
void TxtAux1_KeyDown(EstadoTotales& e, EstadoPagos& ep, int& KeyCode, int Shift);
// Enter commits the code; on a long code the Enter is swallowed and Timer1 armed.
void TxtAux1_KeyPress(EstadoTotales& e, EstadoPagos& ep, int& KeyAscii);
void TxtAux1_LostFocus(EstadoTotales& e, EstadoPagos& ep);
// Leaving the box for a control that validates commits it as Enter would.
void TxtAux1_Validate(EstadoTotales& e, EstadoPagos& ep, bool& Cancel);
// A tick of Timer1: commits a long code once no key came since the last tick.
void Timer1_Timer(EstadoTotales& e, EstadoPagos& ep);

// ---- the amount box TxtAux2
void TxtAux2_GotFocus(EstadoTotales& e, EstadoPagos& ep);
void TxtAux2_KeyPress(EstadoTotales& e, EstadoPagos& ep, int& KeyAscii);
void TxtAux2_LostFocus(EstadoTotales& e, EstadoPagos& ep);

// ---- the payment row, whoever enters it
// The payment's row: the grid's last one while it holds no code, else a new one.
void FilaDePago(EstadoTotales& e);
// The code box's text confirmed on the current row through the account's
// rule; false, the row's code cleared, when the rule refused it.
bool ConfirmaCodigoPago(EstadoTotales& e);
// The amount box's text confirmed on the last row through the amount's rule,
// the row committed and a new one started; false when the rule refused it.
bool ConfirmaImportePago(EstadoTotales& e, EstadoPagos& ep);
// A payment given as a value entered through the same rules as the boxes:
// its code, its cheque's cells, its amount (none: a card plan's amount with
// its surcharge, or what is still to pay). The windows a card or a currency
// row opens are the screen's (EstadoTotales::ventanaCuotas and the others).
bool AgregaPago(EstadoTotales& e, EstadoPagos& ep, const Pago& pago);

// ---- quick buttons
// Reads "0MpMasUtilizados".."9MpMasUtilizados": the code and the picture id.
void CargaBotonesRapidos(EstadoTotales& e, EstadoPagos& ep);
// ImgMP(Index) / LblCod(Index): its code into TxtAux1, then Enter.
void ImgMP_Click(EstadoTotales& e, EstadoPagos& ep, int Index);

// Longest code typed by hand; a longer one is taken as a card number.
inline constexpr int LargoMaximoCodigo = 10;

} // namespace pagos
