// The stock movements of a voucher sold through the sale on the demo shop: the
// stock builder's statements join the batch as one entry, run with it and read
// back; a builder that fails stops the save with nothing added.

#include "venta_grabacion_fixture.h"

#include "session/configuracion.h"

namespace ventatest {
namespace {

namespace mr = platform::ui::mr;

const QString kClienteConStock = QStringLiteral("1103010");

class StockPorLaVenta : public GrabacionPorLaVenta {
protected:
    StockPorLaVenta()
    {
        configura(QStringLiteral("DescargaStockRemitos"), QStringLiteral("SI"));
        ejecuta(QStringLiteral("UPDATE V_MA_ARTICULOS SET UsaLote = 1 WHERE IdArticulo = '                      104'"));
        ejecuta(QStringLiteral("UPDATE V_MA_ARTICULOS SET UsaSerie = 1 WHERE IdArticulo = '                      105'"));
    }

    // A delivery note with a plain, a lot and a serial line, its lots and
    // serials given as the cashier gives them; the save values as the
    // pre-save steps leave them.
    void cargaRemito()
    {
        ASSERT_TRUE(venta->eligeTipo(QStringLiteral("RM"))) << vistos();
        ASSERT_TRUE(venta->ponCampo(QStringLiteral("FECHA"), QStringLiteral("21/12/2026"))) << vistos();
        ASSERT_TRUE(venta->ponCliente(kClienteConStock)) << vistos();
        for (const char* articulo : {"101", "104", "105"})
            ASSERT_TRUE(venta->agregaArticulo(QString::fromLatin1(articulo))) << articulo << ": " << vistos();
        ASSERT_TRUE(venta->ponLotes(2, {{QStringLiteral("L1"), platform::Currency::fromInt(4)}, {QStringLiteral("L2"), platform::Currency::fromInt(2)}})) << vistos();
        ASSERT_TRUE(venta->ponSeries(3, {QStringLiteral("S001"), QStringLiteral("S002")})) << vistos();
        services.scripted->clearShown();
        g.TC = QStringLiteral("RM");
        g.SucNroLetra = clave();
        g.CuentaCliente = kClienteConStock;
        g.AP_TC = QStringLiteral("...");
        g.DescargaStock = true;
        g.ListaDeSentencias.assign(1, QString());
    }

    void corre()
    {
        QString texto = QStringLiteral("BEGIN TRANSACTION");
        for (const QString& s : g.ListaDeSentencias)
            texto += QStringLiteral("\r") + s;
        ejecuta(texto + QStringLiteral("\rCOMMIT TRANSACTION"));
    }

    QStringList movimientos(const QString& columnas)
    {
        return filas(QStringLiteral("SELECT ") + columnas + QStringLiteral(" FROM V_MV_STOCK WHERE TC = 'RM' AND "
                                                                           "IDCOMPROBANTE = '")
                     + clave() + QStringLiteral("' ORDER BY Secuencia, NroLote, NroSerie"));
    }

