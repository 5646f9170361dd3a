// A card charged over the voucher's total through the payment screen's rules:
// the screen gives whatever is paid over the total back as change, in cash,
// whichever payment went over; the save then finds the total collected.

#include "venta_fixture.h"

#include <QStringList>

namespace {

using platform::Currency;
using ventas::PagoVenta;
using ventatest::VentaPorLaPuerta;

TEST_F(VentaPorLaPuerta, ACardOverTheTotalGivesTheDifferenceBackInCash)
{
    auto venta = abreVenta();
    ASSERT_TRUE(venta->eligeTipo(QStringLiteral("FC-C"))) << vistos();
    ASSERT_TRUE(venta->ponCampo(QStringLiteral("FECHA"), QStringLiteral("21/12/2026"))) << vistos();
    ASSERT_TRUE(venta->ponCliente(QStringLiteral("1103000"))) << vistos();
    ASSERT_TRUE(venta->agregaArticulo(QStringLiteral("104"))) << vistos();
    const Currency total = venta->totales().total;
    const Currency deMas = Currency::fromRaw(1100);   // 0,11: over the save's tolerance
    PagoVenta tarjeta = PagoVenta::Tarjeta(QStringLiteral("VI"), 1, QStringLiteral("4509950123456789"),
                                           QStringLiteral("778"), QStringLiteral("A1"));
    tarjeta.importe = total + deMas;
    ASSERT_TRUE(venta->agregaPago(tarjeta));
    const auto grabada = venta->graba();
    ASSERT_TRUE(grabada) << grabada.mensaje().toStdString() << " | " << vistos();

    const QString recibo = valor(QStringLiteral("SELECT SUCURSAL + NUMERO + LETRA FROM MV_APLICACION WHERE TC = 'CBCT' "
                                                "AND LTRIM(TCO_ORIGEN) = 'FC' AND SUCURSAL_ORIGEN + NUMERO_ORIGEN + "
                                                "LETRA_ORIGEN = '")
                                 + venta->ultimoComprobante() + QStringLiteral("'"));
    ASSERT_EQ(recibo.size(), 13) << vistos();
    // The receipt settles the invoice's total, no more.
    EXPECT_EQ(importe(QStringLiteral("SELECT SUM(IMPORTE) FROM MV_APLICACION WHERE TC = 'CBCT' AND SUCURSAL + NUMERO + "
                                     "LETRA = '")
                      + recibo + QStringLiteral("'")),
              total);
    // The card is charged what the cashier typed; the change leaves the cash
    // account, and the entry balances.
    const QString asiento =
        QStringLiteral(" FROM MV_ASIENTOS WHERE TC = 'CBCT' AND SUCURSAL + NUMERO + LETRA = '") + recibo + QStringLiteral("'");
    EXPECT_EQ(filas(QStringLiteral("SELECT LTRIM(CUENTA), [DEBE-HABER]") + asiento + QStringLiteral(" ORDER BY CUENTA")),
              (QStringList{QStringLiteral("1101001|H"), QStringLiteral("1101004|D"), QStringLiteral("1103000|H")}));
    EXPECT_EQ(importe(QStringLiteral("SELECT IMPORTE") + asiento + QStringLiteral(" AND CUENTA = '1101004'")), total + deMas);
    EXPECT_EQ(importe(QStringLiteral("SELECT IMPORTE") + asiento + QStringLiteral(" AND CUENTA = '1101001'")), deMas);
}

} // namespace
