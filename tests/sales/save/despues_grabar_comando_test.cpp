// The GRABAR command from the first check to the next voucher: the payment
// check's tolerance, the ticket maximum, the renumbering attempts, the restart
// after the configured number of vouchers, and the closing steps on every way
// out.

#include "sales/venta/arranque_venta.h"
#include "sales/venta/edicion_venta.h"
#include "venta_grabacion_fixture.h"

namespace ventatest {
namespace {

using Fin = ventas::ComprobanteVenta::FinGrabar;
using platform::Currency;

using Grabar = TicketPorLaVenta;

// The basic path with nothing in the way: one payment screen, one stored ticket, one receipt, and
// then a sale already reset. The other tests in this file each disturb one step of this path.
TEST_F(Grabar, AChargedTicketIsSavedAndTheScreenIsReadyForTheNext)
{
    // The helper carries its own fatal asserts, and a fatal assert only leaves the function it
    // stands in. The wrapper makes the test stop here as well instead of saving a half-typed
    // ticket.
    ASSERT_NO_FATAL_FAILURE(vendeTicket());
    // The key has to be read before the save: after a successful one the screen already holds the
    // next voucher, and clave() would answer for that one.
    const QString guardado = clave();
    ASSERT_TRUE(grabar()) << vistos();
    ASSERT_EQ(venta->finGrabacion(), Fin::Grabado) << vistos();
    EXPECT_EQ(pantallasDeCobro, 1);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTE WHERE TC = 'TK' AND IDCOMPROBANTE = '") + guardado + QStringLiteral("'")), 1);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTE WHERE TC = 'CBCT'")), 1);
    // The next voucher: a ticket, empty, counted.
    EXPECT_EQ(venta->encabezado().tipoBase, QStringLiteral("TK"));
    EXPECT_TRUE(venta->lineas().empty());
    EXPECT_TRUE(venta->lineas().empty());
    EXPECT_EQ(venta->grabados(), 1);
    salidaLimpia();
}

// One row of the tolerance table. Amounts are in ten-thousandths, so -1000 is ten cents short.
// `mensajes` leaves out the question: the test adds one to it when `pregunta` is set.
struct CasoCobro {
    const char* nombre;
    std::int64_t diferenciaDiezmilesimos;   // collected minus due
    bool guarda;
    int mensajes;
    const char* pregunta;   // a question the save asks (answered Yes), or nullptr
};

using GrabarVenta = GrabarPorLaVenta;

// The attempts must run out here, so the collision is repeated on every run. Each failed attempt
// renumbers the voucher, and the hook reads clave() anew each time to occupy the new number too.
TEST_F(GrabarVenta, SixCollisionsEndWithTheDuplicateNumberingMessage)
{
    ASSERT_NO_FATAL_FAILURE(vendeFacturaPagada());
    // Another till stores this voucher's own number right before every run.
    antesDeEjecutar = [this](ventas::GrabacionVenta&, int) {
        sqliteDirecto(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, ANULADA) VALUES ('FC', '")
                      + clave() + QStringLiteral("', 0, 0)"));
    };
    espera(QStringLiteral("Se ha detectado la numeracion duplicada!"));
    EXPECT_FALSE(grabar());
    EXPECT_EQ(venta->finGrabacion(), Fin::NumeracionDuplicada) << vistos();
    // Every allowed attempt was used and none beyond it. Each run left one row of the other till,
    // which is why the invoice count below equals the number of runs.
    EXPECT_EQ(grabaciones, ventas::ComprobanteVenta::MaxIntentosGrabar);
    EXPECT_TRUE(mensajes().contains(
        QStringLiteral("Se ha detectado la numeracion duplicada!\r\nCambie la misma y vuelva a intentarlo!")))
        << vistos();
    // Only the other till's rows: nothing of this voucher, no receipt.
    EXPECT_EQ(facturas(), 6);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTE WHERE TC = 'CBCT'")), 0);
    EXPECT_FALSE(venta->lineas().empty());
    salidaLimpia();
}

