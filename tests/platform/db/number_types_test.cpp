// Numbers on the embedded engine as SQL Server gives them: arithmetic on money and decimal
// columns keeps the server's value and type (whole amounts sit in SQLite as integers, and
// SQLite divides integers as integers), and a value outside a column's range is refused
// with the server's overflow error instead of being stored wrapped or cut.
#include "db_test_helpers.h"

#include "platform/basic/error.h"
#include "platform/db/ado.h"
#include "support/vb_error_of.h"

#include <QTemporaryDir>

using namespace platform;
using namespace platform::db;
using dbtest::natives;
using dbtest::openScratch;
using dbtest::run;
using dbtest::scalar;

namespace {

class Numbers : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A database of its own: the tables these cases need and nothing of the shop's schema.
        ASSERT_TRUE(dir.isValid());
        cn = std::make_unique<Connection>();
        ASSERT_NO_FATAL_FAILURE(openScratch(*cn, dir.path(), QStringLiteral("NUM")));
        run(*cn, QStringLiteral("CREATE TABLE NT (ID int NOT NULL PRIMARY KEY, P money NULL, SM smallmoney NULL, "
                                "D decimal(5,2) NULL, I int NULL, S smallint NULL, TI tinyint NULL, B bigint NULL)"));
    }
    // The value and the ADO type of the first field of a one-row query.
    std::pair<QString, int> field(const QString& query)
    {
        const auto r = cn->Execute(query);
        EXPECT_TRUE(r.ok) << query.toStdString() << ": "
                          << (cn->errors().Count() ? cn->errors().Item(0).Description.toStdString() : "");
        if (!r.ok || !r.recordset || r.recordset->Eof())
            return {QStringLiteral("<none>"), 0};
        return {r.recordset->Fields(0).Value().toString(), r.recordset->Fields(0).Type()};
    }
    QTemporaryDir dir;
    std::unique_ptr<Connection> cn;
};

} // namespace

TEST_F(Numbers, ArithmeticOnMoneyAndDecimalGivesTheServersValueAndType)
{
    run(*cn, QStringLiteral("INSERT INTO NT (ID, P, D, I) VALUES (1, 10, 10, 10) INSERT INTO NT (ID, P, D, I) VALUES (2, 5, 5, 5)"));
    const struct { const char* query; const char* value; int type; } cases[] = {
        {"SELECT P / 4 FROM NT WHERE ID = 1", "2.5", ado::adCurrency},
        {"SELECT SUM(P) / COUNT(*) FROM NT", "7.5", ado::adCurrency},
        {"SELECT P / 3 FROM NT WHERE ID = 1", "3.3333", ado::adCurrency},
        {"SELECT 100 / P / 8 FROM NT WHERE ID = 1", "1.25", ado::adCurrency},
        {"SELECT P + 1 FROM NT WHERE ID = 1", "11", ado::adCurrency},
        {"SELECT P * 1.5 FROM NT WHERE ID = 1", "15", ado::adNumeric},
        {"SELECT D / 4 FROM NT WHERE ID = 1", "2.5", ado::adNumeric},
        {"SELECT AVG(P) FROM NT", "7.5", ado::adCurrency},
        // int by int stays an integer division, as on the server; so does AVG of ints.
        {"SELECT I / 4 FROM NT WHERE ID = 1", "2", ado::adInteger},
        {"SELECT SUM(I) / COUNT(*) FROM NT", "7", ado::adInteger},
        {"SELECT AVG(I) FROM NT", "7", ado::adInteger},
        {"SELECT I / 4.0 FROM NT WHERE ID = 1", "2.5", ado::adNumeric},
    };
    for (const auto& c : cases) {
        const auto [value, type] = field(QString::fromUtf8(c.query));
        EXPECT_EQ(value, QString::fromUtf8(c.value)) << c.query;
        EXPECT_EQ(type, c.type) << c.query;
    }

    // Written back: the server's value, rounded to the column's four decimals.
    run(*cn, QStringLiteral("INSERT INTO NT (ID, P) SELECT 3, SUM(P) / COUNT(*) FROM NT"));
    EXPECT_EQ(scalar(*cn, QStringLiteral("SELECT P FROM NT WHERE ID = 3")), QStringLiteral("7.5"));
    run(*cn, QStringLiteral("UPDATE NT SET P = P / 4 WHERE ID = 1"));
    run(*cn, QStringLiteral("UPDATE NT SET P = P / 3 WHERE ID = 2"));   // the same statement with other values
    EXPECT_EQ(scalar(*cn, QStringLiteral("SELECT P FROM NT WHERE ID = 1")), QStringLiteral("2.5"));
    EXPECT_EQ(scalar(*cn, QStringLiteral("SELECT P * 3 FROM NT WHERE ID = 2")), QStringLiteral("5.0001"));
    run(*cn, QStringLiteral("UPDATE NT SET D = D / 3 WHERE ID = 1"));
    EXPECT_EQ(scalar(*cn, QStringLiteral("SELECT D FROM NT WHERE ID = 1")), QStringLiteral("3.33"));
}

