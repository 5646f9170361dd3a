// A voucher whose lines repeat articles reads each article's master row and
// component list once while its stock batch is composed, and composes the same
// batch, messages and omitted-component list as reading them line by line.

#include "stock_fixture.h"

#include "voucher/actualiza_stock_estado.h"

#include <functional>

namespace {

using namespace stocktest;

class MemoStock : public StockFixture {
protected:
    MemoStock()
    {
        // Rows whose cost comes from the master, and a master row found only by its trimmed code.
        ejecuta(QStringLiteral("UPDATE V_MA_ARTICULOS SET CuentaProveedor = NULL WHERE IdArticulo = 'C2'"));
        ejecuta(QStringLiteral("UPDATE V_MA_ARTICULOS SET IdArticulo = ' A2 ' WHERE IdArticulo = 'A2'"));
        ServiciosStockComprobante sv = ServiciosStockPorDefecto(clase());
        const auto insumos = sv.Insumos;
        sv.Insumos = [this, insumos](const QString& articulo, std::vector<RegistroInsumo>& lista) {
            ++lecturasInsumos[articulo];
            return insumos(articulo, lista);
        };
        clase().setServiciosStock(sv);
    }
    ~MemoStock() override { stockvoucher::EscritorStock::sinMemoria = false; }

    // The voucher's lines, laid out afresh (the writer normalizes some cells of the grid).
    void lineas(const QStringList& codigos)
    {
        grilla.setRows(1);
        for (const QString& c : codigos)
            linea(c, QStringLiteral("2"), {{col::Costo, QStringLiteral("0")}});
    }

    QString compone(const QStringList& codigos, bool memoria, const std::function<void(Llamada&)>& prepara)
    {
        lineas(codigos);
        lecturasInsumos.clear();
        stockvoucher::EscritorStock::sinMemoria = !memoria;
        Llamada l;
        prepara(l);
        actualiza(l);
        stockvoucher::EscritorStock::sinMemoria = false;
        EXPECT_FALSE(l.HayError);
        return l.SqlTemp;
    }

    QMap<QString, int> lecturasInsumos;
};

TEST_F(MemoStock, RepeatedArticlesComposeTheSameBatchAsReadingEveryLine)
{
    const QStringList codigos = {QStringLiteral("A1"), QStringLiteral("KIT"), QStringLiteral("A2"),
                                 QStringLiteral("KIT"), QStringLiteral("A1"), QStringLiteral("PROD"),
                                 QStringLiteral("A2"), QStringLiteral("KIT"), QStringLiteral("PROD")};
    struct Caso {
        const char* nombre;
        std::function<void(Llamada&)> prepara;
    };
    const Caso casos[] = {
        {"sale, account from each article", [](Llamada& l) { l.Cuenta = QStringLiteral("PorDefault"); }},
        {"sale, fixed account", [](Llamada&) {}},
        {"transfer", [](Llamada& l) {
             l.TC = QStringLiteral("TR");
             l.EsTransferencia = true;
             l.IdDepositoDestino = QStringLiteral("2");
             l.Cuenta = QStringLiteral("PorDefault");
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString linea = compone(codigos, false, c.prepara);
        const QMap<QString, int> porLinea = lecturasInsumos;
        const QString memo = compone(codigos, true, c.prepara);
        EXPECT_EQ(memo, linea);
        // The costs, accounts and descriptions came from the master, not from blanks.
        EXPECT_TRUE(memo.contains(QStringLiteral("'Componente O''Brien'")));
        EXPECT_TRUE(memo.contains(QStringLiteral("'PROV-1'")) || memo.contains(QStringLiteral("'C001'")));
        // One read per article, however many lines name it.
        EXPECT_LE(lecturasInsumos.value(QStringLiteral("PROD")), 1);
        EXPECT_EQ(lecturasInsumos.value(QStringLiteral("KIT")), 1);
        EXPECT_EQ(lecturasInsumos.value(QStringLiteral("A1")), 1);
        EXPECT_GT(porLinea.value(QStringLiteral("KIT")), 1);
    }

    // The batch runs whole.
    lineas(codigos);
    Llamada l;
    l.Cuenta = QStringLiteral("PorDefault");
    actualiza(l);
    ASSERT_FALSE(l.HayError);
    QString error;
    ASSERT_TRUE(corre(l.SqlTemp, &error)) << error.toStdString();
    EXPECT_EQ(filas(QStringLiteral("SELECT IdArticulo, Costo, CuentaProveedor FROM V_MV_STOCK WHERE TC = 'FC' "
                                   "ORDER BY Secuencia"))
                  .mid(0, 3),
              QStringList({QStringLiteral("A1|10|PROV-1"), QStringLiteral("KIT|20|PROV-1"),
                           QStringLiteral("A2|5|PROV-1")}));
}

TEST_F(MemoStock, EachVoucherReadsTheMasterAsItStandsThen)
{
    const auto guarda = [&](const QString& sucNroLetra) {
        lineas({QStringLiteral("A1"), QStringLiteral("A1")});
        Llamada l;
        l.SucNroLetra = sucNroLetra;
        actualiza(l);
        ASSERT_FALSE(l.HayError);
        QString error;
        ASSERT_TRUE(corre(l.SqlTemp, &error)) << error.toStdString();
    };
    const auto costos = [&](const QString& sucNroLetra) {
        return filas(QStringLiteral("SELECT Costo FROM V_MV_STOCK WHERE TC = 'FC' AND IdComprobante = '") + sucNroLetra
                     + QStringLiteral("' ORDER BY Secuencia"));
    };
    ASSERT_NO_FATAL_FAILURE(guarda(QStringLiteral("000100000015B")));
    ejecuta(QStringLiteral("UPDATE V_MA_ARTICULOS SET Costo = 12 WHERE IdArticulo = 'A1'"));
    ASSERT_NO_FATAL_FAILURE(guarda(QStringLiteral("000100000016B")));
    const QStringList antes = costos(QStringLiteral("000100000015B"));
    const QStringList despues = costos(QStringLiteral("000100000016B"));
    ASSERT_EQ(antes.size(), 2);
    EXPECT_EQ(antes[0], antes[1]);
    EXPECT_EQ(despues[0], despues[1]);
    EXPECT_NE(antes, despues);
    EXPECT_EQ(despues[0].toDouble(), 12.0);
}

TEST_F(MemoStock, RowsWrittenAsTheyGoReadTheMasterForEveryLine)
{
    lineas({QStringLiteral("KIT"), QStringLiteral("KIT")});
    Llamada l;
    l.GeneraSentenciaSQL = false;
    actualiza(l);
    ASSERT_FALSE(l.HayError);
    EXPECT_EQ(lecturasInsumos.value(QStringLiteral("KIT")), 2);
}

TEST_F(MemoStock, ComponentMissingFromTheMasterIsToldForEveryLineThatNeedsIt)
{
    insumo(QStringLiteral("KIT"), QStringLiteral("FANTASMA"), QStringLiteral("   1"), 1);
    lineas({QStringLiteral("KIT"), QStringLiteral("A1"), QStringLiteral("KIT")});
    dialogos().expectMsgBox(contains(QStringLiteral("maestro de artículos:\r\nFANTASMA (de KIT)\r\nFANTASMA (de KIT)")),
                            mr::OK);
    Llamada l;
    actualiza(l);
    ASSERT_FALSE(l.HayError);
    EXPECT_EQ(l.SqlTemp.count(QStringLiteral("FANTASMA")), 0);
    EXPECT_EQ(lecturasInsumos.value(QStringLiteral("KIT")), 1);
}

} // namespace
