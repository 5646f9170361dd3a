// The save command before the payment screen: the delivery form with what it
// offers and what the voucher keeps of it, and the notice for a voucher in a
// foreign currency.

#include "sales/venta/edicion_venta.h"
#include "venta_grabacion_fixture.h"

namespace ventatest {
namespace {

using Fin = ventas::ComprobanteVenta::FinGrabar;

// A ticket for the counter's consumer on a shop that delivers, marked for the
// delivery round; the consumer's delivery place is the case's.
class Reparto : public TicketPorLaVenta {
protected:
    Reparto()
    {
        // The shop delivers: a ticket can go out on the delivery round.
        configura(QStringLiteral("UsaModuloRepartos"), QStringLiteral("SI"));
        reabre();
    }
    void lugarDelCliente(const QString& lugar)
    {
        ejecuta(QStringLiteral("UPDATE MA_CUENTASADIC SET LUGARENTREGA = '") + QString(lugar).replace(u'\'', QStringLiteral("''"))
                + QStringLiteral("' WHERE CODIGO = '1103000'"));
    }
    // The ticket dated as the cashier types it, marked for the round.
    void vendeConReparto()
    {
        ASSERT_NO_FATAL_FAILURE(vendeTicket());
        ASSERT_TRUE(venta->ponCampo(QStringLiteral("FECHA"), QStringLiteral("21/12/2026"))) << vistos();
        ASSERT_TRUE(ventas::EdicionVenta(*venta).marcaReparto(true)) << vistos();
    }
    QString columna(const char* campo, const QString& id)
    {
        return valor(QStringLiteral("SELECT ") + QLatin1String(campo)
                     + QStringLiteral(" FROM V_MV_CPTE WHERE TC = 'TK' AND IDCOMPROBANTE = '") + id + QStringLiteral("'"));
    }
};

TEST_F(Reparto, TheFormOffersTheCustomersPlaceAndTheVoucherKeepsWhatWasAccepted)
{
    // A place of two lines (the first one longer than a line holds).
    lugarDelCliente(QString(100, u'A') + QStringLiteral("  Calle Falsa 123  "));
    ASSERT_NO_FATAL_FAILURE(vendeConReparto());
    const QString id = clave();
    // A first save the cashier gives a driver on the form, then leaves on the
    // payment screen: the form keeps what was typed for the next one.
    vista.reparto = [](QString&, QString&, QString&, QString& chofer) { chofer = QStringLiteral(" 7 "); };
    aceptaCobro = false;
    EXPECT_FALSE(grabar());
    ASSERT_EQ(venta->finGrabacion(), Fin::TotalesCancelados) << vistos();
    aceptaCobro = true;
    vista.formulariosReparto = 0;
    vista.reparto = [](QString& fecha, QString&, QString& lugar2, QString& chofer) {
        fecha = QStringLiteral("23/12/2026");
        lugar2 = QStringLiteral("Mitre 455 - Rosario");
        chofer = QStringLiteral("12");
    };
    ASSERT_TRUE(grabar()) << vistos();
    ASSERT_EQ(venta->finGrabacion(), Fin::Grabado) << vistos();
    ASSERT_EQ(vista.formulariosReparto, 1);
    // Offered: the voucher's date, each line trimmed, the driver trimmed.
    EXPECT_EQ(vista.ofrecido,
              (QStringList{QStringLiteral("21/12/2026"), QString(100, u'A'), QStringLiteral("Calle Falsa 123"),
                           QStringLiteral("7")}));
    // Stored: what the cashier accepted, each line in its own column.
    EXPECT_EQ(columna("TRANSPORTE_NOMBRE", id).trimmed(), QString(100, u'A'));
    EXPECT_EQ(columna("TRANSPORTE_DOMICILIO", id).trimmed(), QStringLiteral("Mitre 455 - Rosario"));
    EXPECT_EQ(columna("Chofer", id).trimmed(), QStringLiteral("12"));
    salidaLimpia();
}

TEST_F(Reparto, ACustomerWhoseMainAccountIsASupplierGetsItsNameAndAddress)
{
    ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TIPOVISTA) VALUES ('2109001', 'TRANSPORTES DEL "
                           "SUR SRL', 'PR')"));
    ejecuta(QStringLiteral("INSERT INTO MA_CUENTASADIC (CODIGO, CALLE, NUMERO, LOCALIDAD) VALUES ('2109001', 'San "
                           "Martin ', ' 1200', ' Rosario')"));
    // The consumer's main account is the carrier; whatever place the account
    // names gives way to the carrier's data.
    ejecuta(QStringLiteral("UPDATE MA_CUENTASADIC SET cuentaprincipal = '2109001' WHERE CODIGO = '1103000'"));
    lugarDelCliente(QStringLiteral("Otro lugar"));
    ASSERT_NO_FATAL_FAILURE(vendeConReparto());
    ASSERT_TRUE(grabar()) << vistos();
    ASSERT_EQ(venta->finGrabacion(), Fin::Grabado) << vistos();
    ASSERT_EQ(vista.ofrecido.size(), 4);
    EXPECT_EQ(vista.ofrecido[0], QStringLiteral("21/12/2026"));
    EXPECT_EQ(vista.ofrecido[1], QStringLiteral("TRANSPORTES DEL SUR SRL"));
    EXPECT_EQ(vista.ofrecido[2], QStringLiteral("San Martin 1200  Rosario"));
}

