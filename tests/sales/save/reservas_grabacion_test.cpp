// Stock reservations written by the save: moved from an order note, released,
// or made per line and per lot for a voucher of the delivery round.

#include "sales/venta_fixture.h"

#include "common/columnas_grillas.h"
#include "platform/basic/error.h"

#include <gtest/gtest.h>

namespace {

namespace C = ColArticulos;

// Order-note key: the tests store reservations under it and pass it as the source voucher; kRemito
// is the key the written rows must carry.
const QString kPedido = QStringLiteral("000100000007X");
const QString kRemito = QStringLiteral("000100000012X");

// Each test sets up the grid and the delivery mark, has GeneraReservas compose its SQL, and checks
// either that list or the rows it leaves once corre has run it.
class ReservasGrabacion : public ventatest::Venta {
protected:
    void SetUp() override
    {
        // Row 0 stays as the heading, so the first line that linea appends is row 1.
        cv.MSFlexGrid2.setCols(80);
        cv.MSFlexGrid2.setRows(1);
        configura(QStringLiteral("DEPOSITODEFAULT"), QStringLiteral("1"));
    }

    // Runs the composed entries as one batch inside a transaction, parted by carriage returns. The
    // empty slot that closes the list adds just a blank line.
    void corre(const std::vector<QString>& lista)
    {
        QString texto = QStringLiteral("BEGIN TRANSACTION");
        for (const QString& s : lista)
            texto += QStringLiteral("\r") + s;
        ejecuta(texto + QStringLiteral("\rCOMMIT TRANSACTION"));
    }

    // Quantity, lot and preparation enter the SQL as written, so a lot has to bring its own quotes
    // ('L1') and NULL means none. The deposit is 2, not the default 1, so a moved row shows that
    // it kept the order's deposit.
    void reservaPedido(const QString& articulo, const QString& cantidad, const QString& lote,
                       const QString& preparacion = QStringLiteral("NULL"))
    {
        ejecuta(QStringLiteral("INSERT INTO V_MV_RESERVAS (IDDEPOSITO, IDPREPARACION, TC, IDCOMPROBANTE, IDARTICULO, "
                               "IDUNIDAD, CANTIDAD, nrolote) VALUES ('   2', %1, 'NP', '%2', '%3', '  UN', %4, %5)")
                    .arg(preparacion, kPedido, articulo, cantidad, lote));
    }

    // A grid line; the flags as the grid's writers store them.
    int linea(const QString& codigo, const QString& cantidad, const QString& lotes = {}, const QString& cantidades = {},
              const QString& perecedero = QStringLiteral("0"), const QString& pideLote = QStringLiteral("0"))
    {
        auto& g = cv.MSFlexGrid2;
        const int f = g.Rows();
        g.setRows(f + 1);
        g.setTextMatrix(f, C::Codigo, codigo);
        g.setTextMatrix(f, C::Unidad, QStringLiteral("UN"));
        g.setTextMatrix(f, C::Cantidad, cantidad);
        // On a lot line these two cells pair up by position between the bars: the lots here, their
        // quantities in the NroSerie cell.
        g.setTextMatrix(f, C::NroLote, lotes);
        g.setTextMatrix(f, C::NroSerie, cantidades);
        g.setTextMatrix(f, C::Perecedero, perecedero);
        g.setTextMatrix(f, C::UsaTalle, QStringLiteral("0"));
        g.setTextMatrix(f, C::PideLote, pideLote);
        return f;
    }

    std::vector<QString> reservas(const QString& tc, const QString& apTc, const QString& apClave)
    {
        // The list goes in with one empty slot and must come back ending in an empty one, so a
        // list of n holds n - 1 finished entries.
        std::vector<QString> lista(1);
        cv.GeneraReservas(lista, tc, kRemito, apTc, apClave);
        EXPECT_TRUE(lista.back().isEmpty());
        return lista;
    }

