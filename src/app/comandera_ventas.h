#pragma once
// The order tickets of the voucher printing go out on the sales window's
// serial port, which the barcode reader shares.

class FrmMvVentas;

namespace PrincipalPDV {

// From now on a voucher whose type prints on a "Comandera" prints its ticket
// through the window's MSComm1; once the window is gone nothing is printed.
void InstalaComandera(FrmMvVentas& ventas);

} // namespace PrincipalPDV
