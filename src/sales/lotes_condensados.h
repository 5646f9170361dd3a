#pragma once
// A line's lots as the stored rows want them: one quantity per distinct lot.
//
// The grid keeps a line's lots and their quantities as two "|"-separated
// lists, position by position; the same lot may be typed more than once. The
// reservations and the saved line both store one row or item per lot, so the
// quantities of a repeated lot are summed here, once for both.

#include "platform/basic/currency.h"

#include <QString>
#include <vector>

namespace ventas {

struct LoteCondensado {
    QString Lote;                  // as first typed
    platform::Currency Cantidad;   // the sum over every position of the lot
};

// The distinct lots of ListaLotes in the order first seen, compared without
// regard to case, each with the sum of its quantities in ListaCantidades. An
// empty lot is skipped; a position past the end of the quantity list (or a
// quantity that is not a number) reads 0.
std::vector<LoteCondensado> CondensaLotes(const QString& ListaLotes, const QString& ListaCantidades);

} // namespace ventas
