#pragma once
// The stock module: stock-voucher numbers, lots, components, unit
// equivalences and the stock control of a voucher's lines.

namespace Stock {

} // namespace Stock
