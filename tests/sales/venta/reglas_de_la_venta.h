#pragma once
// For tests only: the voucher's rules behind a sale, for the tests that pin a
// rule's own state or run one rule on its own (a flag a command must leave
// down, a screen switch, a rule called directly, a situation no command
// makes). What a sale holds is read through its door's typed reads, and what
// it stored through the stored-voucher reader; never through this.

#include "sales/venta/edicion_venta.h"

namespace ventatest {

inline ventas::ComprobanteVenta& ReglasDeLaVenta(ventas::Venta& venta)
{
    return ventas::EdicionVenta(venta).comprobante();
}

} // namespace ventatest
