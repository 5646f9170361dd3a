// The voucher library links the lookup library PRIVATE, so its headers stay
// behind the voucher library's wall: the wall refuses this.
#include "lookup/busqueda.h"

int usaBusquedaPrivada() { return 6; }
