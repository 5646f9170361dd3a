// A customer who buys on account owes it on any till: the balance the sale
// reads (the credit check, the balance line of a credit ticket-invoice) is
// what the stored vouchers leave unpaid, whoever wrote them (this till or the
// suite's back office), also on a till without a central server.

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
    void limite(const QString& cuenta, Currency l)
    {
        ejecuta(QStringLiteral("UPDATE MA_CUENTASADIC SET LIMITE_CREDITO = %1 WHERE CODIGO = '%2'").arg(l.toString(), cuenta));
    }

    // The limit one below what one more invoice of 15 400 (4 × 101, no seller)
    // would leave owed on a balance of `debe`: the credit check refuses it,
    // showing the balance the sale read.
    void rechazadaConSaldo(const QString& cuenta, Currency debe)
    {
        limite(cuenta, debe + Currency::fromInt(15400 - 1));
        auto w = abreVenta();
        ASSERT_TRUE(w->eligeTipo(QStringLiteral("FC"))) << vistos();
        ASSERT_TRUE(w->ponCliente(cuenta)) << vistos();
        ASSERT_TRUE(w->ponCampo(QStringLiteral("IDVENDEDOR"), QString())) << vistos();
        ASSERT_TRUE(w->agregaArticulo(QStringLiteral("101"), QStringLiteral("4"))) << vistos();
        ASSERT_EQ(w->totales().total, Currency::fromInt(15400));
        for (int i = 0; i < 2; ++i)
            services.scripted->expectMsgBox(
                testsupport::TextMatcher::containing(QStringLiteral(" Saldo Actual: ")
                                                     + debe.toString().replace(u'.', u',') + QStringLiteral("\r")),
                platform::ui::mr::OK, QStringLiteral("ATENCIóN!!!"));
        services.scripted->expectMsgBox(QStringLiteral("No puede Grabar el comprobante con el Credito Excedido!"),
                                        platform::ui::mr::OK, QStringLiteral("Aviso al Operador!"));
        EXPECT_FALSE(w->graba());
        services.scripted->verify();
    }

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

// A sale and what was collected with it, through the front door, one after
// the other on 1103010: after each, the balance the door reads, the account
// view and the balance the credit check refuses with are what the customer
// owes: before, plus the voucher's total (less for a credit note), less what
// was collected (plus what was handed back).
TEST_F(SaldoCredito, AfterEachSaleTheBalanceAndTheCreditCheckReadWhatIsOwed)
{
    enum class Cobro { Nada, Parte, Todo };
    struct Caso {
        const char* nombre;
        const char* tipo;
        Cobro cobro;   // in cash: none, 5 000 of it (the cashier accepts collecting less), all of it
        int signo;     // +1: the customer owes the voucher; -1: the voucher is owed to the customer
    };
    const Caso casos[] = {
        {"invoice paid in full", "FC", Cobro::Todo, 1},
        {"invoice paid in part", "FC", Cobro::Parte, 1},
        {"invoice on account, nothing paid", "FC", Cobro::Nada, 1},
        // The till settles a credit note in cash, whole: its receipt hands the
        // money back and the note applies itself to it.
        {"credit note paid back", "NC", Cobro::Todo, -1},
        {"proforma paid in part (CBFP)", "FP", Cobro::Parte, 1},
        {"proforma on account", "FP", Cobro::Nada, 1},
        {"proforma paid in full (CBFP)", "FP", Cobro::Todo, 1},
    };
    const QString cuenta = QStringLiteral("1103010");
    Currency debe = saldo(cuenta);
    ASSERT_EQ(saldoDeLaVista(cuenta), debe);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        limite(cuenta, Currency::fromInt(10000000));
        configura(QStringLiteral("MedioDePagoContado"), QString());
        // The shop sells proformas.
        sesion->configuracion().gUsaFacturaProforma = true;
        auto v = abreVenta();
        ASSERT_TRUE(v->eligeTipo(QLatin1String(c.tipo))) << vistos();
        ASSERT_TRUE(v->ponCliente(cuenta)) << vistos();
        ASSERT_TRUE(v->ponCampo(QStringLiteral("IDVENDEDOR"), QString())) << vistos();
        ASSERT_TRUE(v->agregaArticulo(QStringLiteral("101"), QStringLiteral("4"))) << vistos();
        const Currency total = v->totales().total;
        ASSERT_GT(total, Currency::fromInt(5000));
        const Currency cobrado = c.cobro == Cobro::Todo    ? total
                                 : c.cobro == Cobro::Parte ? Currency::fromInt(5000)
                                                           : Currency();
        if (c.cobro != Cobro::Nada)
            ASSERT_TRUE(v->agregaPago(PagoVenta::Efectivo(cobrado))) << vistos();
        if (c.cobro == Cobro::Parte)
            services.scripted->expectMsgBox(
                testsupport::TextMatcher::containing(QStringLiteral("La suma de Debitos Supera el Total Cobrado")),
                platform::ui::mr::Yes);
        const auto r = v->graba();
        ASSERT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos();
        services.scripted->verify();
        v.reset();
        debe += (total - cobrado) * std::int64_t(c.signo);
        EXPECT_EQ(saldo(cuenta), debe);
        EXPECT_EQ(saldoDeLaVista(cuenta), debe);

        ASSERT_NO_FATAL_FAILURE(rechazadaConSaldo(cuenta, debe));
        EXPECT_EQ(saldo(cuenta), debe);
    }
}

