/*
 * Chains the two inline helpers: 2 passes unchanged, then becomes 3.
 */
#include "lookup/busqueda.h"

#include "common/comun.h"

int usaBusqueda() { return buscaCodigo(redondeoComun(2)); }
