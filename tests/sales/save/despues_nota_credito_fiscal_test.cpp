// A credit note printed on the fiscal printer carries the voucher it
// corrects: the applied ticket, or the number the cashier types when the note
// applies none, reaches the printer's opening of the document.

#include "venta_grabacion_fixture.h"

#include "fiscal/impresoras_fiscales.h"
#include "fiscal/rt_prnfiscal.h"
#include "platform/fiscal/simulated_device.h"

namespace ventatest {
namespace {

using Fin = ventas::ComprobanteVenta::FinGrabar;

class NotaCreditoFiscal : public GrabarPorLaVenta {
protected:
    NotaCreditoFiscal()
    {
        // The workstation's fiscal printer: tickets are offered, and printed on it.
        impresorFiscal();
        // The save checks a note against the printer's largest amount: this one takes the article sold.
        dispositivo->setMaximumAmount(QStringLiteral("10000.00"));
        venta = abreVenta();
        escucha();
    }

    // A cash ticket of article 101 for the counter's consumer.
    void vendeTicket()
    {
        ASSERT_TRUE(venta->eligeTipo(QStringLiteral("TK"))) << vistos();
        ASSERT_TRUE(venta->ponCampo(QStringLiteral("FECHA"), QStringLiteral("21/12/2026"))) << vistos();
        ASSERT_TRUE(venta->ponCliente(QStringLiteral("1103000"))) << vistos();
        ASSERT_TRUE(venta->agregaArticulo(QStringLiteral("101"))) << vistos();
        ASSERT_TRUE(venta->agregaPago(ventas::PagoVenta::Efectivo()));
        services.scripted->clearShown();
    }

    // A credit note for the counter's consumer, sent to the fiscal printer;
    // it applies the voucher `aplicado` of type `tcAplicado` when not empty.
    void vendeNotaCredito(const QString& tcAplicado, const QString& aplicado)
    {
        ASSERT_TRUE(venta->eligeTipo(QStringLiteral("NC"))) << vistos();
        ASSERT_EQ(venta->encabezado().tipoBase, QStringLiteral("NC"));
        ASSERT_TRUE(venta->ponCampo(QStringLiteral("FECHA"), QStringLiteral("21/12/2026"))) << vistos();
        ASSERT_TRUE(venta->ponCliente(QStringLiteral("1103000"))) << vistos();
        ASSERT_EQ(venta->encabezado().letra, QStringLiteral("B"));
        if (!aplicado.isEmpty())
            ASSERT_TRUE(venta->aplicaComprobante(tcAplicado, aplicado)) << vistos();
        ASSERT_TRUE(venta->agregaArticulo(QStringLiteral("101"))) << vistos();
        ASSERT_TRUE(venta->agregaPago(ventas::PagoVenta::Efectivo()));
        services.scripted->clearShown();
        // This note goes to the fiscal printer.
        dispositivo->clearJournal();
        preparaGrabacion = [this](ventas::GrabacionVenta& g) {
            g.ImprimeReporte = [](const QString&, const QString&) {};
            g.Form.PEnControladorFiscal = true;
        };
        alTerminarGrabacion = [this](ventas::GrabacionVenta& g) { fallaFiscal = g.FallaFiscal; };
    }

    // The arguments of every call of `funcion` the printer received.
    QList<QStringList> llamadas(const QString& funcion) const { return dispositivo->journalCalls(funcion); }
    std::string diario() const { return dispositivo->journalFunctions().join(u',').toStdString(); }

    bool fallaFiscal = false;
};

TEST_F(NotaCreditoFiscal, TheCreditNoteTakesTheTicketItAppliesToThePrinter)
{
    // A ticket stored first.
    ASSERT_NO_FATAL_FAILURE(vendeTicket());
    ventas::Resultado r = grabar();
    ASSERT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos();
    ASSERT_EQ(venta->ultimoTipo().trimmed(), QStringLiteral("TK"));
    const QString ticket = venta->ultimoComprobante();

    ASSERT_NO_FATAL_FAILURE(vendeNotaCredito(QStringLiteral("TK"), ticket));
    r = grabar();
    ASSERT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos() << " / " << diario();
    ASSERT_EQ(venta->finGrabacion(), Fin::Grabado) << vistos() << " / " << diario();
    const QList<QStringList> aperturas = llamadas(QStringLiteral("OpenInvoice"));
    ASSERT_EQ(aperturas.size(), 1) << diario();
    EXPECT_EQ(aperturas[0].value(0), QStringLiteral("N")) << "a credit note";
    EXPECT_EQ(aperturas[0].value(16), ticket);
    EXPECT_FALSE(fallaFiscal);
}

TEST_F(NotaCreditoFiscal, WithoutAnAppliedVoucherItCarriesTheNumberTheCashierTypes)
{
    ASSERT_NO_FATAL_FAILURE(vendeNotaCredito(QString(), QString()));
    services.scripted->expectInput(testsupport::TextMatcher::containing(QStringLiteral("INGRESE EL NRO FACTURA APLICADA:")),
                                   QStringLiteral("000100000012B"));
    const ventas::Resultado r = grabar();
    ASSERT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos() << " / " << diario();
    ASSERT_EQ(venta->finGrabacion(), Fin::Grabado) << vistos() << " / " << diario();
    const QList<QStringList> aperturas = llamadas(QStringLiteral("OpenInvoice"));
    ASSERT_EQ(aperturas.size(), 1) << diario();
    EXPECT_EQ(aperturas[0].value(16), QStringLiteral("000100000012B"));
}

} // namespace
} // namespace ventatest
