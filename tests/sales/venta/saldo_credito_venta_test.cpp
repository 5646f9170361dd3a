// A customer who buys on account owes it on any till: the balance the sale
// reads (the credit check, the balance line of a credit ticket-invoice) is
// what the stored vouchers leave unpaid, also on a till without a central
// server, where no running balance is kept.

#include "venta_fixture.h"

#include "lookup/cuentas.h"
#include "lookup/cuentas_configuracion.h"

namespace {

using platform::Currency;
using ventas::PagoVenta;
using ventatest::VentaPorLaPuerta;

class SaldoCredito : public VentaPorLaPuerta {
protected:
    Currency saldo(const QString& cuenta) { return ModGlobal::ObtieneSaldoCuenta(*sesion, cuenta, QString()); }
    Currency saldoDeLaVista(const QString& cuenta)
    {
        return importe(QStringLiteral("SELECT Saldo FROM Ve_SaldosCta WHERE CUENTA = '%1'").arg(cuenta));
    }

    // An invoice to 1103010 on its 30-day account: `cantidad` of YERBA MATE
    // (3850 each), nothing collected (the payment screen proposes no cash),
    // without a seller, so that the customer's overall limit alone applies.
    std::unique_ptr<ventas::Venta> facturaACuenta(const QString& cantidad)
    {
        configura(QStringLiteral("MedioDePagoContado"), QString());
        auto v = abreVenta();
        EXPECT_TRUE(v->eligeTipo(QStringLiteral("FC"))) << vistos();
        EXPECT_TRUE(v->ponCliente(QStringLiteral("1103010"))) << vistos();
        EXPECT_EQ(v->encabezado().condicionVenta.trimmed(), QStringLiteral("22"));
        EXPECT_TRUE(v->ponCampo(QStringLiteral("IDVENDEDOR"), QString())) << vistos();
        EXPECT_TRUE(v->agregaArticulo(QStringLiteral("101"), cantidad)) << vistos();
        return v;
    }
};

TEST_F(SaldoCredito, ASaleOnAccountRaisesTheBalanceAndTheCreditCheckRefusesWhatPassesTheLimit)
{
    // The embedded default: no central server, so no running balance rows.
    ASSERT_FALSE(sesion->configuracion().parte<ConfiguracionCuentas>().gUsaServidorTPV);
    const QString cuenta = QStringLiteral("1103010");
    const Currency antes = saldo(cuenta);

    // 80 × 3850 = 308 000 on account: the balance is that much higher.
    auto v = facturaACuenta(QStringLiteral("80"));
    const Currency total = v->totales().total;
    ASSERT_EQ(total, Currency::fromInt(308000));
    const auto r = v->graba();
    ASSERT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos();
    EXPECT_EQ(saldo(cuenta), antes + total);
    EXPECT_EQ(saldoDeLaVista(cuenta), antes + total);
    v.reset();

    // 60 × 3850 = 231 000 alone is within the limit of 500 000; with the
    // balance it is not: the save is refused, the balance shown is the one read.
    auto w = facturaACuenta(QStringLiteral("60"));
    ASSERT_LE(w->totales().total, Currency::fromInt(500000));
    const int grabados = valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'FC'")).toInt();
    // Told once as the save checks the customer again, once by the save's own check.
    for (int i = 0; i < 2; ++i)
        services.scripted->expectMsgBox(
            testsupport::TextMatcher::containing(QStringLiteral(" Saldo Actual: ") + (antes + total).toString()),
            platform::ui::mr::OK, QStringLiteral("ATENCIóN!!!"));
    services.scripted->expectMsgBox(QStringLiteral("No puede Grabar el comprobante con el Credito Excedido!"),
                                    platform::ui::mr::OK, QStringLiteral("Aviso al Operador!"));
    EXPECT_FALSE(w->graba());
    services.scripted->verify();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'FC'")).toInt(), grabados);
    EXPECT_EQ(saldo(cuenta), antes + total);
}

// The vouchers owed less the credits pending, per account and all sellers
// together; the vouchers that never post to the account count for neither.
TEST_F(SaldoCredito, TheBalanceIsTheUnpaidVouchersLessThePendingCredits)
{
    const auto cabecera = [this](const char* tc, const char* id, const char* cuenta, const char* vendedor,
                                 const char* importe) {
        ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, SUCURSAL, NUMERO, LETRA, "
                               "Cuenta, IdVendedor, Importe) VALUES ('%1', '%2', 0, '%3', '%4', '%5', '%6', %7, %8)")
                    .arg(QLatin1String(tc), QLatin1String(id), QLatin1String(id).left(4), QLatin1String(id).mid(4, 8),
                         QLatin1String(id).right(1), QLatin1String(cuenta),
                         vendedor ? QStringLiteral("'%1'").arg(QLatin1String(vendedor)) : QStringLiteral("NULL"),
                         QLatin1String(importe)));
    };
    for (const char* cuenta : {"7700001", "7700002", "7700003"})
        ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TIPOVISTA) VALUES ('%1', 'CLIENTE %1', 'CL')")
                    .arg(QLatin1String(cuenta)));
    cabecera("FC", "000900000001A", "7700001", "  11", "1000");
    cabecera("ND", "000900000002A", "7700001", "  12", "50.5");
    cabecera("NC", "000900000003A", "7700001", nullptr, "200");
    cabecera("RM", "000900000004R", "7700001", nullptr, "999");
    cabecera("FC", "000900000005A", "7700002", nullptr, "10");
    // 400 of the invoice paid by a receipt: the invoice owes 600, the receipt applied it all.
    cabecera("CBCT", "000900000006X", "7700001", nullptr, "400");
    ejecuta(QStringLiteral("INSERT INTO MV_APLICACION (CUENTA, TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, "
                           "SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE) VALUES ('7700001', 'CBCT', '0009', "
                           "'00000006', 'X', 'FC', '0009', '00000001', 'A', 400)"));
    EXPECT_EQ(saldoDeLaVista(QStringLiteral("7700001")), Currency::fromDouble(1000 - 400 + 50.5 - 200));
    EXPECT_EQ(saldo(QStringLiteral("7700001")), Currency::fromDouble(450.5));
    EXPECT_EQ(saldo(QStringLiteral("7700002")), Currency::fromInt(10));
    // An account without vouchers has no row and reads 0.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Ve_SaldosCta WHERE CUENTA = '7700003'")), QStringLiteral("0"));
    EXPECT_EQ(saldo(QStringLiteral("7700003")), Currency());
}

} // namespace