    // One bar-separated text per row. Preparation and lot print the word null when NULL, which
    // keeps them apart from 0 and from an empty text; the order by type, article and lot makes the
    // lists comparable.
    QStringList guardadas()
    {
        return filas(QStringLiteral("SELECT IDDEPOSITO, ISNULL(IDPREPARACION, 'null'), TC, IDCOMPROBANTE, IDARTICULO, "
                                    "IDUNIDAD, CANTIDAD, ISNULL(nrolote, 'null') FROM V_MV_RESERVAS "
                                    "ORDER BY TC, IDARTICULO, nrolote"));
    }
};

TEST_F(ReservasGrabacion, ADeliveryNoteOrInvoiceFromAnOrderMovesTheOrdersReservationsWhenMarked)
{
    for (const char* tc : {"RM", "FC"}) {
        // The first round leaves its rows under RM; they would show up in the FC round's
        // comparison.
        ejecuta(QStringLiteral("DELETE FROM V_MV_RESERVAS"));
        reservaPedido(QStringLiteral("A1"), QStringLiteral("4"), QStringLiteral("'L1'"), QStringLiteral("17"));
        reservaPedido(QStringLiteral("B2"), QStringLiteral("2.5"), QStringLiteral("NULL"));
        cv.pantalla.ChkReparto = 1;
        const std::vector<QString> lista = reservas(QString::fromLatin1(tc), QStringLiteral("NP"), kPedido);
        // A reservation the order gains after the batch was composed moves too:
        // copy and delete read the same rows inside the transaction.
        reservaPedido(QStringLiteral("C3"), QStringLiteral("1"), QStringLiteral("NULL"));
        corre(lista);
        const QString t = QString::fromLatin1(tc);
        // A1 keeps its preparation 17, while a NULL preparation arrives as 0. Deposit, unit,
        // quantity and lot are carried over unchanged.
        EXPECT_EQ(guardadas(), (QStringList{QStringLiteral("   2|17|%1|%2|A1|  UN|4|L1").arg(t, kRemito),
                                           QStringLiteral("   2|0|%1|%2|B2|  UN|2.5|null").arg(t, kRemito),
                                           QStringLiteral("   2|0|%1|%2|C3|  UN|1|null").arg(t, kRemito)}))
            << tc;
    }
}

TEST_F(ReservasGrabacion, ANoteFromAnOrderNotMarkedReleasesTheOrdersReservations)
{
    reservaPedido(QStringLiteral("A1"), QStringLiteral("4"), QStringLiteral("NULL"));
    // Another order's reservation, which must survive the release. It is stored without a unit,
    // hence the empty field in the expected row.
    ejecuta(QStringLiteral("INSERT INTO V_MV_RESERVAS (IDDEPOSITO, TC, IDCOMPROBANTE, IDARTICULO, CANTIDAD) "
                           "VALUES ('   1', 'NP', '000100000008X', 'Z9', 1)"));
    cv.pantalla.ChkReparto = 0;
    const std::vector<QString> lista = reservas(QStringLiteral("RM"), QStringLiteral("NP"), kPedido);
    // One releasing entry plus the closing empty slot.
    EXPECT_EQ(lista.size(), 2u);
    corre(lista);
    EXPECT_EQ(guardadas(), QStringList{QStringLiteral("   1|null|NP|000100000008X|Z9||1|null")});
}

TEST_F(ReservasGrabacion, ATicketFromAnOrderOrAnUnmarkedVoucherWritesNothing)
{
    linea(QStringLiteral("A1"), QStringLiteral("2"));
    cv.pantalla.ChkReparto = 1;
    // The mark is on and the grid has a line with quantity 2, yet a ticket made from an order
    // neither moves nor reserves anything.
    EXPECT_EQ(reservas(QStringLiteral("TK"), QStringLiteral("NP"), kPedido), std::vector<QString>(1));
    cv.pantalla.ChkReparto = 0;
    EXPECT_EQ(reservas(QStringLiteral("FC"), QStringLiteral("RM"), kPedido), std::vector<QString>(1));
}

TEST_F(ReservasGrabacion, AMarkedVoucherReservesEachLineWithAQuantityInTheHeadersOrDefaultDeposit)
{
    linea(QStringLiteral("A1"), QStringLiteral("2"));
    // Zero quantity here and a blank code on the next line: neither may leave a row.
    linea(QStringLiteral("B2"), QStringLiteral("0"));
    linea(QStringLiteral("   "), QStringLiteral("5"));
    linea(QStringLiteral("123"), QStringLiteral("1.25"));
    cv.MSFlexGrid2.setRows(cv.MSFlexGrid2.Rows() + 1);   // the empty last row
    // The value 2 counts as marked, just as 1 does.
    cv.pantalla.ChkReparto = 2;
    // An invoice made from a delivery note reserves from its own grid.
    corre(reservas(QStringLiteral("FC"), QStringLiteral("RM"), QStringLiteral("000100000003X")));
    // The numeric code is stored padded with spaces on the left, so it sorts ahead of A1, which
    // stays as typed.
    EXPECT_EQ(guardadas(),
              (QStringList{QStringLiteral("   1|null|FC|%1|                      123|UN|1.25|null").arg(kRemito),
                           QStringLiteral("   1|null|FC|%1|A1|UN|2|null").arg(kRemito)}));

    ejecuta(QStringLiteral("DELETE FROM V_MV_RESERVAS"));
    // The header's deposit wins over the configured 1, and is trimmed and padded again: " 4 "
    // becomes "   4".
    cv.ponTexto(QStringLiteral("IDDEPOSITO"), QStringLiteral(" 4 "));
    corre(reservas(QStringLiteral("NP"), QString(), QString()));
    EXPECT_EQ(columna(QStringLiteral("SELECT DISTINCT IDDEPOSITO FROM V_MV_RESERVAS")), QStringLiteral("   4"));
}

TEST_F(ReservasGrabacion, ALotLineReservesEachLotOnceWithItsSummedQuantity)
{
    // Perishable: A, B, a with 2, 1, 3 gives A 5 and B 1; the empty lot is never reserved.
    linea(QStringLiteral("A1"), QStringLiteral("6"), QStringLiteral("|A|B|a||"), QStringLiteral("|2|1|3|9|"),
          QStringLiteral("-1"));
    // Lot-only (the flag as stored); missing quantities read 0 and reserve nothing.
    linea(QStringLiteral("B2"), QStringLiteral("4"), QStringLiteral("|L1|L2|L3|"), QStringLiteral("|4|"),
          QStringLiteral("0"), QStringLiteral("-1"));
    // A lot line without lots reserves nothing and still gives one entry.
    linea(QStringLiteral("C3"), QStringLiteral("1"), QString(), QString(), QStringLiteral("-1"));
    cv.pantalla.ChkReparto = 1;
    const std::vector<QString> lista = reservas(QStringLiteral("NP"), QString(), QString());
    // Three lines give three entries, whether or not they reserve, plus the closing slot.
    ASSERT_EQ(lista.size(), 4u);
    // A and a are the same lot under its first spelling: 2 + 3 = 5. With B that makes two inserts
    // inside a single entry; the 9 beside the empty lot is dropped.
    EXPECT_EQ(lista[0].count(QStringLiteral("insert into")), 2);
    EXPECT_TRUE(lista[2].isEmpty());
    corre(lista);
    EXPECT_EQ(guardadas(), (QStringList{QStringLiteral("   1|null|NP|%1|A1|UN|5|A").arg(kRemito),
                                       QStringLiteral("   1|null|NP|%1|A1|UN|1|B").arg(kRemito),
                                       QStringLiteral("   1|null|NP|%1|B2|UN|4|L1").arg(kRemito)}));
}

TEST_F(ReservasGrabacion, EmptyFlagCellsAreFilledWithZeroAndAFlagThatIsNoNumberStops)
{
    const int f = linea(QStringLiteral("A1"), QStringLiteral("2"));
    // GeneraReservas writes the zeros back into the grid itself, so the cells are read again after
    // the call.
    cv.MSFlexGrid2.setTextMatrix(f, C::Perecedero, QString());
    cv.MSFlexGrid2.setTextMatrix(f, C::UsaTalle, QString());
    cv.pantalla.ChkReparto = 1;
    reservas(QStringLiteral("NP"), QString(), QString());
    EXPECT_EQ(cv.MSFlexGrid2.TextMatrix(f, C::Perecedero), QStringLiteral("0"));
    EXPECT_EQ(cv.MSFlexGrid2.TextMatrix(f, C::UsaTalle), QStringLiteral("0"));

    // Text in the flag cell raises an error instead of being read as 0, even on a line without
    // lots.
    cv.MSFlexGrid2.setTextMatrix(f, C::UsaTalle, QStringLiteral("talle"));
    std::vector<QString> lista(1);
    EXPECT_THROW(cv.GeneraReservas(lista, QStringLiteral("NP"), kRemito, QString(), QString()), platform::VbError);
}

} // namespace
