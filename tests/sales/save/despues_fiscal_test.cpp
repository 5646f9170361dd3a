// After the commit: the fiscal printer's answer. A failure voids the stored
// invoice and its receipt in one transaction; "AJUSTARIMPORTES" rewrites the
// entry to the printer's amounts and moves the receipt by the difference.

#include "venta_grabacion_fixture.h"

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
        venta->alTerminarGrabacion = [this](ventas::GrabacionVenta& g) {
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
        venta->preparaGrabacion = [=, this](ventas::GrabacionVenta& g) {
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
        const ventas::ComprobanteVenta& cv = venta->comprobante();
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

TEST_F(DespuesFiscal, AFiscalFailureVoidsTheInvoiceAndItsReceiptInOneTransaction)
{
    ASSERT_NO_FATAL_FAILURE(vende());
    const QString id = clave();
    impresora(true);
    espera(QStringLiteral("El comprobante ha sido cancelado"));
    venta->graba();
    ASSERT_EQ(impresiones, 1);
    EXPECT_EQ(venta->comprobante().mFinGrabar, Fin::ErrorGrabacion);
    EXPECT_TRUE(fallaFiscal);
    const QString donde = QStringLiteral(" WHERE TC = 'FC' AND IDCOMPROBANTE = '") + id + QStringLiteral("'");
    // Every row stays, voided.
    EXPECT_TRUE(QStringList({QStringLiteral("1"), QStringLiteral("True")})
                    .contains(valor(QStringLiteral("SELECT ANULADA FROM V_MV_CPTE") + donde)));
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTEINSUMOS") + donde), 1);
    EXPECT_GT(cuenta(QStringLiteral("V_MV_STOCK") + donde), 0);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_STOCK") + donde + QStringLiteral(" AND ANULADO <> 1")), 0);
    // The entry keeps its rows with every amount 0; so does the receipt's.
    EXPECT_GT(cuenta(QStringLiteral("MV_ASIENTOS WHERE TC = 'FC' AND NUMERO = '") + id.mid(4, 8) + QStringLiteral("'")), 0);
    EXPECT_TRUE(suma(asiento("FC", id, "D")).isZero());
    EXPECT_TRUE(suma(asiento("FC", id, "H")).isZero());
    ASSERT_EQ(idRecibo.size(), 13);
    EXPECT_GT(cuenta(QStringLiteral("MV_ASIENTOS WHERE TC = 'CBCT' AND NUMERO = '") + idRecibo.mid(4, 8)
                     + QStringLiteral("'")),
              0);
    EXPECT_TRUE(suma(asiento("CBCT", idRecibo, "D")).isZero());
    EXPECT_EQ(valor(QStringLiteral("SELECT DETALLE FROM ") + asiento("FC", id, "D")).left(10),
              QString(2, QChar(0xFF)) + QStringLiteral("Anulado "));
    // Its applications are gone, both ways.
    EXPECT_EQ(cuenta(QStringLiteral("MV_APLICACION WHERE TCO_ORIGEN = 'FC' AND NUMERO_ORIGEN = '") + id.mid(4, 8)
                     + QStringLiteral("'")),
              0);
    // One deletion row for the invoice and one for its receipt.
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTEACCIONES WHERE Tipo_accion = 'B' AND SYSTEMUSER = 'Error Fiscal'")), 2);
    EXPECT_TRUE(mensajes().contains(QStringLiteral("El sistema ha detectado un error en la impresión del "
                                                   "Comprobante\r\n\r\nEl comprobante ha sido cancelado\r\n\r\n")))
        << vistos();
    EXPECT_EQ(gDB().gCnn.transactionCount(), 0);
    salidaLimpia();
}

TEST_F(DespuesFiscal, AVoidingThatFailsIsUndoneWholeAndIsNotTakenAsCancelled)
{
    ASSERT_NO_FATAL_FAILURE(vende());
    const QString id = clave();
    impresora(true);
    // The stock rows refuse the voiding's update: the voiding must not stay half done.
    antesDelAjuste = [this] {
        sqliteDirecto(QStringLiteral("CREATE TRIGGER no_anula BEFORE UPDATE ON V_MV_STOCK BEGIN SELECT RAISE(ABORT, "
                                     "'stock bloqueado'); END"));
    };
    espera(QStringLiteral("No se pudo anular el comprobante"));
    venta->graba();
    EXPECT_TRUE(QStringList({QStringLiteral("0"), QStringLiteral("False")})
                    .contains(valor(QStringLiteral("SELECT ANULADA FROM V_MV_CPTE WHERE TC = 'FC' AND IDCOMPROBANTE = '")
                                    + id + QStringLiteral("'"))));
    EXPECT_FALSE(suma(asiento("FC", id, "D")).isZero());
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTEACCIONES WHERE Tipo_accion = 'B' AND SYSTEMUSER = 'Error Fiscal'")), 0);
    bool cancelado = false;
    for (const QString& m : mensajes())
        cancelado = cancelado || m.contains(QStringLiteral("El comprobante ha sido cancelado"));
    EXPECT_FALSE(cancelado) << vistos();
    EXPECT_EQ(gDB().gCnn.transactionCount(), 0);
}

TEST_F(DespuesFiscal, AjustarImportesRewritesTheEntryAndMovesTheReceiptByTheDifference)
{
    ASSERT_NO_FATAL_FAILURE(vende());
    const QString id = clave();
    const Currency centavo = Currency::fromRaw(100);
    impresora(false, QStringLiteral("AJUSTARIMPORTES"), centavo);
    venta->graba();
    ASSERT_EQ(venta->comprobante().mFinGrabar, Fin::Grabado) << vistos();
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

TEST_F(DespuesFiscal, WithoutARoundingAccountTheAdjustmentIsRefusedAndTheEntryStaysAsSaved)
{
    ASSERT_NO_FATAL_FAILURE(vende());
    const QString id = clave();
    impresora(false, QStringLiteral("AJUSTARIMPORTES"), Currency::fromRaw(100));
    antesDelAjuste = [this] {
        configura(QStringLiteral("CompraCuentaRedondeo"), QString());
        configura(QStringLiteral("CuentaDesCuentosOtorgados"), QString());
    };
    espera(QStringLiteral("falta la cuenta de redondeo"));
    venta->graba();
    EXPECT_FALSE(ajusteFiscal);
    EXPECT_EQ(suma(asiento("FC", id, "D") + QStringLiteral(" AND CUENTA = '") + kConsumidorFinal
                   + QStringLiteral("'")),
              totalMostrado);
    EXPECT_EQ(suma(asiento("CBCT", idRecibo, "D")), suma(asiento("CBCT", idRecibo, "H")));
    EXPECT_EQ(suma(asiento("CBCT", idRecibo, "D")), totalMostrado);
}

// The entry written again to the printer's amounts refuses (its VAT account is
// gone meanwhile): the operator is told, the save ends there and the voucher
// stays as it was committed, its entry and receipt whole.
TEST_F(DespuesFiscal, AnEntryThatCannotBeRewrittenLeavesTheVoucherAsSaved)
{
    ASSERT_NO_FATAL_FAILURE(vende());
    const QString id = clave();
    impresora(false, QStringLiteral("AJUSTARIMPORTES"), Currency::fromRaw(100));
    antesDelAjuste = [this] { ejecuta(QStringLiteral("DELETE FROM MA_CUENTAS WHERE CODIGO = '2104001'")); };
    // The save's own outcome, as it ends.
    bool hayError = false;
    const auto anota = venta->alTerminarGrabacion;
    venta->alTerminarGrabacion = [&, anota](ventas::GrabacionVenta& g) {
        anota(g);
        hayError = g.resultado().fin == ventas::FinGrabacion::Fallida;
    };
    services.scripted->expectMsgBox(testsupport::TextMatcher::containing(QStringLiteral(
                                        "No existe la cuenta 2104001 Informada en la Configuracion de IVA")),
                                    platform::ui::mr::OK, QStringLiteral("Atención!!!"));
    venta->graba();
    services.scripted->verify();
    EXPECT_EQ(impresiones, 1);
    EXPECT_FALSE(ajusteFiscal);
    EXPECT_FALSE(fallaFiscal);
    EXPECT_TRUE(hayError);
    EXPECT_EQ(gDB().gCnn.transactionCount(), 0);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTE") + factura(id)), 1);
    EXPECT_EQ(suma(asiento("FC", id, "D")), suma(asiento("FC", id, "H")));
    EXPECT_EQ(suma(asiento("FC", id, "D") + QStringLiteral(" AND CUENTA = '") + kConsumidorFinal
                   + QStringLiteral("'")),
              totalMostrado);
    EXPECT_EQ(suma(asiento("CBCT", idRecibo, "D")), totalMostrado);
    EXPECT_EQ(suma(asiento("CBCT", idRecibo, "D")), suma(asiento("CBCT", idRecibo, "H")));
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
