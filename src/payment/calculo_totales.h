#pragma once
// The totals calculation of tab 0: per-tab, global and cascaded discounts,
// the nets after the advance, the four VAT lines and the total, computed from
// the screen's public variables and base amounts and written into its fields.

#include "payment/estado_totales.h"
#include "platform/basic/currency.h"

namespace pagos {

// Recomputes and rewrites every figure of tab 0 and the "Comprobantes" box.
// RecalculaNeto has no effect. An advance the nets cannot absorb is reported
// once (one message naming the amount left over) and left in
// estado.mAnticipoSobrante; SubTOTAL subtracts only the absorbed part.
void CalcularTotales(EstadoTotales& estado, bool CalcularIVA, bool RecalculaNeto);

// Importe × PorcDto / 100 to the nearest 0.0001; 0 when either is 0.
platform::Currency ImportePorcentajeDto(const platform::Currency& Importe, double PorcDto);
// Importe minus ImportePorcentajeDto; Importe unchanged when either is 0.
platform::Currency ImporteMenosPorcDto(const platform::Currency& Importe, double PorcDto);

} // namespace pagos