TEST_F(GrabarVenta, ACollisionRenumbersAndTellsTheAssignedNumber)
{
    ASSERT_NO_FATAL_FAILURE(vendeFacturaPagada());
    const QString primera = clave();
    // The hook collides only on the first run. The counter already includes the run in progress,
    // so it reads 1 on the first attempt and 2 on the second, which finds its number free and is
    // stored.
    antesDeEjecutar = [this](ventas::GrabacionVenta&, int) {
        if (grabaciones == 1)
            sqliteDirecto(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, ANULADA) VALUES ('FC', '")
                          + clave() + QStringLiteral("', 0, 0)"));
    };
    espera(QStringLiteral("El numero asignado es: "));
    ASSERT_TRUE(grabar()) << vistos();
    ASSERT_EQ(venta->finGrabacion(), Fin::Grabado) << vistos();
    EXPECT_EQ(grabaciones, 2);
    QString asignado;
    // The announced number is cut out of the message text. The prefix is 23 characters long
    // including its final blank, so mid(23) starts at the number itself; a change of wording has
    // to change that figure too.
    for (const QString& m : mensajes())
        if (m.startsWith(QStringLiteral("El numero asignado es: ")))
            asignado = m.mid(23);
    ASSERT_FALSE(asignado.isEmpty()) << vistos();
    // remove() edits the string in place, so this line also prepares the key for the two queries
    // below, which need it without blanks. Moving them above it would make them search for the
    // number as it was displayed.
    EXPECT_NE(asignado.remove(u' '), primera);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTE") + factura(asignado)), 1);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTEINSUMOS") + factura(asignado)), 1);
    salidaLimpia();
}

TEST_F(GrabarVenta, AFailedSaveLeavesTheVoucherAndLowersTheFlags)
{
    ASSERT_NO_FATAL_FAILURE(vendeFacturaPagada());
    // The batch fails at the server for a reason that is no numbering.
    antesDeEjecutar = [](ventas::GrabacionVenta& g, int) {
        // The extra statement names a table that does not exist, so the server rejects it while
        // the rest of the batch is a normal invoice. Finding no invoice afterwards shows that the
        // valid statements were not kept either.
        agregaAlLote(g, QStringLiteral("INSERT INTO TABLA_QUE_NO_EXISTE VALUES (1)"));
    };
    espera(QStringLiteral("TABLA_QUE_NO_EXISTE"));
    EXPECT_FALSE(grabar());
    EXPECT_EQ(venta->finGrabacion(), Fin::ErrorGrabacion);
    EXPECT_TRUE(venta->huboError());
    EXPECT_EQ(facturas(), 0);
    EXPECT_FALSE(venta->lineas().empty());
    // The counter follows stored vouchers, not attempts. A failed save must leave it alone, since
    // the restart after a set number of vouchers is tested against successful saves.
    EXPECT_EQ(venta->grabados(), 0);
    salidaLimpia();
}

// A ticket sold on the workstation's fiscal printer, the cash given short by
// the case's difference.
class ToleranciaCobro : public TicketPorLaVenta, public ::testing::WithParamInterface<CasoCobro> {};

