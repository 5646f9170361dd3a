#pragma once
// The sales accounts of a voucher's entry: which accounts carry the net amount
// without VAT, and how much each.

#include "platform/basic/currency.h"

#include <QString>

namespace ventas {

// One entry of the sales-account list. The account is kept as its source gave
// it (blanks included); the amount may be zero or negative.
struct CuentaDeVenta {
    QString Cuenta;
    platform::Currency Importe;
};

// The message of a voucher whose motive and VAT condition have no input accounts.
inline const QString MsgSinCuentasDeVenta = QStringLiteral(
    "No se han informado cuentas para este Motivo de Venta y/o la condicion de IVA del Cliente");

} // namespace ventas