// The suite's back office records an invoice on account and then a receipt
// for part of it with its own statements, never through this terminal: the
// balance the sale's credit check reads follows both. Before the receipt a sale
// that would pass the limit is refused showing the invoice in the balance;
// after it the same sale fits and is saved.
TEST_F(SaldoCredito, WhatAnotherProgramWritesWithItsOwnStatementsMovesTheBalanceTheSaleReads)
{
    const QString cuenta = QStringLiteral("1103010");
    configura(QStringLiteral("MedioDePagoContado"), QString());
    const Currency antes = saldo(cuenta);

    // An invoice on account of 20 000, point of sale 0050 (the back office's).
    ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, SUCURSAL, NUMERO, LETRA, Cuenta, "
                           "IdVendedor, Importe, ANULADA) VALUES ('FC', '005000000001A', 0, '0050', '00000001', 'A', '%1', "
                           "NULL, 20000, 0)")
                .arg(cuenta));
    EXPECT_EQ(saldo(cuenta), antes + Currency::fromInt(20000));
    ASSERT_NO_FATAL_FAILURE(rechazadaConSaldo(cuenta, antes + Currency::fromInt(20000)));

    // Its receipt for 12 000: the header, the customer's line of its entry
    // (under the shop's accounting type of receipts) and its application.
    ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, SUCURSAL, NUMERO, LETRA, Cuenta, "
                           "IdVendedor, Importe, ANULADA) VALUES ('CBCT', '005000000002A', 0, '0050', '00000002', 'A', "
                           "'%1', NULL, 12000, 0)")
                .arg(cuenta));
    ejecuta(QStringLiteral("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, [NUMERO ASIENTO], "
                           "MES_OPERATIVO, PERIODO, TIPO_REG, Cuenta, Importe, [DEBE-HABER]) VALUES ((SELECT "
                           "LTRIM(RTRIM(VALOR)) FROM TA_CONFIGURACION WHERE CLAVE = 'EQU_CBCT'), '0050', '00000002', 'A', "
                           "1, 990050, 12, 2026, 'SUITE', '%1', 12000, 'H')")
                .arg(cuenta));
    ejecuta(QStringLiteral("INSERT INTO MV_APLICACION (CUENTA, TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, "
                           "NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE) VALUES ('%1', 'CBCT', '0050', '00000002', 'A', 'FC', "
                           "'0050', '00000001', 'A', 12000)")
                .arg(cuenta));
    const Currency debe = antes + Currency::fromInt(8000);
    EXPECT_EQ(saldo(cuenta), debe);
    EXPECT_EQ(saldoDeLaVista(cuenta), debe);
    ASSERT_NO_FATAL_FAILURE(rechazadaConSaldo(cuenta, debe));

    // With room for one more invoice of 15 400 the same sale is saved.
    limite(cuenta, debe + Currency::fromInt(15400));
    auto v = abreVenta();
    ASSERT_TRUE(v->eligeTipo(QStringLiteral("FC"))) << vistos();
    ASSERT_TRUE(v->ponCliente(cuenta)) << vistos();
    ASSERT_TRUE(v->ponCampo(QStringLiteral("IDVENDEDOR"), QString())) << vistos();
    ASSERT_TRUE(v->agregaArticulo(QStringLiteral("101"), QStringLiteral("4"))) << vistos();
    const auto r = v->graba();
    ASSERT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos();
    EXPECT_TRUE(services.scripted->allConsumed());
    EXPECT_EQ(saldo(cuenta), debe + Currency::fromInt(15400));
}