// Both sides of the limit run through the same body: ten cents short is stored after a question,
// eleven cents short is refused with two messages. A change of the tolerance has to move both
// cases.
TEST_P(ToleranciaCobro, AShortfallOfUpToTenCentsIsAcceptedAndMoreIsRefused)
{
    const CasoCobro c = GetParam();
    // fromRaw takes the ten-thousandths as they are: -1100 becomes -0.11, added to the cash the
    // ticket is paid with.
    ASSERT_NO_FATAL_FAILURE(vendeTicket(Currency::fromRaw(c.diferenciaDiezmilesimos)));
    // The question contains an accented letter and is kept as a plain char pointer, so it has to
    // be converted as UTF-8 or the expected text would not match.
    if (c.pregunta)
        espera(QString::fromUtf8(c.pregunta), platform::ui::mr::Yes);
    // Expectations have to be queued before the save, because the boxes are answered while it
    // runs. A refused shortfall shows two of them, first the wrong amount and then the rule that
    // tickets are paid in cash.
    if (!c.guarda && c.diferenciaDiezmilesimos < 0) {
        espera(QStringLiteral("Total Cobrado incorrecto -Vuelva a intentarlo"));
        espera(QStringLiteral("Los comprobantes TK deben ser cancelados de Contado"));
    }
    EXPECT_EQ(bool(venta->graba()), c.guarda) << vistos();
    EXPECT_EQ(tickets(), c.guarda ? 1 : 0) << vistos();
    EXPECT_EQ(venta->finGrabacion(), c.guarda ? Fin::Grabado : Fin::CobroIncorrecto);
    // For Falta010 this is 0 + 1, the question alone; for Falta011 it is 2 + 0, the two refusals.
    // An extra or missing box fails the case even if the voucher ends as expected.
    EXPECT_EQ(mensajes().size(), c.mensajes + (c.pregunta ? 1 : 0)) << vistos();
    if (c.diferenciaDiezmilesimos < 0 && !c.guarda) {
        // value() gives an empty string when the index is out of range, so a missing message is
        // reported as a failed comparison instead of stopping the program.
        EXPECT_EQ(mensajes().value(0), QStringLiteral("Total Cobrado incorrecto -Vuelva a intentarlo"));
        EXPECT_TRUE(mensajes().value(1).startsWith(QStringLiteral("Los comprobantes TK deben ser cancelados de Contado")));
    }
    if (!c.guarda) {
        EXPECT_FALSE(venta->lineas().empty()) << "the refused voucher stays on screen";
    }
    salidaLimpia();
}

// The last argument turns each case's name into the suffix of the test name. The framework accepts
// only letters, digits and underscores there, and the names must differ.
INSTANTIATE_TEST_SUITE_P(Cases, ToleranciaCobro,
                         ::testing::Values(CasoCobro{"Falta010", -1000, true, 0, "El sistema ajustará los Importes a Aplicar"},
                                           CasoCobro{"Falta011", -1100, false, 2, nullptr}),
                         [](const auto& i) { return std::string(i.param.nombre); });

// Collected over the total: the payment screen gives cash over the total back
// as change and reports only what covers the total, so only a screen that
// reports the whole amount handed over reaches this check.
struct CasoSobreCobro {
    const char* nombre;
    std::int64_t diferenciaDiezmilesimos;   // collected minus due
    bool guarda;
};

// The mirror of the shortfall test. It replaces the payment screen, since the usual one would hide
// the excess before the check under test could see it.
class SobreCobro : public TicketPorLaVenta, public ::testing::WithParamInterface<CasoSobreCobro> {
protected:
    // The payment screen, reporting as collected the cash handed over.
    class PantallaSinVuelto : public pagos::PantallaCobro {
    public:
        PantallaSinVuelto(Session& s, AlMostrar alMostrar, const Currency& entregado)
            : pagos::PantallaCobro(s, std::move(alMostrar)), entregado_(entregado)
        {
        }
        // Only the collected box is replaced; the other boxes still answer with the real screen's
        // figures, so the excess is the one difference the check meets.
        QString Texto(Caja caja) const override
        {
            return caja == Caja::TxtTot_Cobrado ? entregado_.toString() : pagos::PantallaCobro::Texto(caja);
        }

    private:
        Currency entregado_;
    };

    SobreCobro()
    {
        // The factory runs when the save opens the payment screen, not when the fixture is built.
        // It therefore reads `entregado` as the test has set it by then, and the screen keeps its
        // own copy. The typing has to come before Acepta(), which closes the entry.
        pantallaCobro = [this](std::function<void(pagos::PantallaCobro&)> teclea) {
            return std::make_unique<PantallaSinVuelto>(*sesion, [teclea](pagos::PantallaCobro& p) {
                teclea(p);
                p.Acepta();
            }, entregado);
        };
    }
    // Must be set before the save: the screen reports this amount whatever was typed in the
    // collected box.
    Currency entregado;
};

