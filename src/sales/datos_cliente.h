#pragma once
// The customer's data in the header: the copy of a customer record, the cash
// or current-account question and the exempt-by-law mark of an article line
// are members of ComprobanteVenta; these are the texts they share.

#include <QString>

namespace ventas {

// The options of the sale-condition question, blanks included.
extern const QString kOpcionContado;
extern const QString kOpcionCuentaCorriente;
extern const QString kOpcionCancelar;

} // namespace ventas
