#pragma once
// Amounts read as amounts in test failure messages.

#include "platform/basic/currency.h"

#include <ostream>

namespace platform {
inline void PrintTo(const Currency& c, std::ostream* os) { *os << c.toString().toStdString(); }
} // namespace platform
