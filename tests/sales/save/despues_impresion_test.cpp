// After the commit, with the print switch on: the voucher and its receipt are
// staged and then printed through their reports; one whose staging failed is
// not printed at all, and the sale stays stored.

#include "venta_grabacion_fixture.h"

namespace ventatest {
namespace {

using Fin = ventas::ComprobanteVenta::FinGrabar;

class ImpresionTrasGrabar : public GrabarPorLaVenta {
protected:
    // A cash invoice sold with the print switch on, the payment screen's
    // receipt switch on too.
    void vende()
    {
        ASSERT_NO_FATAL_FAILURE(vendeFacturaPagada());
        ventas::EdicionVenta(*venta).marcaImpresion(1, true);
        ventas::EdicionVenta(*venta).marcaImprimeRecibo(true);
    }

    // The staging refuses rows of the type `tc`.
    void preparacionFallaPara(const char* tc)
    {
        sqliteDirecto(QStringLiteral("CREATE TRIGGER sin_auxiliar BEFORE INSERT ON AUX_MV_CPTE WHEN TRIM(NEW.TC) = '")
                      + QLatin1String(tc) + QStringLiteral("' BEGIN SELECT RAISE(ABORT, 'auxiliar bloqueado'); END"));
    }

    int preparadas(const char* tc, const QString& id)
    {
        return cuenta(QStringLiteral("AUX_MV_CPTE WHERE LTRIM(RTRIM(TC)) = '") + QLatin1String(tc)
                      + QStringLiteral("' AND IDCOMPROBANTE = '") + id + QStringLiteral("'"));
    }
};

TEST_F(ImpresionTrasGrabar, TheInvoiceAndItsReceiptArePrintedAfterBeingPrepared)
{
    ASSERT_NO_FATAL_FAILURE(vende());
    const QString id = clave();
    grabar();
    ASSERT_EQ(venta->finGrabacion(), Fin::Grabado) << vistos();
    ASSERT_EQ(idRecibo.size(), 13);
    EXPECT_EQ(impresos, (QStringList{QStringLiteral("FC ") + id, QStringLiteral("CBCT ") + idRecibo}));
    EXPECT_GT(preparadas("CBCT", idRecibo), 0);
}

TEST_F(ImpresionTrasGrabar, WithoutThePrintButtonOnlyTheReceiptComesOut)
{
    ASSERT_NO_FATAL_FAILURE(vende());
    ventas::EdicionVenta(*venta).marcaImpresion(1, false);
    grabar();
    ASSERT_EQ(venta->finGrabacion(), Fin::Grabado) << vistos();
    EXPECT_EQ(impresos, QStringList{QStringLiteral("CBCT ") + idRecibo});
}

TEST_F(ImpresionTrasGrabar, AVoucherWhosePreparationFailsIsNotPrintedAndTheSaleStaysSaved)
{
    ASSERT_NO_FATAL_FAILURE(vende());
    const QString id = clave();
    preparacionFallaPara("FC");
    espera(QStringLiteral("auxiliar bloqueado"));
    grabar();
    EXPECT_EQ(venta->finGrabacion(), Fin::Grabado) << vistos();
    // Nothing of the invoice was printed, nor left half staged; the receipt still prints.
    EXPECT_EQ(impresos, QStringList{QStringLiteral("CBCT ") + idRecibo});
    EXPECT_EQ(preparadas("FC", id), 0);
    EXPECT_EQ(facturas(), 1);
    salidaLimpia();
}

TEST_F(ImpresionTrasGrabar, AReceiptWhosePreparationFailsIsNotPrinted)
{
    ASSERT_NO_FATAL_FAILURE(vende());
    const QString id = clave();
    preparacionFallaPara("CBCT");
    espera(QStringLiteral("auxiliar bloqueado"));
    grabar();
    EXPECT_EQ(venta->finGrabacion(), Fin::Grabado) << vistos();
    EXPECT_EQ(impresos, QStringList{QStringLiteral("FC ") + id});
    ASSERT_EQ(idRecibo.size(), 13);
    EXPECT_EQ(preparadas("CBCT", idRecibo), 0);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTE WHERE TC = 'CBCT'")), 1);
    salidaLimpia();
}

} // namespace
} // namespace ventatest
