// Batches that differ only in their values share one translation and its prepared
// statements (the literals run as bound parameters). Each batch must still get exactly
// its own values, conversions and errors, and a schema change must never leave an old
// translation in use.
#include "db_test_helpers.h"
#include "support/test_database.h"

using namespace platform::db;
using dbtest::natives;
using dbtest::run;
using dbtest::scalar;
using pdv::test::TestDatabase;

namespace {

// Sends batches of the same shape with different values over one Connection, then checks the
// stored rows and the native error numbers. This function builds the usual batch: an insert and an
// update of the same row inside a transaction. Quantity and amount go in without quotes, so a
// caller can pass 3 or '12' and change the kind of literal; the other values are quoted here, and
// a quote inside them must arrive doubled. The tests run a valid batch first where they need the
// shape to be known already, then vary values, literals or the table's columns.
QString save(const QString& id, const QString& fecha, const QString& cantidad, const QString& importe, const QString& nota)
{
    return QStringLiteral("BEGIN TRANSACTION \r\r"
                          "INSERT INTO PB_CPTE (ID, FECHA, CANTIDAD, IMPORTE, NOTA) VALUES ('%1', '%2', %3, %4, '%5')\r"
                          "UPDATE PB_CPTE SET NOTA = '%5' WHERE ID = '%1' AND FECHA = '%2'\r"
                          "COMMIT TRANSACTION")
        .arg(id, fecha, cantidad, importe, nota);
}

class ParameterisedBatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        cn = db.open();
        run(*cn, QStringLiteral("CREATE TABLE PB_CPTE (ID varchar(6) NOT NULL PRIMARY KEY, FECHA datetime NULL, "
                                "CANTIDAD int NULL, IMPORTE money NULL, NOTA varchar(5) NULL)"));
    }
    // FECHA|CANTIDAD|IMPORTE × 10000|[NOTA] of a row.
    QString row(const QString& id)
    {
        // Reads each column with its own query and joins the results. The amount is multiplied by
        // 10000 so that its four decimals show as a whole number, 1.2346 as 12346, and the
        // brackets make trailing blanks in the note visible.
        const QString where = QStringLiteral(" FROM PB_CPTE WHERE ID = '%1'").arg(id);
        return scalar(*cn, QStringLiteral("SELECT CONVERT(varchar(30), FECHA, 120)") + where) + QLatin1Char('|')
               + scalar(*cn, QStringLiteral("SELECT CANTIDAD") + where) + QLatin1Char('|')
               + scalar(*cn, QStringLiteral("SELECT CANTIDAD * 0 + IMPORTE * 10000") + where) + QStringLiteral("|[")
               + scalar(*cn, QStringLiteral("SELECT NOTA") + where) + QLatin1Char(']');
    }
    // Declared before cn so that the connection is destroyed first and the database it came from
    // after it.
    TestDatabase db;
    std::unique_ptr<Connection> cn;
};

TEST_F(ParameterisedBatch, EachBatchOfOneShapeGetsItsOwnValuesConverted)
{
    // The values exercise the conversions: 1.23456 is rounded to 1.2346, -0.00005 to -0.0001, and
    // 12.9 is cut to 12 for the int column. The dates come as day/month/year, with a two-digit
    // year and a time, and as plain digits. The last batch puts quoted texts where the others had
    // numbers.
    run(*cn, save(QStringLiteral("A1"), QStringLiteral("15/03/2026"), QStringLiteral("3"), QStringLiteral("1.23456"),
                  QStringLiteral("x")));
    run(*cn, save(QStringLiteral("A2"), QStringLiteral("16/03/26 14:05"), QStringLiteral("-7"), QStringLiteral("2.5"),
                  QStringLiteral("d''a")));
    run(*cn, save(QStringLiteral("A3"), QStringLiteral("20270101"), QStringLiteral("12.9"), QStringLiteral("-0.00005"),
                  QStringLiteral("ab   ")));
    run(*cn, save(QStringLiteral("A4"), QStringLiteral("20270102"), QStringLiteral("'12'"), QStringLiteral("'0.1'"),
                  QString()));

    EXPECT_EQ(row(QStringLiteral("A1")), QStringLiteral("2026-03-15 00:00:00|3|12346|[x]"));
    EXPECT_EQ(row(QStringLiteral("A2")), QStringLiteral("2026-03-16 14:05:00|-7|25000|[d'a]"));
    EXPECT_EQ(row(QStringLiteral("A3")), QStringLiteral("2027-01-01 00:00:00|12|-1|[ab   ]"));
    EXPECT_EQ(row(QStringLiteral("A4")), QStringLiteral("2027-01-02 00:00:00|12|1000|[]"));
    EXPECT_EQ(dbtest::count(*cn, QStringLiteral("PB_CPTE"), QStringLiteral("FECHA = '16/03/2026 14:05'")), 1);
}

