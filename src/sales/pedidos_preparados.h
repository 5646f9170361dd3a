#pragma once

// What an invoice of a prepared order note takes of the order, and how a void
// gives it back. The invoice's save leaves the order's lines with nothing
// still to invoice for each article it bills; the quantity each line had is
// kept, line by line, in the save's own transaction, because the invoice's
// lines do not say it (a weighed article is invoiced in its weighed unit, a
// substitute may stand on the line).

#include <QString>

namespace ventas {

// The statement that keeps, for voucher `TC` (the stored key form) and
// `SucNroLetra`, what the lines of article `articulo` of order `TCPedido`
// `IdPedido` have still to invoice. Runs just before the lines are zeroed.
QString SentenciaTomaPedidoPreparado(const QString& TC, const QString& SucNroLetra, const QString& TCPedido,
                                     const QString& IdPedido, const QString& articulo);

// The statement that gives each order line back what voucher `TC`
// `SucNroLetra` took of it. It does nothing once the voucher is voided, so it
// runs before the voided mark and never gives twice.
QString SentenciaDevuelvePedidosPreparados(const QString& TC, const QString& SucNroLetra);

} // namespace ventas
