#include "sales/venta_chica.h"

// The common library comes through the voucher library's PUBLIC link.
#include "common/comun.h"

int usaVenta() { return totalVenta(redondeoComun(5)); }
