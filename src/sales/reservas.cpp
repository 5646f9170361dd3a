// Stock reservations of the delivery round (V_MV_RESERVAS).
//
// Error trap: none; a failure reaches the save's handler before its batch runs.
//
// The order's reservations are moved by statements of the batch itself
// (INSERT…SELECT, then DELETE, both on the same rows), so the copy and the
// delete see one set of rows inside the save's transaction: a reservation
// another terminal adds or removes meanwhile is neither lost nor duplicated.

#include "sales/comprobante_venta.h"
#include "sales/lotes_condensados.h"

#include "common/columnas_grillas.h"
#include "common/sentencias_sql.h"
#include "db/db_dll.h"
#include "platform/basic/currency.h"
#include "platform/basic/error.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "sales/textos_venta.h"
#include "session/configuracion.h"
#include "session/session_state.h"
#include "voucher/cls_cmn_cptes.h"

namespace vb = platform::vb;

namespace ventas {

namespace {

// A flag cell as the original's Boolean: 0 false, any other number true,
// "True"/"False" as written; any other text is a type error.
bool celdaLogicaReserva(const QString& texto)
{
    const QString t = texto.trimmed();
    if (vb::sameText(t, QStringLiteral("True")))
        return true;
    if (vb::sameText(t, QStringLiteral("False")))
        return false;
    if (t.isEmpty() || !vb::IsNumeric(t))
        throw platform::VbError(13, QStringLiteral("No coinciden los tipos"));
    return vb::Val(t) != 0;
}

const QString kInsertLote = QStringLiteral(
    "insert into V_MV_RESERVAS (IDDEPOSITO, IDPREPARACION, TC,IDCOMPROBANTE,IDARTICULO,IDUNIDAD,CANTIDAD,nrolote) ");
const QString kInsert = QStringLiteral(
    "insert into V_MV_RESERVAS (IDDEPOSITO,IDPREPARACION, TC,IDCOMPROBANTE,IDARTICULO,IDUNIDAD,CANTIDAD,nrolote) ");

} // namespace

void ComprobanteVenta::GeneraReservas(std::vector<QString>& ListaDeSentencias, const QString& TC,
                                      const QString& SucNroLetra, const QString& AP_TC,
                                      const QString& AP_SucNroLetra)
{
    const bool marcado = pantalla.ChkReparto != 0;
    const auto es = [](const QString& a, const char* b) { return vb::sameText(a.trimmed(), QString::fromLatin1(b)); };
    const bool dePedido = (es(TC, "RM") || es(TC, "FC")) && es(AP_TC, "NP");

    const QString delPedido = QStringLiteral(" where tc=") + literalSql(AP_TC) + QStringLiteral(" and idcomprobante=")
                              + literalSql(AP_SucNroLetra);
    if (dePedido) {
        if (marcado)
            agregaSentencia(ListaDeSentencias,
                   kInsert + QStringLiteral(" select IdDeposito, ISNULL(idpreparacion, 0), ") + literalSql(TC)
                       + QStringLiteral(", ") + literalSql(SucNroLetra)
                       + QStringLiteral(", idArticulo, IdUnidad, Cantidad, NroLote from v_mv_reservas") + delPedido);
        agregaSentencia(ListaDeSentencias, QStringLiteral("DELETE FROM V_MV_RESERVAS") + delPedido);
        return;
    }
    if (es(AP_TC, "NP") || !marcado)
        return;

    namespace C = ColArticulos;
    const CorvPrint2::Utiles& u = utiles();
    QString deposito;
    const int iDeposito = IndiceCampo(QStringLiteral("iddeposito"));
    if (iDeposito >= 0)
        deposito = txtfields[static_cast<std::size_t>(iDeposito)].Text.trimmed();
    if (deposito.isEmpty())
        deposito = ModGlobal::Cfg(sesion(), QStringLiteral("DEPOSITODEFAULT")).trimmed();
    const QString depositoLit = literalSql(u.FormatoCodigo(deposito, 4));
    const QString clave = literalSql(TC) + QStringLiteral(",") + literalSql(SucNroLetra) + QStringLiteral(",");

    platform::FlexGridModel& g = MSFlexGrid2;
    const int filas = g.Rows();
    for (int r = 1; r < filas; ++r) {
        for (int col : {C::Perecedero, C::UsaTalle})
            if (g.TextMatrix(r, col).isEmpty())
                g.setTextMatrix(r, col, QStringLiteral("0"));
        const bool perecedero = celdaLogicaReserva(g.TextMatrix(r, C::Perecedero));
        const bool talle = celdaLogicaReserva(g.TextMatrix(r, C::UsaTalle));
        // A code of blanks only is no article: there is nothing to reserve.
        const QString codigo = g.TextMatrix(r, C::Codigo);
        if (codigo.trimmed().isEmpty())
            continue;
        const QString articulo = literalSql(u.FormatoCodigo(codigo, 25)) + QStringLiteral(",")
                                 + literalSql(u.FormatoCodigo(g.TextMatrix(r, C::Unidad), 4)) + QStringLiteral(",");
        // The lot flag is stored "-1" (or "0"): a line that asks only for a lot is reserved per lot.
        const QString pideLote = g.TextMatrix(r, C::PideLote).trimmed();
        const bool porLote = (vb::IsNumeric(pideLote) && vb::Val(pideLote) != 0) || perecedero
                             || (!g.TextMatrix(r, C::NroLote).trimmed().isEmpty() && talle);
        if (porLote) {
            const std::vector<LoteCondensado> condensados =
                CondensaLotes(g.TextMatrix(r, C::NroLote), g.TextMatrix(r, C::NroSerie));
            QString q;
            for (const LoteCondensado& l : condensados) {
                if (l.Cantidad.isZero())
                    continue;
                QString lote = l.Lote;
                lote.remove(QChar(0xFF));
                q += QStringLiteral("\r\n") + kInsertLote + QStringLiteral(" Values( ") + depositoLit
                     + QStringLiteral(", null") + QStringLiteral(",") + clave + articulo + l.Cantidad.toString()
                     + QStringLiteral(",") + literalSql(u.FormatoCodigo(lote, 25)) + QStringLiteral(")");
            }
            agregaSentencia(ListaDeSentencias, q);
        } else {
            const QString cantidad = g.TextMatrix(r, C::Cantidad);
            if (vb::Val(cantidad) == 0)
                continue;
            agregaSentencia(ListaDeSentencias, kInsert + QStringLiteral(" Values( ") + depositoLit + QStringLiteral(", null")
                                          + QStringLiteral(",") + clave + articulo
                                          + DB_Dll::SQLValue(platform::Variant(cantidad), QStringLiteral("@"))
                                          + QStringLiteral(",null") + QStringLiteral(")"));
        }
    }
}

} // namespace ventas
