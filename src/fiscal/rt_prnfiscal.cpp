#include "fiscal/rt_prnfiscal.h"

namespace Rt_PrnFiscal {

} // namespace Rt_PrnFiscal