    ventas::ComprobanteVenta& cv = ventatest::ReglasDeLaVenta(*venta);
    ventas::GrabacionVenta g{cv};
};

TEST_F(StockPorLaVenta, TheLinesLeaveTheWarehouseOncePerLineLotAndSerial)
{
    ASSERT_NO_FATAL_FAILURE(cargaRemito());
    // Seller 7 of the shop (the demo shop has none by that number).
    ejecuta(QStringLiteral("INSERT INTO V_TA_VENDEDORES (IdVendedor, NOMBRE, IdDeposito) VALUES ('   7', 'VENDEDOR 7', NULL)"));
    ASSERT_TRUE(venta->ponCampo(QStringLiteral("IDDEPOSITO"), QString())) << vistos();
    ASSERT_TRUE(venta->ponCampo(QStringLiteral("IdVendedor"), QStringLiteral("7"))) << vistos();
    const QString deposito = sesion->gObjUtil().FormatoCodigo(ModGlobal::Cfg(Session::actual(), QStringLiteral("DEPOSITODEFAULT")).trimmed(), 4);
    EXPECT_TRUE(g.AgregaMovimientosStock());
    ASSERT_FALSE(g.HayError) << vistos();
    // One entry, however many statements it holds.
    ASSERT_EQ(g.ListaDeSentencias.size(), 2u);
    EXPECT_TRUE(g.ListaDeSentencias.front().contains(QStringLiteral("V_MV_STOCK")));
    // Composing wrote nothing: the movements exist only once the batch runs.
    EXPECT_EQ(movimientos(QStringLiteral("IdArticulo")), QStringList());
    corre();

    const QStringList r = movimientos(QStringLiteral("LTRIM(RTRIM(IdArticulo)), ISNULL(NroLote,''), ISNULL(NroSerie,''), "
                                                     "Cantidad, IdDeposito, IdVendedor"));
    ASSERT_GE(r.size(), 5) << r.join(u'\n').toStdString();
    // A delivery note takes stock out: every movement is negative, from the default deposit, for seller 7.
    double total104 = 0;
    int series = 0;
    for (const QString& f : r) {
        const QStringList c = f.split(u'|');
        EXPECT_LT(c.at(3).toDouble(), 0) << f.toStdString();
        EXPECT_EQ(c.at(4), deposito) << f.toStdString();
        EXPECT_EQ(c.at(5), QStringLiteral("   7")) << f.toStdString();
        if (c.at(0) == QStringLiteral("104"))
            total104 += c.at(3).toDouble();
        if (c.at(0) == QStringLiteral("105") && !c.at(2).isEmpty())
            ++series;
    }
    EXPECT_DOUBLE_EQ(total104, -6);
    EXPECT_EQ(series, 2);
}

TEST_F(StockPorLaVenta, AVoucherThatMovesNoStockAddsNothing)
{
    ASSERT_NO_FATAL_FAILURE(cargaRemito());
    g.DescargaStock = false;
    EXPECT_TRUE(g.AgregaMovimientosStock());
    EXPECT_EQ(g.ListaDeSentencias.size(), 1u);
}

TEST_F(StockPorLaVenta, AStockBuilderThatFailsStopsTheSave)
{
    ASSERT_NO_FATAL_FAILURE(cargaRemito());
    // A user without a business unit cannot move stock; the builder says so itself.
    sesion->gUnidadNegocio.clear();
    services.scripted->expectMsgBox(testsupport::contains(QStringLiteral("UNIDAD DE NEGOCIO")), mr::OK,
                                    QStringLiteral("Atencion!"));
    // The save's own exit follows with nothing more to say.
    services.scripted->expectMsgBox(QString(), mr::OK, QStringLiteral("Atención!!!"));
    EXPECT_FALSE(g.AgregaMovimientosStock());
    EXPECT_TRUE(g.HayError);
    EXPECT_EQ(g.ListaDeSentencias.size(), 1u);
    services.scripted->verify();
}

TEST_F(StockPorLaVenta, ADeliveryNoteFromAnOrderStoresEveryRowOfItsStepsInOneBatch)
{
    ASSERT_NO_FATAL_FAILURE(cargaRemito());
    ASSERT_TRUE(venta->agregaTarea(QStringLiteral("71"), QStringLiteral("1"), QStringLiteral("100"))) << vistos();
    ASSERT_TRUE(venta->agregaOtroConcepto({}, QStringLiteral("ENTREGAR POR LA TARDE"), QStringLiteral("0"))) << vistos();
    ASSERT_TRUE(venta->agregaOtroConcepto({}, QStringLiteral("FLETE"), QStringLiteral("100"))) << vistos();
    const QString pedido = QStringLiteral("000100000007R");
    ASSERT_TRUE(venta->aplicaComprobante(QStringLiteral("NP"), pedido)) << vistos();
    g.AP_TC = QStringLiteral("NP");
    g.AP_SucNroLetra = pedido;

    EXPECT_TRUE(g.AgregaLineasArticulos());
    g.AgregaLineasOtrosConceptos();
    EXPECT_TRUE(g.AgregaAccionCpte());
    EXPECT_TRUE(g.AgregaMovimientosStock());
    EXPECT_TRUE(g.AgregaAplicaciones());
    ASSERT_FALSE(g.HayError) << vistos();
    const QString donde = QStringLiteral(" WHERE TC = 'RM' AND IDCOMPROBANTE = '") + clave() + QStringLiteral("'");
    for (const char* tabla : {"V_MV_CPTEINSUMOS", "V_MV_CPTETAREAS", "V_MV_CPTE_OBSERV", "V_MV_STOCK", "MV_APLICACION"})
        EXPECT_EQ(cuenta(QString::fromLatin1(tabla) + (QString::fromLatin1(tabla) == QStringLiteral("MV_APLICACION")
                                                            ? QString()
                                                            : donde)),
                  0)
            << tabla;
    // (The entry of the voucher on the screen has its own log row, "IN".)
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTEACCIONES") + donde + QStringLiteral(" AND Tipo_accion = 'A'")), 0);
    corre();

    EXPECT_EQ(filas(QStringLiteral("SELECT LTRIM(RTRIM(IdArticulo)), Nro_Lote, Nro_Serie FROM V_MV_CPTEINSUMOS") + donde
                    + QStringLiteral(" ORDER BY Secuencia")),
              (QStringList{QStringLiteral("101||"), QStringLiteral("104||L1|L2|||4|2|"), QStringLiteral("105||")}));
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTETAREAS") + donde), 1);
    EXPECT_EQ(filas(QStringLiteral("SELECT Observacion, secuencia FROM V_MV_CPTE_OBSERV") + donde
                    + QStringLiteral(" ORDER BY secuencia")),
              (QStringList{QStringLiteral("ENTREGAR POR LA TARDE|1"), QStringLiteral("FLETE|2")}));
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTEACCIONES") + donde + QStringLiteral(" AND Tipo_accion = 'A'")), 1);
    EXPECT_GE(cuenta(QStringLiteral("V_MV_STOCK") + donde), 5);
    EXPECT_EQ(filas(QStringLiteral("SELECT TC, SUCURSAL + NUMERO + LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN + NUMERO_ORIGEN + "
                                   "LETRA_ORIGEN FROM MV_APLICACION")),
              QStringList{QStringLiteral("RM|") + clave() + QStringLiteral("|NP|") + pedido});
}

} // namespace
} // namespace ventatest
