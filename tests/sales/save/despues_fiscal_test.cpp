// The fiscal printer's answer. A failure rolls the save back, nothing stored;
// "AJUSTARIMPORTES" rewrites the entry to the printer's amounts before the
// commit and moves the receipt by the difference.

#include "venta_grabacion_fixture.h"

#include "platform/db/fault_injection.h"
#include "sales/save/documento_fiscal.h"
#include "sales/save/grabacion_venta.h"
#include "totals/cls_totales.h"

namespace ventatest {
namespace {

using Fin = ventas::ComprobanteVenta::FinGrabar;
using platform::Currency;

const QString kConsumidorFinal = QStringLiteral("1103000");

class DespuesFiscal : public GrabacionPorLaVenta {
protected:
    DespuesFiscal()
    {
        alTerminarGrabacion = [this](ventas::GrabacionVenta& g) {
            idRecibo = g.IdRecibo;
            fallaFiscal = g.FallaFiscal;
            ajusteFiscal = g.AjusteFiscal;
        };
    }

    // The cash invoice sold, and the total the payment screen showed for it.
    void vende()
    {
        ASSERT_NO_FATAL_FAILURE(vendeFacturaPagada());
        totalMostrado = venta->totales().total;
    }

    // The fiscal printer answers with `respuesta`; the printer's totals differ
    // from the stored ones by `ajuste`.
    void impresora(bool falla, const QString& respuesta = {}, Currency ajuste = {})
    {
        preparaGrabacion = [=, this](ventas::GrabacionVenta& g) {
            g.ImprimeReporte = [](const QString&, const QString&) {};
            g.Form.PEnControladorFiscal = true;
            g.ImprimeFiscal = [=, this](ventas::GrabacionVenta& gv, bool& hayError, QString& facturaAplicada, Currency&) {
                ++impresiones;
                hayError = falla;
                if (!respuesta.isEmpty())
                    facturaAplicada = respuesta;
                if (!ajuste.isZero()) {
                    clsTotales& t = gv.Form.totales();
                    t.mTotal += ajuste;
                    t.mImporteIVA += ajuste;
                }
                if (antesDelAjuste)
                    antesDelAjuste();
            };
        };
    }

    Currency suma(const QString& sql) { return Currency::fromDouble(valor(QStringLiteral("SELECT COALESCE(SUM(IMPORTE), 0) FROM ") + sql).toDouble()); }
    QString asiento(const char* tc, const QString& clave, const char* lado)
    {
        return QStringLiteral("MV_ASIENTOS WHERE TC = '") + QLatin1String(tc) + QStringLiteral("' AND SUCURSAL = '")
               + clave.left(4) + QStringLiteral("' AND NUMERO = '") + clave.mid(4, 8) + QStringLiteral("' AND LETRA = '")
               + clave.right(1) + QStringLiteral("' AND [DEBE-HABER] = '") + QLatin1String(lado) + QStringLiteral("'");
    }

    // The messages shown, by text.
    QStringList mensajes() const
    {
        QStringList r;
        for (const auto& m : services.scripted->shown())
            if (m.kind == QLatin1String("msgBox"))
                r << m.text;
        return r;
    }
    void espera(const QString& parte)
    {
        services.scripted->expectMsgBox(testsupport::TextMatcher::containing(parte), platform::ui::mr::OK);
    }

    // The flags every way out of the save leaves down.
    void salidaLimpia()
    {
        const ventas::ComprobanteVenta& cv = ventatest::ReglasDeLaVenta(*venta);
        EXPECT_FALSE(cv.mGrabando);
        EXPECT_FALSE(cv.mValidacionMasiva);
        EXPECT_FALSE(cv.mTotales) << "the totals screen stays loaded";
        EXPECT_EQ(gDB().gCnn.transactionCount(), 0);
    }

