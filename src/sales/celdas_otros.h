#pragma once
// The cells of an other-concept line (charges that are neither articles nor
// tasks): the description with its account, and the amount without and with VAT.

#include "sales/comprobante_venta.h"

namespace ventas {

// Description (OCDESCRIPCION); a looked-up account comes packed between two
// markers of two characters of code 255.
FinRegla ReglaDescripcionOtro(ComprobanteVenta& cpte, ValidacionCampo& v);
// Amount without VAT (OCIMPORTESINIVA).
FinRegla ReglaImporteSinIvaOtro(ComprobanteVenta& cpte, ValidacionCampo& v);
// Amount with VAT (OCIMPORTE); passed over while the voucher re-validates.
FinRegla ReglaImporteOtro(ComprobanteVenta& cpte, ValidacionCampo& v);

} // namespace ventas
