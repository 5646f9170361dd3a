#pragma once
// The field rules of the sales voucher, grouped by what they look after. Each
// group enters its rules into the validator's dispatch table of the voucher it
// is given; the voucher registers every group when it is made.

namespace ventas {

class ComprobanteVenta;

// Voucher date, point of sale, number, letter and the header code fields.
void RegistraReglasEncabezado(ComprobanteVenta& cpte);
// The account, the customer's data, the sale condition, party fields and the price list.
void RegistraReglasCliente(ComprobanteVenta& cpte);
// The article code of a line.
void RegistraReglasArticulo(ComprobanteVenta& cpte);
// The cells of the detail grids: quantity, price, discount, units, tasks, other concepts.
void RegistraReglasCeldas(ComprobanteVenta& cpte);

// Every group above, in that order.
void RegistraReglasVenta(ComprobanteVenta& cpte);

} // namespace ventas
