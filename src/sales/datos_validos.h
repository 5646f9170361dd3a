#pragma once
// The checks that run just before a voucher is saved: every header field and
// every article line through the validator again, the family base mark-up,
// the line limit, number, letter and total (DatosValidos); the forced prices
// after the payments (DatosValidos2); the default warehouse and stock reason
// (ValidacionesPrevias). They are members of ventas::ComprobanteVenta; this
// header adds the pieces they are built from.

#include "platform/basic/currency.h"

#include <QString>

namespace ventas {

struct CampoVenta;

// The editor box takes the data field, tag and length the grid gives the column.
void aplicaPropiedades(CampoVenta& editor, int columna);

// Real mark-up of a line in percent: 100 without a cost or without a price;
// otherwise ((price without VAT - discount) / cost - 1) * 100, four decimals.
platform::Currency MarkUpReal(platform::Currency costo, platform::Currency precioSinIva,
                              platform::Currency descuento);

// The mark-up message of a line under its family's base mark-up.
QString MensajeMarkUp(const QString& codigo, const QString& descripcion, platform::Currency markUpReal,
                      const QString& markUpBase);

} // namespace ventas
