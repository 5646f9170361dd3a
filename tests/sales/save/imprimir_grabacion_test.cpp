// A ticket paid in cash and by card, saved through the whole save on the demo
// shop with "print the receipt" chosen: after the commit the receipt is staged
// and printed through its report, the settled ticket on the left and the
// payment means on the right.

#include "grabacion_fixture.h"

#include "platform/corvprint2/reportes.h"
#include "platform/report/report_runtime.h"

#include <QDir>

namespace grabaciontest {
namespace {

using platform::Currency;
namespace rp = platform::report;

class VistasRegistradas : public rp::ReportRuntime {
public:
    void preview(const rp::Rendered& r) override { vistas.push_back(r); }
    void print(const rp::Rendered& r, const QString&, int) override { vistas.push_back(r); }
    std::vector<rp::Rendered> vistas;
};

class ImprimirReciboGrabado : public GrabacionDemo {
protected:
    ImprimirReciboGrabado()
    {
        sesion->gObjReportes().RutaReportes(QDir(QStringLiteral(PDV_SOURCE_DIR)).filePath(QStringLiteral("reports")) + u'/');
        sesion->gObjReportes().Dispositivos(dispositivo);
    }
    std::shared_ptr<VistasRegistradas> dispositivo = std::make_shared<VistasRegistradas>();
};

TEST_F(ImprimirReciboGrabado, ElReciboSeImprimeConElTiqueSaldadoYSusMediosDePago)
{
    cv.CmbTC << ventastest::entradaTC("Ticket", "TK");
    ASSERT_NO_FATAL_FAILURE(cargaEncabezado(QStringLiteral("TK"), QStringLiteral("1103000"), QStringLiteral("B")));
    ASSERT_NO_FATAL_FAILURE(cargaLineas({QStringLiteral("101")}));
    cv.MuestraTotalComprobante();
    clsTotales& t = cv.totales();
    const Currency total = t.mTotal;
    ASSERT_GT(total, Currency::fromInt(21));
    t.mNetoGravado = Currency::fromDouble(total.toDouble() / 1.21).roundHalfEven(2);
    t.mImporteIVA = total - t.mNetoGravado;
    t.mAlicIVA = QStringLiteral("21");
    t.mTienePagos = true;
    t.mTotalCobrado = total;
    t.mTotalDebitos = total;
    t.mImprimirRecibo = true;
    if (!t.FrmMvVTotales)
        t.FrmMvVTotales = std::make_unique<FrmMvVentasTotales>();
    platform::FlexGridModel& pagos = t.FrmMvVTotales->MSFlexGrid2;
    pagos.setCols(18);
    pagos.setRows(4);
    pagos.setTextMatrix(1, 0, QStringLiteral("EF"));
    pagos.setTextMatrix(1, 7, (total - Currency::fromInt(21)).toString());
    pagos.setTextMatrix(2, 0, QStringLiteral("TJ"));
    pagos.setTextMatrix(2, 7, QStringLiteral("21"));
    pagos.setTextMatrix(2, 9, QStringLiteral("4509"));
    pagos.setTextMatrix(2, 10, QStringLiteral("77"));
    pagos.setTextMatrix(2, 12, QStringLiteral("A1"));
    services.scripted->clearShown();

    graba();
    ASSERT_FALSE(cv.mHayError) << vistos();
    const QString venta = clave();
    const QString recibo = valor(QStringLiteral("SELECT IDCOMPROBANTE FROM V_MV_CPTE WHERE TC = 'CBCT'"));
    ASSERT_EQ(recibo.size(), 13);

    const rp::Rendered* impreso = nullptr;
    for (const auto& v : dispositivo->vistas)
        if (v.title.startsWith(QStringLiteral("Recibo")))
            impreso = &v;
    ASSERT_NE(impreso, nullptr) << vistos();
    const QString texto = impreso->textLines().join(u'\n');
    for (const QString& e : {recibo, QStringLiteral("TK-") + venta, QStringLiteral("21,00"), QStringLiteral("Pesos Con"),
                             QStringLiteral(" Nº Cuotas ")})
        EXPECT_TRUE(texto.contains(e)) << e.toStdString() << " not in:\n" << texto.toStdString();
    // The staged rows are this workstation's, under its machine key.
    EXPECT_GE(cuenta(QStringLiteral("AUX_MV_CPTE WHERE TC = 'CBCT' AND USUARIO = ")
                     + DB_Dll::SQLValue(sesion->gClaveMaquina)),
              2);
}

} // namespace
} // namespace grabaciontest
