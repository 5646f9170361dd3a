// A ticket paid in cash and by card, sold through the sale on the demo shop
// with "print the receipt" chosen: after the commit the receipt is staged and
// printed through its report, the settled ticket on the left and the payment
// means on the right.

#include "venta_grabacion_fixture.h"

#include "db/db_dll.h"
#include "platform/corvprint2/reportes.h"
#include "platform/report/report_runtime.h"

#include <QDir>

namespace ventatest {
namespace {

using platform::Currency;
namespace rp = platform::report;

class VistasRegistradas : public rp::ReportRuntime {
public:
    void preview(const rp::Rendered& r) override { vistas.push_back(r); }
    void print(const rp::Rendered& r, const QString&, int) override { vistas.push_back(r); }
    std::vector<rp::Rendered> vistas;
};

class ImprimirReciboGrabado : public GrabacionPorLaVenta {
protected:
    ImprimirReciboGrabado()
    {
        sesion->gObjReportes().RutaReportes(QDir(QStringLiteral(PDV_SOURCE_DIR)).filePath(QStringLiteral("reports")) + u'/');
        sesion->gObjReportes().Dispositivos(vistasDeReportes);
        // Tickets are offered on a workstation with a fiscal printer, which
        // takes a ticket of this amount.
        impresorFiscal();
        dispositivo->setMaximumAmount(QStringLiteral("10000.00"));
        venta = abreVenta();
        // The reports print through the shop's report run-time, recorded here.
        preparaGrabacion = nullptr;
    }
    std::shared_ptr<VistasRegistradas> vistasDeReportes = std::make_shared<VistasRegistradas>();
};

TEST_F(ImprimirReciboGrabado, TheReceiptIsPrintedWithTheTicketSettledAndItsPaymentMethods)
{
    ASSERT_TRUE(venta->eligeTipo(QStringLiteral("TK"))) << vistos();
    ASSERT_TRUE(venta->ponCampo(QStringLiteral("FECHA"), QStringLiteral("21/12/2026"))) << vistos();
    ASSERT_TRUE(venta->ponCliente(QStringLiteral("1103000"))) << vistos();
    ASSERT_TRUE(venta->agregaArticulo(QStringLiteral("101"))) << vistos();
    const Currency total = venta->totales().total;
    ASSERT_GT(total, Currency::fromInt(21));
    ASSERT_TRUE(venta->agregaPago(ventas::PagoVenta::Efectivo(total - Currency::fromInt(21))));
    ventas::PagoVenta tarjeta = ventas::PagoVenta::Tarjeta(QStringLiteral("TJ"), 0, QStringLiteral("4509"),
                                                           QStringLiteral("77"), QStringLiteral("A1"));
    tarjeta.importe = Currency::fromInt(21);
    ASSERT_TRUE(venta->agregaPago(tarjeta));
    ventas::EdicionVenta(*venta).marcaImprimeRecibo(true);
    services.scripted->clearShown();

    const ventas::Resultado r = venta->graba();
    ASSERT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos();
    ASSERT_EQ(venta->ultimoTipo().trimmed(), QStringLiteral("TK"));
    const QString ticket = venta->ultimoComprobante();
    const QString recibo = valor(QStringLiteral("SELECT IDCOMPROBANTE FROM V_MV_CPTE WHERE TC = 'CBCT'"));
    ASSERT_EQ(recibo.size(), 13);

    const rp::Rendered* impreso = nullptr;
    for (const auto& v : vistasDeReportes->vistas)
        if (v.title.startsWith(QStringLiteral("Recibo")))
            impreso = &v;
    ASSERT_NE(impreso, nullptr) << vistos();
    const QString texto = impreso->textLines().join(u'\n');
    for (const QString& e : {recibo, QStringLiteral("TK-") + ticket, QStringLiteral("21,00"), QStringLiteral("Pesos Con"),
                             QStringLiteral(" Nº Cuotas ")})
        EXPECT_TRUE(texto.contains(e)) << e.toStdString() << " not in:\n" << texto.toStdString();
    // The staged rows are this workstation's, under its machine key.
    EXPECT_GE(cuenta(QStringLiteral("AUX_MV_CPTE WHERE TC = 'CBCT' AND USUARIO = ")
                     + DB_Dll::SQLValue(sesion->gClaveMaquina)),
              2);
}

} // namespace
} // namespace ventatest
