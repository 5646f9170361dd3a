// A delivery note sold through the sale's commands on the demo shop, with a
// plain, a lot and a serial line, a task and an observation, marked for the
// delivery round: every row it owns is stored and read back. It takes over
// the reservations of the order note it delivers; a number another terminal
// took first is renumbered; the shop's settings are read anew by every save;
// a failure anywhere in the batch stores nothing.

#include "sales/venta/edicion_venta.h"
#include "venta_grabacion_fixture.h"

namespace ventatest {
namespace {

class RemitoPorLaVenta : public GrabacionPorLaVenta {
protected:
    RemitoPorLaVenta()
    {
        configura(QStringLiteral("DescargaStockRemitos"), QStringLiteral("SI"));
        // The shop delivers: a type that takes goods out offers the delivery round.
        configura(QStringLiteral("UsaModuloRepartos"), QStringLiteral("SI"));
        // The demo shop sells no lot or serial articles; two of its articles become one each.
        ejecuta(QStringLiteral("UPDATE V_MA_ARTICULOS SET UsaLote = 1 WHERE IdArticulo = '                      104'"));
        ejecuta(QStringLiteral("UPDATE V_MA_ARTICULOS SET UsaSerie = 1 WHERE IdArticulo = '                      105'"));
        pantalla = &entrega;
        venta = abreVenta();
    }

    // The delivery form a save on the round shows, accepted as proposed.
    class EntregaAceptada : public ventas::VistaGrabacion {
    public:
        bool DatosReparto(QString& fecha, QString& lugar1, QString& lugar2, QString& chofer) override
        {
            (void)fecha, (void)lugar1, (void)lugar2, (void)chofer;
            ++vistas;
            return true;
        }
        int vistas = 0;
    };
    EntregaAceptada entrega;

    QString donde() const
    {
        return QStringLiteral(" WHERE TC = 'RM' AND IDCOMPROBANTE = '") + venta->ultimoComprobante() + QStringLiteral("'");
    }
    // A delivery note of type `tipo` with a plain, a lot and a serial line, a
    // task and an observation, marked for the delivery round.
    void vendeRemitoCompleto(const QString& tipo = QStringLiteral("RM"))
    {
        ASSERT_TRUE(venta->eligeTipo(tipo)) << vistos();
        ASSERT_TRUE(venta->ponCampo(QStringLiteral("FECHA"), QStringLiteral("21/12/2026"))) << vistos();
        ASSERT_TRUE(venta->ponCliente(QStringLiteral("1103010"))) << vistos();
        for (const char* articulo : {"101", "104", "105"})
            ASSERT_TRUE(venta->agregaArticulo(QString::fromLatin1(articulo))) << articulo << ": " << vistos();
        ASSERT_TRUE(venta->ponLotes(2, {{QStringLiteral("L1"), platform::Currency::fromInt(3)}, {QStringLiteral("L2"), platform::Currency::fromInt(2)}, {QStringLiteral("L1"), platform::Currency::fromInt(1)}}))
            << vistos();
        ASSERT_TRUE(venta->ponSeries(3, {QStringLiteral("S001"), QStringLiteral("S002")})) << vistos();
        ASSERT_TRUE(venta->agregaTarea(QStringLiteral("71"), QStringLiteral("1"), QStringLiteral("100"))) << vistos();
        ASSERT_TRUE(venta->agregaOtroConcepto({}, QStringLiteral("ENTREGAR POR LA TARDE"), QStringLiteral("0")))
            << vistos();
        ASSERT_TRUE(ventas::EdicionVenta(*venta).marcaReparto(true)) << vistos();
        services.scripted->clearShown();
    }
    QString libro() { return valor(QStringLiteral("SELECT R_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'RM'")); }
    // The delivery note of key `id`.
    static QString remito(const QString& id)
    {
        return QStringLiteral(" WHERE TC = 'RM' AND IDCOMPROBANTE = '") + id + QStringLiteral("'");
    }
};

TEST_F(RemitoPorLaVenta, ACompleteDeliveryNoteIsStoredWholeAndIsReadBack)
{
    ASSERT_NO_FATAL_FAILURE(vendeRemitoCompleto());
    EXPECT_EQ(venta->lineas().at(1).cantidad, platform::Currency::fromInt(6));
    EXPECT_EQ(venta->lineas().at(2).cantidad, platform::Currency::fromInt(2));
    const QString libroAntes = libro();

    const ventas::Resultado r = venta->graba();
    ASSERT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos();
    EXPECT_EQ(entrega.vistas, 1);
    EXPECT_EQ(venta->renumeraciones(), 0);
    EXPECT_EQ(gDB().gCnn.transactionCount(), 0);
    ASSERT_EQ(venta->ultimoTipo().trimmed(), QStringLiteral("RM"));

    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTE") + donde()), 1);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTEINSUMOS") + donde()), 3);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTETAREAS") + donde()), 1);
    EXPECT_GE(cuenta(QStringLiteral("V_MV_CPTE_OBSERV") + donde()), 1);
    // "DescargaStockRemitos" is "SI": the lines leave the warehouse.
    EXPECT_GE(cuenta(QStringLiteral("V_MV_STOCK") + donde()), 3);
    // Reserved for the delivery round, the lot line once per lot.
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_RESERVAS") + donde() + QStringLiteral(" AND nrolote = 'L1'")), 1);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_RESERVAS") + donde() + QStringLiteral(" AND nrolote = 'L2'")), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT CANTIDAD FROM V_MV_RESERVAS") + donde() + QStringLiteral(" AND nrolote = 'L1'"))
                  .toDouble(),
              4.0);
    // The action row, and the book moved past the number used.
    EXPECT_GE(cuenta(QStringLiteral("V_MV_CPTEACCIONES") + donde()), 1);
    EXPECT_NE(libro(), libroAntes);
    EXPECT_EQ(libro().toLongLong(), venta->ultimoComprobante().mid(4, 8).toLongLong() + 1) << libroAntes.toStdString();
}

