/*
 * Passes 3 through the common helper, then doubles it to 6.
 */
#include "stock/stock_chico.h"

#include "common/comun.h"

int usaStock() { return cantidadStock(redondeoComun(3)); }
