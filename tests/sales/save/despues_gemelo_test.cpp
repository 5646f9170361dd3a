// The twin voucher of an invoice that also delivers ("FC-R"): after the
// invoice is stored the cashier is offered its delivery note, which applies
// the invoice and takes no payment. Its renumberings count toward the same
// six attempts as the invoice's, and a twin that cannot be stored stays on
// screen for correction.

#include "despues_fixture.h"

namespace despuestest {
namespace {

using Fin = ventas::ComprobanteVenta::FinGrabar;
namespace mr = platform::ui::mr;

class Gemelo : public GrabarDemo {
protected:
    Gemelo() { cv.CmbTC << ventastest::entradaTC("Factura y Remito", "FC-R"); }

    // An invoice that also delivers, for the counter's consumer, ready for GRABAR.
    void cargaFacturaYRemito()
    {
        cv.CmbTCListIndex = cv.ObtieneIndexTC(QStringLiteral("FC-R"));
        ASSERT_EQ(cv.FNTC().trimmed(), QStringLiteral("FC"));
        ASSERT_TRUE(cv.mEsFacturaYRemito);
        cv.ponTexto(QStringLiteral("LETRA"), QStringLiteral("B"));
        ASSERT_TRUE(valida("FECHA", QStringLiteral("21/12/2026"))) << vistos();
        cv.AsignarNumeroComprobante(false);
        ASSERT_TRUE(valida("CUENTA", grabaciontest::kConsumidor)) << vistos();
        ASSERT_NO_FATAL_FAILURE(cargaLineas({QStringLiteral("101"), QStringLiteral("102")}));
        services.scripted->clearShown();
    }

    bool esRemito() const { return cv.CmbTCListIndex == cv.ObtieneIndexTC(QStringLiteral("RM")); }

    // Another till stores the number the voucher on screen holds.
    void tomaElNumero(const char* tc)
    {
        sqliteDirecto(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, ANULADA) VALUES ('")
                      + QLatin1String(tc) + QStringLiteral("', '") + clave() + QStringLiteral("', 0, 0)"));
    }

