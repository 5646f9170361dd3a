/*
 * Composes the SQL text that clears a stored voucher's key. A modifying save calls SqlEliminaCpte,
 * which works on the key in the header and extends the batch directly. A replacement goes through
 * AnulacionCompleta, which takes the key as arguments and keeps its statements in mReemplazoCpte
 * until SqlReemplazoCpte turns them into batch text. Values are passed through textoSql and placed
 * between quotes, and several shared fragments begin inside a quote that the statement's own
 * prefix opens. The statements here are built and not run; the database is just read to decide
 * which ones are needed.
 */
#include "sales/elimina_cpte.h"

#include "platform/basic/vbstrings.h"
#include "sales/comprobante_venta.h"
#include "sales/pedidos_preparados.h"

#include "accounting/asientos.h"
#include "common/manejo_errores.h"
#include "db/db_dll.h"
#include "platform/corvprint2/maquina.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "sales/textos_venta.h"
#include "session/session_state.h"

namespace ventas {

namespace {


// Every value goes between quotes as a literal, whatever the box held.
using platform::vb::sameText;

} // namespace

void SqlEliminaCpte(ComprobanteVenta& cpte, QString& SqlTemp) { cpte.SqlEliminaCpte(SqlTemp); }

void ComprobanteVenta::SqlEliminaCpte(QString& SqlTemp)
{
    const QString tc = FNTC();
    // Branch, number and letter run together form IDCOMPROBANTE: "0001", "00000025" and "A" give
    // "000100000025A".
    const QString clave =
        (texto(QStringLiteral("SUCURSAL")) + texto(QStringLiteral("NUMERO")) + texto(QStringLiteral("LETRA"))).trimmed();
    // Starts inside an open literal: each statement below must end its own prefix with TC = ' for
    // the quotes to pair up.
    const QString donde = textoSql(tc) + QStringLiteral("' AND IDCOMPROBANTE = '") + textoSql(clave)
                          + QStringLiteral("' AND IdComplemento = 0");

    // The save writes complement 0 and its 'OC' observations again; other
    // complements and observation types of the key are not the save's to drop.
    QString bloque;
    // Stock rows are dropped just when delivery notes are being modified; otherwise the block
    // opens with an empty line, which the batch tolerates.
    if (mModificacionRemitos)
        bloque = QStringLiteral("DELETE V_MV_STOCK WHERE TC = '") + donde;
    bloque += CRLF;
    bloque += QStringLiteral("DELETE V_MV_CPTE_OBSERV WHERE TC = '") + donde + QStringLiteral(" AND TIPO_OBS = 'OC'")
              + CRLF;
    bloque += QStringLiteral("DELETE V_MV_CPTETAREAS WHERE TC = '") + donde + CRLF;
    bloque += QStringLiteral("DELETE V_MV_CPTEINSUMOS WHERE TC = '") + donde + CRLF;
    // The header row goes last, after the observation, service and article rows that carry its
    // key.
    bloque += QStringLiteral("DELETE V_MV_CPTE WHERE TC = '") + donde + CRLF;
    // The deletes have to stand in front: behind the inserts already in SqlTemp they would remove
    // the rows just written.
    SqlTemp = bloque + SqlTemp;
}

// Builds the list in running order. Its checks read the database at the moment of the call, so the
// list fits the rows stored then.
QStringList SentenciasAnulacionCompleta(ComprobanteVenta& cpte, const QString& TC, const QString& Sucursal,
                                        const QString& Numero, const QString& Letra)
{
    Session& s = cpte.sesion();
    DB_Dll& base = s.gDB();
    CorvPrint2::Utiles& util = cpte.utiles();
    QStringList r;
    const QString clave = Sucursal + Numero + Letra;

    // The cash receipt taken with the voucher goes with it.
    {
        QString sql = QStringLiteral("SELECT * FROM MV_APLICACION WHERE TCO_ORIGEN = '")
                            + textoSql(util.FormatoCodigo(TC.trimmed(), 4)) + QStringLiteral("' AND SUCURSAL_ORIGEN = '")
                            + textoSql(Sucursal) + QStringLiteral("' AND NUMERO_ORIGEN = '") + textoSql(Numero)
                            + QStringLiteral("' AND LETRA_ORIGEN = '") + textoSql(Letra) + QStringLiteral("' ");
        platform::db::Recordset rs;
        base.AbrirRecordset(sql, rs, &base.gCnn, 0, 1, -1, true);
        // The first application row with this voucher as origin tells whether a receipt came with
        // it; a type other than CBCT adds nothing here.
        if (rs.State() == 1 && !rs.Eof()
            && sameText(rs.Fields(QStringLiteral("TC")).Value().toText().trimmed(), QStringLiteral("CBCT"))) {
            const QString suc = rs.Fields(QStringLiteral("Sucursal")).Value().toText();
            const QString num = rs.Fields(QStringLiteral("Numero")).Value().toText();
            const QString let = rs.Fields(QStringLiteral("letra")).Value().toText();
            // Starts after the opening quote of SUCURSAL = ' and serves both the receipt's entries
            // and its applications.
            const QString recibo = textoSql(suc) + QStringLiteral("' AND NUMERO = '") + textoSql(num) + QStringLiteral("' AND LETRA = '")
                                   + textoSql(let) + QStringLiteral("'");
            r << QStringLiteral("DELETE MV_ASIENTOS WHERE TC = '") + textoSql(ast::TCDelAsiento(cpte.sesion(), QStringLiteral("CBCT")))
                     + QStringLiteral("' AND SUCURSAL = '") + recibo;
            r << QStringLiteral("DELETE MV_APLICACION WHERE TC = 'CBCT' AND SUCURSAL = '") + recibo;
            r << QStringLiteral("DELETE MV_APLICACION WHERE TCO_ORIGEN = '") + textoSql(util.FormatoCodigo(TC.trimmed()))
                     + QStringLiteral("' AND SUCURSAL_ORIGEN = '") + textoSql(util.FormatoCodigo(Sucursal.trimmed()))
                     + QStringLiteral("' AND NUMERO_ORIGEN = '") + textoSql(util.FormatoCodigo(Numero.trimmed()))
                     + QStringLiteral("' AND LETRA_ORIGEN = '") + textoSql(util.FormatoCodigo(Letra.trimmed()))
                     + QStringLiteral("'");
        }
        if (rs.State() == 1)
            base.CierraRecordset(rs);
    }

    // The same key in two shapes: porClave for tables that hold it joined in IDCOMPROBANTE,
    // porPartes for those with separate columns. They open at different places, porClave at the
    // type's value and porPartes at the branch's, so their prefixes are not interchangeable.
    const QString porClave = textoSql(TC) + QStringLiteral("' AND IDCOMPROBANTE = '") + textoSql(clave)
                             + QStringLiteral("' AND IdComplemento = 0");
    const QString porPartes = textoSql(Sucursal) + QStringLiteral("' AND NUMERO = '") + textoSql(Numero)
                              + QStringLiteral("' AND LETRA = '") + textoSql(Letra) + QStringLiteral("'");
    // What a live voucher took of prepared order notes is theirs again; what
    // it kept of its origins goes with it, or the voucher saved under its
    // number would count it as its own.
    const QString tc4 = util.FormatoCodigo(TC.trimmed(), 4);
    // Begins at the table name with a leading space, so that both "SELECT TOP 1 ID FROM" and
    // "DELETE" can go in front and act on the same rows.
    const QString tomado = QStringLiteral(" MV_APLICACION_INSUMOS WHERE TC = '") + textoSql(tc4)
                           + QStringLiteral("' AND IdComprobante = '") + textoSql(clave) + QStringLiteral("'");
    {
        platform::db::Recordset rs;
        QString sql = QStringLiteral("SELECT TOP 1 ID FROM") + tomado;
        base.AbrirRecordset(sql, rs, &base.gCnn, 0, 1, -1, true);
        const bool hay = rs.State() == 1 && !rs.Eof();
        if (rs.State() == 1)
            base.CierraRecordset(rs);
        // With no rows taken, neither statement is added. When there are some, the give-back is
        // listed ahead of the delete that removes the record of what was taken.
        if (hay) {
            r << SentenciaDevuelvePedidosPreparados(tc4, clave);
            r << QStringLiteral("DELETE") + tomado;
        }
    }
    // Stock goes here whatever the type, unlike in SqlEliminaCpte, where it depends on
    // mModificacionRemitos.
    r << QStringLiteral("DELETE V_MV_STOCK WHERE TC = '") + porClave;
    r << QStringLiteral("DELETE V_MV_CPTEINSUMOS WHERE TC = '") + porClave;
    r << QStringLiteral("DELETE V_MV_CPTETAREAS WHERE TC = '") + porClave;
    r << QStringLiteral("DELETE V_MV_CPTE_OBSERV WHERE TC = '") + porClave + QStringLiteral(" AND TIPO_OBS = 'OC'");
    r << QStringLiteral("DELETE V_MV_CPTE WHERE TC = '") + porClave;
    // Applications are removed in both directions: first those where the voucher is the origin,
    // then those recorded under its own type and key.
    r << QStringLiteral("DELETE MV_APLICACION WHERE TCO_ORIGEN = '") + textoSql(TC) + QStringLiteral("' AND SUCURSAL_ORIGEN = '")
             + textoSql(Sucursal) + QStringLiteral("' AND NUMERO_ORIGEN = '") + textoSql(Numero)
             + QStringLiteral("' AND LETRA_ORIGEN = '") + textoSql(Letra) + QStringLiteral("'");
    r << QStringLiteral("DELETE MV_APLICACION WHERE TC = '") + textoSql(TC) + QStringLiteral("' AND SUCURSAL = '") + porPartes;
    // The entries are stored under the types' equivalents: deleting them by the
    // voucher's own type would leave them behind beside the new voucher's.
    r << QStringLiteral("DELETE MV_ASIENTOS WHERE TC = '") + textoSql(ast::TCDelAsiento(cpte.sesion(), TC)) + QStringLiteral("' AND SUCURSAL = '")
             + porPartes;
    r << QStringLiteral("DELETE V_MV_CTROL_CPTE WHERE TC = '") + textoSql(TC) + QStringLiteral("' AND SUCURSAL = '") + porPartes;
    r << QStringLiteral("DELETE V_MV_RESERVAS WHERE TC = '") + textoSql(TC) + QStringLiteral("' AND IDCOMPROBANTE='") + textoSql(clave)
             + QStringLiteral("'");

    // What follows mostly frees rows that outlive the voucher: their reference to it is set to
    // NULL so that they can be billed or credited again.
    const QString tipo = TC.trimmed();
    if (sameText(tipo, QStringLiteral("NC"))) {
        r << QStringLiteral("UPDATE V_MV_BONOS_DETALLE SET IDNC=NULL WHERE IDNC = '") + textoSql(clave) + QStringLiteral("'");
    } else if (sameText(tipo, QStringLiteral("FC"))) {
        r << QStringLiteral("UPDATE V_MV_MUTUALES SET FACTURA=NULL WHERE FACTURA= '") + textoSql(clave) + QStringLiteral("'");
        // The coupon books it billed are pending again, as its claims are.
        r << QStringLiteral("UPDATE V_MV_BONOS SET TC=NULL, IDCOMPROBANTE=NULL WHERE LTRIM(TC) = 'FC' AND IDCOMPROBANTE = '")
                 + textoSql(clave) + QStringLiteral("'");
    } else if (sameText(tipo, QStringLiteral("ND")) && sameText(cpte.pantalla.lblTC.trimmed(), QStringLiteral("NCPE"))) {
        // This branch depends on the screen and not just on the arguments: lblTC says that an NCPE
        // is being settled, and the AP_ boxes hold that credit note's key.
        const QString apSuc = cpte.texto(QStringLiteral("AP_Sucursal"));
        const QString apNum = cpte.texto(QStringLiteral("AP_Numero"));
        const QString apLet = cpte.texto(QStringLiteral("AP_Letra"));
        r << QStringLiteral("UPDATE MV_ASIENTOS SET CONCILIADO = 0 WHERE TC = 'NCPE' AND SUCURSAL = '") + textoSql(apSuc)
                 + QStringLiteral("' AND NUMERO = '") + textoSql(apNum) + QStringLiteral("' AND LETRA = '") + textoSql(apLet)
                 + QStringLiteral("'");
        // Here the origin is stored joined, so the three AP_ parts are put together; the update
        // before it matches them one by one.
        r << QStringLiteral("DELETE MV_ASIENTOS WHERE TC_ORIGEN = 'NCPE' AND CPTE_ORIGEN = '") + textoSql(apSuc + apNum + apLet)
                 + QStringLiteral("'");
    }
    return r;
}

void AnulacionCompleta(ComprobanteVenta& cpte, const QString& TC, const QString& Sucursal, const QString& Numero,
                       const QString& Letra)
{
    cpte.AnulacionCompleta(TC, Sucursal, Numero, Letra);
}

void ComprobanteVenta::AnulacionCompleta(const QString& TC, const QString& Sucursal, const QString& Numero,
                                         const QString& Letra)
{
    Session& s = sesion();
    const QString clave = Sucursal + Numero + Letra;
    // This call is made at once, while everything below is only recorded as text for the save.
    ModGlobal::GrabaErrorSQL(sesion(), TC + QStringLiteral(" ") + clave, QStringLiteral("Inicia Anulacion Automatica"), 0,
                             QString());

    ReemplazoCpte reemplazo{TC, Sucursal, Numero, Letra, {}};
    // The deletion is logged in the same transaction that deletes, stamped
    // with the server's time when it runs.
    reemplazo.Sentencias << QStringLiteral(
                                "INSERT INTO V_MV_CPTEACCIONES (TC, IdComprobante, IdComplemento, Tipo_accion, "
                                "FECHAHORA, Usuario, PC, SYSTEMUSER) VALUES ('")
                                + textoSql(utiles().FormatoCodigo(TC.trimmed(), 4)) + QStringLiteral("', '") + textoSql(clave)
                                + QStringLiteral("', 0, 'B', getdate(), '") + textoSql(s.gUsuarioLogeado)
                                + QStringLiteral("', '") + textoSql(s.gObjMaquina().NombrePC()) + QStringLiteral("', '")
                                + textoSql(s.nombreEjecutable()) + QStringLiteral("')");
    // The checks inside run now and not at the save, so the statements reflect the receipt and
    // prepared orders found at this moment. They follow the log row, which therefore comes first
    // in the batch.
    reemplazo.Sentencias << SentenciasAnulacionCompleta(*this, TC, Sucursal, Numero, Letra);
    // The voucher holds one replacement at a time: a later call overwrites the earlier. ReglaLetra
    // compares the recorded key with the header's and drops the record when they differ.
    mReemplazoCpte = std::move(reemplazo);
}

QString ComprobanteVenta::SqlReemplazoCpte() const
{
    // With no replacement the text is empty, so the result can be joined to a batch without a
    // test.
    if (!mReemplazoCpte)
        return {};
    QString r;
    // The record is left in place, so asking again gives the same text, for example when a save is
    // repeated.
    for (const QString& sentencia : mReemplazoCpte->Sentencias)
        r += sentencia + CRLF;
    return r;
}

} // namespace ventas
