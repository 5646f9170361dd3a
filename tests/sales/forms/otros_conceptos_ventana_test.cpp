// The sales window bills a customer's coupon books and an invoice issued on a
// supplier's behalf: the point of sale of an invoice offers the pending books,
// the ticked books show on the other-concepts tab, and the "Recalcular" button
// over row 4 writes the consignment commission.

#include "tienda_demo.h"

#include "platform/grid/widgets/flex_grid_view.h"
#include "voucher/columnas_grillas.h"
#include "voucher/consultas_comprobantes.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

namespace mr = platform::ui::mr;
using testsupport::contains;

class BonosDeVentana : public DialogoConsultaBonos {
public:
    explicit BonosDeVentana(QString* cuenta) : cuenta_(cuenta) {}
    void MostrarModal() override
    {
        *cuenta_ = IN_Cuenta;
        OUT_NroComprobante = QStringLiteral("1,2");
    }

private:
    QString* cuenta_;
};

class OtrosConceptosVentana : public ventastest::TiendaDemoVentas {
protected:
    OtrosConceptosVentana()
    {
        sesion->gUsuarioLogeado = QStringLiteral("DEMO");
        sesion->gUnidadNegocio = QStringLiteral("   1");
        sesion->gFechaOperativa = QStringLiteral("21/12/2026");
    }
};

TEST_F(OtrosConceptosVentana, PointOfSaleOfAnInvoiceOffersTheBooksAndTheTabShowsThem)
{
    auto f = cargaVentanaDeVentas();
    QString cuenta;
    f->DialogoBonos = [&]() -> std::unique_ptr<DialogoConsultaBonos> { return std::make_unique<BonosDeVentana>(&cuenta); };
    ASSERT_TRUE(f->venta->eligeTipo(QStringLiteral("FC")));
    ASSERT_TRUE(f->venta->ponCliente(QStringLiteral("1103010")));
    f->show();
    dialogos().expectMsgBox(contains(QStringLiteral("Tiene bonos pendientes de facturar.")), mr::Yes);
    ASSERT_TRUE(f->CampoValida(f->caja(QStringLiteral("SUCURSAL"))));
    QApplication::processEvents();
    EXPECT_TRUE(dialogos().allConsumed());
    EXPECT_EQ(cuenta, QStringLiteral("1103010"));
    EXPECT_TRUE(f->MSFlexGrid3.TextMatrix(1, ColOtros::Detalle).startsWith(QStringLiteral("Por emision Bonos Nro 1 ")));
    EXPECT_EQ(f->MSFlexGrid3.TextMatrix(1, ColOtros::ImporteSinIva), QStringLiteral("100,00"));
    EXPECT_EQ(f->MSFlexGrid3.TextMatrix(2, ColOtros::ImporteSinIva), QStringLiteral("200,00"));
    EXPECT_FALSE(f->cmdRecalComision->isVisible());
}

TEST_F(OtrosConceptosVentana, RecalcularWritesTheCommissionOverRowFour)
{
    auto f = cargaVentanaDeVentas();
    int indice = -1;
    for (int i = 0; i < f->cpte.CmbTC.size(); ++i)
        if (f->cpte.CmbTC.at(i).startsWith(QLatin1String("Factura por Cuenta y Orden")))
            indice = i;
    ASSERT_GE(indice, 0);
    ASSERT_TRUE(f->venta->eligeEntradaTipo(indice));
    ASSERT_TRUE(f->venta->ponCliente(QStringLiteral("2101001")));
    ASSERT_TRUE(f->venta->agregaOtroConcepto(QStringLiteral("4101001"), QStringLiteral("VENTAS"), QStringLiteral("1000")));
    f->show();
    ASSERT_TRUE(f->venta->recalculaComision());
    f->SSTab1->setCurrentIndex(2);   // the cashier looks at the other concepts
    QApplication::processEvents();
    ASSERT_TRUE(f->cmdRecalComision->isVisibleTo(f->vistaGrilla3));
    f->cmdRecalComision->click();
    QApplication::processEvents();
    EXPECT_EQ(f->MSFlexGrid3.TextMatrix(4, ColOtros::Detalle), QStringLiteral("Comision"));
    EXPECT_EQ(f->MSFlexGrid3.TextMatrix(4, ColOtros::ImporteSinIva), QStringLiteral("-100,00"));
    EXPECT_TRUE(f->MSFlexGrid3.TextMatrix(2, ColOtros::Detalle).startsWith(QStringLiteral("Neto Gravado:")));
}

} // namespace
