// A till whose fiscal printer is configured but silent: this workstation's
// record names a port, the port map sends it to one end of a serial cable (a
// socat pair) and nothing answers on the other end. The drawer's commands are
// left to the printer's link, so neither the save nor the refused short
// payment keeps the cashier waiting for answers that never come.

#include "venta_fixture.h"

#include "platform/fiscal/serial_link.h"
#include "support/extremo_callado.h"
#include "support/pty_pair.h"

namespace {

using platform::Currency;
using ventas::PagoVenta;
using ventatest::VentaPorLaPuerta;

// The drawer's commands among what the printer heard (the library's raw command or the control's).
qsizetype cajon(const testsupport::ExtremoCallado& impresora)
{
    return impresora.oidas().count(QStringLiteral("Drawer")) + impresora.oidas().count(QStringLiteral("EnviarComando"));
}

// Lets the printer hear until the drawer was heard `veces` times; false if it is not.
bool esperaCajon(testsupport::ExtremoCallado& impresora, qsizetype veces)
{
    while (cajon(impresora) < veces)
        if (!impresora.esperaOir(impresora.oidas().size() + 1))
            return false;
    return true;
}

class CajonSinRespuesta : public VentaPorLaPuerta {
protected:
    // The record on the control's model, on COM3; the link as the program wires it.
    void impresoraCallada()
    {
        ASSERT_TRUE(cable.ok()) << cable.error().toStdString();
        ASSERT_TRUE(lejana.abierto());
        ASSERT_NO_FATAL_FAILURE(registroImpresoraFiscal());
        // A short wait for the calls that need their answer (the start-up's
        // port set-up), so that the test is cheap.
        // Tickets not routed to the printer: the next voucher after the save
        // stays an invoice, so the printer hears only the drawer. A ticket is
        // numbered by asking the printer, an answer the sale must have and waits for.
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
    testsupport::ExtremoCallado lejana{cable.peerPath()};
};

// Each call hands the drawer's commands to the link and returns: a call that waited
// for their answers would have run this thread's events, and the printer would have
// heard the drawer before the call came back. The commands do go out afterwards.
TEST_F(CajonSinRespuesta, TheSaveAndTheRefusedShortPaymentLeaveTheDrawerToTheLinkWithoutWaiting)
{
    ASSERT_NO_FATAL_FAILURE(impresoraCallada());
    auto venta = facturaContado();
    ASSERT_FALSE(venta->lineas().empty());

    // A short payment: refused, the voucher kept.
    ASSERT_TRUE(venta->agregaPago(PagoVenta::Efectivo(Currency::fromInt(1))));
    services.scripted->expectMsgBox(testsupport::contains(QStringLiteral("Total Cobrado incorrecto")), platform::ui::mr::OK);
    const qsizetype antes = cajon(lejana);
    const auto rechazada = venta->graba();
    EXPECT_EQ(cajon(lejana), antes) << "the refusal waited: " << lejana.oidas().join(u',').toStdString();
    EXPECT_FALSE(rechazada);
    EXPECT_TRUE(rechazada.mensaje().contains(QStringLiteral("Total Cobrado incorrecto"))) << rechazada.mensaje().toStdString();
    EXPECT_EQ(venta->lineas().size(), 1u);
    services.scripted->verify();
    ASSERT_TRUE(esperaCajon(lejana, antes + 1)) << lejana.oidas().join(u',').toStdString();

    // The whole amount: saved, the next voucher ready.
    ASSERT_TRUE(venta->quitaPago(0));
    ASSERT_TRUE(venta->agregaPago(PagoVenta::Efectivo()));
    const qsizetype antesDeGrabar = cajon(lejana);
    const auto grabada = venta->graba();
    EXPECT_EQ(cajon(lejana), antesDeGrabar) << "the save waited: " << lejana.oidas().join(u',').toStdString();
    ASSERT_TRUE(grabada) << grabada.mensaje().toStdString() << " | " << vistos();
    EXPECT_TRUE(venta->lineas().empty());
    EXPECT_TRUE(esperaCajon(lejana, antesDeGrabar + 1)) << lejana.oidas().join(u',').toStdString();
}

} // namespace
