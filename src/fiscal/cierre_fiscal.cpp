// Closing a fiscal document: discounts, the seller or greeting line, the
// check of the printer's subtotal against the stored total, the payments and
// the close itself.

#include "db/db_dll.h"
#include "fiscal/lineas_fiscales.h"
#include "fiscal/rt_prnfiscal.h"
#include "totals/cls_totales.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/ui/dialog_service.h"
#include "session/session_state.h"

#include <algorithm>

namespace Rt_PrnFiscal {

namespace mb = platform::ui::mb;
using platform::Currency;
using platform::vb::sameText;
using platform::vb::Trim;
using platform::vb::UCase;

namespace {

QString dosDecimales(Session& s, const Currency& c)
{
    return c.toFixed(2).replace(u'.', s.gObjUtil().SeparadorDecimal());
}

} // namespace

ImpresionFiscal::Pagos ImpresionFiscal::PagosQueCubrenElTotal() const
{
    Pagos p{pEfectivo, pCheques, pTarjetas};
    // A printer closes a document only once it is paid in full. The payments
    // sent take the cents the books take through the rounding account: what
    // the printer ended above the voucher, and what the cashier was allowed to
    // collect short of it. Never more: the rest of a voucher partly on account
    // is not a payment the printer is sent.
    const Currency total = SubtotalLeido ? SubtotalImpresora : ImporteCpte;
    const Currency pagado = p.efectivo + p.cheques + p.tarjetas;
    if (!(pagado > Currency()) || !(total > pagado))
        return p;
    Currency cubre;
    if (SubtotalLeido && SubtotalImpresora > ImporteCpte)
        cubre += SubtotalImpresora - ImporteCpte;
    const Currency cobradoDeMenos = pTotales.mTotalDebitos - (pTotales.mTotalCreditos + pTotales.mTotalCobrado);
    if (cobradoDeMenos > Currency())
        cubre += std::min(cobradoDeMenos, clsTotales::ToleranciaCobro);
    const Currency falta = std::min(total - pagado, cubre);
    if (!(falta > Currency()))
        return p;
    if (p.efectivo > Currency())
        p.efectivo += falta;
    else if (p.cheques > Currency())
        p.cheques += falta;
    else
        p.tarjetas += falta;
    return p;
}

void ImpresionFiscal::ComparaSubtotal()
{
    if (EsT900()) {
        // The library answers no subtotal: its total is what it was sent,
        // worked as the device works it.
        ComparaConImpresora(Impreso.total(), Impreso.iva(), Impreso.neto());
        return;
    }
    ComparaConImpresora(ImporteRespuesta(s, RespuestaFiscal(s, 5)), ImporteRespuesta(s, RespuestaFiscal(s, 6)),
                        ImporteRespuesta(s, RespuestaFiscal(s, 10)));
}

void ImpresionFiscal::ComparaConImpresora(const Currency& total, const Currency& ivaImpresora, const Currency& neto)
{
    SubtotalImpresora = total;
    SubtotalLeido = true;
    DifSubtotal = ImporteCpte - SubtotalImpresora;
    if (DifSubtotal.abs() > DiferenciaMaxima) {
        FallaDocumento(QStringLiteral("El subtotal de la impresora fiscal (") + dosDecimales(s, SubtotalImpresora)
                       + QStringLiteral(") difiere del total del comprobante (") + dosDecimales(s, ImporteCpte)
                       + QStringLiteral(") en más de ") + dosDecimales(s, DiferenciaMaxima)
                       + QStringLiteral(". Se cancela el comprobante fiscal."));
        return;
    }
    // A total off by any amount within the limit, even a single cent, or a VAT
    // the printer rounded differently: the stored voucher takes the printer's
    // amounts once the device has accepted the close, so the books say what
    // the legal document says (a cent left alone is a printed ticket the books
    // do not hold).
    // The printer rounds the VAT of each rate once: a cent per rate is rounding.
    const Currency difIva = (ivaImpresora - IvaCpte).abs();
    const bool ivaPorRedondeo = !difIva.isZero() && difIva <= Currency::fromRaw(100) * std::max(1, TasasIvaCpte);
    if (!DifSubtotal.isZero() || ivaPorRedondeo)
        AjustePendiente = Ajuste{SubtotalImpresora, ivaImpresora, neto, DifSubtotal};
    else
        DifSubtotal = Currency();
}

void ImpresionFiscal::AvisoCierreZ()
{
    if (ImpresoraPideCierreZ(s))
        s.msgBox(QStringLiteral("APARENTEMENTE NO SE REALIZÓ EL CIERRE Z DEL DIA ANTERIOR") + QStringLiteral("\r\n")
                     + QStringLiteral("RECUERDE REALIZAR EL CIERRE"),
                 mb::OkOnly + mb::Information, QStringLiteral("ATENCION"));
}

std::optional<bool> ImpresionFiscal::ComparaYAjusta()
{
    if (!paso([&] { ComparaSubtotal(); }))
        return false;
    if (FalloInformado)
        return true;
    if (!AjusteAntesDelCierre())
        return false;
    if (FalloInformado)
        return true;
    return std::nullopt;
}

bool ImpresionFiscal::CierreTique()
{
    bool ok = ImpresionOk;
    const bool t900 = EsT900();
    // 1. The voucher's global discount.
    if (ok && pDescuento > Currency()) {
        pDescuento = pDescuento.roundHalfEven(2);
        if (!paso([&] {
            QString d = QStringLiteral("Descuento");
            QString importe = Fijo(pDescuento, t900 ? 10 : 7, 2);
            QString k = QStringLiteral("D");
            QString tc = QStringLiteral("TK");
            ok = PagoTique(s, d, importe, k, TasaEntera(Linea.TasaIva), tc);
            if (ok)
                Impreso.descuento(pDescuento);
        }))
            return false;
    }
    // 2. The seller or the greeting, on the control.
    if (!t900 && !TextoCierre.isEmpty() && ok && !paso([&] {
        QString d = TextoCierre;
        QString importe = Fijo(Currency(), 7, 2);
        QString k = QStringLiteral("D");
        QString tc;
        ok = PagoTique(s, d, importe, k, 0, tc);
    }))
        return false;
    // 3. and 4. The printer's subtotal against the stored total (the
    // library's worked from what it was sent).
    DifSubtotal = Currency();
    if (ok) {
        if (!t900 && !paso([&] {
            QString o = QStringLiteral("P");
            QString t = QStringLiteral("SubTotal");
            ok = SubtotalTique(s, o, t);
        }))
            return false;
        if (ok) {
            if (const auto fin = ComparaYAjusta())
                return *fin;
        }
    }
    // 5. Payments; false when the run ended.
    const Pagos pagos = PagosQueCubrenElTotal();
    auto pago = [&](const QString& texto, const Currency& monto) {
        if (!(monto > Currency()) || !ok)
            return true;
        return paso([&] {
            QString d = texto;
            QString importe = Fijo(monto, 7, 2);
            QString k = QStringLiteral("T");
            QString tc;
            ok = PagoTique(s, d, importe, k, 0, tc);
        });
    };
    if (!pago(pTextoEfectivo.isEmpty() ? QStringLiteral("Efectivo ") : pTextoEfectivo, pagos.efectivo)
        || !pago(QStringLiteral("Cheques "), pagos.cheques))
        return false;
    if (pagos.tarjetas > Currency() && ok) {
        if (pTextoTarjeta.isEmpty())
            pTextoTarjeta = QStringLiteral("Tarjeta");
        if (!pago(pTextoTarjeta, pagos.tarjetas))
            return false;
    }
    // 6. Close.
    EstadoFiscal.clear();
    if (ok && !paso([&] { ok = CerrarTique(s, EstadoFiscal); }))
        return false;
    // A printer that went silent is asked what became of the ticket before
    // anything else: closed, it is the voucher's as a close answered would be.
    if (!ok) {
        if (const auto cerrado = DespuesDeSilencio()) {
            if (!*cerrado)
                return true;
            return AjusteRedondeo();
        }
    }
    // 7. A close refused for another reason than "B640" may mean the daily
    // closing is due; the cashier is told so only when the printer says it.
    if (!ok && !sameText(Trim(EstadoFiscal), QStringLiteral("B640")))
        AvisoCierreZ();
    ImpresionOk = ok;
    // 8. Outcome.
    if (!ok) {
        AbortaImpresoraApagada();
        return true;
    }
    return AjusteRedondeo();
}

bool ImpresionFiscal::CierreDocumento()
{
    const QString k = UCase(TipoDocFiscal);
    const bool t900 = EsT900();
    const bool esFiscal = QStringList{QStringLiteral("E"), QStringLiteral("N"), QStringLiteral("M"), QStringLiteral("F"),
                                      QStringLiteral("D"), QStringLiteral("T")}
                              .contains(k);
    bool ok = ImpresionOk;
    // The lines below answer false when the run ended; what the device said
    // goes into `aceptado` or `ok`.
    auto pagoFactura = [&](const QString& texto, const QString& importe, const QString& clase, std::int32_t tasa,
                           const QString& tipo, bool& aceptado) {
        aceptado = false;
        return paso([&] {
            QString d = texto;
            QString i = importe;
            QString c = clase;
            QString t = tipo;
            aceptado = !PRNFiscal_ocx_SendInvoicePayment(s, d, i, c, tasa, t).isEmpty();
        });
    };
    auto percepcion = [&](bool redondea) {
        if (!(RetIBImporte > Currency()) || !ok)
            return true;
        if (redondea)
            RetIBImporte = RetIBImporte.roundHalfEven(2);
        return paso([&] {
            QString d = QStringLiteral("Perc.IB: ");
            QString c = QStringLiteral("O");
            QString importe = t900 ? dosDecimales(s, RetIBImporte.roundHalfEven(2)) : Fijo(RetIBImporte, 7, 2);
            QString cuarto;
            // A perception the device refused would leave the document short
            // of an amount the voucher charges.
            ok = OtrosTributos(s, d, c, importe, cuarto, 7);
            if (ok)
                Impreso.otros += RetIBImporte.roundHalfEven(2);
        });
    };

    if (k == QLatin1String("E")) {
        if (ok && !paso([&] {
            QString a = TipoDocFiscal;
            QString b = LetraCpte;
            QString c = QStringLiteral("Gracias por su compra");
            ok = PRNFiscal_ocx_CloseInvoice(s, a, b, c);
        }))
            return false;
    } else if (k == QLatin1String("N") || k == QLatin1String("M")) {
        if (!percepcion(false))
            return false;
        if (ok && pDescuento > Currency()) {
            pDescuento = pDescuento.roundHalfEven(2);
            if (!pagoFactura(QStringLiteral(" Descuento "), Fijo(pDescuento, t900 ? 10 : 9, 2), QStringLiteral("D"),
                             TasaEntera(Linea.TasaIva), QStringLiteral("NC"), ok))
                return false;
            if (ok)
                Impreso.descuento(pDescuento);
        }
        if (ok) {
            // Payments of a credit note are informative: a refused one stops
            // the others, and the close still decides.
            bool pagosOk = true;
            auto pago = [&](const QString& texto, const Currency& monto) {
                if (monto > Currency() && pagosOk)
                    return pagoFactura(texto, Fijo(monto, 7, 2), QStringLiteral("T"), 0, QString(), pagosOk);
                return true;
            };
            if (!pago(QStringLiteral("Efectivo "), pEfectivo) || !pago(QStringLiteral("Cheques "), pCheques))
                return false;
            if (pTarjetas > Currency() && pagosOk) {
                if (pTextoTarjeta.isEmpty())
                    pTextoTarjeta = QStringLiteral("Tarjeta");
                if (!pago(pTextoTarjeta, pTarjetas))
                    return false;
            }
            // After a silence nothing more is sent before the printer is asked.
            if (SilencioVisto(s))
                ok = false;
            else if (!paso([&] {
                QString a = TipoDocFiscal;
                QString b = LetraCpte;
                QString c;
                ok = PRNFiscal_ocx_CloseInvoice(s, a, b, c);
            }))
                return false;
        }
    } else if (k == QLatin1String("F") || k == QLatin1String("D") || k == QLatin1String("T")) {
        if (!percepcion(true))
            return false;
        if (ok && pDescuento > Currency()) {
            pDescuento = pDescuento.roundHalfEven(2);
            if (!pagoFactura(QStringLiteral(" Descuento "), Fijo(pDescuento, t900 ? 10 : 7, 2), QStringLiteral("D"),
                             TasaEntera(Linea.TasaIva), QStringLiteral("TKFC"), ok))
                return false;
            if (ok)
                Impreso.descuento(pDescuento);
        }
        DifSubtotal = Currency();
        if (t900 && ok) {
            // The library answers no subtotal: the total it was sent is compared.
            if (const auto fin = ComparaYAjusta())
                return *fin;
        }
        if (!t900 && ok) {
            // The customer's balance on credit sales.
            if (MuestraSaldo) {
                QString texto;
                if (!paso([&] {
                    texto.clear();
                    platform::db::Recordset rs;
                    s.gDB().AbrirRecordset(QString(
                        QStringLiteral("SELECT CantidadDias FROM V_TA_Cpra_Vta WHERE IDCOND_CPRA_VTA='")
                            + DB_Dll::SQLTexto(s.gObjUtil().FormatoCodigo(Campo(QStringLiteral("IDCOND_CPRA_VTA")), 4))
                            + u'\''),
                        rs);
                    const bool credito =
                        rs.State() == platform::db::ado::adStateOpen && !rs.Eof()
                        && s.gObjUtil().ValorMoneda(rs.Fields(QStringLiteral("cantidaddias")).Value().toText())
                               > Currency();
                    if (!credito)
                        return;
                    platform::db::Recordset saldo;
                    s.gDB().AbrirRecordset(QString(QStringLiteral("SELECT * FROM VE_SALDOSCTA WHERE CUENTA='")
                                               + DB_Dll::SQLTexto(Campo(QStringLiteral("Cuenta"))) + u'\''),
                                           saldo);
                    if (saldo.State() != platform::db::ado::adStateOpen || saldo.Eof())
                        texto = QStringLiteral("SALDO 00.00");
                    else
                        texto = QStringLiteral("SALDO ") + saldo.Fields(QStringLiteral("Saldo")).Value().toText();
                }))
                    return false;
                if (!texto.isEmpty()
                    && !pagoFactura(texto, Fijo(Currency(), 7, 2), QStringLiteral("D"), 0, QStringLiteral("TKFC"), ok))
                    return false;
            }
            if (ok) {
                if (!paso([&] {
                    QString o = QStringLiteral("P");
                    QString t = QStringLiteral(".");
                    ok = SubtotalDeFactura(s, o, t);
                }))
                    return false;
                if (ok) {
                    if (const auto fin = ComparaYAjusta())
                        return *fin;
                }
            }
        }
        // Payments.
        const Pagos pagos = PagosQueCubrenElTotal();
        auto pago = [&](const QString& texto, const Currency& monto) {
            if (monto > Currency() && ok)
                return pagoFactura(texto, Fijo(monto, 9, 2), QStringLiteral("T"), 0, QString(), ok);
            return true;
        };
        if (!pago(QStringLiteral("Efectivo "), pagos.efectivo) || !pago(QStringLiteral("Cheques "), pagos.cheques)
            || !pago(pTextoTarjeta, pagos.tarjetas))
            return false;
        if ((pEfectivo + pCheques + pTarjetas).isZero() && ok) {
            // On account: the document's own amount, never a zero.
            const Currency cuenta = SubtotalLeido ? SubtotalImpresora : ImporteCpte;
            if (!pagoFactura(QStringLiteral("Cuenta Corriente"), Fijo(cuenta, 9, 2), QStringLiteral("T"), 0, QString(),
                             ok))
                return false;
        }
        if (!TextoCierre.isEmpty() && ok
            && !pagoFactura(TextoCierre, Fijo(Currency(), 7, 2), QStringLiteral("T"), 0, QString(), ok))
            return false;
        if (ok && !paso([&] {
            QString a = TipoDocFiscal;
            QString b = LetraCpte;
            QString c = QStringLiteral(".");
            ok = PRNFiscal_ocx_CloseInvoice(s, a, b, c);
        }))
            return false;
    } else {
        if (ok && !paso([&] { ok = CerrarNoFiscal(s); }))
            return false;
    }
    // Outcome.
    ImpresionOk = ok;
    if (!ok) {
        if (const auto cerrado = DespuesDeSilencio()) {
            if (!*cerrado)
                return true;
            return AjusteRedondeo();
        }
        // A fiscal document the printer would not finish: as on a ticket, a
        // daily closing it says is due is the likely reason.
        if (esFiscal)
            AvisoCierreZ();
        AbortaImpresoraApagada();
        return true;
    }
    return AjusteRedondeo();
}

} // namespace Rt_PrnFiscal