TEST_F(RemitoPorLaVenta, ATransportDeliveryNoteSavesItsTrip)
{
    configura(QStringLiteral("UsaRemitoTransporte"), QStringLiteral("SI"));
    pantalla = &entrega;
    venta = abreVenta();
    ASSERT_NO_FATAL_FAILURE(vendeRemitoCompleto(QStringLiteral("RM-T")));
    const int viajes = cuenta(QStringLiteral("MV_VIAJES"));
    const ventas::Resultado r = venta->graba();
    ASSERT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos();
    EXPECT_EQ(cuenta(QStringLiteral("MV_VIAJES")), viajes + 1);
    EXPECT_GE(cuenta(QStringLiteral("MV_APLICACION WHERE TC = 'VJ'")), 1);
}

TEST_F(RemitoPorLaVenta, ADeliveryNoteFromAnOrderNoteTakesTheOrdersReservations)
{
    // The order note this delivery note is made from, with its reservations.
    ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, ANULADA) VALUES ('NP', '000100000077X', 0, 0)"));
    ejecuta(QStringLiteral("INSERT INTO V_MV_RESERVAS (IDDEPOSITO, TC, IDCOMPROBANTE, IDARTICULO, IDUNIDAD, CANTIDAD, nrolote) "
                           "VALUES ('   1', 'NP', '000100000077X', '                      101', '   1', 5, NULL), "
                           "('   1', 'NP', '000100000077X', '                      104', '   1', 2, 'L9')"));
    ASSERT_TRUE(venta->eligeTipo(QStringLiteral("RM"))) << vistos();
    ASSERT_TRUE(venta->ponCampo(QStringLiteral("FECHA"), QStringLiteral("21/12/2026"))) << vistos();
    ASSERT_TRUE(venta->ponCliente(QStringLiteral("1103010"))) << vistos();
    ASSERT_TRUE(venta->agregaArticulo(QStringLiteral("101"))) << vistos();
    ASSERT_TRUE(venta->aplicaComprobante(QStringLiteral("NP"), QStringLiteral("000100000077X"))) << vistos();
    ASSERT_TRUE(ventas::EdicionVenta(*venta).marcaReparto(true)) << vistos();
    services.scripted->clearShown();
    const ventas::Resultado r = venta->graba();
    ASSERT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos();
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_RESERVAS WHERE TC = 'NP' AND IDCOMPROBANTE = '000100000077X'")), 0);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_RESERVAS") + donde()), 2);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_RESERVAS") + donde() + QStringLiteral(" AND nrolote = 'L9'")), 1);
}

