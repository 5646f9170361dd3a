// What the cashier does in a box before confirming it, and the screen's print
// switches, sent to the sale as commands: what was typed is what a key or the
// save takes, and a switch reaches the save's decisions.

#include "venta_fixture.h"
#include "reglas_de_la_venta.h"

#include "platform/ui/keys.h"
#include "sales/venta/edicion_venta.h"

#include <QStringList>

namespace {

using platform::Currency;
using ventas::PagoVenta;
using ventatest::VentaPorLaPuerta;

class CajasDeLaVenta : public VentaPorLaPuerta {
protected:
    // An invoice to a final consumer: no fiscal printer takes it.
    void eligeFactura(ventas::Venta& venta)
    {
        ASSERT_TRUE(venta.eligeTipo(QStringLiteral("FC-C"))) << vistos();
        ASSERT_TRUE(venta.ponCampo(QStringLiteral("FECHA"), QStringLiteral("21/12/2026"))) << vistos();
    }
    // An invoice of one article for a customer of the shop, paid in cash and
    // saved; the reports the save printed are kept in `impresos`.
    void vendeFactura(ventas::Venta& venta)
    {
        ASSERT_TRUE(venta.ponCliente(QStringLiteral("1103010"))) << vistos();
        ASSERT_TRUE(venta.agregaArticulo(QStringLiteral("104"))) << vistos();
        ASSERT_TRUE(venta.agregaPago(PagoVenta::Efectivo(venta.totales().total)));
        const auto grabada = venta.graba();
        ASSERT_TRUE(grabada) << grabada.mensaje().toStdString() << " | " << vistos();
    }
    std::unique_ptr<ventas::Venta> abreVentaQueImprime()
    {
        auto v = abreVenta();
        preparaGrabacion = [this](ventas::GrabacionVenta& g) {
            g.ImprimeReporte = [this](const QString& tc, const QString&) { impresos << tc.trimmed(); };
        };
        return v;
    }
    QString guardada(const QString& columna, const ventas::Venta& venta)
    {
        return valor(QStringLiteral("SELECT ") + columna + QStringLiteral(" FROM V_MV_CPTE WHERE LTRIM(TC) = 'FC' AND "
                                                                          "IdComprobante = '")
                     + venta.ultimoComprobante() + QStringLiteral("'"))
            .trimmed();
    }