    int impresiones = 0;
    std::function<void()> antesDelAjuste;
    Currency totalMostrado;
    QString idRecibo;
    bool fallaFiscal = false;
    bool ajusteFiscal = false;
};

// The printer did not issue the invoice: the save's transaction, still open
// while it printed, is rolled back, and nothing of the invoice or its receipt
// is stored; the cashier is told and the voucher stays on screen.
TEST_F(DespuesFiscal, AFiscalFailureStoresNothingOfTheInvoiceOrItsReceipt)
{
    ASSERT_NO_FATAL_FAILURE(vende());
    const QString id = clave();
    const int recibos = cuenta(QStringLiteral("V_MV_CPTE WHERE TC = 'CBCT'"));
    const int asientos = cuenta(QStringLiteral("MV_ASIENTOS"));
    const int aplicaciones = cuenta(QStringLiteral("MV_APLICACION"));
    impresora(true);
    // What the printing saw: the invoice, as it would be stored, in the save's transaction.
    int vistoAlImprimir = -1;
    antesDelAjuste = [&, this] {
        vistoAlImprimir = cuenta(QStringLiteral("V_MV_CPTE WHERE TC = 'FC' AND IDCOMPROBANTE = '") + id + QStringLiteral("'"));
        EXPECT_GT(gDB().gCnn.transactionCount(), 0);
    };
    espera(QStringLiteral("El comprobante ha sido cancelado"));
    const auto rechazo = venta->graba();
    EXPECT_TRUE(rechazo.mensaje().endsWith(QStringLiteral("El comprobante ha sido cancelado"))) << rechazo.mensaje().toStdString();
    ASSERT_EQ(impresiones, 1);
    EXPECT_EQ(vistoAlImprimir, 1);
    EXPECT_EQ(venta->finGrabacion(), Fin::ErrorGrabacion);
    EXPECT_TRUE(fallaFiscal);
    const QString donde = QStringLiteral(" WHERE TC = 'FC' AND IDCOMPROBANTE = '") + id + QStringLiteral("'");
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTE") + donde), 0);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTEINSUMOS") + donde), 0);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_STOCK") + donde), 0);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTE WHERE TC = 'CBCT'")), recibos);
    EXPECT_EQ(cuenta(QStringLiteral("MV_ASIENTOS")), asientos);
    EXPECT_EQ(cuenta(QStringLiteral("MV_APLICACION")), aplicaciones);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTEACCIONES WHERE SYSTEMUSER = 'Error Fiscal'")), 0);
    EXPECT_TRUE(mensajes().contains(QStringLiteral("El sistema ha detectado un error en la impresión del "
                                                   "Comprobante\r\n\r\nEl comprobante ha sido cancelado\r\n\r\n")))
        << vistos();
    salidaLimpia();
}

TEST_F(DespuesFiscal, AjustarImportesRewritesTheEntryAndMovesTheReceiptByTheDifference)
{
    ASSERT_NO_FATAL_FAILURE(vende());
    const QString id = clave();
    const Currency centavo = Currency::fromRaw(100);
    impresora(false, QStringLiteral("AJUSTARIMPORTES"), centavo);
    venta->graba();
    ASSERT_EQ(venta->finGrabacion(), Fin::Grabado) << vistos();
    EXPECT_TRUE(ajusteFiscal);
    const Currency total = totalMostrado + centavo;
    // The invoice's entry balances, its customer row on the printer's total.
    EXPECT_EQ(suma(asiento("FC", id, "D")), suma(asiento("FC", id, "H")));
    EXPECT_EQ(suma(asiento("FC", id, "D") + QStringLiteral(" AND CUENTA = '") + kConsumidorFinal
                   + QStringLiteral("'")),
              total);
    // The receipt: the customer's row, the application and one rounding row.
    const QString r = idRecibo;
    EXPECT_EQ(suma(asiento("CBCT", r, "D")), suma(asiento("CBCT", r, "H")));
    EXPECT_EQ(suma(asiento("CBCT", r, "H") + QStringLiteral(" AND CUENTA = '") + kConsumidorFinal
                   + QStringLiteral("'")),
              total);
    EXPECT_EQ(suma(asiento("CBCT", r, "D") + QStringLiteral(" AND CUENTA = '5101003'")), centavo);
    EXPECT_EQ(suma(QStringLiteral("MV_APLICACION WHERE TC = 'CBCT' AND NUMERO = '") + r.mid(4, 8) + QStringLiteral("'")),
              total);
}

