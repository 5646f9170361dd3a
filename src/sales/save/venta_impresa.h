#pragma once
// The sale as the fiscal printer prints it, kept as values in the record of
// its document: the header boxes, the detail grids, the payments and the
// totals the save composes from, and the flags its composition reads. Never
// statements: the booking composes them under the write lock when it runs,
// with the numbers free then, and checks what the save checks.
//
// Taken just before the save's transaction opens; put back into a voucher of
// its own by the settlement, whose save books the printed document with the
// printer's number and figures.

#include <QByteArray>
#include <QString>

class clsTotales;

namespace ventas {

class ComprobanteVenta;

// The sale of `form` as a JSON text.
QByteArray TomaVentaImpresa(ComprobanteVenta& form);

// Puts a sale taken by TomaVentaImpresa into `form` (a voucher made for the
// booking): false, with the reason, when the text is not one.
bool DevuelveVentaImpresa(ComprobanteVenta& form, const QByteArray& venta, QString& error);

// Whether the sale on `form` is the one `venta` holds: the same header, lines
// and payments (what the cashier may change after the printer was asked).
bool EsLaVentaImpresa(ComprobanteVenta& form, const QByteArray& venta);

// The sale `venta` with the figures the printer printed beside its own: the
// totals as the printer's adjustment left them, once the sale's save has seen
// them and could not book them. The sale's own totals stay what its
// composition reads; the booking moves the books to the printer's after it.
QByteArray ConCifrasDeLaImpresora(const QByteArray& venta, const clsTotales& impresos);

// Puts the printer's figures `venta` keeps into `t`; false, `t` untouched,
// when it keeps none.
bool PonCifrasDeLaImpresora(const QByteArray& venta, clsTotales& t);

} // namespace ventas
