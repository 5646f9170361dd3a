// A delivery note sold through the sale's commands on the demo shop, with a
// plain, a lot and a serial line, a task and an observation, marked for the
// delivery round: every row it owns is stored and read back.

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
        venta->ponVistaGrabacion(&entrega);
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
        ASSERT_TRUE(venta->ponLotes(2, {{QStringLiteral("L1"), 3}, {QStringLiteral("L2"), 2}, {QStringLiteral("L1"), 1}}))
            << vistos();
        ASSERT_TRUE(venta->ponSeries(3, {QStringLiteral("S001"), QStringLiteral("S002")})) << vistos();
        ASSERT_TRUE(venta->agregaTarea(QStringLiteral("71"), QStringLiteral("1"), QStringLiteral("100"))) << vistos();
        ASSERT_TRUE(venta->agregaOtroConcepto({}, QStringLiteral("ENTREGAR POR LA TARDE"), QStringLiteral("0")))
            << vistos();
        ASSERT_TRUE(venta->marcaReparto(true)) << vistos();
        services.scripted->clearShown();
    }
    QString libro() { return valor(QStringLiteral("SELECT R_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'RM'")); }
};

TEST_F(RemitoPorLaVenta, UnRemitoCompletoQuedaEnteroYSeLeeDeVuelta)
{
    ASSERT_NO_FATAL_FAILURE(vendeRemitoCompleto());
    EXPECT_EQ(venta->lineas().at(1).cantidad, 6.0);
    EXPECT_EQ(venta->lineas().at(2).cantidad, 2.0);
    const QString libroAntes = libro();

    const ventas::Resultado r = venta->graba();
    ASSERT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos();
    EXPECT_EQ(entrega.vistas, 1);
    EXPECT_FALSE(venta->comprobante().Renumerar);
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

TEST_F(RemitoPorLaVenta, UnRemitoDeTransporteGrabaSuViaje)
{
    configura(QStringLiteral("UsaRemitoTransporte"), QStringLiteral("SI"));
    venta = abreVenta();
    venta->ponVistaGrabacion(&entrega);
    ASSERT_NO_FATAL_FAILURE(vendeRemitoCompleto(QStringLiteral("RM-T")));
    const int viajes = cuenta(QStringLiteral("MV_VIAJES"));
    const ventas::Resultado r = venta->graba();
    ASSERT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos();
    EXPECT_EQ(cuenta(QStringLiteral("MV_VIAJES")), viajes + 1);
    EXPECT_GE(cuenta(QStringLiteral("MV_APLICACION WHERE TC = 'VJ'")), 1);
}

} // namespace
} // namespace ventatest