// Each account voucher, signed, less what was applied; per account and all
// sellers together; the vouchers that never post to the account count for
// neither. A receipt counts by its entry's customer line, whatever its header
// repeats of the sale. (Rows written here with plain statements, as any
// program of the suite writes them.)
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
    const auto aplicacion = [this](const char* tc, const char* id, const char* tcOrigen, const char* idOrigen,
                                   const char* importe) {
        const QLatin1String a(id), o(idOrigen);
        ejecuta(QStringLiteral("INSERT INTO MV_APLICACION (CUENTA, TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, "
                               "SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE) VALUES ('7700001', '%1', '%2', "
                               "'%3', '%4', '%5', '%6', '%7', '%8', %9)")
                    .arg(QLatin1String(tc), a.left(4), a.mid(4, 8), a.right(1), QLatin1String(tcOrigen), o.left(4),
                         o.mid(4, 8), o.right(1), QLatin1String(importe)));
    };
    // The customer line of a receipt's entry, under the shop's accounting type of CBCT.
    int secuencia = 0;
    const auto lineaCliente = [&](const char* id, const char* lado, const char* importe) {
        const QLatin1String r(id);
        ejecuta(QStringLiteral("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, [NUMERO ASIENTO], "
                               "MES_OPERATIVO, PERIODO, TIPO_REG, Cuenta, Importe, [DEBE-HABER]) VALUES ((SELECT "
                               "LTRIM(RTRIM(VALOR)) FROM TA_CONFIGURACION WHERE CLAVE = 'EQU_CBCT'), '%1', '%2', '%3', "
                               "%4, 990001, 12, 2026, 'PRUEBA', '7700001', %5, '%6')")
                    .arg(r.left(4), r.mid(4, 8), r.right(1)).arg(++secuencia).arg(QLatin1String(importe), QLatin1String(lado)));
    };
    for (const char* cuenta : {"7700001", "7700002", "7700003"})
        ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TIPOVISTA) VALUES ('%1', 'CLIENTE %1', 'CL')")
                    .arg(QLatin1String(cuenta)));
    cabecera("FC", "000900000001A", "7700001", "  11", "1000");
    cabecera("ND", "000900000002A", "7700001", "  12", "50.5");
    cabecera("NC", "000900000003A", "7700001", nullptr, "200");
    cabecera("RM", "000900000004R", "7700001", nullptr, "999");
    cabecera("FC", "000900000005A", "7700002", nullptr, "10");
    // A receipt taken with the invoice: its header repeats the invoice's 1000,
    // it collected 400 and applied them all: the invoice owes 600.
    cabecera("CBCT", "000900000006A", "7700001", nullptr, "1000");
    lineaCliente("000900000006A", "H", "400");
    aplicacion("CBCT", "000900000006A", "FC", "000900000001A", "400");
    EXPECT_EQ(saldoDeLaVista(QStringLiteral("7700001")), Currency::fromDouble(1000 - 400 + 50.5 - 200));
    EXPECT_EQ(importe(QStringLiteral("SELECT SUM(SALDO) FROM VE_CPTES_CREDITOS_PENDIENTES WHERE Cuenta = '7700001'")),
              Currency::fromInt(200));

    // A credit note of 300 paid back 120 in cash: the note applies itself to
    // its receipt (debit side of the customer's line); 180 stay owed to the customer.
    cabecera("NC", "000900000007A", "7700001", nullptr, "300");
    cabecera("CBCT", "000900000008A", "7700001", nullptr, "300");
    lineaCliente("000900000008A", "D", "120");
    aplicacion("NC", "000900000007A", "CBCT", "000900000008A", "120");
    EXPECT_EQ(saldoDeLaVista(QStringLiteral("7700001")), Currency::fromDouble(450.5 - 180));

    // A voided receipt counts for nothing; its application goes with it, as a void does.
    ejecuta(QStringLiteral("UPDATE V_MV_CPTE SET ANULADA = 1 WHERE TC = 'CBCT' AND IdComprobante = '000900000006A'"));
    ejecuta(QStringLiteral("DELETE FROM MV_APLICACION WHERE TC = 'CBCT' AND NUMERO = '00000006'"));
    EXPECT_EQ(saldoDeLaVista(QStringLiteral("7700001")), Currency::fromDouble(270.5 + 400));
    EXPECT_EQ(saldoDeLaVista(QStringLiteral("7700002")), Currency::fromInt(10));
    // An account without vouchers has no row.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Ve_SaldosCta WHERE CUENTA = '7700003'")), QStringLiteral("0"));
    EXPECT_EQ(saldo(QStringLiteral("7700003")), Currency());
}

} // namespace