TEST_P(SobreCobro, UpToTenCentsTooMuchIsAcceptedAndMoreIsRefused)
{
    const CasoSobreCobro c = GetParam();
    ASSERT_TRUE(venta->eligeTipo(QStringLiteral("TK"))) << vistos();
    ASSERT_TRUE(venta->ponCliente(QStringLiteral("1103000"))) << vistos();
    ASSERT_TRUE(venta->agregaArticulo(QStringLiteral("101"))) << vistos();
    // The total is known only once the article is on the voucher, so the amount is worked out here
    // and not in the case. With 1100 the cash is the total plus 0.11.
    entregado = venta->totales().total + Currency::fromRaw(c.diferenciaDiezmilesimos);
    ASSERT_TRUE(venta->agregaPago(ventas::PagoVenta::Efectivo(entregado)));
    services.scripted->clearShown();
    if (!c.guarda)
        espera(QStringLiteral("Total Cobrado supera el Total Facturado - Vuelva a intentarlo"));
    EXPECT_EQ(bool(grabar()), c.guarda) << vistos();
    EXPECT_EQ(tickets(), c.guarda ? 1 : 0) << vistos();
    EXPECT_EQ(venta->finGrabacion(), c.guarda ? Fin::Grabado : Fin::CobroIncorrecto);
    EXPECT_EQ(mensajes().size(), c.guarda ? 0 : 1) << vistos();
    if (!c.guarda) {
        EXPECT_EQ(mensajes().value(0), QStringLiteral("Total Cobrado supera el Total Facturado - Vuelva a intentarlo"));
        EXPECT_FALSE(venta->lineas().empty()) << "the refused voucher stays on screen";
    }
    salidaLimpia();
}

// Ten cents over passes without any message, unlike ten cents short, which asks first. Eleven
// cents over is refused with a single message.
INSTANTIATE_TEST_SUITE_P(Cases, SobreCobro,
                         ::testing::Values(CasoSobreCobro{"Sobra010", 1000, true}, CasoSobreCobro{"Sobra011", 1100, false}),
                         [](const auto& i) { return std::string(i.param.nombre); });

TEST_F(Grabar, ATicketOverTheMaximumStoresNothingAndTheScreenStaysUsable)
{
    // The printer takes tickets up to its maximum; this one goes over it.
    const Currency maximo = Rt_PrnFiscal::ImporteMaximoTique(*sesion, QStringLiteral("TK"));
    ASSERT_GT(maximo, Currency());
    ASSERT_TRUE(venta->eligeTipo(QStringLiteral("TK"))) << vistos();
    ASSERT_TRUE(venta->ponCliente(QStringLiteral("1103000"))) << vistos();
    ASSERT_TRUE(venta->agregaArticulo(QStringLiteral("101"))) << vistos();
    const Currency unidad = venta->totales().total;
    ASSERT_GT(unidad, Currency());
    // The smallest whole quantity that goes over the maximum. With a maximum of 1000 and a unit of
    // 300, the division gives 3 and the quantity is 4, for 1200. The added one also covers an
    // exact multiple: 900 over 300 gives 3, which would only equal the maximum, so 4 is used.
    const int sobre = int(maximo.toDouble() / unidad.toDouble()) + 1;
    ASSERT_TRUE(venta->cambiaCantidad(1, QString::number(sobre))) << vistos();
    ASSERT_GT(venta->totales().total, maximo);
    // The ticket is paid in full so that the maximum is the only reason left to refuse it.
    ASSERT_TRUE(venta->agregaPago(ventas::PagoVenta::Efectivo(venta->totales().total)));
    services.scripted->clearShown();
    espera(QStringLiteral("El total del comprobante supera el maximo permitido"));
    EXPECT_FALSE(grabar());
    EXPECT_EQ(venta->finGrabacion(), Fin::MaximoTique);
    // The refusal comes before any save run starts, so there is nothing to undo in the books.
    EXPECT_EQ(grabaciones, 0);
    EXPECT_EQ(tickets(), 0);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTE WHERE TC = 'CBCT'")), 0);
    ASSERT_EQ(mensajes().size(), 1);
    EXPECT_TRUE(mensajes()[0].startsWith(QStringLiteral("El total del comprobante supera el maximo permitido\r\nTotal = ")));
    EXPECT_TRUE(mensajes()[0].contains(QStringLiteral(" Maximo permitido ") + maximo.toString()));
    // The checks are not skipped afterwards: the flags are down.
    salidaLimpia();
    // The same ticket brought under the maximum saves at the next save.
    ASSERT_TRUE(venta->cambiaCantidad(1, QStringLiteral("1"))) << vistos();
    // The old payment covers the large quantity. Left in place, it would exceed the new total by
    // far more than the tolerance, so it is replaced by one for the reduced ticket.
    ASSERT_TRUE(venta->quitaPago(0)) << vistos();
    ASSERT_TRUE(venta->agregaPago(ventas::PagoVenta::Efectivo(venta->totales().total)));
    services.scripted->clearShown();
    EXPECT_TRUE(grabar()) << vistos();
    EXPECT_EQ(venta->finGrabacion(), Fin::Grabado) << vistos();
    EXPECT_EQ(tickets(), 1);
}

