#pragma once
// The one validator of the totals screen: chooses the case by the control's
// data field, shows a failing case's message ("Aviso al operador!!") and
// leaves the outcome in estado.mErrorCampo. The payment cases ("MP_…") run
// the functions in estado.casosPago.

#include "payment/estado_totales.h"

namespace pagos {

void CampoValida(EstadoTotales& estado, Control& Texto);

// Fills estado.casosPago with the payment and cheque-cell cases. The state's
// constructor calls it; a test may replace a case afterwards.
void InstalaCasosPago(EstadoTotales& estado);

} // namespace pagos
