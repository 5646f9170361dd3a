/*
 * Feeds the lookup result into the voucher helper: 4, 5, 15.
 */
#include "voucher/comprobante_chico.h"

#include "lookup/busqueda.h"

int usaComprobante() { return numeroComprobante(buscaCodigo(4)); }
