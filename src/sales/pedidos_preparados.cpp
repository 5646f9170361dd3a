#include "sales/pedidos_preparados.h"

#include "db/db_dll.h"
#include "platform/basic/variant.h"

namespace ventas {

namespace {

QString literal(const QString& valor) { return DB_Dll::SQLValue(platform::Variant(valor), QStringLiteral("'")); }

} // namespace

QString SentenciaTomaPedidoPreparado(const QString& TC, const QString& SucNroLetra, const QString& TCPedido,
                                     const QString& IdPedido, const QString& articulo)
{
    // The same lines the zeroing that follows reaches; a line with nothing
    // left gives nothing, so two invoice lines of one article take it once.
    return QStringLiteral("INSERT INTO MV_APLICACION_INSUMOS (TC, IdComprobante, TCO_ORIGEN, IdComprobanteOrigen, IdArticulo, "
                          "Cantidad, IdLineaOrigen) SELECT ")
           + literal(TC) + QStringLiteral(", ") + literal(SucNroLetra)
           + QStringLiteral(", TC, IdComprobante, IdArticulo, CANTIDADAFACTURAR, ID FROM V_MV_CPTEINSUMOS WHERE TC=")
           + literal(TCPedido) + QStringLiteral(" AND IDCOMPROBANTE=") + literal(IdPedido) + QStringLiteral(" AND IDarticulo=")
           + literal(articulo) + QStringLiteral(" AND ISNULL(CANTIDADAFACTURAR, 0) <> 0");
}

QString SentenciaDevuelvePedidosPreparados(const QString& TC, const QString& SucNroLetra)
{
    const QString tomado = QStringLiteral(" FROM MV_APLICACION_INSUMOS q WHERE q.TC = ") + literal(TC)
                           + QStringLiteral(" AND q.IdComprobante = ") + literal(SucNroLetra)
                           + QStringLiteral(" AND q.IdLineaOrigen IS NOT NULL");
    return QStringLiteral("UPDATE V_MV_CPTEINSUMOS SET CANTIDADAFACTURAR = ISNULL(CANTIDADAFACTURAR, 0) + "
                          "(SELECT SUM(ISNULL(q.Cantidad, 0))")
           + tomado + QStringLiteral(" AND q.IdLineaOrigen = V_MV_CPTEINSUMOS.ID) WHERE ID IN (SELECT q.IdLineaOrigen") + tomado
           + QStringLiteral(") AND EXISTS (SELECT * FROM V_MV_CPTE c WHERE c.TC = ") + literal(TC)
           + QStringLiteral(" AND c.IdComprobante = ") + literal(SucNroLetra) + QStringLiteral(" AND ISNULL(c.ANULADA, 0) = 0)");
}

} // namespace ventas
