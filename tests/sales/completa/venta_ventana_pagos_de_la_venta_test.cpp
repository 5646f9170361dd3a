// The totals window shows the sale's payments: a payment the sale already
// holds (given as a command, not typed on the window) is on the window's grid
// when the cashier sees it, and the cashier's F2 saves the voucher paid with it.

#include "sales/forms/frm_mv_ventas.h"
#include "venta_completa_fixture.h"
#include "sales/forms/frm_mv_ventas_grabar.h"

#include "payment/forms/frm_mv_ventas_totales.h"
#include "payment/pagos_grilla.h"

#include <QApplication>
#include <QLineEdit>

namespace {

using ventacompletatest::pulsa;

using comuntest::contains;
using platform::Currency;
namespace mr = platform::ui::mr;

class VentanaConPagosDeLaVenta : public ventacompletatest::VentaCompletaBase {
protected:
    // The window hands its own totals window, as the program does.
    VentanaConPagosDeLaVenta() { PreparaTotalesVenta() = {}; }
};

TEST_F(VentanaConPagosDeLaVenta, APaymentOfTheSaleIsInTheWindowsGridAndIsSavedWithTheCashiersF2)
{
    auto f = std::make_unique<FrmMvVentas>();
    dialogos().expectMsgBox(contains(QStringLiteral("Opcion no Implementada!")), mr::OK);
    ASSERT_TRUE(f->CargaFormulario());
    f->mPrimeraActivacion = false;
    f->show();
    QApplication::processEvents();
    dialogos().clearShown();

    ASSERT_NO_FATAL_FAILURE(facturaDelMostradorConArroz(*f));
    ASSERT_TRUE(f->venta->agregaPago(ventas::PagoVenta::Efectivo()));

    bool visto = false;
    int filasConPago = 0;
    Currency enEfectivo;
    dialogos().onModal(QStringLiteral("FrmMvVentasTotales"), [&](QDialog& d) {
        auto& p = totalesALaVista(d);
        visto = true;
        p.ep.abrirCajon = [] {};
        const Currency total = p.estado.Importe(QStringLiteral("TOTAL"));
        for (int fila = 1; fila < p.MSFlexGrid2.Rows(); ++fila) {
            if (p.MSFlexGrid2.TextMatrix(fila, 0).trimmed().isEmpty())
                continue;
            ++filasConPago;
            EXPECT_EQ(p.MSFlexGrid2.TextMatrix(fila, 0).trimmed(), QStringLiteral("EF"));
            enEfectivo = sesion->gObjUtil().ValorMoneda(p.MSFlexGrid2.TextMatrix(fila, ModMediosDePago::col::Importe));
        }
        EXPECT_EQ(enEfectivo, total);
        pulsa(QApplication::focusWidget() ? QApplication::focusWidget() : &p, Qt::Key_F2);
        EXPECT_FALSE(p.isVisible());
        return int(QDialog::Accepted);
    });

    f->Form_KeyDown(113, 0);
    QApplication::processEvents();
    ASSERT_TRUE(visto);
    EXPECT_EQ(filasConPago, 1) << "the sale's payment, once";
    ASSERT_EQ(f->cpte.mFinGrabar, ventas::ComprobanteVenta::FinGrabar::Grabado) << vistos();
    EXPECT_TRUE(f->venta->pagos().empty()) << "a saved voucher's payments are gone from the sale";
    EXPECT_FALSE(enEfectivo.isZero());
}

} // namespace