TEST_F(Numbers, AValueOutsideTheColumnsRangeIsRefusedAndNothingIsWritten)
{
    run(*cn, QStringLiteral("INSERT INTO NT (ID) VALUES (0)"));
    // native 0: stored, read back as `stored`. Each column starts with a value that fits, so the
    // values after it reuse that statement's translation with their own bound value.
    const struct { const char* column; const char* value; int native; const char* stored; } cases[] = {
        {"I", "2147483647", 0, "2147483647"},
        {"I", "-2147483648", 0, "-2147483648"},
        {"I", "2147483647.9", 0, "2147483647"},
        {"I", "2147483648", 8115, nullptr},
        {"I", "3000000000", 8115, nullptr},
        {"I", "7790001234567", 8115, nullptr},   // a barcode typed into the quantity
        {"I", "1e20", 8115, nullptr},
        {"I", "-1e20", 8115, nullptr},
        {"I", "'3000000000'", 8115, nullptr},
        {"S", "-32768", 0, "-32768"},
        {"S", "70000", 220, nullptr},
        {"S", "-32769", 220, nullptr},
        {"S", "40000.5", 8115, nullptr},
        {"TI", "255", 0, "255"},
        {"TI", "300", 220, nullptr},
        {"TI", "-1", 220, nullptr},
        {"TI", "'300'", 220, nullptr},
        {"B", "9223372036854775807", 0, "9223372036854775807"},
        {"B", "-9223372036854775808", 0, "-9223372036854775808"},
        {"B", "9223372036854775808", 8115, nullptr},
        {"B", "1e19", 8115, nullptr},
        {"B", "'99999999999999999999'", 8115, nullptr},
        {"P", "922337203685477", 0, "922337203685477"},
        {"P", "1e20", 8115, nullptr},
        {"P", "-1000000000000000", 8115, nullptr},
        {"SM", "214748.3647", 0, "214748.3647"},
        {"SM", "-214748.3648", 0, "-214748.3648"},
        {"SM", "214748.3648", 8115, nullptr},
        {"SM", "'-214748.3649'", 8115, nullptr},
        {"D", "999.99", 0, "999.99"},
        {"D", "-999.994", 0, "-999.99"},
        {"D", "999.995", 8115, nullptr},   // rounds to 1000.00
        {"D", "1000", 8115, nullptr},
        {"D", "'1234.5'", 8115, nullptr},
    };
    int id = 100;
    for (const auto& c : cases) {
        const QString col = QString::fromUtf8(c.column), value = QString::fromUtf8(c.value);
        const QString what = col + QLatin1Char('=') + value;
        // An insert, and then a second statement of the batch that runs whatever the first did.
        const auto r = cn->Execute(QStringLiteral("INSERT INTO NT (ID, %1) VALUES (%2, %3) INSERT INTO NT (ID) VALUES (%4)")
                                       .arg(col).arg(id).arg(value).arg(id + 1));
        // The errors are the statement's own: read before the next statement runs.
        const std::vector<int> nativos = natives(*cn);
        const QString estado = cn->errors().Count() > 0 ? cn->errors().Item(0).SQLState : QString();
        EXPECT_EQ(dbtest::count(*cn, QStringLiteral("NT"), QStringLiteral("ID = %1").arg(id + 1)), 1) << what.toStdString();
        if (c.native == 0) {
            EXPECT_TRUE(r.ok) << what.toStdString();
            EXPECT_EQ(scalar(*cn, QStringLiteral("SELECT %1 FROM NT WHERE ID = %2").arg(col).arg(id)),
                      QString::fromUtf8(c.stored)) << what.toStdString();
        } else {
            EXPECT_FALSE(r.ok) << what.toStdString();
            EXPECT_EQ(nativos, (std::vector<int>{c.native, 3621})) << what.toStdString();
            EXPECT_EQ(estado, QStringLiteral("22003")) << what.toStdString();
            EXPECT_EQ(dbtest::count(*cn, QStringLiteral("NT"), QStringLiteral("ID = %1").arg(id)), 0) << what.toStdString();
            // The same value through an UPDATE leaves the row as it was.
            EXPECT_FALSE(cn->Execute(QStringLiteral("UPDATE NT SET %1 = %2 WHERE ID = 0").arg(col, value)).ok);
            EXPECT_EQ(natives(*cn), (std::vector<int>{c.native, 3621})) << what.toStdString();
            EXPECT_EQ(dbtest::count(*cn, QStringLiteral("NT"), QStringLiteral("ID = 0 AND %1 IS NULL").arg(col)), 1)
                << what.toStdString();
        }
        id += 2;
    }

    EXPECT_FALSE(cn->Execute(QStringLiteral("UPDATE NT SET I = 3000000000 WHERE ID = 0")).ok);
    EXPECT_EQ(cn->errors().Item(0).Description,
              QStringLiteral("Error de desbordamiento aritmético al convertir expression al tipo de datos int."));
    EXPECT_FALSE(cn->Execute(QStringLiteral("UPDATE NT SET TI = 300 WHERE ID = 0")).ok);
    EXPECT_EQ(cn->errors().Item(0).Description,
              QStringLiteral("Error de desbordamiento aritmético para el tipo de datos tinyint, valor = 300."));
    EXPECT_FALSE(cn->Execute(QStringLiteral("UPDATE NT SET D = 1e20 WHERE ID = 0")).ok);
    EXPECT_EQ(cn->errors().Item(0).Description,
              QStringLiteral("Error de desbordamiento aritmético al convertir expression al tipo de datos numeric."));
    // A recordset write is checked the same way: the barcode typed into the quantity.
    Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM NT WHERE ID = 0"), *cn, ado::adOpenKeyset, ado::adLockOptimistic);
    rs.Fields(QStringLiteral("I")) = Variant(std::int64_t(7790001234567));
    EXPECT_EQ(testsupport::vbErrorOf([&] { rs.Update(); }), hr::Conversion);
    EXPECT_EQ(cn->errors().Item(0).NativeError, 8115);
    rs.CancelUpdate();
    rs.Close();
    EXPECT_EQ(dbtest::count(*cn, QStringLiteral("NT"), QStringLiteral("ID = 0 AND I IS NULL")), 1);
}

