#pragma once
// The quick-entry strip above the article grid: code box TxtAux1, quantity box
// TxtAux2, price box TxtAux3. The handlers are members of
// ventas::ComprobanteVenta (declared there under "quick entry",
// entrada_rapida.cpp); the window forwards focus and key events to them and
// paints the boxes' texts back.
#include "sales/linea_articulo.h"
