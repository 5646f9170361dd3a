#pragma once
// Whether this terminal works with final prices (VAT and internal taxes
// included in the price): the one answer for every part that prices a line.

namespace ModGlobal {

// The point-of-sale terminal always sells at final prices, whatever the
// shop's "PreciosFinales" holds ("SI", "NO" or no row). The totals object and
// the loads of stored vouchers both ask here: a load that read the setting on
// its own priced a note's lines from their nets on a shop with "NO", while the
// totals priced every line from its price with VAT, and the loaded lines came
// out at a fraction of the note or at 0.
constexpr bool TrabajaConPreciosFinales() { return true; }

} // namespace ModGlobal
