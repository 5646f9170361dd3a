// What the printed invoice's lines say: on letter A each line's amount is its
// net, beside its price without VAT, and the lines add up to the net printed
// below them; on letter B a line shows what the buyer pays for it.

#include "venta_fixture.h"

#include "printing/auxiliar_comprobantes.h"

namespace {

using platform::Currency;
using ventas::PagoVenta;
using ventatest::VentaPorLaPuerta;

Currency montoA(const char* t) { return Currency::fromDouble(QString::fromLatin1(t).toDouble()).roundHalfEven(4); }

class FacturaImpresa : public VentaPorLaPuerta {};

TEST_F(FacturaImpresa, TheLinesOfALetterAInvoiceShowTheirNetsAndAddUpToIt)
{
    sesion->configuracion().gMaxDto = Currency::fromInt(100);
    // GALLETITAS with 25,50 of internal taxes a unit.
    ejecuta(QStringLiteral("UPDATE V_MA_ARTICULOS SET Impuestos = 25.5 WHERE IdArticulo = '%1'")
                .arg(QStringLiteral("111").rightJustified(25, u' ')));
    const struct {
        const char* tipo;
        const char* cuenta;
        // The amount each line prints, in line order.
        QStringList importes;
    } casos[] = {
        // The prices include VAT: 300 of PINTURA hold 52,07 of VAT at 21 %. Each
        // line's VAT rounded apart makes 7 400,01; the last line gives the cent back.
        {"FC", "1103010",
         {QStringLiteral("247,93"), QStringLiteral("1858,68"), QStringLiteral("2863,64"), QStringLiteral("1363,64"),
          QStringLiteral("1066,11")}},
        {"FC-C", "1103000",
         {QStringLiteral("300,00"), QStringLiteral("2249,00"), QStringLiteral("3465,00"), QStringLiteral("1650,00"),
          QStringLiteral("1290,00")}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.tipo);
        auto v = abreVenta();
        ASSERT_TRUE(v->eligeTipo(QString::fromLatin1(caso.tipo))) << vistos();
        ASSERT_TRUE(v->ponCliente(QString::fromLatin1(caso.cuenta))) << vistos();
        ASSERT_TRUE(v->agregaArticulo(QStringLiteral("70020"), QStringLiteral("3"))) << vistos();
        ASSERT_TRUE(v->agregaArticulo(QStringLiteral("111"), QStringLiteral("2"))) << vistos();
        ASSERT_TRUE(v->agregaArticulo(QStringLiteral("101"))) << vistos();
        ASSERT_TRUE(v->cambiaDescuento(3, QStringLiteral("10"))) << vistos();
        ASSERT_TRUE(v->agregaArticulo(QStringLiteral("104"))) << vistos();
        ASSERT_TRUE(v->agregaArticulo(QStringLiteral("102"))) << vistos();
        ASSERT_TRUE(v->agregaPago(PagoVenta::Efectivo(v->totales().total))) << vistos();
        const auto r = v->graba();
        ASSERT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos();
        const QString id = v->ultimoComprobante();
        ASSERT_TRUE(ModGlobal::GeneraAuxiliarComprobantes(*sesion, QStringLiteral("FC"), id.mid(0, 4), id.mid(4, 8),
                                                          id.mid(12, 1), QStringLiteral("0"), 3));
        const QStringList impresos = filas(QStringLiteral("SELECT Columna6 FROM AUX_MV_CPTE WHERE TIPO = 'IN' AND "
                                                          "IDCOMPROBANTE = '%1' ORDER BY ID")
                                               .arg(id));
        EXPECT_EQ(impresos, caso.importes);
        if (QLatin1String(caso.tipo) == QLatin1String("FC")) {
            Currency suma;
            for (const QString& t : impresos)
                suma += sesion->gObjUtil().ValorMoneda(t);
            const QString cabecera =
                QStringLiteral(" FROM V_MV_CPTE WHERE TC = 'FC' AND IdComprobante = '%1' AND IdComplemento = 0").arg(id);
            EXPECT_EQ(suma, importe(QStringLiteral("SELECT NetoGravado + NetoNoGravado") + cabecera));
            EXPECT_EQ(suma, montoA("7400"));
        }
    }
}

} // namespace