namespace {

// The rows the suite's back office writes with its own statements, on a
// customer of its own like 1103010 that owes nothing else: a collection
// receipt that leaves money on account, a receipt voided by its flag alone,
// an invoice voided by its flag alone, each leaving its applications behind.
// The balance the sale reads (whole, and the seller's share) is what the
// standing vouchers say, and the credit check decides on it: a sale that
// reaches the limit exactly is saved, one a cent over it is refused showing
// that balance.
TEST_F(SaldoCredito, WhatTheSuiteWritesAndVoidsByTheFlagAloneCountsAsItsVouchersStand)
{
    struct Caso {
        const char* nombre;
        const char* sentencias;   // %1: the account
        int saldo;                // whole
        int saldoVendedor;        // seller 11's share
        bool porVendedor;         // the seller's limit decides (else the customer's)
    };
    // Invoice 0050-1 of 20 000 (seller 11); collection receipt 0050-2 of 12 000
    // (no seller) with 9 000 of it applied to the invoice.
    const char* const facturaYCobranza =
        "INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, SUCURSAL, NUMERO, LETRA, Cuenta, IdVendedor, Importe) "
        "VALUES ('FC', '005000000001A', 0, '0050', '00000001', 'A', '%1', '  11', 20000);"
        "INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, SUCURSAL, NUMERO, LETRA, Cuenta, IdVendedor, Importe, "
        "ANULADA) VALUES ('CB', '005000000002A', 0, '0050', '00000002', 'A', '%1', NULL, 12000, NULL);"
        "INSERT INTO MV_APLICACION (TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN, "
        "IMPORTE) VALUES ('CB', '0050', '00000002', 'A', 'FC', '0050', '00000001', 'A', 9000);";
    const Caso casos[] = {
        {"a collection receipt leaves 3 000 on account: 20 000 - 12 000", "", 8000, 11000, false},
        {"a voided receipt pays nothing", "UPDATE V_MV_CPTE SET ANULADA = 1 WHERE TC = 'CB' AND IdComprobante = '005000000002A'",
         20000, 20000, true},
        {"a voided invoice takes no payment: the receipt is all on account",
         "UPDATE V_MV_CPTE SET ANULADA = 1 WHERE TC = 'FC' AND IdComprobante = '005000000001A'", -12000, 0, false},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString cuenta = QStringLiteral("77300%1").arg(++n, 2, 10, QLatin1Char('0'));
        ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TITULO, BLOQUEO, DADA_DE_BAJA, TIPOVISTA, "
                               "CodigoOpcional, Moneda) SELECT '%1', 'CLIENTE %1', TITULO, BLOQUEO, DADA_DE_BAJA, TIPOVISTA, "
                               "'%1', Moneda FROM MA_CUENTAS WHERE CODIGO = '1103010'")
                    .arg(cuenta));
        ejecuta(QStringLiteral(
                    "INSERT INTO MA_CUENTASADIC (CODIGO, CONTACTO, CALLE, NUMERO, CPOSTAL, LOCALIDAD, PROVINCIA, PAIS, "
                    "TELEFONO, DOCUMENTO_TIPO, NUMERO_DOCUMENTO, IVA, IDCOND_CPRA_VTA, IdLISTA, CLASE, IDMOTIVOVTA, "
                    "idVendedor1, IDCOND_CPRA_VTA_VDOR1, LIMITE_CREDITO, Limite_Credito1, Descuento, cuentaprincipal) "
                    "SELECT '%1', CONTACTO, CALLE, NUMERO, CPOSTAL, LOCALIDAD, PROVINCIA, PAIS, TELEFONO, DOCUMENTO_TIPO, "
                    "NUMERO_DOCUMENTO, IVA, IDCOND_CPRA_VTA, IdLISTA, CLASE, IDMOTIVOVTA, idVendedor1, "
                    "IDCOND_CPRA_VTA_VDOR1, 0, 0, Descuento, '%1' FROM MA_CUENTASADIC WHERE CODIGO = '1103010'")
                    .arg(cuenta));
        ejecuta(QStringLiteral("DELETE FROM V_MV_CPTE WHERE SUCURSAL = '0050'"));
        ejecuta(QStringLiteral("DELETE FROM MV_APLICACION WHERE SUCURSAL = '0050'"));
        for (const QString& s : (QString::fromLatin1(facturaYCobranza) + QString::fromLatin1(c.sentencias)).split(u';'))
            if (!s.trimmed().isEmpty())
                ejecuta(s.contains(QStringLiteral("%1")) ? s.arg(cuenta) : s);

