// Arithmetic errors and remainders on the embedded engine as SQL Server gives them: a division
// or remainder by zero and an integer result beyond its type stop the statement with the
// server's error (SQLite gives NULL or a wider value), and the remainder of money and
// decimal keeps its fraction (SQLite's % cuts its operands to integers).
#include "db_test_helpers.h"

#include "platform/db/ado.h"

#include <QTemporaryDir>

using namespace platform;
using namespace platform::db;
using dbtest::natives;
using dbtest::openScratch;
using dbtest::run;
using dbtest::scalar;

namespace {

class Arithmetic : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        cn = std::make_unique<Connection>();
        ASSERT_NO_FATAL_FAILURE(openScratch(*cn, dir.path(), QStringLiteral("ARI")));
        run(*cn, QStringLiteral("CREATE TABLE AR (ID int NOT NULL PRIMARY KEY, P money NULL, D decimal(5,2) NULL, "
                                "I int NULL, S smallint NULL, TI tinyint NULL, B bigint NULL, F float NULL, Z int NULL)"));
        run(*cn, QStringLiteral("INSERT INTO AR (ID, P, D, I, S, TI, B, F, Z) VALUES (1, 10.5, 10.5, 7, 300, 200, "
                                "9223372036854775807, 2.5, 0)"));
        run(*cn, QStringLiteral("INSERT INTO AR (ID, P, D, I, S, TI, B, F, Z) VALUES (2, -7, -7.25, -7, 2, 2, 2, -1, NULL)"));
    }
    // The first error of the last operation, or 0.
    int firstNative() const { return cn->errors().Count() ? cn->errors().Item(0).NativeError : 0; }

    QTemporaryDir dir;
    std::unique_ptr<Connection> cn;
};

} // namespace

TEST_F(Arithmetic, ADivisionOrRemainderByZeroIsError8134AndTheConnectionGoesOn)
{
    const char* const queries[] = {
        "SELECT I / Z FROM AR WHERE ID = 1",     // int by an int column holding 0
        "SELECT I / 0 FROM AR WHERE ID = 1",
        "SELECT P / Z FROM AR WHERE ID = 1",     // money: a REAL division in SQLite
        "SELECT D / 0.0 FROM AR WHERE ID = 1",
        "SELECT F / Z FROM AR WHERE ID = 1",
        "SELECT I % Z FROM AR WHERE ID = 1",
        "SELECT P % 0 FROM AR WHERE ID = 1",
        "SELECT SUM(P) / SUM(Z) FROM AR",
        "SELECT 1 / 0",
        "SELECT 10.5 % 0",
        "SELECT COUNT(*) FROM AR WHERE I / Z > 1",
    };
    for (const char* q : queries) {
        EXPECT_FALSE(cn->Execute(QString::fromUtf8(q)).ok) << q;
        ASSERT_EQ(firstNative(), 8134) << q;
        EXPECT_EQ(cn->errors().Item(0).Description, QStringLiteral("Error de división entre cero.")) << q;
        EXPECT_EQ(cn->errors().Item(0).SQLState, QStringLiteral("22012")) << q;
        EXPECT_EQ(scalar(*cn, QStringLiteral("SELECT COUNT(*) FROM AR")), QStringLiteral("2")) << q;
    }
    // NULL divided by zero, or by NULL, is NULL on the server too.
    EXPECT_EQ(scalar(*cn, QStringLiteral("SELECT Z / Z FROM AR WHERE ID = 2")), QStringLiteral("<null>"));
    EXPECT_EQ(scalar(*cn, QStringLiteral("SELECT I / Z FROM AR WHERE ID = 2")), QStringLiteral("<null>"));
    EXPECT_EQ(scalar(*cn, QStringLiteral("SELECT NULL / 0")), QStringLiteral("<null>"));
}