    QStringList impresos;
};

TEST_F(CajasDeLaVenta, ThePrintSwitchDecidesWhetherTheSavePrintsTheVoucherAndIsStoredWithIt)
{
    for (const bool marcado : {true, false}) {
        SCOPED_TRACE(marcado);
        impresos.clear();
        auto venta = abreVentaQueImprime();
        ASSERT_NO_FATAL_FAILURE(eligeFactura(*venta));
        // The type set the switch from this workstation's last choice; the cashier turns it.
        ASSERT_TRUE(ventas::EdicionVenta(*venta).marcaImpresion(1, marcado));
        ASSERT_NO_FATAL_FAILURE(vendeFactura(*venta));
        EXPECT_EQ(impresos, marcado ? QStringList{QStringLiteral("FC")} : QStringList{});
        EXPECT_EQ(guardada(QStringLiteral("Impreso"), *venta), marcado ? QStringLiteral("True") : QStringLiteral("False"));
    }
}

TEST_F(CajasDeLaVenta, TheFixCustomerSwitchStartsTheNextVoucherOnTheCustomerJustServed)
{
    for (const bool marcado : {true, false}) {
        SCOPED_TRACE(marcado);
        auto venta = abreVenta();
        ASSERT_NO_FATAL_FAILURE(eligeFactura(*venta));
        ASSERT_TRUE(ventas::EdicionVenta(*venta).marcaImpresion(3, marcado));
        ASSERT_NO_FATAL_FAILURE(vendeFactura(*venta));
        EXPECT_EQ(venta->encabezado().cuenta.trimmed() == QStringLiteral("1103010"), marcado)
            << venta->encabezado().cuenta.toStdString();
    }
}

TEST_F(CajasDeLaVenta, SwitchesAndBoxesTheVoucherDoesNotHaveAreRefused)
{
    auto venta = abreVenta();
    EXPECT_FALSE(ventas::EdicionVenta(*venta).marcaImpresion(0, true));
    EXPECT_FALSE(ventas::EdicionVenta(*venta).marcaImpresion(4, true));
    EXPECT_FALSE(ventas::EdicionVenta(*venta).tecleaCampo(31, QStringLiteral("X")));
    EXPECT_FALSE(ventas::EdicionVenta(*venta).tecleaCajaRapida(4, QStringLiteral("X")));
    EXPECT_FALSE(ventas::EdicionVenta(*venta).entraEnCampo(QStringLiteral("txtfields"), 31));
    EXPECT_FALSE(ventas::EdicionVenta(*venta).entraEnCampo(QStringLiteral("CmbTC")));
    EXPECT_TRUE(ventas::EdicionVenta(*venta).entraEnCampo(QStringLiteral("TXTAUX1")));
    EXPECT_EQ(ventatest::ReglasDeLaVenta(*venta).mControlActivo, &ventatest::ReglasDeLaVenta(*venta).TxtAux1);
}

TEST_F(CajasDeLaVenta, WhatIsTypedInABoxIsWhatItsKeyAndTheSaveTake)
{
    auto venta = abreVenta();
    ASSERT_NO_FATAL_FAILURE(eligeFactura(*venta));
    ASSERT_TRUE(venta->ponCliente(QStringLiteral("1103000"))) << vistos();
    // The quick-entry strip: the quantity typed first, then the code; the
    // code box's Enter takes both as they were typed.
    ASSERT_TRUE(ventas::EdicionVenta(*venta).entraEnCampo(QStringLiteral("TxtAux2")));
    ASSERT_TRUE(ventas::EdicionVenta(*venta).tecleaCajaRapida(2, QStringLiteral("3")));
    ASSERT_TRUE(ventas::EdicionVenta(*venta).entraEnCampo(QStringLiteral("TxtAux1")));
    ASSERT_TRUE(ventas::EdicionVenta(*venta).tecleaCajaRapida(1, QStringLiteral("104")));
    ASSERT_TRUE(ventas::EdicionVenta(*venta).tecleaEntradaRapida(1, platform::ui::vbkey::Return)) << vistos();
    ASSERT_EQ(venta->lineas().size(), 1u);
    EXPECT_EQ(venta->lineas().front().codigo.trimmed(), QStringLiteral("104"));
    EXPECT_EQ(venta->lineas().front().cantidad, platform::Currency::fromInt(3));
    // The observations typed and never confirmed are stored with the voucher.
    const int observaciones = ventas::EdicionVenta(*venta).indiceCampo(QStringLiteral("CONCEPTO"));
    ASSERT_GE(observaciones, 0);
    ASSERT_TRUE(ventas::EdicionVenta(*venta).entraEnCampo(QStringLiteral("txtfields"), observaciones));
    ASSERT_TRUE(ventas::EdicionVenta(*venta).tecleaCampo(observaciones, QStringLiteral("ENTREGAR POR LA TARDE")));
    ASSERT_TRUE(venta->agregaPago(PagoVenta::Efectivo(venta->totales().total)));
    const auto grabada = venta->graba();
    ASSERT_TRUE(grabada) << grabada.mensaje().toStdString() << " | " << vistos();
    EXPECT_EQ(guardada(QStringLiteral("Observaciones"), *venta), QStringLiteral("ENTREGAR POR LA TARDE"));
}

TEST_F(CajasDeLaVenta, AMultipleLookupSelectionEntersEachArticleAndLeavesNoHalfLineForARefusedOne)
{
    auto venta = abreVenta();
    ASSERT_NO_FATAL_FAILURE(eligeFactura(*venta));
    ASSERT_TRUE(venta->ponCliente(QStringLiteral("1103000"))) << vistos();
    ASSERT_TRUE(ventas::EdicionVenta(*venta).abreLineaAlFinal(ventas::Grilla::Articulos)) << vistos();
    dialogos().expectMsgBox(QStringLiteral("El Código Informado no es Correcto"), platform::ui::mr::OK);
    const auto r = ventas::EdicionVenta(*venta).agregaArticulosElegidos(
        {QStringLiteral("101"), QStringLiteral("NOEXISTE99"), QStringLiteral("103")},
        {QStringLiteral("2"), QStringLiteral("4"), QString()});
    EXPECT_FALSE(r);
    EXPECT_EQ(r.mensaje(), QStringLiteral("El Código Informado no es Correcto"));
    EXPECT_TRUE(dialogos().allConsumed());
    QStringList lineas;
    for (const auto& l : venta->lineas())
        lineas << l.codigo.trimmed() + u'|' + l.cantidad.toString();
    // The third article takes the refused one's place, with the quantity its code left.
    EXPECT_EQ(lineas, (QStringList{QStringLiteral("101|2"), QStringLiteral("103|1")})) << vistos();
    EXPECT_FALSE(ventas::EdicionVenta(*venta).grillas().mSeleccionMultiple);
    EXPECT_FALSE(ventas::EdicionVenta(*venta).grillas().editor(ventas::Grilla::Articulos).Visible);
}

} // namespace
