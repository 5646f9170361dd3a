// After the commit, with the print switch on: the voucher and its receipt are
// staged and then printed through their reports; one whose staging failed is
// not printed at all, and the sale stays stored.

#include "despues_fixture.h"

namespace despuestest {
namespace {

using Fin = ventas::ComprobanteVenta::FinGrabar;

class ImpresionTrasGrabar : public GrabarDemo {
protected:
    ImpresionTrasGrabar()
    {
        cv.pantalla.TbarImp[1] = 1;
        pasos.prepara = [this](ventas::GrabacionVenta& g) {
            g.ImprimeReporte = [this](const QString& tc, const QString& id) { impresos << tc.trimmed() + u' ' + id; };
        };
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

    QStringList impresos;
};

TEST_F(ImpresionTrasGrabar, ElTicketYSuReciboSeImprimenTrasPrepararse)
{
    ASSERT_NO_FATAL_FAILURE(cargaTicket());
    const QString id = clave();
    imprimirRecibo = true;
    grabar();
    ASSERT_EQ(cv.mFinGrabar, Fin::Grabado) << vistos();
    ASSERT_EQ(pasos.idRecibo.size(), 13);
    EXPECT_EQ(impresos, (QStringList{QStringLiteral("TK ") + id, QStringLiteral("CBCT ") + pasos.idRecibo}));
    EXPECT_GT(preparadas("CBCT", pasos.idRecibo), 0);
}

TEST_F(ImpresionTrasGrabar, SinElBotonDeImprimirSoloSaleElRecibo)
{
    ASSERT_NO_FATAL_FAILURE(cargaTicket());
    cv.pantalla.TbarImp[1] = 0;
    imprimirRecibo = true;
    grabar();
    ASSERT_EQ(cv.mFinGrabar, Fin::Grabado) << vistos();
    EXPECT_EQ(impresos, QStringList{QStringLiteral("CBCT ") + pasos.idRecibo});
}

TEST_F(ImpresionTrasGrabar, UnComprobanteCuyaPreparacionFallaNoSeImprimeYLaVentaQuedaGuardada)
{
    ASSERT_NO_FATAL_FAILURE(cargaTicket());
    const QString id = clave();
    imprimirRecibo = true;
    preparacionFallaPara("TK");
    espera(QStringLiteral("auxiliar bloqueado"));
    grabar();
    EXPECT_EQ(cv.mFinGrabar, Fin::Grabado) << vistos();
    // Nothing of the ticket was printed, nor left half staged; the receipt still prints.
    EXPECT_EQ(impresos, QStringList{QStringLiteral("CBCT ") + pasos.idRecibo});
    EXPECT_EQ(preparadas("TK", id), 0);
    EXPECT_EQ(tickets(), 1);
    salidaLimpia();
}

TEST_F(ImpresionTrasGrabar, UnReciboCuyaPreparacionFallaNoSeImprime)
{
    ASSERT_NO_FATAL_FAILURE(cargaTicket());
    const QString id = clave();
    imprimirRecibo = true;
    preparacionFallaPara("CBCT");
    espera(QStringLiteral("auxiliar bloqueado"));
    grabar();
    EXPECT_EQ(cv.mFinGrabar, Fin::Grabado) << vistos();
    EXPECT_EQ(impresos, QStringList{QStringLiteral("TK ") + id});
    ASSERT_EQ(pasos.idRecibo.size(), 13);
    EXPECT_EQ(preparadas("CBCT", pasos.idRecibo), 0);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTE WHERE TC = 'CBCT'")), 1);
    salidaLimpia();
}

} // namespace
} // namespace despuestest