TEST_F(Grabar, AnAbandonedTotalsScreenDoesNotSaveAndLeavesTheVoucher)
{
    ASSERT_NO_FATAL_FAILURE(vendeTicket());
    // The screen still opens but is left without accepting, so the test expects one payment screen
    // and no save run.
    aceptaCobro = false;
    const auto r = grabar();
    EXPECT_FALSE(r);
    EXPECT_EQ(r.mensaje(), QStringLiteral("Cobro no aceptado"));
    EXPECT_EQ(venta->finGrabacion(), Fin::TotalesCancelados);
    EXPECT_EQ(pantallasDeCobro, 1);
    EXPECT_EQ(grabaciones, 0);
    EXPECT_EQ(tickets(), 0);
    EXPECT_FALSE(venta->lineas().empty());
    salidaLimpia();
}

TEST_F(Grabar, WithLimiteMemFacThreeTheThirdVoucherRestartsTheProgram)
{
    // The shop's setting, read by the sale with its other settings.
    configura(QStringLiteral("LimiteMemFac"), QStringLiteral("3"));
    // The sale was opened before the setting was written, so it has to read its settings again or
    // it would go on with the earlier ones.
    ASSERT_TRUE(ventas::ArranqueVenta(*venta).leeAjustes());
    for (int i = 1; i <= 3; ++i) {
        ASSERT_NO_FATAL_FAILURE(vendeTicket());
        ASSERT_TRUE(grabar()) << i << ": " << vistos();
        ASSERT_EQ(venta->finGrabacion(), Fin::Grabado) << i << ": " << vistos();
        // Checked after each voucher, so a restart that comes early, at the first or second, fails
        // as surely as one that does not come at the third.
        EXPECT_EQ(vista.reinicios, i == 3 ? 1 : 0) << i;
    }
    EXPECT_TRUE(ventas::ArranqueVenta(*venta).reiniciando());
    EXPECT_EQ(tickets(), 3);
}

TEST_F(Grabar, WithoutLimiteMemFacItNeverRestarts)
{
    configura(QStringLiteral("LimiteMemFac"), QString());
    ASSERT_TRUE(ventas::ArranqueVenta(*venta).leeAjustes());
    for (int i = 0; i < 2; ++i) {
        ASSERT_NO_FATAL_FAILURE(vendeTicket());
        ASSERT_TRUE(grabar()) << vistos();
        ASSERT_EQ(venta->finGrabacion(), Fin::Grabado) << vistos();
    }
    // The asserts in the loop make sure both vouchers were really stored; without them a failed
    // save would also show no restart.
    EXPECT_EQ(vista.reinicios, 0);
}

