#pragma once
// The end of a display of the totals screen: the form keys (F2 accept, ESC
// cancel, F5 look-up, Shift+Enter next tab), the accept command with its
// checks (VAT rates, duplicates, pending entry boxes, every field and payment
// row), the copy of the totals fields into the public variables, the card
// surcharge handed to the sales screen, the cash drawer, and the cancel.

#include "payment/estado_totales.h"
#include "payment/totales_pagos.h"

#include <QString>
#include <functional>

namespace pagos {

// Form KeyDown (the screen sees every key first). F5 runs `consultar` when given.
void Form_KeyDown(EstadoTotales& e, EstadoPagos& ep, int& KeyCode, int Shift,
                  const std::function<void()>& consultar = {});

// CmdAceptar / F2.
void CmdAceptar_Click(EstadoTotales& e, EstadoPagos& ep);
// CmdCancelar / ESC: nothing but the flags is reset.
void CmdCancelar_Click(EstadoTotales& e, EstadoPagos& ep);

void Aceptar(EstadoTotales& e, EstadoPagos& ep);
// Every totals field, then cells 0, 2, 4, 5, 6, 7, 8 of every filled payment row.
bool DatosValidos(EstadoTotales& e, EstadoPagos& ep);
void CargarValores(EstadoTotales& e);
bool CargoMediosDePago(EstadoTotales& e);
// False when a taxed net has no VAT rate (company VAT condition 5 or 7 excepted).
bool ValidaAlicuotasIva(EstadoTotales& e);

inline const QString MensajeNetoSinAlicuotas =
    QStringLiteral("Datos no válidos, no puede haber neto gravado sin alícuotas de iva");

} // namespace pagos
