#pragma once
// The three detail grids of a voucher with their real column counts, for tests
// that price article lines without laying the grids out through a voucher type.

#include "common/columnas_grillas.h"
#include "sales/comprobante_venta.h"

namespace lineatest {

inline void preparaGrillas(ventas::ComprobanteVenta& cv, int filasArticulos = 2)
{
    cv.MSFlexGrid1.setCols(ColTareas::Columnas);
    cv.MSFlexGrid1.setRows(1);
    cv.MSFlexGrid3.setCols(ColOtros::Columnas);
    cv.MSFlexGrid3.setRows(1);
    cv.MSFlexGrid2.setCols(ColArticulos::Columnas);
    cv.MSFlexGrid2.setRows(filasArticulos);
}

} // namespace lineatest