TEST_F(Grabar, TheCancelledDeliveryRoundFormEndsWithoutRaisingFlags)
{
    // The shop delivers: a ticket can go out on the delivery round.
    configura(QStringLiteral("UsaModuloRepartos"), QStringLiteral("SI"));
    // The fixture opened its sale before the delivery setting was written. The sale is opened
    // again so that the ticket below is typed with the setting in force.
    reabre();
    ASSERT_NO_FATAL_FAILURE(vendeTicket());
    ASSERT_TRUE(ventas::EdicionVenta(*venta).marcaReparto(true)) << vistos();
    vista.aceptaReparto = false;
    const auto r = grabar();
    EXPECT_FALSE(r);
    EXPECT_EQ(r.mensaje(), QStringLiteral("Datos de reparto no aceptados"));
    EXPECT_EQ(venta->finGrabacion(), Fin::RepartoCancelado);
    EXPECT_EQ(vista.formulariosReparto, 1);
    // The delivery form comes before the payment screen, so cancelling it means the cashier is not
    // asked for any money.
    EXPECT_EQ(pantallasDeCobro, 0);
    EXPECT_FALSE(ventatest::ReglasDeLaVenta(*venta).mGrabando);
    EXPECT_FALSE(ventatest::ReglasDeLaVenta(*venta).mValidacionMasiva);
    EXPECT_TRUE(listo());
}

TEST_F(Grabar, ARefusedForcedPriceEndsWithoutSavingAndLowersTheFlags)
{
    ASSERT_TRUE(venta->eligeTipo(QStringLiteral("TK"))) << vistos();
    ASSERT_TRUE(venta->ponCliente(QStringLiteral("1103000"))) << vistos();
    ASSERT_TRUE(venta->agregaArticulo(QStringLiteral("101"))) << vistos();
    // The line sold at half its list price while any discount was allowed.
    const Currency precio = venta->lineas().at(0).precio;
    ASSERT_GT(precio, Currency());
    // Prices carry two decimals, so the half is rounded before it is typed and compared: 10.25
    // gives 5.125, which rounds half to even to 5.12.
    const Currency mitad = Currency::fromDouble(precio.toDouble() / 2).roundHalfEven(2);
    // The order matters: the price is lowered while the limit still allows it, and the limit is
    // tightened only after the payment. Set earlier, it could stop the price at the cell and the
    // save's own check would not be reached.
    ASSERT_TRUE(venta->cambiaPrecio(1, mitad.toString())) << vistos();
    ASSERT_EQ(venta->lineas().at(0).precio, mitad) << vistos();
    ASSERT_TRUE(venta->agregaPago(ventas::PagoVenta::Efectivo(venta->totales().total)));
    services.scripted->clearShown();
    // Then at most 10% off the list.
    sesion->configuracion().gMaxDto = Currency::fromInt(10);
    // Half the list price is a discount of about 50%, well over the 10% now allowed. The save
    // checks the line again under the new limit, and the same text must reach both the message box
    // and the returned result.
    espera(QStringLiteral("No se puede ingresar un descuento mayor al "));
    const auto forzado = grabar();
    EXPECT_FALSE(forzado);
    EXPECT_TRUE(forzado.mensaje().contains(QStringLiteral("No se puede ingresar un descuento mayor al ")))
        << forzado.mensaje().toStdString();
    EXPECT_EQ(venta->finGrabacion(), Fin::PrecioForzado) << vistos();
    EXPECT_EQ(grabaciones, 0);
    EXPECT_EQ(tickets(), 0);
    EXPECT_FALSE(venta->lineas().empty());
    // The drawer's texts are gone from the message line: it shows the
    // terminal server's line again.
    EXPECT_EQ(ReglasDeLaVenta(*venta).pantalla.LblMsj, QStringLiteral("Servidor: NO CONECTADO"));
    EXPECT_TRUE(ReglasDeLaVenta(*venta).pantalla.LBLDetalle.isEmpty());
    // The checks are not skipped afterwards: the flags are down.
    salidaLimpia();
}

} // namespace
} // namespace ventatest
