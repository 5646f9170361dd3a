#pragma once
// The quick-entry strip above the article grid: code box TxtAux1, quantity box
// TxtAux2, price box TxtAux3. The handlers are members of
// ventas::ComprobanteVenta (declared there under "quick entry",
// entrada_rapida.cpp); the window forwards focus and key events to them and
// paints the boxes' texts back.
#include "sales/linea_articulo.h"

#include <QString>

namespace ventas {

// What the price box takes for a code rather than a price: a text a price never
// is (13 characters or more, as a scanned barcode or scale label) or a
// quantity in front of a code ("3*104").
bool EsCodigoEnCajaPrecio(const QString& texto);

// A text as a barcode reader sends it: 12 or 13 digits (an EAN or UPC code, a
// scale label), a minus in front for a return.
bool PareceCodigoLeido(const QString& texto);

} // namespace ventas
