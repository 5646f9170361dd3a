// GRABAR before the totals screen: the delivery form with what it offers and
// what the voucher keeps of it, and the notice for a voucher in a foreign
// currency.

#include "despues_fixture.h"

namespace despuestest {
namespace {

using Fin = ventas::ComprobanteVenta::FinGrabar;

class Reparto : public GrabarDemo {
protected:
    void conReparto()
    {
        cv.pantalla.ChkRepartoVisible = true;
        cv.pantalla.ChkReparto = 1;
    }
    QString columna(const char* campo, const QString& id)
    {
        return valor(QStringLiteral("SELECT ") + QLatin1String(campo)
                     + QStringLiteral(" FROM V_MV_CPTE WHERE TC = 'TK' AND IDCOMPROBANTE = '") + id + QStringLiteral("'"));
    }
};

TEST_F(Reparto, ElFormularioOfreceElLugarDelClienteYElComprobanteGuardaLoAceptado)
{
    ASSERT_NO_FATAL_FAILURE(cargaTicket());
    conReparto();
    const QString id = clave();
    // A place of two lines (the first one longer than a line holds) and a driver.
    cv.mLugarEntrega = QString(100, u'A') + QStringLiteral("  Calle Falsa 123  ");
    cv.mChoferEntrega = QStringLiteral(" 7 ");
    cv.mFechaEntrega.clear();
    pasos.reparto = [](QString& fecha, QString&, QString& lugar2, QString& chofer) {
        fecha = QStringLiteral("23/12/2026");
        lugar2 = QStringLiteral("Mitre 455 - Rosario");
        chofer = QStringLiteral("12");
    };
    grabar();
    ASSERT_EQ(cv.mFinGrabar, Fin::Grabado) << vistos();
    ASSERT_EQ(pasos.formulariosReparto, 1);
    // Offered: the voucher's date, each line trimmed, the driver trimmed.
    EXPECT_EQ(pasos.ofrecido,
              (QStringList{QStringLiteral("21/12/2026"), QString(100, u'A'), QStringLiteral("Calle Falsa 123"),
                           QStringLiteral("7")}));
    // Stored: what the cashier accepted, each line in its own column.
    EXPECT_EQ(columna("TRANSPORTE_NOMBRE", id).trimmed(), QString(100, u'A'));
    EXPECT_EQ(columna("TRANSPORTE_DOMICILIO", id).trimmed(), QStringLiteral("Mitre 455 - Rosario"));
    EXPECT_EQ(columna("Chofer", id).trimmed(), QStringLiteral("12"));
    salidaLimpia();
}

TEST_F(Reparto, UnClienteCuyaCuentaPrincipalEsUnProveedorRecibeSuNombreYDomicilio)
{
    ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TIPOVISTA) VALUES ('2109001', 'TRANSPORTES DEL "
                           "SUR SRL', 'PR')"));
    ejecuta(QStringLiteral("INSERT INTO MA_CUENTASADIC (CODIGO, CALLE, NUMERO, LOCALIDAD) VALUES ('2109001', 'San "
                           "Martin ', ' 1200', ' Rosario')"));
    ASSERT_NO_FATAL_FAILURE(cargaTicket());
    conReparto();
    cv.mCodigoTransporte = QStringLiteral("2109001");
    // Whatever was typed before gives way to the carrier's data.
    cv.mLugarEntrega = QStringLiteral("Otro lugar");
    grabar();
    ASSERT_EQ(cv.mFinGrabar, Fin::Grabado) << vistos();
    ASSERT_EQ(pasos.ofrecido.size(), 4);
    EXPECT_EQ(pasos.ofrecido[0], QStringLiteral("21/12/2026"));
    EXPECT_EQ(pasos.ofrecido[1], QStringLiteral("TRANSPORTES DEL SUR SRL"));
    EXPECT_EQ(pasos.ofrecido[2], QStringLiteral("San Martin 1200  Rosario"));
}

TEST_F(Reparto, SinLaCasillaDeRepartoNoSeMuestraElFormulario)
{
    ASSERT_NO_FATAL_FAILURE(cargaTicket());
    cv.pantalla.ChkRepartoVisible = true;
    cv.pantalla.ChkReparto = 0;
    grabar();
    EXPECT_EQ(cv.mFinGrabar, Fin::Grabado) << vistos();
    EXPECT_EQ(pasos.formulariosReparto, 0);
}

