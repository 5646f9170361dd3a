#pragma once
// The letter of a sales voucher from the VAT conditions of the shop and of
// the customer: a shop that is not a registered taxpayer (condition 1) issues
// "C"; a registered one issues "A" to registered customers (1 and 2) and "B"
// to everyone else.

#include <QString>

namespace ast {

QString ObtieneLetraComprobante(const QString& CondivaEmpresa, const QString& CondivaCliente);

} // namespace ast