TEST_F(Numbers, ComputedValuesConversionsAndComparisonsNeverWrap)
{
    run(*cn, QStringLiteral("INSERT INTO NT (ID, I, TI, P) VALUES (1, 10000, 10, 1) INSERT INTO NT (ID, I, TI) VALUES (2, 0, 0)"));

    // A computed value out of the column's range: refused when it runs, the row kept.
    EXPECT_FALSE(cn->Execute(QStringLiteral("UPDATE NT SET I = I * 1000000 WHERE ID = 1")).ok);
    EXPECT_EQ(natives(*cn), (std::vector<int>{8115, 3621}));
    EXPECT_FALSE(cn->Execute(QStringLiteral("UPDATE NT SET TI = TI + 250 WHERE ID = 1")).ok);
    EXPECT_EQ(natives(*cn), (std::vector<int>{220, 3621}));
    EXPECT_FALSE(cn->Execute(QStringLiteral("UPDATE NT SET P = P * 1e20 WHERE ID = 1")).ok);
    EXPECT_EQ(natives(*cn), (std::vector<int>{8115, 3621}));
    EXPECT_EQ(scalar(*cn, QStringLiteral("SELECT CONVERT(varchar(20), I) + '|' + CONVERT(varchar(20), TI) FROM NT WHERE ID = 1")),
              QStringLiteral("10000|10"));

    const struct { const char* expr; int native; const char* value; } conversions[] = {
        {"CONVERT(int, 3000000000)", 8115, nullptr},
        {"CONVERT(int, '3000000000')", 8115, nullptr},
        {"CONVERT(int, 1e20)", 8115, nullptr},
        {"CONVERT(int, -2147483648.9)", 0, "-2147483648"},
        {"CONVERT(bigint, 1e19)", 8115, nullptr},
        {"CONVERT(smallint, '70000')", 220, nullptr},
        {"CONVERT(tinyint, 300)", 220, nullptr},
        {"CONVERT(money, 1e20)", 8115, nullptr},
        {"CONVERT(smallmoney, 214748.3647)", 0, "214748.3647"},
        {"CONVERT(decimal(5,2), 999.994)", 0, "999.99"},
        {"CONVERT(decimal(5,2), 12345)", 8115, nullptr},
        {"CONVERT(datetime, 1e20)", 8115, nullptr},
        {"SUBSTRING('abc', 1e20, 2)", 8115, nullptr},
    };
    for (const auto& c : conversions) {
        const QString q = QStringLiteral("SELECT ") + QString::fromUtf8(c.expr);
        if (c.native == 0) {
            EXPECT_EQ(scalar(*cn, q), QString::fromUtf8(c.value)) << c.expr;
        } else {
            EXPECT_FALSE(cn->Execute(q).ok) << c.expr;
            ASSERT_GE(cn->errors().Count(), 1) << c.expr;
            EXPECT_EQ(cn->errors().Item(0).NativeError, c.native) << c.expr;
        }
    }

    // An int column against numbers beyond int: compared as numbers, never wrapped to 0.
    const struct { const char* where; long rows; } comparisons[] = {
        {"I = 4294967296", 0},
        {"I = 3000000000", 0},
        {"I < 3000000000", 2},
        {"I = 1e20", 0},
        {"I > -1e20", 2},
        {"I = 99999999999999999999", 0},
        {"TI < 300", 2},
    };
    for (const auto& c : comparisons)
        EXPECT_EQ(dbtest::count(*cn, QStringLiteral("NT"), QString::fromUtf8(c.where)), c.rows) << c.where;
    for (const char* del : {"DELETE NT WHERE I = 4294967296", "DELETE NT WHERE I = 18446744073709551616"}) {
        run(*cn, QString::fromUtf8(del));
        EXPECT_EQ(dbtest::count(*cn, QStringLiteral("NT")), 2) << del;
    }
}
