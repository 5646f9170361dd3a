#pragma once
// The cells of a task line (services and labour billed by the hour): the
// task code, the duration and the hourly rate.

#include "sales/comprobante_venta.h"

namespace ventas {

// Task code (IDTAREA): the line filled from the task master.
FinRegla ReglaCodigoTarea(ComprobanteVenta& cpte, ValidacionCampo& v);
// Duration (HORASESTIMADAS): hours and minutes ("1:30") or hours ("1.5").
FinRegla ReglaHorasTarea(ComprobanteVenta& cpte, ValidacionCampo& v);
// Hourly rate (VALORHORA): typed as the customer pays it, stored net of VAT.
FinRegla ReglaValorHora(ComprobanteVenta& cpte, ValidacionCampo& v);

} // namespace ventas
