#include "common/comun.h"
// Reaches up to the sales library, which links it: the wall refuses this.
#include "sales/venta_chica.h"

int usaComun() { return redondeoComun(1); }