TEST_F(Reparto, WithoutTheDeliveryRoundTickBoxTheFormIsNotShown)
{
    ASSERT_NO_FATAL_FAILURE(vendeTicket());
    ASSERT_TRUE(ventatest::ReglasDeLaVenta(*venta).pantalla.ChkRepartoVisible);
    ASSERT_TRUE(ventas::EdicionVenta(*venta).marcaReparto(false)) << vistos();
    ASSERT_TRUE(grabar()) << vistos();
    EXPECT_EQ(venta->finGrabacion(), Fin::Grabado) << vistos();
    EXPECT_EQ(vista.formulariosReparto, 0);
}

TEST_F(Reparto, TheCancelledDeliveryRoundKeepsWhatWasWrittenForNextTime)
{
    lugarDelCliente(QStringLiteral("Belgrano 10"));
    ASSERT_NO_FATAL_FAILURE(vendeConReparto());
    vista.aceptaReparto = false;
    EXPECT_FALSE(grabar());
    EXPECT_EQ(venta->finGrabacion(), Fin::RepartoCancelado);
    EXPECT_EQ(tickets(), 0);
    EXPECT_EQ(vista.ofrecido.value(1), QStringLiteral("Belgrano 10"));
    // Offered again at the next save, and this time accepted.
    vista.aceptaReparto = true;
    ASSERT_TRUE(grabar()) << vistos();
    EXPECT_EQ(venta->finGrabacion(), Fin::Grabado) << vistos();
    EXPECT_EQ(vista.formulariosReparto, 2);
    EXPECT_EQ(vista.ofrecido.value(1), QStringLiteral("Belgrano 10"));
    EXPECT_EQ(tickets(), 1);
}

// The foreign-currency notice: only for an invoice, credit or debit note in a
// currency after the first of the list.
struct CasoMoneda {
    const char* nombre;
    const char* tipo;
    int moneda;   // number in the currency list (1 the local one)
    bool aviso;
};

class AvisoMoneda : public TicketPorLaVenta, public ::testing::WithParamInterface<CasoMoneda> {
protected:
    AvisoMoneda()
    {
        // The shop sells in several currencies: the sale lists them.
        sesion->configuracion().gUsaMultilesMonedas = true;
        reabre();
    }
};

TEST_P(AvisoMoneda, OnlyAnInvoiceOrNoteInAnotherCurrencyWarnsOfTheConversion)
{
    const CasoMoneda c = GetParam();
    ASSERT_EQ(venta->monedas(), (QStringList{QStringLiteral("PESOS"), QStringLiteral("DOLARES")}));
    // A voucher of the type for the counter's consumer.
    ASSERT_TRUE(venta->eligeTipo(QString::fromLatin1(c.tipo))) << vistos();
    ASSERT_EQ(venta->encabezado().tipoBase, QString::fromLatin1(c.tipo));
    ASSERT_TRUE(venta->ponCampo(QStringLiteral("FECHA"), QStringLiteral("21/12/2026"))) << vistos();
    ASSERT_TRUE(venta->ponCliente(QStringLiteral("1103000"))) << vistos();
    ASSERT_TRUE(venta->agregaArticulo(QStringLiteral("101"))) << vistos();
    // The currency chosen while the day had no rate yet: the rate remembered
    // then is stale, and the notice quotes the day's rate, the one the save
    // converts at.
    ejecuta(QStringLiteral("INSERT INTO TA_COTIZACION (FECHA_HORA, Moneda1, Moneda2) VALUES ('20/12/2026', 1, 900)"));
    ASSERT_TRUE(venta->eligeMoneda(c.moneda)) << vistos();
    ejecuta(QStringLiteral("INSERT INTO TA_COTIZACION (FECHA_HORA, Moneda1, Moneda2) VALUES ('21/12/2026', 1, 1100.25)"));
    services.scripted->clearShown();
    // The payment screen is left: only what comes before it matters here.
    aceptaCobro = false;
    QString tasa = QStringLiteral("1100.25");
    tasa.replace(u'.', sesion->gObjUtil().SeparadorDecimal());
    const QString aviso = QStringLiteral(
        "Los Totales estan expresados en la moneda DOLARES, recuerde que para su registracion al Libro de IVA, y "
        "control en Cuenta Corriente, se realizará la conversión a la moneda local, segun cotización actual: ") + tasa;
    if (c.aviso)
        espera(aviso);
    EXPECT_FALSE(grabar());
    EXPECT_EQ(venta->finGrabacion(), Fin::TotalesCancelados) << vistos();
    EXPECT_EQ(mensajes(), c.aviso ? QStringList{aviso} : QStringList{}) << vistos();
    if (c.aviso) {
        EXPECT_EQ(services.scripted->shown().front().title, QStringLiteral("Aviso al operador"));
    }
    salidaLimpia();
}

INSTANTIATE_TEST_SUITE_P(Cases, AvisoMoneda,
                         ::testing::Values(CasoMoneda{"FacturaEnDolares", "FC", 2, true},
                                           CasoMoneda{"FacturaEnPesos", "FC", 1, false},
                                           CasoMoneda{"TicketEnDolares", "TK", 2, false}),
                         [](const auto& i) { return std::string(i.param.nombre); });

} // namespace
} // namespace ventatest
