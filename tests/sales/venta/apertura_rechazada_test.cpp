// A fiscal printer that refuses to open the document because its daily closing
// (Z) is due: the day changed since its last documents. The document never
// began on the printer: the cashier reads what the printer said, never that the
// voucher "ha sido cancelado"; its record is dropped as never begun, nothing
// is stored, and the printer's counter has not moved. On the maker's control
// and on its library.

#include "venta_fixture.h"

#include "sales/documentos_fiscales.h"

#include "fiscal/rt_prnfiscal.h"
#include "platform/fiscal/simulated_device.h"

#include <QJsonArray>

namespace aperturarechazadatest {

using ventas::PagoVenta;
namespace mr = platform::ui::mr;
using ventatest::VentaPorLaPuerta;

class AperturaRechazada : public VentaPorLaPuerta, public ::testing::WithParamInterface<bool> {
protected:
    // A cash ticket of the rice to the counter's consumer, saved.
    std::unique_ptr<ventas::Venta> tique()
    {
        auto v = abreVenta();
        EXPECT_TRUE(v->eligeTipo(QStringLiteral("TK"))) << vistos();
        EXPECT_TRUE(v->ponCliente(QStringLiteral("1103000"))) << vistos();
        EXPECT_TRUE(v->agregaArticulo(QStringLiteral("104"))) << vistos();
        EXPECT_TRUE(v->agregaPago(PagoVenta::Efectivo(v->totales().total))) << vistos();
        return v;
    }
    int tiques() { return valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE LTRIM(RTRIM(TC)) = 'TK'")).toInt(); }
    QString estados() { return documentosfiscalestest::Estados(gDB()); }
};

TEST_P(AperturaRechazada, IsNeverBegunAndTheCashierReadsWhatThePrinterSaid)
{
    const bool biblioteca = GetParam();
    ASSERT_NO_FATAL_FAILURE(impresorFiscal());
    if (biblioteca)
        ASSERT_NO_FATAL_FAILURE(registroImpresoraFiscal(QStringLiteral("Epson TM - T900FA")));

    // A ticket of the 21st, printed and stored.
    {
        auto v = tique();
        const auto r = v->graba();
        ASSERT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos();
    }
    ASSERT_EQ(dispositivo->memory().value(QStringLiteral("documentos")).toArray().size(), 1);

    // The next morning, before the daily closing of the 21st.
    services.fakeClock->setNow(QDateTime(QDate(2026, 12, 22), QTime(9, 0)));
    auto v = tique();
    services.scripted->clearShown();
    if (biblioteca)
        services.scripted->expectMsgBox(testsupport::contains(QStringLiteral("Es necesario hacer un cierre Z")), mr::OK,
                                        QStringLiteral("OpenTicket"));
    services.scripted->expectMsgBox(testsupport::contains(QStringLiteral("Otros Posibles Origenes del Error")), mr::OK,
                                    QStringLiteral("Error en Impresora Fiscal!"));
    // The suite's fiscal utility, which the diagnosis starts, is not on this workstation.
    services.scripted->expectMsgBox(testsupport::contains(QStringLiteral("QUENTARO.EXE no encontrado")), mr::OK);
    const auto r = v->graba();
    services.scripted->verify();
    EXPECT_FALSE(r) << vistos();

    // What the printer said reached the cashier; no word of a cancellation.
    const QString visto = QString::fromStdString(vistos());
    // The control's status words (a closing due), or the library's own text of its refusal.
    EXPECT_TRUE(visto.contains(biblioteca ? QStringLiteral("Es necesario hacer un cierre Z")
                                          : QStringLiteral("Es necesario realizar un Cierre Z")))
        << vistos();
    EXPECT_FALSE(visto.contains(QStringLiteral("cancelado"), Qt::CaseInsensitive)) << vistos();
    EXPECT_FALSE(r.mensaje().contains(QStringLiteral("cancelado"), Qt::CaseInsensitive)) << r.mensaje().toStdString();

    // Never begun: the record dropped as such, nothing stored, nothing open,
    // the printer's counter where the first ticket left it.
    EXPECT_EQ(estados(), QStringLiteral("CERRADO|NO EMPEZADO"));
    EXPECT_EQ(tiques(), 1);
    EXPECT_EQ(dispositivo->openDocumentKind(), QString());
    EXPECT_EQ(dispositivo->memory().value(QStringLiteral("contadores")).toObject().value(QStringLiteral("BC")).toInteger(), 1);
}

INSTANTIATE_TEST_SUITE_P(Interfaces, AperturaRechazada, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return std::string(i.param ? "Library" : "Control");
                         });

} // namespace aperturarechazadatest
