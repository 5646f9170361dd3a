/*
 * Adds ten to what the common helper returns: 5 gives 15.
 */
#pragma once
#include "common/comun.h"
inline int numeroComprobante(int v) { return redondeoComun(v) + 10; }
