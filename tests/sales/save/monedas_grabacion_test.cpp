// A voucher saved in a foreign currency: its entry rows converted in the
// save's own transaction.

#include "venta_grabacion_fixture.h"

#include "session/configuracion_tienda.h"

#include <algorithm>

namespace {

using namespace ventatest;

class MonedasGrabacion : public GrabacionPorLaVenta {
protected:
    void enDolares()
    {
        sesion->configuracion().gUsaMultilesMonedas = true;
        auto& cv = ventatest::ReglasDeLaVenta(*venta);
        cv.CmbMoneda = {QStringLiteral("PESOS"), QStringLiteral("DOLARES")};
        cv.CmbMonedaListIndex = 1;
        // No quote for the day of the sale: the latest earlier one counts.
        ejecuta(QStringLiteral("INSERT INTO TA_COTIZACION (FECHA_HORA, Moneda1, Moneda2) VALUES ('19/12/2026', 1, 300), "
                               "('20/12/2026', 1, 350.5)"));
    }
};

TEST_F(MonedasGrabacion, TheEntryRowsAreStoredAtTheRateWithTheirCurrency)
{
    enDolares();
    ASSERT_NO_FATAL_FAILURE(vendeFacturaPagada());
    const platform::Currency total = venta->totales().total;
    QString lote;
    // The payment screen tells the cashier the totals are in dollars, at the
    // rate the entry is converted at: the latest quote before the sale's day,
    // with the shop's decimal separator.
    QString tasa = QStringLiteral("350.5");
    tasa.replace(u'.', sesion->gObjUtil().SeparadorDecimal());
    dialogos().expectMsgBox(comuntest::contains(QStringLiteral("Los Totales estan expresados en la moneda DOLARES")),
                            platform::ui::mr::OK);
    ASSERT_TRUE(grabaCon([&](ventas::GrabacionVenta& g, int) { lote = g.TextoLote; })) << vistos();
    ASSERT_FALSE(venta->huboError());
    EXPECT_TRUE(lote.contains(QStringLiteral(
        "\rupdate mv_asientos set importe = importe * 350.5, Moneda = '   2', COTIZACION =  350.5\r")));
    const auto avisos = services.scripted->shown();
    const auto aviso = std::find_if(avisos.begin(), avisos.end(), [](const auto& m) {
        return m.text.contains(QStringLiteral("Los Totales estan expresados en la moneda DOLARES"));
    });
    ASSERT_NE(aviso, avisos.end());
    EXPECT_TRUE(aviso->text.endsWith(QStringLiteral("segun cotización actual: ") + tasa)) << aviso->text.toStdString();

    const QStringList venta = filas(QStringLiteral("SELECT DISTINCT Moneda, Cotizacion FROM MV_ASIENTOS WHERE TC = 'FC'"));
    EXPECT_EQ(venta, QStringList{QStringLiteral("   2|350.5")});
    const QStringList debe = filas(QStringLiteral(
        "SELECT SUM(Importe) FROM MV_ASIENTOS WHERE TC = 'FC' AND [DEBE-HABER] = 'D'"));
    ASSERT_EQ(debe.size(), 1);
    EXPECT_EQ(sesion->gObjUtil().ValorMoneda(debe.first()), total * platform::Currency::fromDouble(350.5));
}

TEST_F(MonedasGrabacion, InTheLocalCurrencyTheEntryStaysUnconverted)
{
    enDolares();
    ventatest::ReglasDeLaVenta(*venta).CmbMonedaListIndex = 0;
    ASSERT_NO_FATAL_FAILURE(vendeFacturaPagada());
    ASSERT_TRUE(venta->graba()) << vistos();
    ASSERT_FALSE(venta->huboError());
    for (const QString& f : filas(QStringLiteral("SELECT DISTINCT Moneda, Cotizacion FROM MV_ASIENTOS WHERE TC = 'FC'")))
        EXPECT_FALSE(f.startsWith(QStringLiteral("   2"))) << f.toStdString();
}

} // namespace
