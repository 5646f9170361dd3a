#pragma once
// The model sales of a grown shop, made through the sale's front door on a
// session connected to a demo shop: what the engine's save writes for them is
// what the grower copies.

#include "crece_tienda.h"

#include "platform/basic/currency.h"

#include <QString>

class Session;

namespace crece_tienda {

// Sales of five lines each, saved, nothing printed: a cash invoice to the
// counter's customer, a card invoice to a customer of the demo, and to a
// customer with an account an invoice on account, an invoice paid in part in
// cash and a proforma paid in part (its receipt a "CBFP", the invoices' a
// "CBCT"). The mark of the shop before them, for CreceTienda's model, is left
// in `marca`; what they leave owed, which each copy leaves owed to its
// customer, in `adeudado`. False, with the reason in `error`, when the sale
// refused a step.
bool VentasModelo(Session& s, Marca& marca, QString& error, platform::Currency* adeudado = nullptr);

} // namespace crece_tienda
