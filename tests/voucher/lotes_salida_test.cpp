// Outgoing stock of a line whose lot list repeats a lot: every position is a
// row of its own, so every unit the line sells leaves the stock.

#include "stock_fixture.h"

namespace {

using namespace stocktest;

// Checks the stock rows an outgoing line writes when its lots and quantities come as two parallel
// pipe lists. For each case actualiza turns the grid line into statements in SqlTemp, corre
// executes them, and the rows of V_MV_STOCK are compared one by one and as a sum.
class LotesSalida : public StockFixture {};

TEST_F(LotesSalida, EveryPositionOfTheLotListMovesItsUnits)
{
    const QString cols = QStringLiteral("TC, Secuencia, IdArticulo, NroLote, Cantidad");
    // lotes and cantidades pair up by position, and total is cantidad with its sign turned.
    struct Caso {
        const char* nombre;
        const char* cantidad;
        const char* lotes;
        const char* cantidades;
        QStringList esperado;
        double total;
    };
    const std::vector<Caso> casos = {
        {"a lot typed twice: its later position is not lost", "6", "|L1|L2|L1|", "|3|2|1|",
         {QStringLiteral("FC|1|A2|L1|-3"), QStringLiteral("FC|2|A2|L2|-2"), QStringLiteral("FC|3|A2|L1|-1")}, -6},
        {"the same lot in another case is still every unit", "4", "|L1|l1|", "|1|3|",
         {QStringLiteral("FC|1|A2|L1|-1"), QStringLiteral("FC|2|A2|l1|-3")}, -4},
        {"an empty position moves nothing and does not repeat the lot before it", "3", "|L1||L2|", "|1|0|2|",
         {QStringLiteral("FC|1|A2|L1|-1"), QStringLiteral("FC|2|A2|L2|-2")}, -3},
        {"distinct lots as before", "3", "|L1|L2|L3|", "|1|0|2|",
         {QStringLiteral("FC|1|A2|L1|-1"), QStringLiteral("FC|2|A2|L3|-2")}, -3},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        // Rows, grid and object are all cleared, so one case adds nothing to the next and its
        // sequence starts at 1 again.
        ejecuta(QStringLiteral("DELETE FROM V_MV_STOCK"));
        grilla.setRows(1);
        clase_.reset();
        linea(QStringLiteral("A2"), QString::fromLatin1(k.cantidad),
              {{col::UnidadBase, QStringLiteral("1")}, {col::NroLote, QString::fromLatin1(k.lotes)},
               {col::NroSerie, QString::fromLatin1(k.cantidades)}});
        Llamada l;
        actualiza(l);
        ASSERT_FALSE(l.HayError);
        QString error;
        ASSERT_TRUE(corre(l.SqlTemp, &error)) << error.toStdString();
        EXPECT_EQ(stock(cols), k.esperado);
        // Catches lost units whatever the rows look like: for the first case -3 - 2 - 1 = -6.
        EXPECT_EQ(filas(QStringLiteral("SELECT SUM(Cantidad) FROM V_MV_STOCK")),
                  QStringList{QString::number(k.total)});
    }
}

} // namespace
