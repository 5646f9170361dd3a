#pragma once
// The card surcharge line: the totals and payment screen hands the surcharge
// of the chosen payments to the sales voucher while it is still open.

#include "platform/basic/currency.h"

namespace ventas {

class ComprobanteVenta;

// Writes the surcharge as the voucher's "Recargo" other-concept line on the
// surcharge account (configuration key "CtaRecargo", "43101" when blank) and
// totals the voucher again, refreshing the open totals screen. A second call
// replaces the line; a concept the cashier typed is never overwritten. An
// amount of 0 or less changes nothing.
void AgregoRegargo(ComprobanteVenta& cpte, platform::Currency ImporteTJT);

} // namespace ventas
