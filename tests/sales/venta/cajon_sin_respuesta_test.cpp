// A till whose fiscal printer is configured but silent: this workstation's
// record names a port, the port map sends it to one end of a serial cable (a
// socat pair) and nothing answers on the other end. The drawer's commands are
// left to the printer's link, so neither the save nor the refused short
// payment keeps the cashier waiting for answers that never come.

#include "venta_fixture.h"

#include "platform/fiscal/serial_link.h"
#include "support/pty_pair.h"

#include <QElapsedTimer>

namespace {

using platform::Currency;
using ventas::PagoVenta;
using ventatest::VentaPorLaPuerta;

class CajonSinRespuesta : public VentaPorLaPuerta {
protected:
    // The record on the control's model, on COM3; the link as the program wires it.
    void impresoraCallada()
    {
        ASSERT_TRUE(cable.ok()) << cable.error().toStdString();
        ASSERT_NO_FATAL_FAILURE(registroImpresoraFiscal());
        // A short wait for the calls that need their answer (the start-up's
        // port set-up), so that the test is cheap; the drawer's three commands
        // waiting it each would still take far beyond the bound below.
        // Tickets not routed to the printer: the next voucher after the save
        // stays an invoice, so what is timed is the drawer. A ticket is numbered
        // by asking the printer, an answer the sale must have and waits for.
        ejecuta(QStringLiteral("DELETE FROM TA_CONFIG_IMP_CPTE WHERE TC = 'TK'"));
        auto enlace = std::make_shared<fiscal::SerialLink>(1000);
        Rt_PrnFiscal::InstalaDispositivo(*sesion, [enlace] { return enlace->backEnd(); });
    }

    // Factura Contado for the counter's customer with the rice.
    std::unique_ptr<ventas::Venta> facturaContado()
    {
        auto v = abreVenta();
        EXPECT_TRUE(v->eligeTipo(QStringLiteral("FC-C"))) << vistos();
        EXPECT_TRUE(v->ponCliente(QStringLiteral("1103000"))) << vistos();
        EXPECT_TRUE(v->agregaArticulo(QStringLiteral("104"))) << vistos();
        return v;
    }

    PtyPair cable{QStringLiteral("COM3")};
};

TEST_F(CajonSinRespuesta, TheSaveAndTheRefusedShortPaymentReturnInLessThanASecond)
{
    ASSERT_NO_FATAL_FAILURE(impresoraCallada());
    auto venta = facturaContado();
    ASSERT_FALSE(venta->lineas().empty());

    // A short payment: refused, the voucher kept.
    ASSERT_TRUE(venta->agregaPago(PagoVenta::Efectivo(Currency::fromInt(1))));
    services.scripted->expectMsgBox(testsupport::contains(QStringLiteral("Total Cobrado incorrecto")), platform::ui::mr::OK);
    QElapsedTimer reloj;
    reloj.start();
    const auto rechazada = venta->graba();
    const qint64 msRechazo = reloj.elapsed();
    EXPECT_FALSE(rechazada);
    EXPECT_TRUE(rechazada.mensaje().contains(QStringLiteral("Total Cobrado incorrecto"))) << rechazada.mensaje().toStdString();
    EXPECT_LT(msRechazo, 1000) << "the refusal";
    EXPECT_EQ(venta->lineas().size(), 1u);
    services.scripted->verify();

    // The whole amount: saved, the next voucher ready.
    ASSERT_TRUE(venta->quitaPago(0));
    ASSERT_TRUE(venta->agregaPago(PagoVenta::Efectivo()));
    reloj.restart();
    const auto grabada = venta->graba();
    const qint64 msGrabacion = reloj.elapsed();
    ASSERT_TRUE(grabada) << grabada.mensaje().toStdString() << " | " << vistos();
    EXPECT_LT(msGrabacion, 1000) << "the save";
    EXPECT_TRUE(venta->lineas().empty());
    std::printf("refusal %lld ms, save %lld ms\n", static_cast<long long>(msRechazo), static_cast<long long>(msGrabacion));
}

} // namespace