        const Currency debe = Currency::fromInt(c.saldo), debeVendedor = Currency::fromInt(c.saldoVendedor);
        EXPECT_EQ(saldo(cuenta), debe);
        EXPECT_EQ(saldoDeLaVista(cuenta), debe);
        EXPECT_EQ(ModGlobal::ObtieneSaldoCuenta(*sesion, cuenta, QStringLiteral("11")), debeVendedor);

        // One more invoice of 15 400 (4 × 101): refused a cent over the
        // limit, showing the balance read; saved on the limit.
        const Currency base = c.porVendedor ? debeVendedor : debe;
        for (const bool rechazada : {true, false}) {
            const Currency l = base + Currency::fromInt(15400) - (rechazada ? Currency::fromRaw(100) : Currency());
            ejecuta(QStringLiteral("UPDATE MA_CUENTASADIC SET %1 = %2 WHERE CODIGO = '%3'")
                        .arg(c.porVendedor ? QStringLiteral("Limite_Credito1") : QStringLiteral("LIMITE_CREDITO"),
                             l.toString(), cuenta));
            configura(QStringLiteral("MedioDePagoContado"), QString());
            auto v = abreVenta();
            ASSERT_TRUE(v->eligeTipo(QStringLiteral("FC"))) << vistos();
            ASSERT_TRUE(v->ponCliente(cuenta)) << vistos();
            ASSERT_TRUE(v->ponCampo(QStringLiteral("IDVENDEDOR"), c.porVendedor ? QStringLiteral("11") : QString()))
                << vistos();
            ASSERT_TRUE(v->agregaArticulo(QStringLiteral("101"), QStringLiteral("4"))) << vistos();
            ASSERT_EQ(v->totales().total, Currency::fromInt(15400));
            if (rechazada) {
                const QString dice = QStringLiteral(" Saldo Actual: ") + base.toString().replace(u'.', u',')
                                     + (c.porVendedor ? QStringLiteral(" (para el vendedor: 11)") : QStringLiteral("\r"));
                // Told as the save checks the customer again, and by the save's own check.
                for (int i = 0; i < 2; ++i)
                    services.scripted->expectMsgBox(testsupport::TextMatcher::containing(dice), platform::ui::mr::OK,
                                                    QStringLiteral("ATENCIóN!!!"));
                services.scripted->expectMsgBox(QStringLiteral("No puede Grabar el comprobante con el Credito Excedido!"),
                                                platform::ui::mr::OK, QStringLiteral("Aviso al Operador!"));
                EXPECT_FALSE(v->graba());
                services.scripted->verify();
                EXPECT_EQ(saldo(cuenta), debe);
            } else {
                const auto r = v->graba();
                ASSERT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos();
                EXPECT_TRUE(services.scripted->allConsumed()) << vistos();
                EXPECT_EQ(saldo(cuenta), debe + Currency::fromInt(15400));
            }
        }
    }
}

} // namespace

