#pragma once
// The fiscal printer module: every fiscal operation of the terminal goes
// through it to the active back end.

namespace Rt_PrnFiscal {

} // namespace Rt_PrnFiscal
