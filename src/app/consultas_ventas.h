#pragma once
// The query windows the sales window opens to pick a stored voucher or
// bonus-coupon books: they live above it, so the program hands them in.

class FrmMvVentas;

namespace PrincipalPDV {

void InstalaConsultasComprobantes(FrmMvVentas& ventas);

} // namespace PrincipalPDV
