// The GRABAR command from the first check to the next voucher: the payment
// check's tolerance, the ticket maximum, the renumbering attempts, the restart
// after the configured number of vouchers, and the closing steps on every way
// out.

#include "despues_fixture.h"
#include "venta_grabacion_fixture.h"

namespace despuestest {
namespace {

using Grabar = GrabarDemo;
using Fin = ventas::ComprobanteVenta::FinGrabar;

TEST_F(Grabar, UnTicketCobradoSeGuardaYLaPantallaQuedaListaParaElSiguiente)
{
    ASSERT_NO_FATAL_FAILURE(cargaTicket());
    const QString guardado = clave();
    grabar();
    ASSERT_EQ(cv.mFinGrabar, Fin::Grabado) << vistos() << " | " << registro->textos().join(u',').right(600).toStdString();
    EXPECT_EQ(pantallasMostradas, 1);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTE WHERE TC = 'TK' AND IDCOMPROBANTE = '") + guardado + QStringLiteral("'")), 1);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTE WHERE TC = 'CBCT'")), 1);
    // The next voucher: a ticket, empty, counted.
    EXPECT_EQ(cv.FNTC().trimmed(), QStringLiteral("TK"));
    EXPECT_FALSE(cv.HayArticulos());
    EXPECT_EQ(cv.mCptesGrabados, 1);
    salidaLimpia();
}

} // namespace
} // namespace despuestest

namespace ventatest {
namespace {

using Fin = ventas::ComprobanteVenta::FinGrabar;
using platform::Currency;

struct CasoCobro {
    const char* nombre;
    std::int64_t diferenciaDiezmilesimos;   // collected minus due
    bool guarda;
    int mensajes;
    const char* pregunta;   // a question the save asks (answered Yes), or nullptr
};

using GrabarVenta = GrabarPorLaVenta;

TEST_F(GrabarVenta, SeisColisionesTerminanConElMensajeDeNumeracionDuplicada)
{
    ASSERT_NO_FATAL_FAILURE(vendeFacturaPagada());
    // Another till stores this voucher's own number right before every run.
    antesDeEjecutar = [this](ventas::GrabacionVenta&, int) {
        sqliteDirecto(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, ANULADA) VALUES ('FC', '")
                      + clave() + QStringLiteral("', 0, 0)"));
    };
    espera(QStringLiteral("Se ha detectado la numeracion duplicada!"));
    EXPECT_FALSE(grabar());
    EXPECT_EQ(venta->comprobante().mFinGrabar, Fin::NumeracionDuplicada) << vistos();
    EXPECT_EQ(grabaciones, ventas::ComprobanteVenta::MaxIntentosGrabar);
    EXPECT_TRUE(mensajes().contains(
        QStringLiteral("Se ha detectado la numeracion duplicada!\r\nCambie la misma y vuelva a intentarlo!")))
        << vistos();
    // Only the other till's rows: nothing of this voucher, no receipt.
    EXPECT_EQ(facturas(), 6);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTE WHERE TC = 'CBCT'")), 0);
    EXPECT_TRUE(venta->comprobante().HayArticulos());
    salidaLimpia();
}

TEST_F(GrabarVenta, UnaColisionRenumeraYDiceElNumeroAsignado)
{
    ASSERT_NO_FATAL_FAILURE(vendeFacturaPagada());
    const QString primera = clave();
    antesDeEjecutar = [this](ventas::GrabacionVenta&, int) {
        if (grabaciones == 1)
            sqliteDirecto(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, ANULADA) VALUES ('FC', '")
                          + clave() + QStringLiteral("', 0, 0)"));
    };
    espera(QStringLiteral("El numero asignado es: "));
    ASSERT_TRUE(grabar()) << vistos();
    ASSERT_EQ(venta->comprobante().mFinGrabar, Fin::Grabado) << vistos();
    EXPECT_EQ(grabaciones, 2);
    QString asignado;
    for (const QString& m : mensajes())
        if (m.startsWith(QStringLiteral("El numero asignado es: ")))
            asignado = m.mid(23);
    ASSERT_FALSE(asignado.isEmpty()) << vistos();
    EXPECT_NE(asignado.remove(u' '), primera);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTE") + factura(asignado)), 1);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTEINSUMOS") + factura(asignado)), 1);
    salidaLimpia();
}

TEST_F(GrabarVenta, UnaGrabacionFallidaDejaElComprobanteYBajaLasBanderas)
{
    ASSERT_NO_FATAL_FAILURE(vendeFacturaPagada());
    // The batch fails at the server for a reason that is no numbering.
    antesDeEjecutar = [](ventas::GrabacionVenta& g, int) {
        agregaAlLote(g, QStringLiteral("INSERT INTO TABLA_QUE_NO_EXISTE VALUES (1)"));
    };
    espera(QStringLiteral("TABLA_QUE_NO_EXISTE"));
    EXPECT_FALSE(grabar());
    EXPECT_EQ(venta->comprobante().mFinGrabar, Fin::ErrorGrabacion);
    EXPECT_TRUE(venta->comprobante().mHayError);
    EXPECT_EQ(facturas(), 0);
    EXPECT_TRUE(venta->comprobante().HayArticulos());
    EXPECT_EQ(venta->comprobante().mCptesGrabados, 0);
    salidaLimpia();
}