TEST_F(ParameterisedBatch, AValueThatFailsRaisesItsErrorAsThoughTranslatedAlone)
{
    // A valid batch comes first, so the failing ones below have a shape that was already
    // translated.
    run(*cn, save(QStringLiteral("B1"), QStringLiteral("15/03/2026"), QStringLiteral("1"), QStringLiteral("1"),
                  QStringLiteral("x")));

    // Too long for varchar(5): the statement fails and the batch goes on.
    EXPECT_FALSE(cn->Execute(save(QStringLiteral("B2"), QStringLiteral("15/03/2026"), QStringLiteral("1"),
                                  QStringLiteral("1"), QStringLiteral("abcdef"))).ok);
    // 8152 is the truncation and 3621 the notice that the statement was terminated. The batch
    // still reached its COMMIT, hence a transaction count of 0, and the update found no B2 to
    // change.
    EXPECT_EQ(natives(*cn), (std::vector<int>{8152, 3621}));
    EXPECT_EQ(scalar(*cn, QStringLiteral("SELECT @@TRANCOUNT")), QStringLiteral("0"));
    EXPECT_EQ(dbtest::count(*cn, QStringLiteral("PB_CPTE")), 1);

    // An impossible date stops the batch before its statement runs.
    EXPECT_FALSE(cn->Execute(save(QStringLiteral("B3"), QStringLiteral("31/02/2026"), QStringLiteral("1"),
                                  QStringLiteral("1"), QStringLiteral("x"))).ok);
    // Here the BEGIN had run but the COMMIT was never reached, so one transaction stays open. It
    // must be rolled back before the next case, or that case would start inside it.
    EXPECT_EQ(natives(*cn), (std::vector<int>{242}));
    EXPECT_EQ(scalar(*cn, QStringLiteral("SELECT @@TRANCOUNT")), QStringLiteral("1"));
    run(*cn, QStringLiteral("ROLLBACK TRANSACTION"));

    // A text that is no number, for an int and for a money column.
    EXPECT_FALSE(cn->Execute(save(QStringLiteral("B4"), QStringLiteral("15/03/2026"), QStringLiteral("'1x'"),
                                  QStringLiteral("1"), QStringLiteral("x"))).ok);
    EXPECT_EQ(natives(*cn), (std::vector<int>{245}));
    run(*cn, QStringLiteral("ROLLBACK TRANSACTION"));
    // The quantity '1' is a valid number this time, so the error has to come from the amount: 8114
    // for money, where the int column gave 245.
    EXPECT_FALSE(cn->Execute(save(QStringLiteral("B4"), QStringLiteral("15/03/2026"), QStringLiteral("'1'"),
                                  QStringLiteral("'x1'"), QStringLiteral("x"))).ok);
    EXPECT_EQ(natives(*cn), (std::vector<int>{8114}));
    run(*cn, QStringLiteral("ROLLBACK TRANSACTION"));
    EXPECT_EQ(dbtest::count(*cn, QStringLiteral("PB_CPTE")), 1);

    // A key that already exists: the insert fails, the update of that row runs.
    EXPECT_FALSE(cn->Execute(save(QStringLiteral("B1"), QStringLiteral("15/03/2026"), QStringLiteral("2"),
                                  QStringLiteral("2"), QStringLiteral("y"))).ok);
    EXPECT_EQ(natives(*cn), (std::vector<int>{2627, 3621}));
    // Quantity 1 and amount 10000 are those of the first B1, and only the note changed to y: the
    // refused insert left the row alone and the update after it ran.
    EXPECT_EQ(row(QStringLiteral("B1")), QStringLiteral("2026-03-15 00:00:00|1|10000|[y]"));
}