namespace {

// The balances the save's check decides on are read by the save, not kept
// from when the customer and the seller were entered: a debit note another
// program records meanwhile takes the customer over its seller's limit, and
// F2 is refused showing the seller's balance with it. Nor does a balance the
// refused save read outlive it.
TEST_F(SaldoCredito, TheSaveDecidesOnTheBalanceItReadsNotTheOneKeptFromEntry)
{
    const QString cuenta = QStringLiteral("1103010");
    const Currency antes = ModGlobal::ObtieneSaldoCuenta(*sesion, cuenta, QStringLiteral("11"));
    // Room for the sale of 15 400 and 100 more with seller 11; no limit of the customer's own.
    ejecuta(QStringLiteral("UPDATE MA_CUENTASADIC SET LIMITE_CREDITO = 0, Limite_Credito1 = %1 WHERE CODIGO = '%2'")
                .arg((antes + Currency::fromInt(15500)).toString(), cuenta));
    configura(QStringLiteral("MedioDePagoContado"), QString());
    auto v = abreVenta();
    ASSERT_TRUE(v->eligeTipo(QStringLiteral("FC"))) << vistos();
    ASSERT_TRUE(v->ponCliente(cuenta)) << vistos();
    ASSERT_TRUE(v->ponCampo(QStringLiteral("IDVENDEDOR"), QStringLiteral("11"))) << vistos();
    ASSERT_TRUE(v->agregaArticulo(QStringLiteral("101"), QStringLiteral("4"))) << vistos();
    EXPECT_TRUE(services.scripted->shown().empty()) << vistos();

    ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, SUCURSAL, NUMERO, LETRA, Cuenta, "
                           "IdVendedor, Importe) VALUES ('ND', '005000000009A', 0, '0050', '00000009', 'A', '%1', '  11', 200)")
                .arg(cuenta));
    const Currency ahora = antes + Currency::fromInt(200);
    services.scripted->expectMsgBox(
        testsupport::TextMatcher::containing(QStringLiteral(" Saldo Actual: ") + ahora.toString().replace(u'.', u',')
                                             + QStringLiteral(" (para el vendedor: 11)")),
        platform::ui::mr::OK, QStringLiteral("ATENCIóN!!!"));
    services.scripted->expectMsgBox(QStringLiteral("No puede Grabar el comprobante con el Credito Excedido!"),
                                    platform::ui::mr::OK, QStringLiteral("Aviso al Operador!"));
    EXPECT_FALSE(v->graba());
    services.scripted->verify();

    // A collection receipt of 300 then brings the seller's balance back under
    // the limit: the seller entered again reads it, and F2 saves the sale.
    ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, SUCURSAL, NUMERO, LETRA, Cuenta, "
                           "IdVendedor, Importe) VALUES ('CB', '005000000010A', 0, '0050', '00000010', 'A', '%1', '  11', 300)")
                .arg(cuenta));
    ASSERT_TRUE(v->ponCampo(QStringLiteral("IDVENDEDOR"), QStringLiteral("11"))) << vistos();
    const auto r = v->graba();
    ASSERT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos();
    EXPECT_TRUE(services.scripted->allConsumed()) << vistos();
    EXPECT_EQ(ModGlobal::ObtieneSaldoCuenta(*sesion, cuenta, QStringLiteral("11")),
              ahora - Currency::fromInt(300) + Currency::fromInt(15400));
}

