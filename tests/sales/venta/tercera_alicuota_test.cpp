// A voucher of three VAT rates keeps each rate and its VAT in its header, on
// every type: a delivery note has no entry whose VAT book could hold the third.

#include "venta_fixture.h"

namespace {

using platform::Currency;
using ventas::PagoVenta;
using ventatest::VentaPorLaPuerta;

Currency montoT(const char* t) { return Currency::fromDouble(QString::fromLatin1(t).toDouble()).roundHalfEven(4); }

class TerceraAlicuota : public VentaPorLaPuerta {};

TEST_F(TerceraAlicuota, EveryVoucherTypeStoresTheThirdRateAndItsVatInItsHeader)
{
    // Tickets go to the fiscal printer.
    ASSERT_NO_FATAL_FAILURE(impresorFiscal());
    // GASEOSA COLA at 27 %: with YERBA MATE (21 %) and PAN LACTAL (10,5 %), three rates.
    ejecuta(QStringLiteral("UPDATE V_MA_ARTICULOS SET TasaIVA = 27 WHERE IdArticulo = '%1'")
                .arg(QStringLiteral("107").rightJustified(25, u' ')));
    const struct {
        const char* tipo;
        const char* cuenta;
        bool cobra;
    } casos[] = {
        {"RM", "1103010", false},
        {"FC", "1103010", true},     // letter A
        {"FC-C", "1103000", true},   // letter B
        {"TK", "1103000", true},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.tipo);
        auto v = abreVenta();
        ASSERT_TRUE(v->eligeTipo(QString::fromLatin1(caso.tipo))) << vistos();
        ASSERT_TRUE(v->ponCliente(QString::fromLatin1(caso.cuenta))) << vistos();
        for (const char* codigo : {"101", "110", "107"})
            ASSERT_TRUE(v->agregaArticulo(QString::fromLatin1(codigo))) << vistos();
        ASSERT_EQ(v->totales().total, montoT("9050"));
        if (caso.cobra)
            ASSERT_TRUE(v->agregaPago(PagoVenta::Efectivo(v->totales().total))) << vistos();
        const auto r = v->graba();
        ASSERT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos();
        const QString cabecera = QStringLiteral(" FROM V_MV_CPTE WHERE LTRIM(TC) = '%1' AND IdComprobante = '%2' AND "
                                                "IdComplemento = 0")
                                     .arg(v->ultimoTipo().trimmed(), v->ultimoComprobante());
        const auto col = [&](const char* c) { return importe(QStringLiteral("SELECT ") + QLatin1String(c) + cabecera); };
        // Each rate in the order it came, with the VAT its lines hold.
        EXPECT_EQ(col("AlicIva"), montoT("21"));
        EXPECT_EQ(col("ImporteIVA"), montoT("668.18"));
        EXPECT_EQ(col("AlicIva2"), montoT("10.5"));
        EXPECT_EQ(col("ImporteIVA2"), montoT("218.55"));
        EXPECT_EQ(col("AlicIVA3"), montoT("27"));
        EXPECT_EQ(col("ImporteIVA3"), montoT("616.54"));
        // So the header adds up from its own columns.
        EXPECT_EQ(col("Importe"), montoT("9050"));
        EXPECT_EQ(col("NetoGravado + NetoNoGravado + ImporteIVA + ImporteIVA2 + ImporteIVA3"), col("Importe"));
    }
}

} // namespace
