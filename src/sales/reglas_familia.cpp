// Rules over the voucher type and the article grid as a whole: whether the
// voucher takes stock out, the family rules of a line, the clean-up of empty lines.
#include "sales/reglas_familia.h"

#include "db/db_dll.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/progreso.h"
#include "platform/basic/number.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialog_service.h"
#include "sales/comprobante_venta.h"
#include "sales/textos_venta.h"
#include "session/configuracion.h"
#include "session/session_state.h"

using platform::Currency;

namespace ventas {

namespace {
namespace C = columnas;
using platform::vb::sameText;

// A LIKE prefix matches the family code as written, wildcards included.
QString prefijoLike(const QString& texto)
{
    // The opening bracket is replaced first because the next two steps add brackets of their own.
    // 5% becomes 5[%] here; with the bracket step last it would end as 5[[]%], which no longer
    // matches a literal percent sign.
    QString r = DB_Dll::SQLTexto(texto);
    r.replace(QLatin1Char('['), QStringLiteral("[[]"));
    r.replace(QLatin1Char('%'), QStringLiteral("[%]"));
    r.replace(QLatin1Char('_'), QStringLiteral("[_]"));
    return r;
}
} // namespace

// Decides by the first test that matches, from RM downwards. The voucher judged is tc, but the
// source counts only when tipoPropio is one of the four applying types and hayOrigen is set.
bool EsEgresoStockSegun(const QString& tc, const QString& tipoPropio, const QString& tipoOrigen, bool hayOrigen,
                        bool descargaStockRemitos)
{
    const QString t = tc.trimmed();
    const bool tipoQueAplica = esUnoDe(tipoPropio.trimmed(), {"FC", "TKFC", "TK", "FP"}) && hayOrigen;
    const QString origen = tipoOrigen.trimmed();
    const bool deRemito = tipoQueAplica && sameText(origen, QStringLiteral("RM"));
    const bool dePedido = tipoQueAplica && sameText(origen, QStringLiteral("NP"));
    const bool deOT = tipoQueAplica && sameText(origen, QStringLiteral("OT"));
    if (sameText(t, QStringLiteral("RM")))
        return true;
    if (esUnoDe(t, {"FC", "TK", "TKFC"})) {
        // The setting matters only here: an FC applied to an RM gives false when
        // descargaStockRemitos is true, and true otherwise.
        if (deRemito)
            return !descargaStockRemitos;
        if (dePedido)
            return true;
        if (deOT)
            return false;
        return true;
    }
    if (esUnoDe(t, {"NCFP", "NC", "NP"}))
        return false;
    // A type not named above counts as taking stock out, so a new one that must not has to be
    // listed before this line.
    return true;
}

bool ComprobanteVenta::EsEgresoStock(const QString& tc)
{
    // One filled part is enough to count as a source; with all three blank, lblTC has no effect on
    // the answer.
    const QString numeroOrigen =
        (texto(QStringLiteral("AP_SUCURSAL")) + texto(QStringLiteral("AP_NUMERO")) + texto(QStringLiteral("AP_LETRA")))
            .trimmed();
    const bool descarga = sameText(ModGlobal::Cfg(sesion(), QStringLiteral("DescargaStockRemitos")), QStringLiteral("SI"));
    return EsEgresoStockSegun(tc, FNTC(), pantalla.lblTC, !numeroOrigen.isEmpty(), descarga);
}

// Works on the grid's current row and returns nothing: the outcome is left in mHayError and the
// MarkUpBase cell. A family clash does not end the method, so the mark-up block still runs if its
// own conditions hold.
void ComprobanteVenta::ValidaFamilia()
{
    Session& s = sesion();
    CorvPrint2::Utiles& u = utiles();
    platform::FlexGridModel& g = MSFlexGrid2;
    const int r = g.Row();
    const QString tipo = FNTC();

    if (sameText(tipo, QStringLiteral("NP")) && sameText(texto(QStringLiteral("CUENTA")).trimmed(), mCuentaCtroDist)
        && mNPReposicionFiltro) {
        const QString f = g.TextMatrix(r, C::Familia).trimmed();
        for (int i = 1; i < g.Rows(); ++i) {
            const QString otra = g.TextMatrix(i, C::Familia).trimmed();
            if (otra.isEmpty() || otra == f)
                continue;
            // Families mix when their first six characters agree: 01020301 goes with 01020302. A
            // code shorter than six must be equal in full, so 0102 clashes with 010203.
            const bool corta = f.size() < 6 || otra.size() < 6;
            if (!corta && sameText(f.left(6), otra.left(6)))
                continue;
            if (mCargandoDetalle && !corta)
                progreso().Cerrar();
            msgBox(QStringLiteral("La configuracion del sistema le impide mezclar Familias en la misma Nota de Pedido "
                                    "al Centro de Distribucion"),
                     platform::ui::mb::OkOnly);
            // The first clash ends the scan, so the operator gets one message however many rows
            // differ.
            mHayError = true;
            break;
        }
    }

    if (!sameText(tipo, QStringLiteral("NC")) && mControlMarkUpBase && !mCuentaYOrden) {
        QString f = g.TextMatrix(r, C::Familia).trimmed();
        Currency v;
        DB_Dll& base = s.gDB();
        platform::db::Recordset rs;
        QString sql = QStringLiteral("select * from v_ta_familias where idfamilia = '") + DB_Dll::SQLTexto(f)
                      + QStringLiteral("'");
        base.AbrirRecordset(sql, rs);
        // A family not in the view skips the climb as well, and v stays at zero.
        if (!rs.Eof()) {
            const Currency propio = u.ValorMoneda(u.SinNuloTexto(rs.Fields(QStringLiteral("MkBase")).Value()));
            if (!propio.isZero()) {
                v = propio;
            } else {
                // Up the family tree, nearest parent first; rows in code order so
                // the base found is always the same one.
                while (true) {
                    // Each pass drops the last character: 0102 tries 010, 01 and 0, then stops on
                    // the empty code. The pattern also matches other families under that prefix,
                    // and only the lowest code's base is read.
                    f.chop(1);
                    if (f.isEmpty())
                        break;
                    platform::db::Recordset padre;
                    QString sqlPadre = QStringLiteral("select MkBase from v_ta_familias where idfamilia LIKE '")
                                       + prefijoLike(f) + QStringLiteral("%' order by idfamilia");
                    base.AbrirRecordset(sqlPadre, padre);
                    if (!padre.Eof())
                        v = u.ValorMoneda(u.SinNuloTexto(padre.Fields(QStringLiteral("MkBase")).Value()));
                    if (v > Currency())
                        break;
                }
            }
        }
        // Written even when no base was found, so a value left from an earlier family does not
        // survive in the cell.
        g.setTextMatrix(r, C::MarkUpBase, platform::number::cellText(v));
    }
}

// Blanks the code, description, amount and total of lines that have an article but zero quantity.
// The rows stay in the grid, so row numbers do not shift during the loop.
void ComprobanteVenta::LimpiarGrid()
{
    CorvPrint2::Utiles& u = utiles();
    platform::FlexGridModel& g = MSFlexGrid2;
    for (int i = 1; i < g.Rows(); ++i) {
        // The grid's current cell moves along and ends on the last row, which matters to code that
        // relies on g.Row(), as ValidaFamilia does.
        g.setRow(i);
        g.setCol(C::Cantidad);
        const QString codigo = g.TextMatrix(i, C::Codigo).trimmed();
        if (codigo.isEmpty() || codigo == QLatin1String("*"))
            continue;
        if (!u.ValorMoneda(g.TextMatrix(i, C::Cantidad)).isZero())
            continue;
        for (int c : {int(C::Codigo), int(C::Descripcion), int(C::Importe), int(C::Total)})
            g.setTextMatrix(i, c, QString());
    }
}

} // namespace ventas
