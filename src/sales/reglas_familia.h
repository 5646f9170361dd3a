#pragma once
// Rules that look at the voucher type and the article grid as a whole:
// ComprobanteVenta::EsEgresoStock, ValidaFamilia, LimpiarGrid (reglas_familia.cpp).
#include "sales/linea_articulo.h"

#include <QString>

namespace ventas {

// The stock-exit decision as a table: base type tc, the form's own base type,
// the source type shown in lblTC, whether a source number is present, and
// whether DescargaStockRemitos is "SI".
bool EsEgresoStockSegun(const QString& tc, const QString& tipoPropio, const QString& tipoOrigen, bool hayOrigen,
                        bool descargaStockRemitos);

} // namespace ventas
