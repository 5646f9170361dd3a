#pragma once
// The credit-limit check of the sales screen: the customer's balance plus this
// voucher less what it collects, against the customer's overall limit and the
// limit it has with the header's seller. The check is the member
// ventas::ComprobanteVenta::CreditoExcedido; the latch is
// mAvisoCreditoMostrado, the kept overall balance mSaldoClienteTexto and the
// kept balance with the seller mSaldoVendedorLeido (a save reads each once).

#include "platform/basic/currency.h"

#include <QString>

namespace platform::db {
class Recordset;
}

namespace ventas {

class ComprobanteVenta;

// ComprobanteVenta::CreditoExcedido on the customer row the caller has just
// read from the customers' view by the same code (vt_clientes, no branch), so
// that one check pass reads the row once. The row is left open and where it was.
bool CreditoExcedidoConCliente(ComprobanteVenta& cv, QString& Cuenta, platform::db::Recordset& cliente);

// The overall-limit message.
QString MensajeCreditoGeneral(platform::Currency limite, platform::Currency saldo, platform::Currency total,
                              platform::Currency cobrado);
// The seller-limit message; soloAviso selects the warning text.
QString MensajeCreditoVendedor(platform::Currency limite, platform::Currency saldo, const QString& vendedor,
                               platform::Currency total, platform::Currency cobrado, bool soloAviso);

} // namespace ventas
