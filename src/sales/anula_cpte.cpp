// Voiding a stored voucher whose fiscal printing failed, and the settling of a
// pending credit note by a debit note. Both only compose statements: the
// caller runs them in one transaction with the rest of its work, so a voiding
// is never left half done.

#include "sales/comprobante_venta.h"

#include "accounting/asientos.h"
#include "accounting/contrapartidas.h"
#include "common/formato_numeros.h"
#include "db/db_dll.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialog_service.h"
#include "sales/pedidos_preparados.h"
#include "sales/textos_venta.h"
#include "session/configuracion.h"
#include "session/session_state.h"
#include "totals/cls_totales.h"

namespace ventas {

namespace mb = platform::ui::mb;
namespace mr = platform::ui::mr;
using platform::Currency;

namespace {

// The key is cut by position into 4 characters of branch, 8 of number and 1 of letter:
// "000100001234B" gives SUCURSAL '0001', NUMERO '00001234' and LETRA 'B'. The clause opens with a
// space because callers append it straight after a table name or a closing quote.
QString claveAsiento(const QString& tc, const QString& clave)
{
    return QStringLiteral(" WHERE TC = '") + textoSql(tc) + QStringLiteral("' AND SUCURSAL = '") + textoSql(clave.mid(0, 4))
           + QStringLiteral("' AND NUMERO = '") + textoSql(clave.mid(4, 8)) + QStringLiteral("' AND LETRA = '")
           + textoSql(clave.mid(12, 1)) + QStringLiteral("' ");
}

} // namespace

// The prefix takes 11 of the 50 characters, so at most 39 of the customer's name survive the cut.
// An empty name leaves just "Anulado **", since the last trim drops the prefix's own space.
QString ComprobanteVenta::TextoNombreAnulado() const
{
    return (QStringLiteral("Anulado ** ") + texto(QStringLiteral("Nombre")).trimmed()).left(50).trimmed();
}

// The voiding sets every amount of the entry to zero, so this text carries the former total into
// the entry's detail. Without totals loaded the amount is formatted from a zero.
QString ComprobanteVenta::TextoDetalleAnulado() const
{
    const Currency total = mTotales ? mTotales->mTotal : Currency();
    const QString importe =
        ModGlobal::FormateaNumero(sesion().configuracion(), total.toString(), platform::Variant(2), false).toText();
    // The two leading 0xFF characters are not white space, so the trim keeps them and only drops
    // the space after the last "**".
    return (QString(2, QChar(0xFF)) + QStringLiteral("Anulado ") + QStringLiteral("** Importe (") + importe
            + QStringLiteral(") ** "))
        .trimmed();
}

// Only the type and the key come from the caller; the voided name and detail are built from the
// screen's fields and totals, so the voucher being voided must still be the one loaded. Rows of
// the header, the entry and the stock are marked or zeroed and stay stored, while the applications
// are deleted.
void ComprobanteVenta::AnulaComprobante(const QString& TC, const QString& SucNroLetra, std::vector<QString>& Sentencias)
{
    Session& s = sesion();
    // Two forms of the type are in use: `tc4` finds the header, the applications and the stock,
    // and `tcAsiento` finds the entry rows alone.
    const QString tc4 = utiles().FormatoCodigo(TC.trimmed(), 4);
    const QString clave = SucNroLetra.trimmed();
    // The entry rows are stored under the type the entry was written with.
    QString tcAsiento = ast::ObtieneTCEquivalente(s, TC.trimmed());
    // A type without an equivalent is looked up in the entries under its own code; with an empty
    // type the entry's UPDATE would not find the voucher's rows.
    if (tcAsiento.trimmed().isEmpty())
        tcAsiento = tc4;
    tcAsiento = utiles().FormatoCodigo(tcAsiento.trimmed(), 4);

    // The prepared order notes it invoiced have again what it took of them (before the
    // voided mark, which stops a second void from giving it twice).
    Sentencias.push_back(SentenciaDevuelvePedidosPreparados(tc4, clave));
    Sentencias.push_back(QStringLiteral("UPDATE V_MV_CPTE SET ANULADA = 1  WHERE TC = '") + textoSql(tc4)
                         + QStringLiteral("' AND IDCOMPROBANTE = '") + textoSql(clave) + QStringLiteral("'"));
    Sentencias.push_back(
        QStringLiteral("UPDATE MV_ASIENTOS SET Importe = 0, CABIMPORTE = 0, LIVA_ImpNetoGrav = 0, LIVA_ImpNetoNGrav = 0, "
                       "LIVA_EXENTO = 0, LIVA_ImpIVA = 0, LIVA_ImpIVA2 = 0,LIVA_ImpIVA3 = 0,LIVA_ImpIVA4 = 0,"
                       "LIVA_ImpIVARec = 0, LIVA_Ret_Perc = 0, LIVA_Ret_IBtos = 0, LIVA_Ret_Ganancias = 0, LIVA_TOTAL = "
                       "0, CabNombre = '")
        + textoSql(TextoNombreAnulado()) + QStringLiteral("', DETALLE = '") + textoSql(TextoDetalleAnulado()) + QStringLiteral("'")
        + claveAsiento(tcAsiento, clave));
    // Applications name a voucher in two ways, by its own key and as the origin of another row, so
    // two deletes are needed to leave none pointing at it.
    Sentencias.push_back(QStringLiteral("DELETE MV_APLICACION") + claveAsiento(tc4, clave));
    Sentencias.push_back(QStringLiteral("DELETE MV_APLICACION WHERE TCO_ORIGEN = '") + textoSql(tc4)
                         + QStringLiteral("' AND SUCURSAL_ORIGEN = '") + textoSql(clave.mid(0, 4))
                         + QStringLiteral("' AND NUMERO_ORIGEN = '") + textoSql(clave.mid(4, 8))
                         + QStringLiteral("' AND LETRA_ORIGEN = '") + textoSql(clave.mid(12, 1)) + QStringLiteral("' "));
    Sentencias.push_back(QStringLiteral("UPDATE V_MV_STOCK SET ANULADO = 1 WHERE TC = '") + textoSql(tc4)
                         + QStringLiteral("' AND IDCOMPROBANTE = '") + textoSql(clave) + QStringLiteral("'"));
    // `IDNC` holds the key without a type, so this runs for credit notes alone: an invoice with
    // the same number would otherwise release another voucher's coupons. A Null there makes the
    // coupons pending again, and a new credit note can offer them.
    if (igualRecortado(TC, "NC"))
        Sentencias.push_back(QStringLiteral("UPDATE V_MV_BONOS_DETALLE SET IDNC=NULL WHERE IDNC = '") + textoSql(clave)
                             + QStringLiteral("'"));
    // Claims keep the bare key as well, hence the check on the type before their `FACTURA` is
    // cleared.
    if (igualRecortado(TC, "FC")) {
        Sentencias.push_back(QStringLiteral("UPDATE V_MV_MUTUALES SET FACTURA=NULL WHERE FACTURA= '") + textoSql(clave)
                             + QStringLiteral("'"));
        // The coupon books it billed are pending again, as its claims are.
        Sentencias.push_back(QStringLiteral("UPDATE V_MV_BONOS SET TC=NULL, IDCOMPROBANTE=NULL WHERE LTRIM(TC) = 'FC' "
                                            "AND IDCOMPROBANTE = '")
                             + textoSql(clave) + QStringLiteral("'"));
    }
    // A debit note that settled a pending credit note needs more than its own voiding: the settled
    // note must be open again. Both conditions count, because an ordinary debit note has no such
    // note behind it and the AP_ fields would then name something else.
    if (igualRecortado(TC, "ND") && igualRecortado(pantalla.lblTC, "NCPE")) {
        const QString ap = texto(QStringLiteral("AP_Sucursal")) + texto(QStringLiteral("AP_Numero"))
                           + texto(QStringLiteral("AP_Letra"));
        Sentencias.push_back(QStringLiteral("UPDATE MV_ASIENTOS SET CONCILIADO = 0 WHERE TC = 'NCPE' AND SUCURSAL = '")
                             + textoSql(texto(QStringLiteral("AP_Sucursal"))) + QStringLiteral("' AND NUMERO = '")
                             + textoSql(texto(QStringLiteral("AP_Numero"))) + QStringLiteral("' AND LETRA = '")
                             + textoSql(texto(QStringLiteral("AP_Letra"))) + QStringLiteral("'"));
        // Removes the entry rows whose origin is the pending note. `ap` joins branch, number and
        // letter without separators, the same 13-character form `clave` has.
        Sentencias.push_back(QStringLiteral("DELETE MV_ASIENTOS WHERE TC_ORIGEN = 'NCPE' AND CPTE_ORIGEN = '") + textoSql(ap)
                             + QStringLiteral("'"));
    }
}

// Compares the pending note's credit with the debit note, asks when they differ, and then appends
// the statements that settle it. Both early exits set `mHayError` and come before the first
// append, so the batch is untouched when this gives up; the caller learns of it only through that
// flag.
void ComprobanteVenta::ConciliaNotaCreditoPendiente(std::vector<QString>& ListaDeSentencias)
{
    Session& s = sesion();
    const QString suc = texto(QStringLiteral("AP_Sucursal"));
    const QString nro = texto(QStringLiteral("AP_Numero"));
    const QString let = texto(QStringLiteral("AP_Letra"));
    const QString tipo = pantalla.lblTC;
    const QString cuentaDif = ModGlobal::Cfg(sesion(), QStringLiteral("CuentaDifMercaderiaIVA"));

    Currency total, diferencia;
    {
        platform::db::Recordset rs;
        QString sql = QStringLiteral("SELECT CUENTA,IMPORTE FROM MV_ASIENTOS WHERE  TC = 'NCPE' AND SUCURSAL = '") + textoSql(suc)
                      + QStringLiteral("' AND NUMERO = '") + textoSql(nro) + QStringLiteral("' AND LETRA = '") + textoSql(let)
                      + QStringLiteral("' AND ([DEBE-HABER] = 'H') ORDER BY SECUENCIA");
        db().AbrirRecordset(sql, rs);
        // A recordset that did not open skips the loop and leaves both sums at zero, so any debit
        // other than zero then leads to the question below.
        while (rs.State() != 0 && !rs.Eof()) {
            const Currency importe = utiles().ValorMoneda(utiles().SinNuloTexto(rs[QStringLiteral("IMPORTE")].Value()));
            total += importe;
            if (utiles().SinNuloTexto(rs[QStringLiteral("CUENTA")].Value()).compare(cuentaDif, Qt::CaseInsensitive) == 0)
                diferencia += importe;
            rs.MoveNext();
        }
        db().CierraRecordset(rs);
    }
    // What was posted to the difference account does not count as credit to settle. With credit
    // rows of 1000 and 50, the 50 on that account, the total is 1050 and the credit compared is
    // 1000.
    const Currency credito = total - diferencia;
    const Currency debito = totales().mOtrosSinIVA;
    if (credito != debito) {
        const int r = msgBox(QStringLiteral("Los Importes de la Conciliación no coinciden!!!") + QStringLiteral("\r\n")
                                   + QStringLiteral("Nota de Debito = ") + debito.toString() + QStringLiteral("\r\n")
                                   + QStringLiteral("Nota de Credito = ") + credito.toString() + QStringLiteral("\r\n\r\n")
                                   + QStringLiteral("¿Desea continuar?"),
                               mb::YesNo | mb::Question, QStringLiteral("ATENCIÓN"));
        if (r != mr::Yes) {
            mHayError = true;
            return;
        }
    }
    // The batch is expected to end in an empty entry, which takes the text before a new empty one
    // is added: {A, ""} becomes {A, t, ""}. A last entry that still held a statement would be
    // overwritten.
    const auto agrega = [&](const QString& t) {
        if (ListaDeSentencias.empty())
            ListaDeSentencias.emplace_back();
        ListaDeSentencias.back() = t;
        ListaDeSentencias.emplace_back();
    };
    const std::optional<ast::ContraAsiento> contra =
        ast::GeneraContraAsiento(s, tipo, suc, nro, let, tipo, true, FNTC(),
                                 texto(QStringLiteral("Sucursal")) + texto(QStringLiteral("Numero")) + texto(QStringLiteral("Letra")));
    if (!contra) {
        // A save without the counter-entry would leave the settled note standing.
        mHayError = true;
        return;
    }
    agrega(QStringLiteral("DELETE MV_APLICACION WHERE TC = 'NCPE' AND SUCURSAL = '") + textoSql(suc) + QStringLiteral("' AND NUMERO = '")
           + textoSql(nro) + QStringLiteral("' AND LETRA = '") + textoSql(let) + QStringLiteral("'"));
    // The counter-entry and the settled mark share one entry of the batch, the mark last, so they
    // are handed over together.
    agrega(contra->texto + QStringLiteral("\r\n") + QStringLiteral("UPDATE MV_ASIENTOS SET CONCILIADO = 1 WHERE TC = '")
           + textoSql(tipo) + QStringLiteral("' AND SUCURSAL = '") + textoSql(suc) + QStringLiteral("' AND NUMERO = '") + textoSql(nro)
           + QStringLiteral("' AND LETRA = '") + textoSql(let) + QStringLiteral("'"));
}

} // namespace ventas