// The printer adjusted the figures and the commit was refused: the record
// keeps the sale with the printer's figures beside it, and its booking takes
// them as the save would have: the entry on the printer's total, the receipt
// moved by the difference to the rounding account, no conflict told.
TEST_F(DespuesFiscal, ADocumentAdjustedByThePrinterWhoseCommitFailedIsBookedWithThePrintersFigures)
{
    ASSERT_NO_FATAL_FAILURE(vende());
    const QString id = clave();
    const Currency centavo = Currency::fromRaw(100);
    const Currency total = totalMostrado + centavo;
    const int recibos = cuenta(QStringLiteral("V_MV_CPTE WHERE TC = 'CBCT'"));
    impresora(false, QStringLiteral("AJUSTARIMPORTES"), centavo);
    auto fallas = std::make_shared<platform::db::FaultInjector>();
    gDB().gCnn.setFaultInjector(fallas);
    const auto imprime = preparaGrabacion;
    preparaGrabacion = [imprime, fallas](ventas::GrabacionVenta& g) {
        imprime(g);
        g.AntesDeConfirmar = [fallas] {
            fallas->failNextStatements(1, platform::db::serverError(1105, QStringLiteral("Disco lleno")));
        };
    };
    espera(QStringLiteral("Disco lleno"));
    espera(QStringLiteral("quedó anotado"));
    EXPECT_FALSE(venta->graba());
    services.scripted->verify();
    gDB().gCnn.setFaultInjector(nullptr);
    ASSERT_EQ(impresiones, 1);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTE") + factura(id)), 0);

    std::vector<ventas::DocumentoFiscal> pendientes = ventas::DocumentosFiscalesPendientes(*sesion);
    ASSERT_EQ(pendientes.size(), 1u);
    const ventas::DocumentoFiscal& doc = pendientes.front();
    EXPECT_TRUE(doc.impreso);
    EXPECT_EQ(doc.total, total);
    QString error;
    QStringList conflictos;
    ASSERT_TRUE(ventas::AsientaDocumentoImpreso(*sesion, doc, ventas::DesenlaceFiscal::cerrado(doc.numeroImpreso, doc.total),
                                                error, conflictos))
        << error.toStdString();
    EXPECT_TRUE(conflictos.isEmpty()) << conflictos.join(u'\n').toStdString();
    EXPECT_TRUE(ventas::DocumentosFiscalesPendientes(*sesion).empty());

    ASSERT_EQ(cuenta(QStringLiteral("V_MV_CPTE") + factura(id)), 1);
    // The voucher as the printer closed it, the rewrite logged once.
    EXPECT_EQ(importe(QStringLiteral("SELECT Importe FROM V_MV_CPTE") + factura(id)), total);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTEACCIONES") + factura(id)
                     + QStringLiteral(" AND SYSTEMUSER = 'ajuste x redondeo automatico'")),
              1);
    EXPECT_EQ(suma(asiento("FC", id, "D")), suma(asiento("FC", id, "H")));
    EXPECT_EQ(suma(asiento("FC", id, "D") + QStringLiteral(" AND CUENTA = '") + kConsumidorFinal + QStringLiteral("'")),
              total);
    ASSERT_EQ(cuenta(QStringLiteral("V_MV_CPTE WHERE TC = 'CBCT'")), recibos + 1);
    const QString r = valor(QStringLiteral("SELECT MAX(IDCOMPROBANTE) FROM V_MV_CPTE WHERE TC = 'CBCT'"));
    EXPECT_EQ(suma(asiento("CBCT", r, "D")), suma(asiento("CBCT", r, "H")));
    EXPECT_EQ(suma(asiento("CBCT", r, "H") + QStringLiteral(" AND CUENTA = '") + kConsumidorFinal + QStringLiteral("'")),
              total);
    EXPECT_EQ(suma(asiento("CBCT", r, "D") + QStringLiteral(" AND CUENTA = '5101003'")), centavo);
    EXPECT_EQ(suma(QStringLiteral("MV_APLICACION WHERE TC = 'CBCT' AND NUMERO = '") + r.mid(4, 8) + QStringLiteral("'")),
              total);
}

