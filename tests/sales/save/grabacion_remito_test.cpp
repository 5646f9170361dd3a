// A delivery note saved through the engine on the demo shop: the reservations
// of the order note it comes from; a number another terminal took first is
// renumbered; a failure anywhere in the batch stores nothing. (The complete
// delivery note and the transport one are sold through the sale: see
// remito_por_la_venta_test.cpp.)

#include "grabacion_fixture.h"

namespace grabaciontest {
namespace {

const QString kClienteRemito = QStringLiteral("1103010");

class RemitoDemo : public GrabacionDemo {
protected:
    RemitoDemo()
    {
        // The demo shop sells no lot or serial articles; two of its articles become one each.
        ejecuta(QStringLiteral("UPDATE V_MA_ARTICULOS SET UsaLote = 1 WHERE IdArticulo = '                      104'"));
        ejecuta(QStringLiteral("UPDATE V_MA_ARTICULOS SET UsaSerie = 1 WHERE IdArticulo = '                      105'"));
    }

    // A delivery note with a plain, a lot and a serial line, a task and an
    // observation, marked for the delivery round.
    void cargaRemitoCompleto(const QString& tipo = QStringLiteral("RM"))
    {
        ASSERT_NO_FATAL_FAILURE(cargaEncabezado(tipo, kClienteRemito, QStringLiteral("R")));
        ASSERT_NO_FATAL_FAILURE(cargaLineas({QStringLiteral("101"), QStringLiteral("104"), QStringLiteral("105")}));
        hazLineaDeLotes(2, QStringLiteral("L1|L2|L1|"), QStringLiteral("3|2|1|"), QStringLiteral("6"));
        hazLineaDeSeries(3, QStringLiteral("S001|S002|"), QStringLiteral("2"));
        agregaTarea(QStringLiteral("  71"), QStringLiteral("ARMADO"), QStringLiteral("1"), QStringLiteral("100"));
        agregaObservacion(QStringLiteral("ENTREGAR POR LA TARDE"));
        cv.pantalla.ChkReparto = 1;
        services.scripted->clearShown();
    }

    QString donde() const
    {
        return QStringLiteral(" WHERE TC = 'RM' AND IDCOMPROBANTE = '") + clave() + QStringLiteral("'");
    }

    // The next number the delivery notes' book offers.
    QString libro() { return valor(QStringLiteral("SELECT R_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'RM'")); }
};

TEST_F(RemitoDemo, UnRemitoDeUnaNotaDePedidoSeLlevaLasReservasDelPedido)
{
    // The order note this delivery note is made from, with its reservations.
    ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, ANULADA) VALUES ('NP', '000100000077X', 0, 0)"));
    ejecuta(QStringLiteral("INSERT INTO V_MV_RESERVAS (IDDEPOSITO, TC, IDCOMPROBANTE, IDARTICULO, IDUNIDAD, CANTIDAD, nrolote) "
                           "VALUES ('   1', 'NP', '000100000077X', '                      101', '   1', 5, NULL), "
                           "('   1', 'NP', '000100000077X', '                      104', '   1', 2, 'L9')"));
    ASSERT_NO_FATAL_FAILURE(cargaEncabezado(QStringLiteral("RM"), kClienteRemito, QStringLiteral("R")));
    ASSERT_NO_FATAL_FAILURE(cargaLineas({QStringLiteral("101")}));
    cv.pantalla.lblTC = QStringLiteral("NP");
    cv.ponTexto(QStringLiteral("AP_SUCURSAL"), QStringLiteral("0001"));
    cv.ponTexto(QStringLiteral("AP_NUMERO"), QStringLiteral("00000077"));
    cv.ponTexto(QStringLiteral("AP_LETRA"), QStringLiteral("X"));
    cv.pantalla.ChkReparto = 1;
    services.scripted->clearShown();
    graba();
    ASSERT_FALSE(cv.mHayError) << vistos();
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_RESERVAS WHERE TC = 'NP' AND IDCOMPROBANTE = '000100000077X'")), 0);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_RESERVAS") + donde()), 2);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_RESERVAS") + donde() + QStringLiteral(" AND nrolote = 'L9'")), 1);
}

TEST_F(RemitoDemo, ElNumeroQueOtraTerminalGraboAntesPideRenumerarSinMensajeYLaSegundaVezQuedaEntero)
{
    ASSERT_NO_FATAL_FAILURE(cargaRemitoCompleto());
    const QString tomada = clave();
    // Another till stored this number between the proposal and the save.
    sqliteDirecto(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, ANULADA) VALUES ('RM', '")
                  + tomada + QStringLiteral("', 0, 0)"));
    const int errores = cuenta(QStringLiteral("AUX_ERR"));
    graba();
    EXPECT_TRUE(cv.mHayError);
    EXPECT_TRUE(cv.Renumerar);
    EXPECT_TRUE(services.scripted->shown().empty()) << vistos();
    EXPECT_EQ(gDB().gCnn.transactionCount(), 0);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTEINSUMOS") + donde()), 0);
    EXPECT_EQ(cuenta(QStringLiteral("AUX_ERR")), errores + 1);

    // The command takes the next number and saves again.
    cv.Renumerar = false;
    cv.ponTexto(QStringLiteral("NUMERO"), util().FormatoCodigo(QString::number(tomada.mid(4, 8).toInt() + 1), 8)
                                              .replace(QLatin1Char(' '), QLatin1Char('0')));
    graba();
    ASSERT_FALSE(cv.mHayError) << vistos();
    EXPECT_FALSE(cv.Renumerar);
    EXPECT_NE(clave(), tomada);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTE") + donde()), 1);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTEINSUMOS") + donde()), 3);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTETAREAS") + donde()), 1);
    EXPECT_GE(cuenta(QStringLiteral("V_MV_STOCK") + donde()), 3);
    // One per plain and serial line, one per lot of the lot line.
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_RESERVAS") + donde()), 4);
}

