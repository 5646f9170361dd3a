#pragma once
// The model sale of a grown shop, made through the sale's front door on a
// session connected to a demo shop: what the engine's save writes for it is
// what the grower copies.

#include "crece_tienda.h"

#include <QString>

class Session;

namespace crece_tienda {

// A cash invoice of five lines to the counter's customer and a card invoice of
// five lines to a customer of the demo: both saved, nothing printed. The mark
// of the shop before them, for CreceTienda's model, is left in `marca`. False,
// with the reason in `error`, when the sale refused a step.
bool VentasModelo(Session& s, Marca& marca, QString& error);

} // namespace crece_tienda
