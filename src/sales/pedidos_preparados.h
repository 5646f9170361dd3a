#pragma once

// What a voucher takes of the lines of the delivery note or order note it was
// loaded from, kept line by line of the origin in the save's own transaction
// (MV_APLICACION_INSUMOS), because the voucher's lines do not say which line
// of the origin each came from, and an origin may hold one article on several
// lines. An invoice of a prepared order note also leaves the order's lines
// with nothing still to invoice for each article it bills; the quantity each
// line had is what it keeps (a weighed article is invoiced in its weighed
// unit, a substitute may stand on the line), and a void gives it back.

#include <QString>

#include <map>
#include <vector>

namespace ventas {

// What a voucher took of one line of an origin: the line's article (key
// form), its ID and the quantity.
struct TomaDeLinea {
    QString articulo;
    qlonglong linea = 0;
    double cantidad = 0;
};
// What a consolidation took of each note, line by line: note key -> its takes.
using TomasDeRemitos = std::map<QString, std::vector<TomaDeLinea>>;

// The statement that keeps what line `Secuencia` of voucher `TC` (the stored
// key form) `SucNroLetra`, loaded from delivery note or order note
// `TCOrigen` `IdOrigen`, took of it: the line's stored article and quantity,
// and the origin's line it was loaded from, found by the origin line's
// sequence (`SecuenciaOrigen`, as the load left it on the row) and the
// article. A row that names no sequence, or one the origin has no line of
// that article at, keeps no origin line: its quantity counts for the article.
// Runs after the line's insert.
QString SentenciaTomaDeLinea(const QString& TC, const QString& SucNroLetra, int Secuencia, const QString& TCOrigen,
                             const QString& IdOrigen, const QString& SecuenciaOrigen);

// The statement that keeps, for voucher `TC` (the stored key form) and
// `SucNroLetra`, what the lines of article `articulo` of order `TCPedido`
// `IdPedido` have still to invoice. Runs just before the lines are zeroed.
QString SentenciaTomaPedidoPreparado(const QString& TC, const QString& SucNroLetra, const QString& TCPedido,
                                     const QString& IdPedido, const QString& articulo);

// The statement that gives each order line back what voucher `TC`
// `SucNroLetra` took of its quantity still to invoice (the rows the statement
// above wrote; what a voucher only kept having taken of a line took nothing
// off it). It does nothing once the voucher is voided, so it runs before the
// voided mark and never gives twice.
QString SentenciaDevuelvePedidosPreparados(const QString& TC, const QString& SucNroLetra);

} // namespace ventas
