#pragma once
// The entry-line record of a save and the accounting rows built from it.

#include "platform/basic/currency.h"

#include <QString>
#include <cstdint>

namespace ventas {

// One record for the whole save; each field keeps its value from one row to
// the next until a caller changes it. The voucher-level values (type, motive,
// customer account, origin voucher, exchange rate) are the save's own
// variables and are not repeated here.
struct RegistroLineaAsiento {
};

} // namespace ventas
