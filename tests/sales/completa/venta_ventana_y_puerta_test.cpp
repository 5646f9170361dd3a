// The same sale made twice on the same demo shop: once by the sale's front
// door alone, once by a cashier on the real sales window and totals screen.
// Both store the same rows: every column of the voucher, its lines, stock,
// entries, receipt and applications, keys and times excepted.

#include "venta_completa_fixture.h"

#include "payment/forms/frm_mv_ventas_totales.h"
#include "platform/basic/number.h"
#include "sales/forms/frm_mv_ventas.h"
#include "sales/forms/frm_mv_ventas_grabar.h"
#include "sales/venta/venta.h"
#include "support/filas_guardadas.h"

#include <QApplication>
#include <QLabel>
#include <QDir>
#include <QLineEdit>

namespace {

using comuntest::contains;
using platform::Currency;
using ventacompletatest::pulsa;
namespace mr = platform::ui::mr;

class VentanaYPuerta : public ventacompletatest::VentaCompletaBase {
protected:
    // The shop as it was before either sale, for the second one.
    void guardaTiendaIntacta()
    {
        intacta = std::make_unique<QTemporaryDir>();
        for (const QString& n : QDir(nueva->path()).entryList(QDir::Files))
            QFile::copy(QDir(nueva->path()).filePath(n), QDir(intacta->path()).filePath(n));
    }
    void vuelveATiendaIntacta()
    {
        nueva = std::move(intacta);
        abreCopia();
    }

    void vendePorAmbas(const std::vector<const char*>& articulos, QString& mostrado);

    std::unique_ptr<QTemporaryDir> intacta;
    QString ultimo;   // the window's voucher
};

// Sells `articulos` for the counter's customer on a cash invoice, paid in cash:
// first through the door, then on the windows on the shop as it was; both
// store the same rows. `mostrado` is what the window showed as the total.
void VentanaYPuerta::vendePorAmbas(const std::vector<const char*>& articulos, QString& mostrado)
{
    guardaTiendaIntacta();

    // The sale's front door.
    QStringList porLaPuerta;
    {
        ventas::PuertosVenta puertos;
        puertos.preparaGrabacion = [](ventas::GrabacionVenta& g) { g.ImprimeReporte = [](const QString&, const QString&) {}; };
        ventas::Venta venta(*sesion, std::move(puertos));
        ASSERT_TRUE(venta.eligeTipo(QStringLiteral("FC-C"))) << vistos();
        ASSERT_TRUE(venta.ponCampo(QStringLiteral("FECHA"), QStringLiteral("21/12/2026"))) << vistos();
        ASSERT_TRUE(venta.ponCliente(QStringLiteral("1103000"))) << vistos();
        for (const char* codigo : articulos)
            ASSERT_TRUE(venta.agregaArticulo(QString::fromLatin1(codigo))) << codigo << ": " << vistos();
        ASSERT_TRUE(venta.agregaPago(ventas::PagoVenta::Efectivo()));
        const auto r = venta.graba();
        ASSERT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos();
        porLaPuerta = pdv::test::filasGuardadas(gDB().gCnn, QStringLiteral("FC"), venta.ultimoComprobante());
    }
    ASSERT_FALSE(porLaPuerta.isEmpty());
    dialogos().clearShown();

    // The same sale by a cashier on the windows, on the shop as it was.
    vuelveATiendaIntacta();
    auto f = std::make_unique<FrmMvVentas>();
    dialogos().expectMsgBox(contains(QStringLiteral("Opcion no Implementada!")), mr::OK);
    ASSERT_TRUE(f->CargaFormulario());
    f->mPrimeraActivacion = false;
    f->show();
    QApplication::processEvents();
    dialogos().clearShown();
    f->MnuComprobante1_Click(4);
    QLineEdit* fecha = f->caja(QStringLiteral("FECHA"));
    ASSERT_NE(fecha, nullptr);
    fecha->setText(QStringLiteral("21/12/2026"));
    ASSERT_TRUE(f->CampoValida(fecha)) << vistos();
    ASSERT_NO_FATAL_FAILURE(clienteDelMostrador(*f));
    for (const char* codigo : articulos) {
        f->TxtAux1Caja->setText(QString::fromLatin1(codigo));
        f->TxtAux_KeyPress(1, 13);
        QApplication::processEvents();
    }
    const QString id = clave(*f);
    bool visto = false;
    dialogos().onModal(QStringLiteral("FrmMvVentasTotales"), [&](QDialog& d) {
        visto = true;
        return tomaLoPropuesto(d);
    });
    mostrado = f->LblTotal->text();
    f->Form_KeyDown(113, 0);
    QApplication::processEvents();
    ASSERT_TRUE(visto);
    ASSERT_EQ(f->cpte.mFinGrabar, ventas::ComprobanteVenta::FinGrabar::Grabado) << vistos();
    const QStringList porLaVentana = pdv::test::filasGuardadas(gDB().gCnn, QStringLiteral("FC"), id);

    ultimo = id;
    pdv::test::comparaFilasGuardadas(porLaVentana, "window", porLaPuerta, "door");
}

TEST_F(VentanaYPuerta, TheSameInvoiceThroughTheWindowAndThroughTheDoorStoresTheSameRows)
{
    QString mostrado;
    vendePorAmbas({"7798000100013", "2000501012500", "3*104"}, mostrado);
}

// Shelf prices with VAT on letter B: the total shown while selling is what is
// charged, stored and summed by the lines, to the cent.
TEST_F(VentanaYPuerta, YerbaAndRiceShowChargeAndStoreTheSame)
{
    QString mostrado;
    ASSERT_NO_FATAL_FAILURE(vendePorAmbas({"101", "104"}, mostrado));
    EXPECT_TRUE(mostrado.contains(QLatin1String("5500,00"))) << mostrado.toStdString();
    const QString cpte = QStringLiteral(" WHERE LTRIM(TC) = 'FC' AND IdComprobante = '") + ultimo + QStringLiteral("'");
    EXPECT_EQ(importe(QStringLiteral("SELECT Importe FROM V_MV_CPTE") + cpte), Currency::fromInt(5500));
    EXPECT_EQ(importe(QStringLiteral("SELECT SUM(Total) FROM V_MV_CPTEINSUMOS") + cpte), Currency::fromInt(5500));
    EXPECT_EQ(importe(QStringLiteral("SELECT NetoGravado + NetoNoGravado + ImporteIVA + ImporteIVA2 FROM V_MV_CPTE") + cpte),
              Currency::fromInt(5500));
}

} // namespace
