// The card surcharge line the payment screen hands to the sale's voucher.

#include "venta_fixture.h"
#include "reglas_de_la_venta.h"

#include "common/columnas_grillas.h"
#include "payment/pantalla_cobro.h"
#include "sales/recargo_tarjeta.h"
#include "totals/cls_totales.h"

namespace {

using platform::Currency;
namespace O = ColOtros;

// A cash invoice for the counter's consumer, sold through the sale.
class RecargoTarjeta : public ventatest::VentaPorLaPuerta {
protected:
    RecargoTarjeta()
    {
        EXPECT_TRUE(venta->eligeTipo(QStringLiteral("FC-C"))) << vistos();
        EXPECT_TRUE(venta->ponCampo(QStringLiteral("FECHA"), QStringLiteral("21/12/2026"))) << vistos();
        EXPECT_TRUE(venta->ponCliente(QStringLiteral("1103000"))) << vistos();
    }

    platform::FlexGridModel& g() { return cv.MSFlexGrid3; }
    QString celda(int fila, int col) { return g().TextMatrix(fila, col); }
    Currency monto(const QString& texto) { return sesion->gObjUtil().ValorMoneda(texto); }
    static Currency M(int unidades) { return Currency::fromInt(unidades); }

    // The voucher's totals as a save hands them the payment screen, whose
    // screens are counted.
    clsTotales& totalesConPantalla()
    {
        cv.mTotales = std::make_shared<clsTotales>(*sesion);
        FabricaPantallaTotales fabrica = pagos::FabricaPantallaCobro(*sesion, nullptr);
        cv.mTotales->CreaFrmMvVTotales = [this, fabrica] {
            ++pantallas;
            return fabrica();
        };
        return *cv.mTotales;
    }

    int lineasRecargo()
    {
        int n = 0;
        for (int f = 1; f < g().Rows(); ++f)
            n += celda(f, O::Detalle) == QStringLiteral("Recargo");
        return n;
    }

    std::unique_ptr<ventas::Venta> venta = abreVenta();
    // The rule is run on the sale's voucher on its own, as the payment screen calls it.
    ventas::ComprobanteVenta& cv = ventatest::ReglasDeLaVenta(*venta);
    int pantallas = 0;
};

// Paid by card in instalments on the payment screen: the plan's surcharge
// becomes one line above the cashier's concept, on the surcharge account,
// and the voucher's total takes it.
TEST_F(RecargoTarjeta, ThePlansSurchargeLeavesASurchargeLineAndTheCashiersConcept)
{
    configura(QStringLiteral("CONDIVA"), QStringLiteral("1"));
    ASSERT_EQ(venta->encabezado().letra, QStringLiteral("B"));
    ASSERT_TRUE(venta->agregaArticulo(QStringLiteral("104"), QStringLiteral("2"))) << vistos();
    // The cashier's concept, even on the surcharge account: 50,00 net.
    ASSERT_TRUE(venta->agregaOtroConcepto(QStringLiteral("43101"), QStringLiteral("Flete"), QStringLiteral("50")))
        << vistos();
    const Currency totalAntes = venta->totales().total;
    ASSERT_TRUE(venta->agregaPago(ventas::PagoVenta::Tarjeta(QStringLiteral("VI"), 3, QStringLiteral("4509950123456789"),
                                                             QStringLiteral("778"), QStringLiteral("A1"))));
    int muestras = 0;
    pantallaCobro = [&](std::function<void(pagos::PantallaCobro&)> teclea) {
        return std::make_unique<pagos::PantallaCobro>(*sesion, [&muestras, teclea](pagos::PantallaCobro& p) {
            ++muestras;
            teclea(p);
            p.Acepta();
        });
    };
    // The other concepts and the total as the save stores them.
    std::vector<ventas::OtroConceptoVenta> otros;
    Currency totalTrasRecargo;
    alTerminarGrabacion = [&](ventas::GrabacionVenta&) {
        otros = venta->otrosConceptos();
        totalTrasRecargo = venta->totales().total;
    };
    const ventas::Resultado r = venta->graba();
    ASSERT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos();

    // The card re-totals refresh the open screen, never show it again.
    EXPECT_EQ(muestras, 1);
    // The plan of three instalments carries 10 %.
    const Currency recargo = Currency::fromRaw(totalAntes.raw() / 10).roundHalfEven(2);
    ASSERT_EQ(otros.size(), 2u);
    EXPECT_EQ(otros[0].descripcion, QStringLiteral("Recargo"));
    EXPECT_EQ(otros[0].importe, recargo);
    EXPECT_EQ(otros[0].importeSinIva, Currency::fromDouble(recargo.toDouble() / 1.21).roundHalfEven(2));
    EXPECT_EQ(otros[0].cuenta, QStringLiteral("43101"));
    // The account's lookup hands it to the description.
    EXPECT_EQ(otros[1].descripcion, QStringLiteral("43101  Flete"));
    EXPECT_EQ(otros[1].importe, monto(QStringLiteral("60.5")));
    EXPECT_EQ(otros[1].importeSinIva, M(50));
    EXPECT_EQ(otros[1].cuenta, QStringLiteral("43101"));
    EXPECT_EQ(totalTrasRecargo, totalAntes + recargo);
}

TEST_F(RecargoTarjeta, ASecondAmountReplacesTheFirst)
{
    totalesConPantalla();
    const int filas = g().Rows();
    ventas::AgregoRegargo(cv, M(121));
    ventas::AgregoRegargo(cv, monto(QStringLiteral("60.5")));
    EXPECT_EQ(lineasRecargo(), 1);
    EXPECT_EQ(monto(celda(1, O::Importe)), monto(QStringLiteral("60.5")));
    EXPECT_EQ(monto(celda(1, O::ImporteSinIva)), monto(QStringLiteral("50")));
    EXPECT_EQ(g().Rows(), filas);   // the free first row was used, no row added
}

TEST_F(RecargoTarjeta, AZeroOrNegativeAmountChangesNothing)
{
    totalesConPantalla();
    for (const Currency& c : {M(0), M(-5)}) {
        ventas::AgregoRegargo(cv, c);
        EXPECT_EQ(lineasRecargo(), 0);
        EXPECT_EQ(pantallas, 0);
    }
}

TEST_F(RecargoTarjeta, TheConfiguredAccountIsWrittenAsItIsRead)
{
    totalesConPantalla();
    configura(QStringLiteral("CtaRecargo"), QStringLiteral(" 45200"));
    ventas::AgregoRegargo(cv, M(10));
    EXPECT_EQ(celda(1, O::Cuenta), QStringLiteral(" 45200"));
    // The next call finds its own line by the trimmed account.
    ventas::AgregoRegargo(cv, M(20));
    EXPECT_EQ(lineasRecargo(), 1);
    EXPECT_EQ(monto(celda(1, O::Importe)), M(20));
}

TEST_F(RecargoTarjeta, WithAnUnregisteredCompanyTheLetterIsCAndTheNetIsComputedAsInB)
{
    totalesConPantalla();
    configura(QStringLiteral("CONDIVA"), QStringLiteral("6"));
    ventas::AgregoRegargo(cv, M(121));
    EXPECT_EQ(monto(celda(1, O::ImporteSinIva)), M(100));
}

} // namespace
