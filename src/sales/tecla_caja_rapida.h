#pragma once
// A key in one of the quick-entry boxes, answered for a caller outside the
// voucher. The boxes' key handlers (entrada_rapida.cpp) are the screen's event
// routines and leave a refusal in mHayError, which the voucher's own rules
// read; a caller in another library takes the answer instead.

namespace ventas {

class ComprobanteVenta;

// The key (Enter runs the box) in box 1 (code), 2 (quantity) or 3 (price):
// true when the box's value was taken, line committed or on to the next box;
// false for a refusal, with its message already shown, or for a box that is
// not one of the three. The voucher's flag agrees with the answer.
[[nodiscard]] bool TeclaCajaRapida(ComprobanteVenta& cv, int caja, int tecla);

} // namespace ventas