TEST_F(RemitoPorLaVenta, TheNumberAnotherTerminalSavedFirstAsksToRenumberWithoutAMessageAndTheSecondTimeIsStoredWhole)
{
    ASSERT_NO_FATAL_FAILURE(vendeRemitoCompleto());
    const QString tomada = clave();
    const int errores = cuenta(QStringLiteral("AUX_ERR"));
    // The first run of the save, as it left the voucher: the number taken
    // asks a renumbering, with nothing shown, stored or left open.
    int corridas = 0;
    alTerminarGrabacion = [&](ventas::GrabacionVenta& g) {
        if (++corridas > 1)
            return;
        EXPECT_TRUE(g.HayError);
        EXPECT_EQ(g.resultado().fin, ventas::FinGrabacion::Renumerar);
        EXPECT_TRUE(services.scripted->shown().empty()) << vistos();
        EXPECT_EQ(gDB().gCnn.transactionCount(), 0);
        EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTEINSUMOS") + remito(tomada)), 0);
        EXPECT_EQ(cuenta(QStringLiteral("AUX_ERR")), errores + 1);
    };
    // The command takes the next number and saves again, and says which.
    services.scripted->expectMsgBox(testsupport::TextMatcher::containing(QStringLiteral("El numero asignado es: ")),
                                    platform::ui::mr::OK);
    // Another till stores this number after the checks, right before the batch runs.
    const ventas::Resultado r = grabaCon([&](ventas::GrabacionVenta&, int) {
        if (intentos == 1)
            sqliteDirecto(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, ANULADA) VALUES ('RM', '")
                          + tomada + QStringLiteral("', 0, 0)"));
    });
    ASSERT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos();
    EXPECT_EQ(corridas, 2);
    EXPECT_EQ(venta->renumeraciones(), 1);
    EXPECT_NE(venta->ultimoComprobante(), tomada);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTE") + donde()), 1);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTEINSUMOS") + donde()), 3);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTETAREAS") + donde()), 1);
    EXPECT_GE(cuenta(QStringLiteral("V_MV_STOCK") + donde()), 3);
    // One per plain and serial line, one per lot of the lot line.
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_RESERVAS") + donde()), 4);
    services.scripted->verify();
}

TEST_F(RemitoPorLaVenta, ASettingAnotherTerminalChangesBetweenTwoSavesIsReadAgain)
{
    ASSERT_NO_FATAL_FAILURE(vendeRemitoCompleto());
    ventas::Resultado r = venta->graba();
    ASSERT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos();
    EXPECT_GE(cuenta(QStringLiteral("V_MV_STOCK") + donde()), 3);
    const QString primero = venta->ultimoComprobante();

    // Between the two saves another terminal stops delivery notes moving stock; and while the
    // second save's batch is about to run, it starts them again: the save already composed
    // keeps what it read, the next one reads it anew.
    sqliteDirecto(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = 'NO' WHERE CLAVE = 'DescargaStockRemitos'"));
    ASSERT_NO_FATAL_FAILURE(vendeRemitoCompleto());
    r = grabaCon([this](ventas::GrabacionVenta&, int) {
        sqliteDirecto(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = 'SI' WHERE CLAVE = 'DescargaStockRemitos'"));
    });
    ASSERT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos();
    ASSERT_NE(venta->ultimoComprobante(), primero);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTEINSUMOS") + donde()), 3);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_STOCK") + donde()), 0);

    const QString segundo = venta->ultimoComprobante();
    ASSERT_NO_FATAL_FAILURE(vendeRemitoCompleto());
    r = grabaCon([](ventas::GrabacionVenta&, int) {});
    ASSERT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos();
    ASSERT_NE(venta->ultimoComprobante(), segundo);
    EXPECT_GE(cuenta(QStringLiteral("V_MV_STOCK") + donde()), 3);
}

