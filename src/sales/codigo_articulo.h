#pragma once
// The article-code rule of the sales voucher (data field IDARTICULO): the code
// typed, scanned, looked up or re-validated becomes an article line, or is
// refused. One rule, two halves: acceptance (the lookup, the articles this
// voucher may not carry, the article's identity in the row) and filling (the
// price, the priced scale label, the timber measures, the base unit and the
// action-log entry).

#include "sales/comprobante_venta.h"

namespace ventas {

// The rule itself, as the validator's dispatch runs it on the current row of
// the article grid. Refusals set mHayError and v.MensajeValidacion and answer
// Fallo; a refused code leaves the row and the toolbar flags as they were.
FinRegla ReglaCodigoArticulo(ComprobanteVenta& cpte, ValidacionCampo& v);

} // namespace ventas