// The books refuse the printer's figures (the rounding account or the VAT
// account gone while the ticket printed): the save rolls back whole, nothing of
// the invoice or its receipt is stored, the cashier is told as for a refused
// commit and the sale keeps the totals it showed. No voucher is left stored
// with figures the printer did not print, and none reports failure while
// stored.
class AjusteRechazado : public DespuesFiscal {
protected:
    void rechaza(std::function<void()> quita, const QString& motivo)
    {
        ASSERT_NO_FATAL_FAILURE(vende());
        const QString id = clave();
        const int recibos = cuenta(QStringLiteral("V_MV_CPTE WHERE TC = 'CBCT'"));
        const int asientos = cuenta(QStringLiteral("MV_ASIENTOS"));
        const int aplicaciones = cuenta(QStringLiteral("MV_APLICACION"));
        impresora(false, QStringLiteral("AJUSTARIMPORTES"), Currency::fromRaw(100));
        antesDelAjuste = std::move(quita);
        espera(motivo);
        espera(QStringLiteral("Transaccion Abortada... \r\nComuniquese con su departamento de sistemas"));
        venta->graba();
        services.scripted->verify();
        EXPECT_EQ(venta->finGrabacion(), Fin::ErrorGrabacion);
        EXPECT_FALSE(ajusteFiscal);
        EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTE") + factura(id)), 0);
        EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTE WHERE TC = 'CBCT'")), recibos);
        EXPECT_EQ(cuenta(QStringLiteral("MV_ASIENTOS")), asientos);
        EXPECT_EQ(cuenta(QStringLiteral("MV_APLICACION")), aplicaciones);
        EXPECT_EQ(venta->totales().total, totalMostrado);
        EXPECT_EQ(gDB().gCnn.transactionCount(), 0);
    }
};

TEST_F(AjusteRechazado, WithoutARoundingAccount)
{
    rechaza(
        [this] {
            configura(QStringLiteral("CompraCuentaRedondeo"), QString());
            configura(QStringLiteral("CuentaDesCuentosOtorgados"), QString());
        },
        QStringLiteral("falta la cuenta de redondeo"));
}

TEST_F(AjusteRechazado, WhenTheEntryCannotBeWrittenAgain)
{
    rechaza([this] { ejecuta(QStringLiteral("DELETE FROM MA_CUENTAS WHERE CODIGO = '2104001'")); },
            QStringLiteral("No existe la cuenta 2104001 Informada en la Configuracion de IVA"));
}

TEST_F(DespuesFiscal, WithoutCompraCuentaRedondeoTheRoundingGoesToDiscountsGranted)
{
    ASSERT_NO_FATAL_FAILURE(vende());
    impresora(false, QStringLiteral("AJUSTARIMPORTES"), Currency::fromRaw(-100));
    antesDelAjuste = [this] { configura(QStringLiteral("CompraCuentaRedondeo"), QString()); };
    venta->graba();
    EXPECT_TRUE(ajusteFiscal);
    EXPECT_EQ(suma(asiento("CBCT", idRecibo, "H") + QStringLiteral(" AND CUENTA = '5101001'")),
              Currency::fromRaw(100));
    EXPECT_EQ(suma(asiento("CBCT", idRecibo, "D")), suma(asiento("CBCT", idRecibo, "H")));
}

} // namespace
} // namespace ventatest