TEST_F(RemitoPorLaVenta, TheApostrophesOfEachHeaderTextAreStoredAsTheyAre)
{
    ASSERT_NO_FATAL_FAILURE(vendeRemitoCompleto());
    const QStringList campos{QStringLiteral("NOMBRE"), QStringLiteral("DOMICILIO"), QStringLiteral("LOCALIDAD"),
                             QStringLiteral("OBSERVACIONES"), QStringLiteral("TELEFONO")};
    QStringList puestos;
    for (const QString& c : campos) {
        if (ventas::EdicionVenta(*venta).indiceCampo(c) < 0)
            continue;
        ASSERT_TRUE(venta->ponCampo(c, QStringLiteral("O'Higgins ") + c.left(3) + QStringLiteral("''")))
            << c.toStdString() << ": " << vistos();
        puestos << c;
    }
    ASSERT_FALSE(puestos.isEmpty());
    const ventas::Resultado r = venta->graba();
    ASSERT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos();
    for (const QString& c : puestos)
        EXPECT_EQ(valor(QStringLiteral("SELECT ") + c + QStringLiteral(" FROM V_MV_CPTE") + donde()),
                  QStringLiteral("O'Higgins ") + c.left(3) + QStringLiteral("''"))
            << c.toStdString();
}

// A failure at any table the batch writes: nothing of the voucher stays, the
// book does not move and no transaction is left open.
class RemitoFallaEnTabla : public RemitoPorLaVenta, public ::testing::WithParamInterface<const char*> {};

TEST_P(RemitoFallaEnTabla, AFailureInAnyStatementLeavesNothingStored)
{
    ASSERT_NO_FATAL_FAILURE(vendeRemitoCompleto());
    const QString id = clave();
    const QString tabla = QString::fromLatin1(GetParam());
    const QString libroAntes = libro();
    const bool esLibro = tabla == QLatin1String("V_TA_CPTE");
    ASSERT_NO_FATAL_FAILURE(sqliteDirecto(QStringLiteral("CREATE TRIGGER prueba_falla BEFORE ")
                                          + (esLibro ? QStringLiteral("UPDATE") : QStringLiteral("INSERT"))
                                          + QStringLiteral(" ON ") + tabla
                                          + QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'falla de prueba'); END")));
    const int cptes = cuenta(QStringLiteral("V_MV_CPTE"));
    const int acciones = cuenta(QStringLiteral("V_MV_CPTEACCIONES"));
    dialogos().expectMsgBox(testsupport::contains(QStringLiteral("falla de prueba")), platform::ui::mr::OK);
    EXPECT_FALSE(venta->graba());
    EXPECT_TRUE(venta->huboError());
    EXPECT_EQ(venta->renumeraciones(), 0);
    EXPECT_EQ(gDB().gCnn.transactionCount(), 0);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTE")), cptes);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTEINSUMOS") + remito(id)), 0);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_STOCK") + remito(id)), 0);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_RESERVAS") + remito(id)), 0);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTEACCIONES")), acciones);
    EXPECT_EQ(libro(), libroAntes);
    dialogos().verify();
}

INSTANTIATE_TEST_SUITE_P(EachTable, RemitoFallaEnTabla,
                         ::testing::Values("V_MV_CPTE", "V_MV_RESERVAS", "V_MV_CPTEINSUMOS", "V_MV_CPTETAREAS",
                                           "V_MV_CPTE_OBSERV", "V_MV_CPTEACCIONES", "V_MV_STOCK", "V_TA_CPTE"));

} // namespace
} // namespace ventatest
