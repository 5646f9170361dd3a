// The sales window loads a voucher from a pending delivery note: F8 opens the
// voucher query the window was given, Enter on the note fills the grid, the
// applied-voucher boxes and the reference, and the cancel command is back.

#include "tienda_demo.h"

#include "common/columnas_grillas.h"
#include "platform/toolbar/widgets/vendrix_widget.h"
#include "sales/save/grabacion_venta.h"
#include "voucher/consultas_comprobantes.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

namespace mr = platform::ui::mr;

class ConsultaDeVentana : public DialogoConsultaComprobantes {
public:
    explicit ConsultaDeVentana(QString clave, QString* modo) : clave_(std::move(clave)), modo_(modo) {}
    void MostrarModal() override
    {
        *modo_ = TC;
        NroComprobante = clave_;
        IdComplemento = QStringLiteral("0");
    }

private:
    QString clave_;
    QString* modo_;
};

class CargaPendienteVentana : public ventastest::TiendaDemoVentas {
protected:
    CargaPendienteVentana()
    {
        sesion->gUsuarioLogeado = QStringLiteral("DEMO");
        sesion->gUnidadNegocio = QStringLiteral("   1");
        sesion->gFechaOperativa = QStringLiteral("21/12/2026");
    }
};

TEST_F(CargaPendienteVentana, F8LoadsTheDeliveryNoteIntoTheInvoiceOnScreen)
{
    // The delivery note of 1103010, saved through the sale's door.
    QString nota;
    {
        ventas::PuertosVenta puertos;
        puertos.preparaGrabacion = [](ventas::GrabacionVenta& g) { g.ImprimeReporte = [](const QString&, const QString&) {}; };
        ventas::Venta remito(*sesion, std::move(puertos));
        ASSERT_TRUE(remito.eligeTipo(QStringLiteral("RM")));
        ASSERT_TRUE(remito.ponCliente(QStringLiteral("1103010")));
        ASSERT_TRUE(remito.agregaArticulo(QStringLiteral("70002"), QStringLiteral("2")));
        ASSERT_TRUE(remito.graba());
        nota = remito.ultimoComprobante();
    }
    auto f = cargaVentanaDeVentas();
    QString modo;
    f->DialogoComprobantes = [&]() -> std::unique_ptr<DialogoConsultaComprobantes> {
        return std::make_unique<ConsultaDeVentana>(nota, &modo);
    };
    ASSERT_TRUE(f->venta->eligeTipo(QStringLiteral("FC")));
    ASSERT_TRUE(f->venta->ponCliente(QStringLiteral("1103010")));
    f->Form_KeyDown(119, 0);   // F8
    EXPECT_EQ(modo, QStringLiteral("RM/PENDIENTES"));
    EXPECT_EQ(f->MSFlexGrid2.TextMatrix(1, ColArticulos::Codigo).trimmed(), QStringLiteral("70002"));
    EXPECT_EQ(f->cpte.pantalla.lblTC, QStringLiteral("RM"));
    EXPECT_EQ(f->caja(QStringLiteral("AP_SUCURSAL"))->text() + f->caja(QStringLiteral("AP_NUMERO"))->text()
                  + f->caja(QStringLiteral("AP_LETRA"))->text(),
              nota);
    EXPECT_TRUE(f->caja(QStringLiteral("CONCEPTO"))->text().endsWith(QStringLiteral("RM ") + nota + QStringLiteral(" (21/12/2026)")));
    EXPECT_TRUE(f->Vendrix1->control().cancelarenabled);

    // The toolbar's button on an order note is refused before any query.
    modo.clear();
    ASSERT_TRUE(f->venta->eligeTipo(QStringLiteral("NP")));
    dialogos().expectMsgBox(QStringLiteral("NO PUEDE GENERAR UN PEDIDO BASADO EN UN REMITO!!!"), mr::OK);
    f->TbrCargaCpteBoton[3]->trigger();
    EXPECT_TRUE(modo.isEmpty());
    EXPECT_TRUE(f->Vendrix1->control().cancelarenabled);
    EXPECT_TRUE(dialogos().allConsumed());
}

