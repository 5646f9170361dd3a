#pragma once
// The credit-limit check of the sales screen: the customer's balance plus this
// voucher less what it collects, against the customer's overall limit and the
// limit it has with the header's seller. The check is the member
// ventas::ComprobanteVenta::CreditoExcedido; the latch is
// mAvisoCreditoMostrado and the kept overall balance mSaldoClienteTexto.

#include "platform/basic/currency.h"

#include <QString>

namespace ventas {

// The overall-limit message.
QString MensajeCreditoGeneral(platform::Currency limite, platform::Currency saldo, platform::Currency total,
                              platform::Currency cobrado);
// The seller-limit message; soloAviso selects the warning text.
QString MensajeCreditoVendedor(platform::Currency limite, platform::Currency saldo, const QString& vendedor,
                               platform::Currency total, platform::Currency cobrado, bool soloAviso);

} // namespace ventas
