#pragma once
// The voucher being entered on the sales screen.

namespace ventas {

} // namespace ventas
