// A credit note printed on the fiscal printer carries the voucher it
// corrects: the applied ticket, or the number the cashier types when the note
// applies none, reaches the printer's opening of the document.

#include "despues_fixture.h"

#include "fiscal/impresoras_fiscales.h"
#include "fiscal/rt_prnfiscal.h"
#include "platform/fiscal/simulated_device.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

namespace despuestest {
namespace {

using Fin = ventas::ComprobanteVenta::FinGrabar;

class NotaCreditoFiscal : public GrabarDemo {
protected:
    NotaCreditoFiscal()
    {
        services.fakeClock->setNow(QDateTime(QDate(2026, 12, 21), QTime(10, 30)));
        dispositivo = std::make_shared<fiscal::SimulatedDevice>(memoria.path(), services.clock);
        auto dev = dispositivo;
        Rt_PrnFiscal::InstalaDispositivo(*sesion, [dev] { return dev->backEnd(); });
        auto& r = ModGlobal::gRegImpresoraFiscal(*sesion);
        r = ModGlobal::RegistroImpresoraFiscal{};
        r.Clave = QStringLiteral("CAJA01|cajero");
        r.Modelo = QStringLiteral("EPSON TM-U220 AF").leftJustified(150, u' ');
        r.Puerto = QStringLiteral("COM3");
        r.AnchoDescripcion = QStringLiteral("20 ");
        r.DescripcionMultilinea = QStringLiteral("S");
        Rt_PrnFiscal::InicializaImpresoraFiscal(*sesion);
    }

    // A credit note for the counter's consumer; `aplicado` fills the applied
    // voucher's boxes when not empty.
    void cargaNotaCredito(const QString& tcAplicado, const QString& aplicado)
    {
        cv.CmbTCListIndex = cv.ObtieneIndexTC(QStringLiteral("NC"));
        ASSERT_EQ(cv.FNTC().trimmed(), QStringLiteral("NC"));
        cv.ponTexto(QStringLiteral("LETRA"), QStringLiteral("B"));
        ASSERT_TRUE(valida("FECHA", QStringLiteral("21/12/2026"))) << vistos();
        cv.AsignarNumeroComprobante(false);
        ASSERT_TRUE(valida("CUENTA", grabaciontest::kConsumidor)) << vistos();
        if (!aplicado.isEmpty()) {
            cv.ponTexto(QStringLiteral("AP_SUCURSAL"), aplicado.left(4));
            cv.ponTexto(QStringLiteral("AP_NUMERO"), aplicado.mid(4, 8));
            cv.ponTexto(QStringLiteral("AP_LETRA"), aplicado.mid(12, 1));
            cv.pantalla.lblTC = tcAplicado;
        }
        ASSERT_NO_FATAL_FAILURE(cargaLineas({QStringLiteral("101")}));
        services.scripted->clearShown();
        // This note goes to the fiscal printer.
        dispositivo->clearJournal();
        pasos.prepara = [](ventas::GrabacionVenta& g) { g.Form.PEnControladorFiscal = true; };
    }

    // The arguments of every call of `funcion` the printer received.
    QList<QStringList> llamadas(const QString& funcion) const
    {
        return dispositivo->journalCalls(funcion);
    }
    std::string diario() const { return dispositivo->journalFunctions().join(u',').toStdString(); }

    QTemporaryDir memoria;
    std::shared_ptr<fiscal::SimulatedDevice> dispositivo;
};

TEST_F(NotaCreditoFiscal, LaNotaDeCreditoLlevaAlImpresorElTicketQueAplica)
{
    // A ticket stored first, without the printer.
    ASSERT_NO_FATAL_FAILURE(cargaTicket());
    const QString ticket = clave();
    grabar();
    ASSERT_EQ(cv.mFinGrabar, Fin::Grabado) << vistos();

    ASSERT_NO_FATAL_FAILURE(cargaNotaCredito(QStringLiteral("TK"), ticket));
    grabar();
    ASSERT_EQ(cv.mFinGrabar, Fin::Grabado) << vistos() << " / " << diario();
    const QList<QStringList> aperturas = llamadas(QStringLiteral("OpenInvoice"));
    ASSERT_EQ(aperturas.size(), 1) << diario();
    EXPECT_EQ(aperturas[0].value(0), QStringLiteral("N")) << "a credit note";
    EXPECT_EQ(aperturas[0].value(16), ticket);
    EXPECT_FALSE(pasos.fallaFiscal);
}

TEST_F(NotaCreditoFiscal, SinComprobanteAplicadoLlevaElNumeroQueEscribeElCajero)
{
    ASSERT_NO_FATAL_FAILURE(cargaNotaCredito(QString(), QString()));
    services.scripted->expectInput(testsupport::TextMatcher::containing(QStringLiteral("INGRESE EL NRO FACTURA APLICADA:")),
                                   QStringLiteral("000100000012B"));
    grabar();
    ASSERT_EQ(cv.mFinGrabar, Fin::Grabado) << vistos() << " / " << diario();
    const QList<QStringList> aperturas = llamadas(QStringLiteral("OpenInvoice"));
    ASSERT_EQ(aperturas.size(), 1) << diario();
    EXPECT_EQ(aperturas[0].value(16), QStringLiteral("000100000012B"));
}

} // namespace
} // namespace despuestest