// F2 on the loaded invoice saves it through the window tied to the note it
// bills, and the window is ready for the next voucher.
TEST_F(CargaPendienteVentana, F2SavesTheLoadedInvoiceTiedToItsDeliveryNote)
{
    QString nota;
    {
        ventas::PuertosVenta puertos;
        puertos.preparaGrabacion = [](ventas::GrabacionVenta& g) { g.ImprimeReporte = [](const QString&, const QString&) {}; };
        ventas::Venta remito(*sesion, std::move(puertos));
        ASSERT_TRUE(remito.eligeTipo(QStringLiteral("RM")));
        ASSERT_TRUE(remito.ponCliente(QStringLiteral("1103010")));
        ASSERT_TRUE(remito.agregaArticulo(QStringLiteral("70002"), QStringLiteral("2")));
        ASSERT_TRUE(remito.graba());
        nota = remito.ultimoComprobante();
    }
    auto f = cargaVentanaDeVentas();
    QString modo;
    f->DialogoComprobantes = [&]() -> std::unique_ptr<DialogoConsultaComprobantes> {
        return std::make_unique<ConsultaDeVentana>(nota, &modo);
    };
    f->PreparaGrabacion = [](ventas::GrabacionVenta& g) { g.ImprimeReporte = [](const QString&, const QString&) {}; };
    ASSERT_TRUE(f->venta->eligeTipo(QStringLiteral("FC")));
    ASSERT_TRUE(f->venta->ponCliente(QStringLiteral("1103010")));
    f->Form_KeyDown(119, 0);   // F8
    ASSERT_EQ(f->MSFlexGrid2.TextMatrix(1, ColArticulos::Codigo).trimmed(), QStringLiteral("70002"));
    const QString factura = (f->cpte.texto(QStringLiteral("SUCURSAL")) + f->cpte.texto(QStringLiteral("NUMERO"))
                             + f->cpte.texto(QStringLiteral("LETRA")))
                                .trimmed();
    // The sale's cash payment is on the payment screen; the cashier's F2 accepts it.
    ASSERT_TRUE(f->venta->agregaPago(ventas::PagoVenta::Efectivo(f->venta->totales().total)));
    bool cobrado = false;
    dialogos().onModal(QStringLiteral("FrmMvVentasTotales"), [&](QDialog& d) {
        cobrado = true;
        pulsaF2EnLaPantallaDeCobro(d);
        EXPECT_FALSE(d.isVisible());
        return int(QDialog::Accepted);
    });
    f->Form_KeyDown(113, 0);   // F2
    EXPECT_TRUE(cobrado);
    EXPECT_EQ(f->cpte.mFinGrabar, ventas::ComprobanteVenta::FinGrabar::Grabado);
    EXPECT_EQ(f->venta->ultimoComprobante(), factura);
    EXPECT_EQ(filas(QStringLiteral("SELECT LTRIM(TC), SUCURSAL + NUMERO + LETRA FROM MV_APLICACION WHERE LTRIM(TCO_ORIGEN) = 'RM' "
                                   "AND SUCURSAL_ORIGEN + NUMERO_ORIGEN + LETRA_ORIGEN = '")
                    + nota + QStringLiteral("'")),
              QStringList{QStringLiteral("FC|") + factura});
    EXPECT_EQ(filas(QStringLiteral("SELECT LTRIM(IdArticulo), Cantidad FROM V_MV_CPTEINSUMOS WHERE TC = 'FC' AND IdComprobante = '")
                    + factura + QStringLiteral("'")),
              QStringList{QStringLiteral("70002|2")});
    // The next voucher starts with an empty grid and without the note's key, on
    // screen as in the sale, so it cannot bill the note a second time.
    EXPECT_TRUE(f->MSFlexGrid2.TextMatrix(1, ColArticulos::Codigo).trimmed().isEmpty());
    for (const char* campo : {"AP_SUCURSAL", "AP_NUMERO", "AP_LETRA"}) {
        SCOPED_TRACE(campo);
        EXPECT_EQ(f->caja(QString::fromLatin1(campo))->text(), QString());
        EXPECT_EQ(f->cpte.texto(QString::fromLatin1(campo)), QString());
    }
    EXPECT_EQ(f->cpte.pantalla.lblTC, QStringLiteral("..."));
    EXPECT_TRUE(dialogos().allConsumed());
}

} // namespace