// A ticket sold on the workstation's fiscal printer, the cash given short by
// the case's difference.
class ToleranciaCobro : public GrabarPorLaVenta, public ::testing::WithParamInterface<CasoCobro> {
protected:
    ToleranciaCobro()
    {
        impresorFiscal();
        // The sale offers the ticket once it finds the printer.
        venta = abreVenta();
        escucha();
    }

    void vendeTicket(Currency diferencia)
    {
        ASSERT_TRUE(venta->eligeTipo(QStringLiteral("TK"))) << vistos();
        ASSERT_TRUE(venta->ponCliente(QStringLiteral("1103000"))) << vistos();
        ASSERT_TRUE(venta->agregaArticulo(QStringLiteral("101"))) << vistos();
        ASSERT_TRUE(venta->agregaPago(ventas::PagoVenta::Efectivo(venta->totales().total + diferencia)));
        services.scripted->clearShown();
    }

    int tickets() { return cuenta(QStringLiteral("V_MV_CPTE WHERE TC = 'TK'")); }
};

TEST_P(ToleranciaCobro, UnaFaltaDeHastaDiezCentavosSeAceptaYMasSeRechaza)
{
    const CasoCobro c = GetParam();
    ASSERT_NO_FATAL_FAILURE(vendeTicket(Currency::fromRaw(c.diferenciaDiezmilesimos)));
    if (c.pregunta)
        espera(QString::fromUtf8(c.pregunta), platform::ui::mr::Yes);
    if (!c.guarda && c.diferenciaDiezmilesimos < 0) {
        espera(QStringLiteral("Total Cobrado incorrecto -Vuelva a intentarlo"));
        espera(QStringLiteral("Los comprobantes TK deben ser cancelados de Contado"));
    }
    EXPECT_EQ(bool(venta->graba()), c.guarda) << vistos();
    EXPECT_EQ(tickets(), c.guarda ? 1 : 0) << vistos();
    EXPECT_EQ(venta->comprobante().mFinGrabar, c.guarda ? Fin::Grabado : Fin::CobroIncorrecto);
    EXPECT_EQ(mensajes().size(), c.mensajes + (c.pregunta ? 1 : 0)) << vistos();
    if (c.diferenciaDiezmilesimos < 0 && !c.guarda) {
        EXPECT_EQ(mensajes().value(0), QStringLiteral("Total Cobrado incorrecto -Vuelva a intentarlo"));
        EXPECT_TRUE(mensajes().value(1).startsWith(QStringLiteral("Los comprobantes TK deben ser cancelados de Contado")));
    }
    if (!c.guarda) {
        EXPECT_TRUE(venta->comprobante().HayArticulos()) << "the refused voucher stays on screen";
    }
    salidaLimpia();
}

INSTANTIATE_TEST_SUITE_P(Casos, ToleranciaCobro,
                         ::testing::Values(CasoCobro{"Falta010", -1000, true, 0, "El sistema ajustará los Importes a Aplicar"},
                                           CasoCobro{"Falta011", -1100, false, 2, nullptr}),
                         [](const auto& i) { return std::string(i.param.nombre); });

} // namespace
} // namespace ventatest