    int filas(const char* tc, const QString& id)
    {
        return cuenta(QStringLiteral("V_MV_CPTE WHERE TC = '") + QLatin1String(tc) + QStringLiteral("' AND IDCOMPROBANTE = '")
                      + id + QStringLiteral("'"));
    }
};

TEST_F(Gemelo, ElRemitoDeLaFacturaAplicaLaFacturaSinPagosYLaPantallaPasaATicket)
{
    ASSERT_NO_FATAL_FAILURE(cargaFacturaYRemito());
    const QString factura = clave();
    espera(QStringLiteral("Se genera el Remito de la Factura ") + factura + QStringLiteral("\r\n-Confirma..."), mr::Yes);
    QString remito, concepto, aplicada;
    pasos.antesDeEjecutar = [&](ventas::GrabacionVenta&, int) {
        if (esRemito()) {
            remito = clave();
            concepto = cv.texto(QStringLiteral("CONCEPTO"));
            aplicada = cv.texto(QStringLiteral("AP_SUCURSAL")) + cv.texto(QStringLiteral("AP_NUMERO"))
                       + cv.texto(QStringLiteral("AP_LETRA"));
        }
    };
    grabar();
    ASSERT_EQ(cv.mFinGrabar, Fin::Grabado) << vistos();
    EXPECT_EQ(pasos.grabaciones, 2);
    EXPECT_EQ(filas("FC", factura), 1);
    ASSERT_EQ(remito.size(), 13) << vistos();
    EXPECT_EQ(filas("RM", remito), 1);
    EXPECT_EQ(aplicada, factura);
    EXPECT_EQ(concepto, QStringLiteral("Fac.") + factura);
    // One receipt: the invoice's; the delivery note takes no payment.
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTE WHERE TC = 'CBCT'")), 1);
    EXPECT_EQ(cuenta(QStringLiteral("MV_APLICACION WHERE TC = 'CBCT' AND TCO_ORIGEN = 'RM'")), 0);
    // A command that also stored the twin counts once; the next voucher is a ticket.
    EXPECT_EQ(cv.mCptesGrabados, 1);
    EXPECT_EQ(cv.FNTC().trimmed(), QStringLiteral("TK"));
    EXPECT_FALSE(cv.HayArticulos());
    salidaLimpia();
}

TEST_F(Gemelo, SinRemitoLaPantallaPasaATicketEnseguida)
{
    ASSERT_NO_FATAL_FAILURE(cargaFacturaYRemito());
    const QString factura = clave();
    espera(QStringLiteral("Se genera el Remito de la Factura "), mr::No);
    grabar();
    ASSERT_EQ(cv.mFinGrabar, Fin::Grabado) << vistos();
    EXPECT_EQ(pasos.grabaciones, 1);
    EXPECT_EQ(filas("FC", factura), 1);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTE WHERE TC = 'RM'")), 0);
    EXPECT_EQ(cv.FNTC().trimmed(), QStringLiteral("TK"));
    salidaLimpia();
}

TEST_F(Gemelo, LasRenumeracionesDelRemitoCuentanEnLosMismosSeisIntentos)
{
    ASSERT_NO_FATAL_FAILURE(cargaFacturaYRemito());
    // The invoice finds its number taken twice, then the delivery note every time.
    int colisionesFactura = 0, corridasRemito = 0;
    pasos.antesDeEjecutar = [&](ventas::GrabacionVenta&, int) {
        if (esRemito()) {
            ++corridasRemito;
            tomaElNumero("RM");
        } else if (colisionesFactura < 2) {
            ++colisionesFactura;
            tomaElNumero("FC");
        }
    };
    espera(QStringLiteral("El numero asignado es: "));
    espera(QStringLiteral("Se genera el Remito de la Factura "), mr::Yes);
    espera(QStringLiteral("Se ha detectado la numeracion duplicada!"));
    grabar();
    EXPECT_EQ(cv.mFinGrabar, Fin::NumeracionDuplicada) << vistos();
    // Two renumberings of the invoice leave four for its delivery note.
    EXPECT_EQ(corridasRemito, ventas::ComprobanteVenta::MaxIntentosGrabar - 2);
    EXPECT_EQ(pasos.grabaciones, 3 + corridasRemito);
    // The invoice is stored; of the delivery notes only the other till's rows.
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTE WHERE TC = 'FC' AND IDCOMPLEMENTO = 0 AND IMPORTE > 0")), 1);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTE WHERE TC = 'RM'")), corridasRemito);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTEINSUMOS WHERE TC = 'RM'")), 0);
    // The delivery note stays on screen.
    EXPECT_TRUE(esRemito());
    EXPECT_TRUE(cv.HayArticulos());
    EXPECT_EQ(cv.mCptesGrabados, 0);
    salidaLimpia();
}

TEST_F(Gemelo, UnRemitoQueNoSeGuardaQuedaEnPantallaConLaFacturaAplicada)
{
    ASSERT_NO_FATAL_FAILURE(cargaFacturaYRemito());
    const QString factura = clave();
    // The delivery note's batch fails at the server for a reason that is no numbering.
    pasos.antesDeEjecutar = [&](ventas::GrabacionVenta& g, int) {
        if (esRemito())
            grabaciontest::TicketDemo::agregaAlLote(g, QStringLiteral("INSERT INTO TABLA_QUE_NO_EXISTE VALUES (1)"));
    };
    espera(QStringLiteral("Se genera el Remito de la Factura "), mr::Yes);
    espera(QStringLiteral("TABLA_QUE_NO_EXISTE"));
    grabar();
    EXPECT_EQ(cv.mFinGrabar, Fin::ErrorGrabacion) << vistos();
    EXPECT_EQ(filas("FC", factura), 1);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTE WHERE TC = 'RM'")), 0);
    // The delivery note as it was offered, on screen for correction.
    EXPECT_TRUE(esRemito());
    EXPECT_TRUE(cv.HayArticulos());
    EXPECT_EQ((cv.texto(QStringLiteral("AP_SUCURSAL")) + cv.texto(QStringLiteral("AP_NUMERO"))
               + cv.texto(QStringLiteral("AP_LETRA"))),
              factura);
    EXPECT_EQ(cv.mCptesGrabados, 0);
    salidaLimpia();
}

} // namespace
} // namespace despuestest