TEST_F(Reparto, ElRepartoCanceladoConservaLoEscritoParaLaProximaVez)
{
    ASSERT_NO_FATAL_FAILURE(cargaTicket());
    conReparto();
    cv.mLugarEntrega = QStringLiteral("Belgrano 10");
    aceptar = true;
    pasos.aceptaReparto = false;
    grabar();
    EXPECT_EQ(cv.mFinGrabar, Fin::RepartoCancelado);
    EXPECT_EQ(tickets(), 0);
    EXPECT_EQ(pasos.ofrecido.value(1), QStringLiteral("Belgrano 10"));
    // Offered again at the next GRABAR, and this time accepted.
    pasos.aceptaReparto = true;
    grabar();
    EXPECT_EQ(cv.mFinGrabar, Fin::Grabado) << vistos();
    EXPECT_EQ(pasos.formulariosReparto, 2);
    EXPECT_EQ(pasos.ofrecido.value(1), QStringLiteral("Belgrano 10"));
    EXPECT_EQ(tickets(), 1);
}

// The foreign-currency notice: only for an invoice, credit or debit note in a
// currency after the first of the list.
struct CasoMoneda {
    const char* nombre;
    const char* tipo;
    int moneda;   // index in the currency list
    bool aviso;
};

class AvisoMoneda : public GrabarDemo, public ::testing::WithParamInterface<CasoMoneda> {};

TEST_P(AvisoMoneda, SoloUnaFacturaONotaEnOtraMonedaAvisaLaConversion)
{
    const CasoMoneda c = GetParam();
    // A voucher of the type, numbered from its own book, for the counter's consumer.
    cv.CmbTCListIndex = cv.ObtieneIndexTC(QString::fromLatin1(c.tipo));
    ASSERT_EQ(cv.FNTC().trimmed(), QString::fromLatin1(c.tipo));
    cv.ponTexto(QStringLiteral("LETRA"), QStringLiteral("B"));
    ASSERT_TRUE(valida("FECHA", QStringLiteral("21/12/2026"))) << vistos();
    cv.AsignarNumeroComprobante(false);
    ASSERT_TRUE(valida("CUENTA", grabaciontest::kConsumidor)) << vistos();
    ASSERT_NO_FATAL_FAILURE(cargaLineas({QStringLiteral("101")}));
    services.scripted->clearShown();
    cv.CmbMoneda = {QStringLiteral("PESOS"), QStringLiteral("DOLARES")};
    cv.CmbMonedaListIndex = c.moneda;
    // A rate remembered from when the currency was chosen is stale: the
    // notice quotes the day's rate, the one the save converts at.
    cv.mCotizacionCpte = platform::Currency::fromInt(900);
    ejecuta(QStringLiteral("INSERT INTO TA_COTIZACION (FECHA_HORA, Moneda1, Moneda2) VALUES ('21/12/2026', 1, 1100.25)"));
    // The totals screen is left: only what comes before it matters here.
    aceptar = false;
    QString tasa = QStringLiteral("1100.25");
    tasa.replace(u'.', sesion->gObjUtil().SeparadorDecimal());
    const QString aviso = QStringLiteral(
        "Los Totales estan expresados en la moneda DOLARES, recuerde que para su registracion al Libro de IVA, y "
        "control en Cuenta Corriente, se realizará la conversión a la moneda local, segun cotización actual: ") + tasa;
    if (c.aviso)
        espera(aviso);
    grabar();
    EXPECT_EQ(cv.mFinGrabar, Fin::TotalesCancelados) << vistos();
    EXPECT_EQ(mensajes(), c.aviso ? QStringList{aviso} : QStringList{}) << vistos();
    if (c.aviso) {
        EXPECT_EQ(services.scripted->shown().front().title, QStringLiteral("Aviso al operador"));
    }
    salidaLimpia();
}

INSTANTIATE_TEST_SUITE_P(Casos, AvisoMoneda,
                         ::testing::Values(CasoMoneda{"FacturaEnDolares", "FC", 1, true},
                                           CasoMoneda{"FacturaEnPesos", "FC", 0, false},
                                           CasoMoneda{"TicketEnDolares", "TK", 1, false}),
                         [](const auto& i) { return std::string(i.param.nombre); });

} // namespace
} // namespace despuestest