namespace despuestest {
namespace {

// Collected over the total: the payment screen gives cash over the total back
// as change, so only a screen that reports it collected reaches this check.
struct CasoSobreCobro {
    const char* nombre;
    std::int64_t diferenciaDiezmilesimos;   // collected minus due
    bool guarda;
};

class SobreCobro : public GrabarDemo, public ::testing::WithParamInterface<CasoSobreCobro> {};

TEST_P(SobreCobro, HastaDiezCentavosDeMasSeAceptaYMasSeRechaza)
{
    const CasoSobreCobro c = GetParam();
    ASSERT_NO_FATAL_FAILURE(cargaTicket());
    diferencia = Currency::fromRaw(c.diferenciaDiezmilesimos);
    if (!c.guarda)
        espera(QStringLiteral("Total Cobrado supera el Total Facturado - Vuelva a intentarlo"));
    grabar();
    EXPECT_EQ(tickets(), c.guarda ? 1 : 0) << vistos();
    EXPECT_EQ(cv.mFinGrabar, c.guarda ? Fin::Grabado : Fin::CobroIncorrecto);
    EXPECT_EQ(mensajes().size(), c.guarda ? 0 : 1) << vistos();
    if (!c.guarda) {
        EXPECT_EQ(mensajes().value(0), QStringLiteral("Total Cobrado supera el Total Facturado - Vuelva a intentarlo"));
        EXPECT_TRUE(cv.HayArticulos()) << "the refused voucher stays on screen";
    }
    salidaLimpia();
}

INSTANTIATE_TEST_SUITE_P(Casos, SobreCobro,
                         ::testing::Values(CasoSobreCobro{"Sobra010", 1000, true}, CasoSobreCobro{"Sobra011", 1100, false}),
                         [](const auto& i) { return std::string(i.param.nombre); });

TEST_F(Grabar, UnTicketSobreElMaximoNoGuardaNadaYLaPantallaQuedaUsable)
{
    ASSERT_NO_FATAL_FAILURE(cargaTicket());
    pasos.maximo = Currency::fromRaw(10000);   // 1.00: below any demo article
    espera(QStringLiteral("El total del comprobante supera el maximo permitido"));
    grabar();
    EXPECT_EQ(cv.mFinGrabar, Fin::MaximoTique);
    EXPECT_EQ(pasos.grabaciones, 0);
    EXPECT_EQ(tickets(), 0);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTE WHERE TC = 'CBCT'")), 0);
    ASSERT_EQ(mensajes().size(), 1);
    EXPECT_TRUE(mensajes()[0].startsWith(QStringLiteral("El total del comprobante supera el maximo permitido\r\nTotal = ")));
    EXPECT_TRUE(mensajes()[0].contains(QStringLiteral(" Maximo permitido 1")));
    // The checks are not skipped afterwards: the flags are down.
    salidaLimpia();
    // A maximum of 0 is no limit: the same ticket saves at the next GRABAR.
    pasos.maximo = Currency();
    services.scripted->clearShown();
    grabar();
    EXPECT_EQ(cv.mFinGrabar, Fin::Grabado) << vistos();
    EXPECT_EQ(tickets(), 1);
}

TEST_F(Grabar, LaPantallaDeTotalesAbandonadaNoGuardaYDejaElComprobante)
{
    ASSERT_NO_FATAL_FAILURE(cargaTicket());
    aceptar = false;
    grabar();
    EXPECT_EQ(cv.mFinGrabar, Fin::TotalesCancelados);
    EXPECT_EQ(pasos.grabaciones, 0);
    EXPECT_EQ(tickets(), 0);
    EXPECT_TRUE(cv.HayArticulos());
    salidaLimpia();
}

TEST_F(Grabar, ConLimiteMemFacTresElTercerComprobanteReiniciaElPrograma)
{
    cv.mLimiteMemFac = 3;
    for (int i = 1; i <= 3; ++i) {
        ASSERT_NO_FATAL_FAILURE(cargaTicket());
        grabar();
        ASSERT_EQ(cv.mFinGrabar, Fin::Grabado) << i << ": " << vistos();
        EXPECT_EQ(pasos.reinicios, i == 3 ? 1 : 0) << i;
    }
    EXPECT_TRUE(cv.mReiniciando);
    EXPECT_EQ(tickets(), 3);
}

TEST_F(Grabar, SinLimiteMemFacNuncaReinicia)
{
    cv.mLimiteMemFac = 0;
    for (int i = 0; i < 2; ++i) {
        ASSERT_NO_FATAL_FAILURE(cargaTicket());
        grabar();
        ASSERT_EQ(cv.mFinGrabar, Fin::Grabado) << vistos();
    }
    EXPECT_EQ(pasos.reinicios, 0);
}

TEST_F(Grabar, ElFormularioDeRepartoCanceladoTerminaSinLevantarBanderas)
{
    ASSERT_NO_FATAL_FAILURE(cargaTicket());
    cv.pantalla.ChkRepartoVisible = true;
    cv.pantalla.ChkReparto = 1;
    pasos.aceptaReparto = false;
    grabar();
    EXPECT_EQ(cv.mFinGrabar, Fin::RepartoCancelado);
    EXPECT_EQ(pantallasMostradas, 0);
    EXPECT_FALSE(cv.mGrabando);
    EXPECT_FALSE(cv.mValidacionMasiva);
    EXPECT_TRUE(pasos.listo);
}

TEST_F(Grabar, UnPrecioForzadoRechazadoTerminaSinGuardarYBajaLasBanderas)
{
    ASSERT_NO_FATAL_FAILURE(cargaTicket());
    // At most 10% off the list; the line is sold at half its list price.
    sesion->configuracion().gMaxDto = Currency::fromInt(10);
    platform::FlexGridModel& g = cv.MSFlexGrid2;
    const Currency precio = sesion->gObjUtil().ValorMoneda(g.TextMatrix(1, ColArticulos::PrecioSinIva));
    ASSERT_GT(precio, Currency());
    // The list price the line was priced from.
    g.setTextMatrix(1, ColArticulos::PrecioOld, (precio + precio).toString());
    espera(QStringLiteral("No se puede ingresar un descuento mayor al "));
    grabar();
    EXPECT_EQ(cv.mFinGrabar, Fin::PrecioForzado) << vistos();
    EXPECT_EQ(pasos.grabaciones, 0);
    EXPECT_EQ(tickets(), 0);
    EXPECT_TRUE(cv.HayArticulos());
    // The checks are not skipped afterwards: the flags are down.
    salidaLimpia();
}

} // namespace
} // namespace despuestest