TEST_F(Arithmetic, AStatementThatDividesByZeroWritesNothing)
{
    const char* const writes[] = {
        "UPDATE AR SET I = I / Z",                                   // the first row fails: nothing changes
        "UPDATE AR SET P = P % Z WHERE ID = 1",
        "INSERT INTO AR (ID, I) SELECT ID + 10, I / Z FROM AR WHERE ID = 1",
        "INSERT INTO AR (ID, P) SELECT ID + 20, P / ISNULL(Z, 0) FROM AR",
        "DELETE AR WHERE 1 / Z = 1",
    };
    for (const char* w : writes) {
        EXPECT_FALSE(cn->Execute(QString::fromUtf8(w)).ok) << w;
        EXPECT_EQ(firstNative(), 8134) << w;
        EXPECT_EQ(scalar(*cn, QStringLiteral("SELECT COUNT(*) FROM AR")), QStringLiteral("2")) << w;
        EXPECT_EQ(scalar(*cn, QStringLiteral("SELECT I FROM AR WHERE ID = 1")), QStringLiteral("7")) << w;
        EXPECT_EQ(scalar(*cn, QStringLiteral("SELECT P FROM AR WHERE ID = 1")), QStringLiteral("10.5")) << w;
    }
    // Inside a transaction the caller decides: the batch's earlier statement stands until ROLLBACK.
    // The division ends its own statement only, as on the server: the batch goes on.
    run(*cn, QStringLiteral("BEGIN TRANSACTION"));
    EXPECT_FALSE(cn->Execute(QStringLiteral("INSERT INTO AR (ID) VALUES (5)\r\nUPDATE AR SET I = 1 / Z WHERE ID = 1"
                                            "\r\nINSERT INTO AR (ID) VALUES (6)")).ok);
    EXPECT_EQ(natives(*cn), (std::vector<int>{8134, 3621}));
    EXPECT_EQ(scalar(*cn, QStringLiteral("SELECT I FROM AR WHERE ID = 1")), QStringLiteral("7"));
    EXPECT_EQ(scalar(*cn, QStringLiteral("SELECT COUNT(*) FROM AR")), QStringLiteral("4"));
    run(*cn, QStringLiteral("ROLLBACK TRANSACTION"));
    EXPECT_EQ(scalar(*cn, QStringLiteral("SELECT COUNT(*) FROM AR")), QStringLiteral("2"));
    // The same statement with a divisor that is not zero runs.
    run(*cn, QStringLiteral("UPDATE AR SET I = I / 2 WHERE ID = 1"));
    EXPECT_EQ(scalar(*cn, QStringLiteral("SELECT I FROM AR WHERE ID = 1")), QStringLiteral("3"));
}

TEST_F(Arithmetic, TheRemainderOfMoneyAndDecimalKeepsItsFraction)
{
    const struct { const char* expr; const char* value; int type; } cases[] = {
        {"10.50 % 4", "2.5", ado::adNumeric},
        {"P % 4", "2.5", ado::adCurrency},
        {"D % 4", "2.5", ado::adNumeric},
        {"P % D", "0", ado::adNumeric},
        {"P % 3.2", "0.9", ado::adNumeric},
        {"-P % 4", "-2.5", ado::adCurrency},       // the sign of the dividend
        {"P % -4", "2.5", ado::adCurrency},
        {"P % I", "3.5", ado::adCurrency},
        // int % int stays an integer remainder
        {"I % 4", "3", ado::adInteger},
        {"I % -4", "3", ado::adInteger},
        {"-I % 4", "-3", ado::adInteger},
        {"B % 10", "7", ado::adBigInt},
        {"TI % 7", "4", ado::adInteger},
        // % binds as * and /
        {"1 + P % 4 * 2", "6", ado::adCurrency},
    };
    for (const auto& c : cases) {
        const auto r = cn->Execute(QStringLiteral("SELECT %1 FROM AR WHERE ID = 1").arg(QString::fromUtf8(c.expr)));
        ASSERT_TRUE(r.ok && r.recordset && !r.recordset->Eof()) << c.expr;
        EXPECT_EQ(r.recordset->Fields(0).Value().toString(), QString::fromUtf8(c.value)) << c.expr;
        EXPECT_EQ(r.recordset->Fields(0).Type(), c.type) << c.expr;
    }
    // Written back, rounded to the column's scale.
    run(*cn, QStringLiteral("UPDATE AR SET D = D % 3, P = P % 4 WHERE ID = 2"));
    EXPECT_EQ(scalar(*cn, QStringLiteral("SELECT D FROM AR WHERE ID = 2")), QStringLiteral("-1.25"));
    EXPECT_EQ(scalar(*cn, QStringLiteral("SELECT P FROM AR WHERE ID = 2")), QStringLiteral("-3"));
}

