#include "stock/stock.h"

namespace Stock {

} // namespace Stock
