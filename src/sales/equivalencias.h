#pragma once
// Unit equivalences of an article line: ComprobanteVenta::ObtieneCoeficienteEquivalencia
// (equivalencias.cpp) and the information strip ComprobanteVenta::MuestraMarca.
#include "sales/linea_articulo.h"

#include <QString>

namespace ventas {

class ComprobanteVenta;

// Whether the article (its code in key form) has no unit equivalence at all,
// as the repricing pass under way on the voucher found by asking for the
// articles of the whole grid at once. False whenever that is not known (no
// pass, a code not asked, a failed read, or an article with some).
bool SinEquivalenciasEnLaPasada(ComprobanteVenta& cv, const QString& articulo);

} // namespace ventas
