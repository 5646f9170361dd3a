/*
 * Builds the SQL texts that record in MV_APLICACION_INSUMOS what a voucher took from the lines of
 * its origin, and that later give it back. Nothing is run here: the caller executes the returned
 * text at the right moment of its save or void. Both inserts fill the same table, but only the one
 * for prepared orders writes DevuelveAFacturar = 1, and the returning update reads only rows with
 * that mark.
 */
#include "sales/pedidos_preparados.h"

#include "db/db_dll.h"
#include "platform/basic/variant.h"

namespace ventas {

namespace {

// The text arguments enter the statements through this quoting; sequences are written bare, as
// numbers.
QString literal(const QString& valor) { return DB_Dll::SQLValue(platform::Variant(valor), QStringLiteral("'")); }

} // namespace

QString SentenciaTomaDeLinea(const QString& TC, const QString& SucNroLetra, int Secuencia, const QString& TCOrigen,
                             const QString& IdOrigen, const QString& SecuenciaOrigen)
{
    bool conSecuencia = false;
    const qlonglong secuencia = SecuenciaOrigen.trimmed().toLongLong(&conSecuencia);
    // MIN gives one ID even if several origin lines share sequence and article, and NULL if none
    // matches, so the insert never fails on either case. " 7 " looks for Secuencia = 7; an empty
    // text or "7a" does not convert and writes NULL.
    const QString linea = conSecuencia
                              ? QStringLiteral("(SELECT MIN(o.ID) FROM V_MV_CPTEINSUMOS o WHERE o.TC = ") + literal(TCOrigen)
                                    + QStringLiteral(" AND o.IdComprobante = ") + literal(IdOrigen)
                                    + QStringLiteral(" AND o.IdComplemento = 0 AND o.Secuencia = ") + QString::number(secuencia)
                                    + QStringLiteral(" AND o.IdArticulo = i.IdArticulo)")
                              : QStringLiteral("NULL");
    // Article and quantity are read from the voucher's stored line, so run before that line exists
    // this inserts nothing. A NULL quantity is kept as 0.
    return QStringLiteral("INSERT INTO MV_APLICACION_INSUMOS (TC, IdComprobante, TCO_ORIGEN, IdComprobanteOrigen, IdArticulo, "
                          "Cantidad, IdLineaOrigen) SELECT i.TC, i.IdComprobante, ")
           + literal(TCOrigen) + QStringLiteral(", ") + literal(IdOrigen) + QStringLiteral(", i.IdArticulo, ISNULL(i.Cantidad, 0), ")
           + linea + QStringLiteral(" FROM V_MV_CPTEINSUMOS i WHERE i.TC = ") + literal(TC)
           + QStringLiteral(" AND i.IdComprobante = ") + literal(SucNroLetra)
           + QStringLiteral(" AND i.IdComplemento = 0 AND i.Secuencia = ") + QString::number(Secuencia);
}

// Must see CANTIDADAFACTURAR before it is zeroed: afterwards the last condition matches no line
// and the taken quantity is lost. The order line's ID goes into IdLineaOrigen, which the return
// uses to find it again.
QString SentenciaTomaPedidoPreparado(const QString& TC, const QString& SucNroLetra, const QString& TCPedido,
                                     const QString& IdPedido, const QString& articulo)
{
    // The same lines the zeroing that follows reaches; a line with nothing
    // left gives nothing, so two invoice lines of one article take it once.
    return QStringLiteral("INSERT INTO MV_APLICACION_INSUMOS (TC, IdComprobante, TCO_ORIGEN, IdComprobanteOrigen, IdArticulo, "
                          "Cantidad, IdLineaOrigen, DevuelveAFacturar) SELECT ")
           + literal(TC) + QStringLiteral(", ") + literal(SucNroLetra)
           + QStringLiteral(", TC, IdComprobante, IdArticulo, CANTIDADAFACTURAR, ID, 1 FROM V_MV_CPTEINSUMOS WHERE TC=")
           + literal(TCPedido) + QStringLiteral(" AND IDCOMPROBANTE=") + literal(IdPedido) + QStringLiteral(" AND IDarticulo=")
           + literal(articulo) + QStringLiteral(" AND ISNULL(CANTIDADAFACTURAR, 0) <> 0");
}

QString SentenciaDevuelvePedidosPreparados(const QString& TC, const QString& SucNroLetra)
{
    // Shared by the sum and by the IN list, so that both see the same rows; an order line outside
    // the list would otherwise get a NULL sum.
    const QString tomado = QStringLiteral(" FROM MV_APLICACION_INSUMOS q WHERE q.TC = ") + literal(TC)
                           + QStringLiteral(" AND q.IdComprobante = ") + literal(SucNroLetra)
                           + QStringLiteral(" AND q.IdLineaOrigen IS NOT NULL AND q.DevuelveAFacturar = 1");
    // Adds to what the line has now instead of overwriting it: 2 left plus takes of 12 and 3 gives
    // 17. The taken rows are not marked as returned, so only the voided mark in V_MV_CPTE stops a
    // second run from adding again.
    return QStringLiteral("UPDATE V_MV_CPTEINSUMOS SET CANTIDADAFACTURAR = ISNULL(CANTIDADAFACTURAR, 0) + "
                          "(SELECT SUM(ISNULL(q.Cantidad, 0))")
           + tomado + QStringLiteral(" AND q.IdLineaOrigen = V_MV_CPTEINSUMOS.ID) WHERE ID IN (SELECT q.IdLineaOrigen") + tomado
           + QStringLiteral(") AND EXISTS (SELECT * FROM V_MV_CPTE c WHERE c.TC = ") + literal(TC)
           + QStringLiteral(" AND c.IdComprobante = ") + literal(SucNroLetra) + QStringLiteral(" AND ISNULL(c.ANULADA, 0) = 0)");
}

} // namespace ventas
