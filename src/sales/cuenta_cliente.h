#pragma once
// The customer account of the voucher: the rule of the account boxes (CUENTA
// and SucursalCuenta) and the step that turns an accepted account into header
// data.

#include "sales/comprobante_venta.h"

namespace platform::db { class Recordset; }

namespace ventas {

// The rule of the CUENTA and SucursalCuenta boxes.
FinRegla ReglaCuenta(ComprobanteVenta& cv, ValidacionCampo& v);

// Applies the account record to the header: type switch for tickets, customer
// data, CUIT check, seller/deposit/list defaults, exemption boxes, sale
// condition and the province, document type and IVA code checks. False: the
// validation ends on the failure path (mHayError and the message are set).
bool AplicaCuenta(ComprobanteVenta& cv, ValidacionCampo& v, platform::db::Recordset& cuenta);

} // namespace ventas