TEST_F(ParameterisedBatch, LiteralsLeftInTheTextMustMatchForTheTranslationToBeReused)
{
    // The second placeholder takes a whole expression, not a single value. Both batches look alike
    // apart from the texts inside it, so reusing the first translation blindly would store ab for
    // C2 as well.
    const QString text = QStringLiteral("INSERT INTO PB_CPTE (ID, NOTA) VALUES ('%1', %2)");
    run(*cn, text.arg(QStringLiteral("C1"), QStringLiteral("'a' + 'b'")));
    run(*cn, text.arg(QStringLiteral("C2"), QStringLiteral("'c' + 'd'")));
    EXPECT_EQ(scalar(*cn, QStringLiteral("SELECT NOTA FROM PB_CPTE WHERE ID = 'C1'")), QStringLiteral("ab"));
    EXPECT_EQ(scalar(*cn, QStringLiteral("SELECT NOTA FROM PB_CPTE WHERE ID = 'C2'")), QStringLiteral("cd"));
    // The capitals in 'CD' still match cd, and the next query, identical but for its value, must
    // find the other row.
    EXPECT_EQ(scalar(*cn, QStringLiteral("SELECT TOP 1 ID FROM PB_CPTE WHERE NOTA = 'CD'")), QStringLiteral("C2"));
    EXPECT_EQ(scalar(*cn, QStringLiteral("SELECT TOP 1 ID FROM PB_CPTE WHERE NOTA = 'ab'")), QStringLiteral("C1"));
}

TEST_F(ParameterisedBatch, AfterASchemaChangeTheSameShapeIsTranslatedForTheNewColumns)
{
    const QString text = QStringLiteral("INSERT INTO PB_OTRA (K, V) VALUES ('%1', '%2')");
    run(*cn, QStringLiteral("CREATE TABLE PB_OTRA (K varchar(4) NOT NULL, V varchar(20) NULL)"));
    run(*cn, text.arg(QStringLiteral("k1"), QStringLiteral("15/03/2026")));
    // Run a second time so that the shape is in reuse before the table changes; in a varchar
    // column the date stays the text it was written as.
    run(*cn, text.arg(QStringLiteral("k2"), QStringLiteral("16/03/2026")));
    EXPECT_EQ(scalar(*cn, QStringLiteral("SELECT V FROM PB_OTRA WHERE K = 'k2'")), QStringLiteral("16/03/2026"));
    run(*cn, QStringLiteral("DROP TABLE PB_OTRA"));
    // V is now a datetime, so the unchanged INSERT text needs a conversion it did not need before.
    // A translation kept from the old table would store 17/03/2026 as plain text, and the CONVERT
    // below would not give the expected date.
    run(*cn, QStringLiteral("CREATE TABLE PB_OTRA (K varchar(4) NOT NULL, V datetime NULL)"));
    run(*cn, text.arg(QStringLiteral("k3"), QStringLiteral("17/03/2026")));
    EXPECT_EQ(scalar(*cn, QStringLiteral("SELECT CONVERT(varchar(30), V, 120) FROM PB_OTRA")),
              QStringLiteral("2026-03-17 00:00:00"));

    // A column added: the same values go to the new column's type.
    run(*cn, QStringLiteral("ALTER TABLE PB_OTRA ADD N int NULL"));
    const QString withN = QStringLiteral("INSERT INTO PB_OTRA (K, V, N) VALUES ('%1', '%2', %3)");
    run(*cn, withN.arg(QStringLiteral("k4"), QStringLiteral("18/03/2026"), QStringLiteral("4")));
    // The text 'n' fails with 245 because the new column is an int, which shows that the
    // translation knows the type of N.
    EXPECT_FALSE(cn->Execute(withN.arg(QStringLiteral("k5"), QStringLiteral("18/03/2026"), QStringLiteral("'n'"))).ok);
    EXPECT_EQ(natives(*cn), (std::vector<int>{245}));
}

} // namespace