// Two tills sell on account to one customer whose limit with seller 11 leaves
// room for one invoice of 15 400, not two. Each typed the customer and the
// seller while the balance was still clear, and the first till's F2 checked
// the sale again (reading the balance) before the second till stored its own
// invoice on its own connection. The first save's check, holding the write
// lock, reads the balance again: it is refused, and one invoice is stored.
TEST_F(SaldoCredito, TwoTillsSavingOnAccountAtTheLimitStoreOneInvoice)
{
    const QString cuenta = QStringLiteral("1103010");
    const Currency antes = ModGlobal::ObtieneSaldoCuenta(*sesion, cuenta, QStringLiteral("11"));
    ejecuta(QStringLiteral("UPDATE MA_CUENTASADIC SET LIMITE_CREDITO = 0, Limite_Credito1 = %1 WHERE CODIGO = '%2'")
                .arg((antes + Currency::fromInt(20000)).toString(), cuenta));
    configura(QStringLiteral("MedioDePagoContado"), QString());
    const auto factura = [&](ventas::Venta& v) {
        ASSERT_TRUE(v.eligeTipo(QStringLiteral("FC"))) << vistos();
        ASSERT_TRUE(v.ponCliente(cuenta)) << vistos();
        ASSERT_TRUE(v.ponCampo(QStringLiteral("IDVENDEDOR"), QStringLiteral("11"))) << vistos();
        ASSERT_TRUE(v.agregaArticulo(QStringLiteral("101"), QStringLiteral("4"))) << vistos();
        ASSERT_EQ(v.totales().total, Currency::fromInt(15400));
    };

    // The other till: its own session and connection on the same shop file.
    Session otra(services);
    otra.salir = [](int) {};
    DB_Dll& d = otra.gDB();
    d.gServidor = QStringLiteral("sqlite:") + nueva->path();
    d.gDBName = QStringLiteral("DEMO");
    d.OpenServerADODB(false, 3, QString(), true, false);
    ASSERT_TRUE(d.gOpenFlag);
    otra.gTablaConfiguracion = QStringLiteral("TA_CONFIGURACION");
    otra.gUsuarioLogeado = sesion->gUsuarioLogeado;
    otra.gUnidadNegocio = sesion->gUnidadNegocio;
    otra.gFechaOperativa = sesion->gFechaOperativa;

    auto primera = abreVenta();
    ASSERT_NO_FATAL_FAILURE(factura(*primera));
    auto segunda = std::make_unique<ventas::Venta>(otra, puertosDePrueba());
    ASSERT_NO_FATAL_FAILURE(factura(*segunda));
    EXPECT_TRUE(services.scripted->shown().empty()) << vistos();

    // The first till's F2 has checked the sale again; its save is about to
    // take the lock when the other till stores its invoice.
    bool guardoLaOtra = false;
    preparaGrabacion = [&](ventas::GrabacionVenta& g) {
        g.ImprimeReporte = [](const QString&, const QString&) {};
        if (guardoLaOtra)
            return;
        guardoLaOtra = true;
        const auto r = segunda->graba();
        EXPECT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos();
    };
    services.scripted->expectMsgBox(testsupport::TextMatcher::containing(QStringLiteral("(para el vendedor: 11)")),
                                    platform::ui::mr::OK, QStringLiteral("ATENCIóN!!!"));
    services.scripted->expectMsgBox(QStringLiteral("No puede Grabar el comprobante con el Credito Excedido!"),
                                    platform::ui::mr::OK, QStringLiteral("Aviso al Operador!"));
    // Its number was the other till's invoice's: the save took the next one before its check.
    services.scripted->expectMsgBox(testsupport::TextMatcher::containing(QStringLiteral("El numero asignado es:")),
                                    platform::ui::mr::OK);
    const auto r = primera->graba();
    EXPECT_FALSE(r) << vistos();
    services.scripted->verify();
    ASSERT_TRUE(guardoLaOtra);
    preparaGrabacion = nullptr;
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'FC' AND Cuenta = '%1' AND IMPORTE = 15400")
                        .arg(cuenta))
                  .toInt(),
              1);
    EXPECT_EQ(ModGlobal::ObtieneSaldoCuenta(*sesion, cuenta, QStringLiteral("11")), antes + Currency::fromInt(15400));
}

} // namespace