TEST_F(RemitoDemo, UnaConfiguracionQueOtraTerminalCambiaEntreDosGrabacionesSeLeeDeNuevo)
{
    ASSERT_NO_FATAL_FAILURE(cargaRemitoCompleto());
    graba();
    ASSERT_FALSE(cv.mHayError) << vistos();
    EXPECT_GE(cuenta(QStringLiteral("V_MV_STOCK") + donde()), 3);
    const QString primero = clave();

    // Between the two saves another terminal stops delivery notes moving stock; and while the
    // second save's batch is about to run, it starts them again: the save already composed
    // keeps what it read, the next one reads it anew.
    sqliteDirecto(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = 'NO' WHERE CLAVE = 'DescargaStockRemitos'"));
    antesDeEjecutar = [this](int) {
        sqliteDirecto(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = 'SI' WHERE CLAVE = 'DescargaStockRemitos'"));
    };
    cv.ponTexto(QStringLiteral("NUMERO"), QStringLiteral("%1").arg(primero.mid(4, 8).toLongLong() + 1, 8, 10, QChar(u'0')));
    graba();
    ASSERT_FALSE(cv.mHayError) << vistos();
    ASSERT_NE(clave(), primero);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTEINSUMOS") + donde()), 3);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_STOCK") + donde()), 0);

    antesDeEjecutar = nullptr;
    const QString segundo = clave();
    cv.ponTexto(QStringLiteral("NUMERO"), QStringLiteral("%1").arg(segundo.mid(4, 8).toLongLong() + 1, 8, 10, QChar(u'0')));
    graba();
    ASSERT_FALSE(cv.mHayError) << vistos();
    ASSERT_NE(clave(), segundo);
    EXPECT_GE(cuenta(QStringLiteral("V_MV_STOCK") + donde()), 3);
}

TEST_F(RemitoDemo, LosApostrofesDeCadaTextoDelEncabezadoSeGuardanTalCual)
{
    ASSERT_NO_FATAL_FAILURE(cargaRemitoCompleto());
    const QStringList campos{QStringLiteral("NOMBRE"), QStringLiteral("DOMICILIO"), QStringLiteral("LOCALIDAD"),
                             QStringLiteral("OBSERVACIONES"), QStringLiteral("TELEFONO")};
    QStringList puestos;
    for (const QString& c : campos) {
        if (cv.IndiceCampo(c) < 0)
            continue;
        cv.ponTexto(c, QStringLiteral("O'Higgins ") + c.left(3) + QStringLiteral("''"));
        puestos << c;
    }
    ASSERT_FALSE(puestos.isEmpty());
    graba();
    ASSERT_FALSE(cv.mHayError) << vistos();
    for (const QString& c : puestos)
        EXPECT_EQ(valor(QStringLiteral("SELECT ") + c + QStringLiteral(" FROM V_MV_CPTE") + donde()),
                  QStringLiteral("O'Higgins ") + c.left(3) + QStringLiteral("''"))
            << c.toStdString();
}

// A failure at any table the batch writes: nothing of the voucher stays, the
// book does not move and no transaction is left open.
class FallaEnTabla : public RemitoDemo, public ::testing::WithParamInterface<const char*> {};

TEST_P(FallaEnTabla, UnaFallaEnCualquierSentenciaNoDejaNadaGuardado)
{
    ASSERT_NO_FATAL_FAILURE(cargaRemitoCompleto());
    const QString tabla = QString::fromLatin1(GetParam());
    const QString libroAntes = libro();
    const bool esLibro = tabla == QLatin1String("V_TA_CPTE");
    ASSERT_NO_FATAL_FAILURE(sqliteDirecto(QStringLiteral("CREATE TRIGGER prueba_falla BEFORE ")
                                          + (esLibro ? QStringLiteral("UPDATE") : QStringLiteral("INSERT"))
                                          + QStringLiteral(" ON ") + tabla
                                          + QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'falla de prueba'); END")));
    const int cptes = cuenta(QStringLiteral("V_MV_CPTE"));
    const int acciones = cuenta(QStringLiteral("V_MV_CPTEACCIONES"));
    dialogos().expectMsgBox(testsupport::contains(QStringLiteral("falla de prueba")), mr::OK);
    graba();
    EXPECT_TRUE(cv.mHayError);
    EXPECT_FALSE(cv.Renumerar);
    EXPECT_EQ(gDB().gCnn.transactionCount(), 0);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTE")), cptes);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTEINSUMOS") + donde()), 0);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_STOCK") + donde()), 0);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_RESERVAS") + donde()), 0);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTEACCIONES")), acciones);
    EXPECT_EQ(libro(), libroAntes);
    dialogos().verify();
}

INSTANTIATE_TEST_SUITE_P(CadaTabla, FallaEnTabla,
                         ::testing::Values("V_MV_CPTE", "V_MV_RESERVAS", "V_MV_CPTEINSUMOS", "V_MV_CPTETAREAS",
                                           "V_MV_CPTE_OBSERV", "V_MV_CPTEACCIONES", "V_MV_STOCK", "V_TA_CPTE"));

} // namespace
} // namespace grabaciontest
