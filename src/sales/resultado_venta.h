#pragma once
// How a sale's command or one of the voucher's rules ended: done, or refused
// with the refusal's number and the message the cashier was shown. The rules
// hand their refusal to the sale as this value; nobody reads it back from a
// message box. It is the libraries' one refusal type.

#include "common/resultado.h"

namespace ventas {

using Resultado = comun::Resultado;

} // namespace ventas
