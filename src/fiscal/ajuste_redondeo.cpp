// The rewrite of a printed voucher to the totals its fiscal document closes
// with. The printer computes the document line by line and may end a few
// cents away from what the save stored; the stored voucher must match the
// legal document.
//
// Printed from the save's open transaction, the rewrite is made as soon as the
// printer has told its subtotal, while the document is still open: header,
// lines and, through the caller's hook, the entry and the receipt. Whatever of
// it fails cancels the document on the printer, and the save rolls back: the
// books never hold a voucher the printer voided, nor the printer a document the
// books lack. Printed outside a save (a stored voucher printed again), the
// rewrite runs only after the device accepted the close, in one transaction
// with its action row. "AJUSTARIMPORTES" tells the caller only once the close
// is accepted and the rewrite written.

#include "common/registro_acciones.h"
#include "db/db_dll.h"
#include "fiscal/lineas_fiscales.h"
#include "fiscal/rt_prnfiscal.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialog_service.h"
#include "session/session_state.h"
#include "totals/cls_totales.h"

namespace Rt_PrnFiscal {

namespace mb = platform::ui::mb;
using platform::Currency;

namespace {

QString numero(const Currency& c)
{
    return DB_Dll::SQLValue(platform::Variant(c), QStringLiteral("@"));
}

} // namespace

QStringList SentenciasAjusteImpresora(Session& s, const QString& tc, const QString& identificador,
                                      const QString& complemento, const CifrasImpresas& c,
                                      const Currency& diferenciaTotal)
{
    CorvPrint2::Utiles& util = s.gObjUtil();
    const QString donde = QStringLiteral(" WHERE TC = '") + DB_Dll::SQLTexto(util.FormatoCodigo(tc, 4))
                          + QStringLiteral("' AND IDCOMPROBANTE = '") + DB_Dll::SQLTexto(identificador)
                          + QStringLiteral("' AND IDCOMPLEMENTO = ") + complemento;
    QStringList r{QStringLiteral("Update  V_MV_CPTE SET Importe = ") + numero(c.total)
                  + QStringLiteral(", NetoGravado = ") + numero(c.netoGravado) + QStringLiteral(", NetoNoGravado = ")
                  + numero(c.netoNoGravado) + QStringLiteral(", Importe_S_IVa = ") + numero(c.netoGravado + c.netoNoGravado)
                  + QStringLiteral(", ImporteIVA = ") + numero(c.iva) + QStringLiteral(", AlicIVA = ") + numero(c.alic)
                  + QStringLiteral(", AlicIVA2 = ") + numero(c.alic2) + QStringLiteral(", AlicIVA3 = ") + numero(c.alic3)
                  + QStringLiteral(", ImporteIVA2 = ") + numero(c.iva2) + QStringLiteral(", ImporteIVA3 = ")
                  + numero(c.iva3) + donde};
    // The difference goes to the voucher's last article line.
    if (!diferenciaTotal.isZero())
        r << QStringLiteral("UPDATE V_MV_CPTEINSUMOS SET Total = Total + ") + numero(diferenciaTotal)
                 + QStringLiteral(" WHERE ID = (SELECT MAX(ID) FROM V_MV_CPTEINSUMOS") + donde + QStringLiteral(")");
    return r;
}

bool ImpresionFiscal::AjusteAntesDelCierre()
{
    if (!AjustePendiente || s.gDB().gCnn.transactionCount() == 0)
        return true;
    bool escrito = false;
    QString error;
    if (!EscribeAjuste(escrito, error))
        return false;
    // The entry and the receipt follow in the same transaction; a refusal there
    // has told the cashier its own reason.
    bool avisado = false;
    if (escrito && AjusteLibros && !AjusteLibros(error)) {
        escrito = false;
        avisado = error.isEmpty();
    }
    if (!escrito) {
        FallaDocumento(avisado ? QString()
                               : QStringLiteral("No se pudieron ajustar los importes del comprobante a los de la "
                                                "impresora fiscal: ")
                                     + error + QStringLiteral(". Se cancela el comprobante fiscal."));
        return true;
    }
    AjusteEscrito = true;
    return true;
}

bool ImpresionFiscal::AjusteRedondeo()
{
    if (AjusteEscrito) {
        AjusteEscrito = false;
        pRespuesta = QStringLiteral("AJUSTARIMPORTES");
        return true;
    }
    if (!AjustePendiente)
        return true;
    bool escrito = false;
    QString error;
    if (!EscribeAjuste(escrito, error))
        return false;
    if (!escrito) {
        s.msgBox(QStringLiteral("El comprobante se imprimió, pero no se pudieron ajustar sus importes a los de la "
                                "impresora fiscal: ")
                     + error,
                 mb::OkOnly + mb::Critical);
        return true;
    }
    pRespuesta = QStringLiteral("AJUSTARIMPORTES");
    return true;
}

bool ImpresionFiscal::EscribeAjuste(bool& escrito, QString& error)
{
    escrito = false;
    const Ajuste aj = *AjustePendiente;
    AjustePendiente.reset();
    DifSubtotal = aj.diferencia;
    CorvPrint2::Utiles& util = s.gObjUtil();

    // VAT: the first rate absorbs the whole difference of the printer's VAT.
    Currency iva1, iva2;
    if (pTotales.mImporteIVA2 > Currency()) {
        iva1 = aj.iva - pTotales.mImporteIVA2 - pTotales.mImporteIVA3;
        iva2 = pTotales.mImporteIVA2;
    } else {
        iva1 = aj.iva;
        iva2 = Currency();
    }
    // Nets: the untaxed net absorbs the difference from itself, never going
    // below 0; the taxed net is what is left of the printer's total once its
    // VAT, the surcharge VAT and the internal taxes are taken off, so that the
    // header adds up to the printed total. The printer's answer is its whole
    // document and already holds the difference with the voucher: taking the
    // difference off its net once more left net + VAT a few cents away from it.
    const Currency cero;
    const Currency nng = pTotales.mNetoNoGravado;
    const Currency nuevoNNG = nng > cero ? std::max(cero, nng - DifSubtotal) : cero;
    const Currency nuevoNG = std::max(cero, aj.total - iva1 - iva2 - pTotales.mImporteIVA3 - pTotales.mImporteIVARec
                                                - pTotales.mImpuestoInterno - nuevoNNG);
    const Currency alic = util.ValorMoneda(pTotales.mAlicIVA);
    const Currency alic2 = util.ValorMoneda(pTotales.mAlicIVA2);
    const Currency alic3 = util.ValorMoneda(pTotales.mAlicIVA3);

    const QString identificador = (PtoVta + NroCpte + LetraCpte).trimmed();
    // The lines follow the printer's total too.
    const Currency diferenciaTotal = aj.total - pTotales.mTotal;
    const QStringList sentencias =
        SentenciasAjusteImpresora(s, pTC, identificador, Complemento,
                                  {aj.total, nuevoNG, nuevoNNG, iva1, iva2, pTotales.mImporteIVA3, alic, alic2, alic3},
                                  diferenciaTotal);
    const QString sql = sentencias.value(0);
    const QString sqlLinea = sentencias.value(1);
    const QString cuentaAcciones =
        QStringLiteral("SELECT COUNT(*) AS N FROM V_MV_CPTEACCIONES WHERE TC = '")
        + DB_Dll::SQLTexto(util.FormatoCodigo(pTC, 4)) + QStringLiteral("' AND IdComprobante = '")
        + DB_Dll::SQLTexto(identificador) + QStringLiteral("' AND IdComplemento = ") + Complemento
        + QStringLiteral(" AND Tipo_accion = 'M'");

    DB_Dll& d = s.gDB();
    auto primerError = [&]() -> bool {
        if (d.gCnn.errors().Count() > 0) {
            error = d.gCnn.errors().Item(0).Description;
            return true;
        }
        return false;
    };
    auto acciones = [&]() -> qint64 {
        platform::db::Recordset rs;
        d.AbrirRecordset(QString(cuentaAcciones), rs);
        if (rs.State() != platform::db::ado::adStateOpen || rs.Eof())
            return -1;
        return rs.Fields(QStringLiteral("N")).Value().toInt64();
    };

    // Printed from the save's open transaction, the rewrite is part of it: a
    // rollback of its own would take the whole voucher with it, although the
    // printer has issued it.
    const bool enLaGrabacion = d.gCnn.transactionCount() > 0;
    const auto inicia = [&] {
        if (!enLaGrabacion)
            d.EjecutaConsultaSQL(QStringLiteral("BEGIN TRANSACTION"));
    };
    const auto deshace = [&] {
        if (!enLaGrabacion)
            d.EjecutaConsultaSQL(QStringLiteral("ROLLBACK TRANSACTION"));
    };
    const auto confirma = [&] {
        if (!enLaGrabacion)
            d.EjecutaConsultaSQL(QStringLiteral("COMMIT TRANSACTION"));
    };
    bool guardado = false;
    if (!paso([&] {
        error.clear();
        inicia();
        if (primerError())
            return;
        bool ok = false;
        try {
            const qint64 antes = acciones();
            ModGlobal::RegistraAccionComprobante(s, pTC, identificador, Complemento, false, true, {},
                                                 QStringLiteral("ajuste x redondeo automatico"));
            const qint64 despues = acciones();
            if (antes < 0 || despues != antes + 1) {
                error = QStringLiteral("No se pudo registrar la acción del comprobante.");
            } else {
                long filas = 0;
                QString texto = sql;
                if (!primerError())
                    d.EjecutaConsultaSQL(texto, &filas);
                if (!primerError()) {
                    if (filas != 1) {
                        error = QStringLiteral("No se encontró el comprobante a ajustar.");
                    } else if (!diferenciaTotal.isZero()) {
                        QString linea = sqlLinea;
                        d.EjecutaConsultaSQL(linea);
                        ok = !primerError();
                    } else {
                        ok = true;
                    }
                }
            }
        } catch (...) {
            deshace();
            throw;
        }
        if (!ok) {
            deshace();
            return;
        }
        confirma();
        if (primerError()) {
            deshace();
            return;
        }
        guardado = true;
    }))
        return false;
    if (!guardado) {
        // What the failed rewrite left on the connection is told by the caller;
        // the save that holds the voucher rolls it back.
        if (enLaGrabacion)
            d.gCnn.errors().Clear();
        if (error.isEmpty())
            error = QStringLiteral("No se pudo grabar el ajuste.");
        return true;
    }
    // The caller's totals follow the stored voucher; the surcharge VAT and
    // the internal taxes keep their values.
    // The nets of the three tabs, which the sales entry is built from, add up
    // to the new net as well: the articles take the difference, or the first
    // tab that has an amount.
    const Currency difNeto = (nuevoNG + nuevoNNG) - (pTotales.mNetoGravado + pTotales.mNetoNoGravado);
    if (!difNeto.isZero()) {
        if (!pTotales.mRepuestosSinIVA.isZero())
            pTotales.mRepuestosSinIVA += difNeto;
        else if (!pTotales.mServiciosSinIVA.isZero())
            pTotales.mServiciosSinIVA += difNeto;
        else
            pTotales.mOtrosSinIVA += difNeto;
    }
    pTotales.mTotal = aj.total;
    pTotales.mNetoGravado = nuevoNG;
    pTotales.mNetoNoGravado = nuevoNNG;
    pTotales.mImporteIVA = iva1;
    pTotales.mImporteIVA2 = iva2;
    escrito = true;
    return true;
}

} // namespace Rt_PrnFiscal
