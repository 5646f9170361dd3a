/*
 * Selects vouchers from the database and prints them one after another on the fiscal printer.
 * IMPRIMIRCPTEFISCAL gathers its arguments in an ImpresionFiscal object, whose Ejecutar drives the
 * run: it resets printer state, reads settings, builds the selection, then opens, fills and closes
 * a fiscal document for each row. Work that can fail goes through paso, and a false answer from it
 * or from a printing step ends the run. The printing steps share the row under the rsCpte cursor
 * and the members reset for each voucher, so the cursor moves only after the closing.
 */
#include "fiscal/imprimir_cpte_fiscal.h"

#include "db/db_dll.h"
#include "platform/db/lista_sql.h"
#include "fiscal/lineas_fiscales.h"
#include "fiscal/rt_prnfiscal.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/progreso.h"
#include "platform/corvprint2/utiles.h"
#include "platform/ui/dialog_service.h"
#include "session/configuracion.h"
#include "session/session_state.h"

namespace Rt_PrnFiscal {

namespace mb = platform::ui::mb;
using platform::Currency;
using platform::vb::sameText;
using platform::vb::Trim;

void IMPRIMIRCPTEFISCAL(Session& s, std::int16_t& pError, QString& pTC, const QString& pSucursal,
                        const QString& pNumero, const QString& pLetra, const QString& pComplemento,
                        clsTotales& pTotales, std::int16_t& pFalla, std::int16_t /*pSinUso*/,
                        const QString& pSucursalHasta, const QString& pNumeroHasta, const QString& pLetraHasta,
                        const QString& pComplementoHasta, const QString& pListaID,
                        const QString& pListaIdComprobante, const platform::Currency& pEfectivo,
                        const platform::Currency& pCheques, const platform::Currency& pTarjetas,
                        platform::Currency& pDescuento, QString& pRespuesta, const QString& pCpteAsociado,
                        QString& pTextoTarjeta, const QString& pTextoEfectivo,
                        const std::function<bool(QString& error)>& pAjusteLibros)
{
    // The object lives only for this call and works on the caller's own variables, so results such
    // as pError and pRespuesta reach the caller without being copied back.
    ImpresionFiscal run(s, pError, pTC, pSucursal, pNumero, pLetra, pComplemento, pTotales, pFalla, pSucursalHasta,
                        pNumeroHasta, pLetraHasta, pComplementoHasta, pListaID, pListaIdComprobante, pEfectivo,
                        pCheques, pTarjetas, pDescuento, pRespuesta, pCpteAsociado, pTextoTarjeta, pTextoEfectivo);
    // Not a constructor argument, so it has to be set before Ejecutar starts.
    run.AjusteLibros = pAjusteLibros;
    run.Ejecutar();
}

ImpresionFiscal::ImpresionFiscal(Session& s_, std::int16_t& pError_, QString& pTC_, const QString& pSucursal_,
                                 const QString& pNumero_, const QString& pLetra_, const QString& pComplemento_,
                                 clsTotales& pTotales_, std::int16_t& pFalla_, const QString& pSucursalHasta_,
                                 const QString& pNumeroHasta_, const QString& pLetraHasta_,
                                 const QString& pComplementoHasta_, const QString& pListaID_,
                                 const QString& pListaIdComprobante_, const Currency& pEfectivo_,
                                 const Currency& pCheques_, const Currency& pTarjetas_, Currency& pDescuento_,
                                 QString& pRespuesta_, const QString& pCpteAsociado_, QString& pTextoTarjeta_,
                                 const QString& pTextoEfectivo_)
    : s(s_), pError(pError_), pTC(pTC_), pSucursal(pSucursal_), pNumero(pNumero_), pLetra(pLetra_),
      pComplemento(pComplemento_), pTotales(pTotales_), pFalla(pFalla_), pSucursalHasta(pSucursalHasta_),
      pNumeroHasta(pNumeroHasta_), pLetraHasta(pLetraHasta_), pComplementoHasta(pComplementoHasta_),
      pListaID(pListaID_), pListaIdComprobante(pListaIdComprobante_), pEfectivo(pEfectivo_), pCheques(pCheques_),
      pTarjetas(pTarjetas_), pDescuento(pDescuento_), pRespuesta(pRespuesta_), pCpteAsociado(pCpteAsociado_),
      pTextoTarjeta(pTextoTarjeta_), pTextoEfectivo(pTextoEfectivo_)
{
}

bool ImpresionFiscal::EsT900()
{
    return ModeloEsT900(s);
}

// Reads the row under the cursor, so rsCpte must be open and not at its end.
QString ImpresionFiscal::Campo(const QString& nombre)
{
    return rsCpte.Fields(nombre).Value().toText();
}

Currency ImpresionFiscal::CampoImporte(const QString& nombre)
{
    return s.gObjUtil().ValorMoneda(Campo(nombre));
}

namespace {

// The whole number at the start of a text ("" and "x" give 0).
qint64 numeroEntero(const QString& texto)
{
    return static_cast<qint64>(platform::vb::Val(texto));
}

// A list of ID values: every element must be a whole number.
std::optional<QStringList> listaDeIds(const QString& lista)
{
    QStringList r;
    for (const QString& parte : lista.split(u',')) {
        const QString t = parte.trimmed();
        bool ok = false;
        const qint64 n = t.toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        // The parsed number is written back, not the source text: "007, 12" becomes 7 and 12. An
        // empty element, as in "7,,12", is not a number and makes the whole list invalid.
        r << QString::number(n);
    }
    return r;
}

// A list of voucher keys, each quoted or bare; commas inside quotes stay in
// their key. Every key goes back into the statement through the quoting.
std::optional<QStringList> listaDeClaves(const QString& lista)
{
    const auto items = platform::db::sql::listaDeValores(lista);
    if (!items)
        return std::nullopt;
    QStringList r;
    for (const platform::db::sql::Valor& v : *items) {
        // An empty key, or a quoted key with text beside its quotes, is no key.
        if (v.fuente.isEmpty() || (!v.literal && v.fuente.contains(u'\'')))
            return std::nullopt;
        // A quoted key contributes its literal and a bare one its source text, so both reach the
        // statement through the same quoting.
        r << DB_Dll::SQLValue(platform::Variant(v.literal ? *v.literal : v.fuente));
    }
    return r;
}

} // namespace

// One run covers all selected vouchers: settings are read once, voucher data once for each row. A
// step that fails in one voucher leaves the rest of the selection unprinted.
void ImpresionFiscal::Ejecutar()
{
    CorvPrint2::Utiles& util = s.gObjUtil();
    bool hayFilas = false;
    // A step that answers false ended the run where it stood: the error exit
    // has cancelled, told the operator and raised both flags, or the library
    // refused the buyer data.

    // Start of the run.
    estado(s).AperturaRechazada = false;
    if (!paso([&] {
        MuestraSaldo = sameText(Trim(ModGlobal::Cfg(s, QStringLiteral("muestraSaldoTK"))), QStringLiteral("SI"));
    }))
        return;
    pRespuesta.clear();
    pError = 0;
    // A silence of the printer counts from this run on.
    estado(s).AvisoImpresion.clear();
    OlvidaSilencio(s);
    // Comes after the silence has been forgotten, so a printer that does not answer this cancel
    // already counts for the current run.
    if (!paso([&] { CancelaComprobanteAbierto(s); }))
        return;
    // The call is made for the record it leaves in the session. The found flag is not used, so a
    // workstation without a record does not stop here.
    if (!paso([&] {
        bool encontrada = false;
        ModGlobal::LeeImpresorasFiscales(s, encontrada);
    }))
        return;
    if (!paso([&] {
        const QString tres = Trim(ModGlobal::Cfg(s, QStringLiteral("PFTresDecimales")));
        TresDecimales = sameText(tres, QStringLiteral("SI")) || sameText(tres, QStringLiteral("S"));
        // RM switches three decimals off even when the setting asks for them.
        if (sameText(Trim(pTC), QStringLiteral("RM")))
            TresDecimales = false;
    }))
        return;
    EsCaldorin = sameText(Trim(s.nombreEjecutable()), QStringLiteral("CALDORIN"));
    RetIBImporte = Currency();
    if (!paso([&] {
        AlicIvaCfg = FormateaImporteFiscal(Trim(ModGlobal::Cfg(s, QStringLiteral("PIVA"))), 2, 2);
        AlicIvaRecCfg = FormateaImporteFiscal(Trim(ModGlobal::Cfg(s, QStringLiteral("PIVAREC"))), 2, 2);
    }))
        return;
    if (!paso([&] {
        const QString limite = Trim(ModGlobal::Cfg(s, kClaveDiferenciaMaxima));
        // Only a blank setting takes the default of 1; a negative one counts by its size, so -5
        // gives 5.
        DiferenciaMaxima = limite.isEmpty() ? Currency::fromInt(1) : util.ValorMoneda(limite).abs();
    }))
        return;
    // pTC is the caller's variable, so the formatted code goes back to the caller as well as into
    // the statements and messages below.
    pTC = util.FormatoCodigo(pTC, 4);

    // Selection. Every value reaches the statement through the quoting;
    // lists are taken apart and each element checked.
    QString condicion = QStringLiteral(" WHERE TC = '") + DB_Dll::SQLTexto(pTC) + u'\'';
    // Three ways to select, tried in this order: the list of voucher keys, the list of IDs, then
    // the range. When a list is given, the range arguments play no part in the selection.
    if (!pListaIdComprobante.trimmed().isEmpty()) {
        const auto claves = listaDeClaves(pListaIdComprobante);
        if (!claves) {
            // A bad list stops the run before any query. The progress is closed here because the
            // return skips the Cerrar at the end of the run.
            pError = -1;
            s.msgBox(QStringLiteral("La lista de comprobantes a imprimir no es válida: ") + pListaIdComprobante,
                     mb::OkOnly);
            s.objeto<CorvPrint2::Progreso>().Cerrar();
            return;
        }
        condicion += QStringLiteral(" AND IdComprobante IN ( ") + claves->join(QStringLiteral(", ")) + u')';
    } else if (!Trim(pListaID).isEmpty()) {
        const auto ids = listaDeIds(pListaID);
        if (!ids) {
            pError = -1;
            s.msgBox(QStringLiteral("La lista de comprobantes a imprimir no es válida: ") + pListaID,
                     mb::OkOnly);
            s.objeto<CorvPrint2::Progreso>().Cerrar();
            return;
        }
        condicion += QStringLiteral(" AND ID IN(") + ids->join(u',') + u')';
    } else {
        // Branch "0001", number "00001234" and letter "A" form the key "000100001234A". Without an
        // upper key the lower one serves as both ends and picks that single key and complement;
        // with neither, no upper bound is added.
        const QString desde = Trim(pSucursal + pNumero + pLetra);
        const QString hasta = Trim(pSucursalHasta + pNumeroHasta + pLetraHasta);
        // Key and complement are bounded separately, not as a pair: with complements 1 to 2, each
        // key in the range gives only its rows with complement 1 or 2.
        condicion += QStringLiteral(" AND IDCOMPROBANTE >= '") + DB_Dll::SQLTexto(desde)
                     + QStringLiteral("' AND IDCOMPLEMENTO >= ") + QString::number(numeroEntero(pComplemento));
        if (!(desde.isEmpty() && hasta.isEmpty())) {
            if (hasta.isEmpty())
                condicion += QStringLiteral(" AND IDCOMPROBANTE <= '") + DB_Dll::SQLTexto(desde)
                             + QStringLiteral("' AND IDCOMPLEMENTO <= ")
                             + QString::number(numeroEntero(pComplemento));
            else
                condicion += QStringLiteral(" AND IDCOMPROBANTE <= '") + DB_Dll::SQLTexto(hasta)
                             + QStringLiteral("' AND IDCOMPLEMENTO <= ")
                             + QString::number(numeroEntero(pComplementoHasta));
        }
    }
    WhereCpte = condicion;
    // A range prints in the order of its keys, not in whatever order the
    // database happens to return.
    if (!paso([&] {
        s.gDB().AbrirRecordset(QString(QStringLiteral("SELECT * FROM V_MV_CPTE ") + WhereCpte
                                   + QStringLiteral(" ORDER BY IdComprobante, IdComplemento")),
                               rsCpte);
        // State is tested first, so that Eof is asked only of an open recordset.
        hayFilas = rsCpte.State() == platform::db::ado::adStateOpen && !rsCpte.Eof();
    }))
        return;
    if (!hayFilas) {
        pError = -1;
        s.msgBox(QStringLiteral("No se pudo encontrar el Documento que Intenta Imprimir: ") + pTC + pSucursal
                     + pNumero + pLetra,
                 mb::OkOnly);
        s.objeto<CorvPrint2::Progreso>().Cerrar();
        return;
    }

    for (;;) {
        bool fin = false;
        // Even the end test goes through paso, so a database error here takes the same exit as one
        // while reading a voucher.
        if (!paso([&] { fin = rsCpte.Eof(); }))
            return;
        if (fin)
            break;
        if (!paso([&] {
            // The key is cut by position: "000100001234A" gives "0001", "00001234" and "A". A key
            // of 12 characters leaves the letter empty, and the parts still join to the same key
            // below.
            const QString k = Trim(Campo(QStringLiteral("IdComprobante")));
            PtoVta = k.mid(0, 4);
            NroCpte = k.mid(4, 8);
            LetraCpte = k.mid(12, 1);
            Complemento = QString::number(numeroEntero(Campo(QStringLiteral("IdComplemento"))));
            // Until now WhereCpte held the whole selection; here it narrows to the current
            // voucher. The recordset is already open, so the loop still walks every selected row.
            WhereCpte = QStringLiteral(" WHERE TC = '") + DB_Dll::SQLTexto(pTC)
                        + QStringLiteral("' AND IDCOMPROBANTE = '") + DB_Dll::SQLTexto(Trim(PtoVta + NroCpte + LetraCpte))
                        + QStringLiteral("' AND IDCOMPLEMENTO = ") + Complemento;
            ImporteCpte = CampoImporte(QStringLiteral("Importe"));
            const Currency iva1 = CampoImporte(QStringLiteral("ImporteIVA"));
            const Currency iva2 = CampoImporte(QStringLiteral("ImporteIVA2"));
            // The stored header, which the books read, holds every rate's VAT:
            // a voucher printed again has no totals in memory to read it from.
            const Currency iva3 = CampoImporte(QStringLiteral("ImporteIVA3"));
            IvaCpte = iva1 + iva2 + iva3;
            // Amounts of 21, 0 and 5 give an IvaCpte of 26 and two rates. A rate counts whenever
            // its amount is not zero, so a negative one counts too.
            TasasIvaCpte = (iva1.isZero() ? 0 : 1) + (iva2.isZero() ? 0 : 1) + (iva3.isZero() ? 0 : 1);
        }))
            return;
        // The same object prints each voucher, so these are cleared for every row; otherwise a
        // subtotal or pending adjustment of the previous voucher would carry over.
        ImpresionOk = false;
        FalloInformado = false;
        AjustePendiente.reset();
        AjusteEscrito = false;
        SubtotalLeido = false;
        SubtotalImpresora = Currency();
        if (!paso([&] { RetIBImporte = CampoImporte(QStringLiteral("RETIBR_Importe")); }))
            return;

        // A false answer ends the run. With a true answer but ImpresionOk still false, the
        // printing steps are skipped and the loop goes on to the next voucher.
        if (!AbreDocumentoFiscal())
            return;

        if (!paso([&] {
            if (sameText(Trim(ModGlobal::Cfg(s, QStringLiteral("PFVendedor"))), QStringLiteral("NO"))) {
                TextoCierre = QStringLiteral("Gracias por su Compra");
            } else {
                const QString vendedor = Trim(Campo(QStringLiteral("IdVendedor")));
                const QString nombre =
                    s.gDB()
                        .DatosTabla(QStringLiteral("v_ta_vendedores"), vendedor, QStringLiteral("nombre"),
                                    QStringLiteral("idvendedor"), 8, QString(), true)
                        .toText();
                // The blank between code and name is there even when both are empty, so the text
                // is trimmed before testing whether the standard thanks must replace it.
                TextoCierre = util.CompletarDerecha(vendedor + u' ' + nombre, 21);
                if (Trim(TextoCierre).isEmpty())
                    TextoCierre = QStringLiteral("GRACIAS POR SU COMPRA");
            }
        }))
            return;

        // ImpresionOk is tested again before each step, so a step that returns true but clears it
        // skips the rest of this voucher without ending the run.
        if (ImpresionOk && !ImprimeLineasTareas())
            return;
        if (ImpresionOk && !ImprimeLineasArticulos())
            return;
        if (ImpresionOk && !ImprimeLineasObservaciones())
            return;
        // Type G closes through CierreTique and any other type through CierreDocumento, in both
        // cases only if ImpresionOk still holds after the lines.
        if (ImpresionOk && !(sameText(TipoDocFiscal, QStringLiteral("G")) ? CierreTique() : CierreDocumento()))
            return;
        if (!paso([&] { rsCpte.MoveNext(); }))
            return;
    }
    s.objeto<CorvPrint2::Progreso>().Cerrar();
}

} // namespace Rt_PrnFiscal