TEST_F(Arithmetic, AnIntegerResultBeyondItsTypeIsError8115)
{
    run(*cn, QStringLiteral("INSERT INTO AR (ID, I, S, TI, B) VALUES (3, 2147483647, 32767, 255, -9223372036854775807)"));
    const struct { const char* expr; const char* type; } overflows[] = {
        {"I * I", "int"},                 // 2147483647 * 2147483647
        {"I + 1", "int"},
        {"-I - 2", "int"},
        {"I * 2 / 2", "int"},             // the product already overflows
        {"50000 * 50000", "int"},
        {"2147483647 + 1", "int"},
        {"S + S", "smallint"},
        {"S * 2", "int"},                 // smallint * int is int: no overflow (see below)
        {"TI + TI", "tinyint"},
        {"TI * TI", "tinyint"},
        {"B - 2", "bigint"},
        {"B * B", "bigint"},
        {"B * 2 / 2", "bigint"},
        {"-B - B", "bigint"},
        {"SUM(I) + 1", "int"},
    };
    for (const auto& c : overflows) {
        const QString q = QStringLiteral("SELECT %1 FROM AR WHERE ID = 3").arg(QString::fromUtf8(c.expr));
        if (QByteArray(c.expr) == "S * 2") {
            EXPECT_EQ(scalar(*cn, q), QStringLiteral("65534"));
            continue;
        }
        EXPECT_FALSE(cn->Execute(q).ok) << c.expr;
        ASSERT_EQ(firstNative(), 8115) << c.expr;
        EXPECT_EQ(cn->errors().Item(0).Description,
                  QStringLiteral("Error de desbordamiento aritmético al convertir expression al tipo de datos %1.")
                      .arg(QString::fromUtf8(c.type)))
            << c.expr;
    }
    // Within the range, the same operations give their value.
    const struct { const char* expr; const char* value; } fits[] = {
        {"I - 1 + 1", "2147483647"},
        {"-I - 1", "-2147483648"},
        {"S + 0", "32767"},
        {"TI - TI", "0"},
        {"B + 7", "-9223372036854775800"},
        {"I * 1.0 * 2", "4294967294"},    // a decimal result is no int
        {"CONVERT(bigint, I) * 2", "4294967294"},
    };
    for (const auto& c : fits)
        EXPECT_EQ(scalar(*cn, QStringLiteral("SELECT %1 FROM AR WHERE ID = 3").arg(QString::fromUtf8(c.expr))),
                  QString::fromUtf8(c.value))
            << c.expr;
    // A write with an overflowing value changes nothing.
    EXPECT_FALSE(cn->Execute(QStringLiteral("UPDATE AR SET B = I * I WHERE ID = 3")).ok);
    EXPECT_EQ(firstNative(), 8115);
    EXPECT_FALSE(cn->Execute(QStringLiteral("UPDATE AR SET TI = TI + TI WHERE ID = 1")).ok);
    EXPECT_EQ(firstNative(), 8115);
    EXPECT_FALSE(cn->Execute(QStringLiteral("INSERT INTO AR (ID, S) SELECT 9, S + S FROM AR WHERE ID = 3")).ok);
    EXPECT_EQ(firstNative(), 8115);
    EXPECT_EQ(scalar(*cn, QStringLiteral("SELECT B FROM AR WHERE ID = 3")), QStringLiteral("-9223372036854775807"));
    EXPECT_EQ(scalar(*cn, QStringLiteral("SELECT TI FROM AR WHERE ID = 1")), QStringLiteral("200"));
    EXPECT_EQ(scalar(*cn, QStringLiteral("SELECT COUNT(*) FROM AR")), QStringLiteral("3"));
}
