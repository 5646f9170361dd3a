/*
 * Forwards to the voucher helper, so 5 comes back as 15.
 */
#pragma once
#include "voucher/comprobante_chico.h"
inline int totalVenta(int v) { return numeroComprobante(v); }
