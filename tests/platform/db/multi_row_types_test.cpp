// A column read over several rows keeps every row's value: a column the statement does not
// type (an expression of a view made elsewhere, a column without a declared type) is typed
// by all its values, never by the first one, and the expressions the dialect can type
// (money in a CASE, a signed amount, a UNION of a whole and a fractional number) are typed
// as the server types them. Whole reads and reads handed out a batch at a time alike.
#include "db_test_helpers.h"
#include "support/test_database.h"

#include "platform/db/row_reader.h"

#include <QRegularExpression>
#include <QTemporaryDir>

using namespace platform;
using namespace platform::db;
using dbtest::openScratch;
using dbtest::run;

namespace {

// A value as the code receives it: its type and its text.
QString como(const Variant& v)
{
    switch (v.type()) {
    case VarType::Null: return QStringLiteral("Null");
    case VarType::Long: return QStringLiteral("Long:") + v.toString();
    case VarType::LongLong: return QStringLiteral("LongLong:") + v.toString();
    case VarType::Double: return QStringLiteral("Double:") + v.toString();
    case VarType::Currency: return QStringLiteral("Currency:") + v.toString();
    case VarType::Decimal: return QStringLiteral("Decimal:") + v.toString();
    case VarType::String: return QStringLiteral("String:") + v.toString();
    default: return QStringLiteral("%1:%2").arg(int(v.type())).arg(v.toString());
    }
}

// The first column of every row, each as "type:text", through a recordset; a reader that
// hands the rows out a batch at a time gives the same values (typed by the rows it reads
// ahead, it may give a whole value as an integer where the whole read saw a fraction later).
QString columna(Connection& cn, const QString& sql)
{
    QStringList delRecordset, valores;
    Recordset rs;
    rs.Open(sql, cn);
    for (; !rs.Eof(); rs.MoveNext()) {
        delRecordset << como(rs.Fields(0).Value());
        valores << rs.Fields(0).Value().toText();
    }
    RowReader lector(sql, cn);
    std::vector<std::vector<Variant>> filas;
    EXPECT_TRUE(lector.fetch(100000, filas));
    QStringList delLector;
    for (const auto& f : filas)
        delLector << f[0].toText();
    EXPECT_EQ(delLector.join(u' ').toStdString(), valores.join(u' ').toStdString()) << sql.toStdString();
    return delRecordset.join(u' ');
}

} // namespace

TEST(LecturaDeVariasFilas, EveryRowsValueIsReadAsStoredWhateverTheFirstRowHolds)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Connection cn;
    ASSERT_NO_FATAL_FAILURE(openScratch(cn, dir.path(), QStringLiteral("VF")));
    // T is the dialect's, with declared types; U is another program's, whose V has none, so
    // that only its values can type it; VU is a view made past the dialect over T, whose
    // expression the catalogue cannot type (its first row whole, as SQLite computes it).
    run(cn, QStringLiteral("CREATE TABLE T (G int NOT NULL, ID int NOT NULL, M money NULL, I int NULL, S varchar(10) NULL)"));
    {
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(QDir(dir.path()).filePath(QStringLiteral("VF.sqlite"))).constData(), &h),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(h,
                               "CREATE TABLE U (G INTEGER, ID INTEGER, V);"
                               "INSERT INTO U VALUES (1, 1, 1650), (1, 2, 11715.24),"
                               "  (2, 1, NULL), (2, 2, 7), (2, 3, 7.5),"
                               "  (3, 1, 'abc'), (3, 2, 'def'),"
                               "  (4, 1, 1), (4, 2, 2), (4, 3, 3000000000),"
                               "  (5, 1, 5), (5, 2, 'x'), (5, 3, 2.5);"
                               // A long read: a hundred whole values, then a fraction past those read ahead.
                               "WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < 100) "
                               "INSERT INTO U SELECT 6, k, k FROM n;"
                               "INSERT INTO U VALUES (6, 101, 0.25), (6, 102, 4000000000);"
                               // And a hundred NULLs before the values.
                               "WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < 100) "
                               "INSERT INTO U SELECT 8, k, NULL FROM n;"
                               "INSERT INTO U VALUES (8, 101, 1650), (8, 102, 11715.24), (8, 103, 'abc');"
                               "INSERT INTO U VALUES (7, 1, 1), (7, 2, 2);"
                               "CREATE VIEW VU AS SELECT G, ID, CASE WHEN ID = 1 THEN CAST(M AS INTEGER) ELSE M END AS E FROM T;",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK)
            << sqlite3_errmsg(h);
        sqlite3_close(h);
    }
    run(cn, QStringLiteral("INSERT INTO T (G, ID, M, I, S) VALUES (1, 1, 1650, 1, 'uno') "
                           "INSERT INTO T (G, ID, M, I, S) VALUES (1, 2, 11715.24, 2, 'dos') "
                           "INSERT INTO T (G, ID, M, I, S) VALUES (1, 3, NULL, NULL, NULL)"));
    // The provider reads the catalogue again: U and VU are new to it.
    cn.Close();
    ASSERT_NO_FATAL_FAILURE(openScratch(cn, dir.path(), QStringLiteral("VF")));

    const struct {
        const char* caso;
        const char* sql;
        const char* esperado;
    } casos[] = {
        {"whole first, then a fraction", "SELECT V FROM U WHERE G = 1 ORDER BY ID",
         "Double:1650 Double:11715.24"},
        {"null first", "SELECT V FROM U WHERE G = 2 ORDER BY ID",
         "Null Double:7 Double:7.5"},
        {"texts", "SELECT V FROM U WHERE G = 3 ORDER BY ID", "String:abc String:def"},
        {"whole values stay integers, a wide one among them too", "SELECT V FROM U WHERE G = 4 ORDER BY ID",
         "LongLong:1 LongLong:2 LongLong:3000000000"},
        {"whole values", "SELECT V FROM U WHERE G = 7 ORDER BY ID", "Long:1 Long:2"},
        {"numbers and a text", "SELECT V FROM U WHERE G = 5 ORDER BY ID",
         "String:5 String:x String:2.5"},
        {"a view's expression the catalogue cannot type", "SELECT E FROM VU WHERE G = 1 ORDER BY ID",
         "Double:1650 Double:11715.24 Null"},
        {"a money column", "SELECT M FROM T WHERE G = 1 ORDER BY ID",
         "Currency:1650 Currency:11715.24 Null"},
        {"an integer column", "SELECT I FROM T WHERE G = 1 ORDER BY ID",
         "Long:1 Long:2 Null"},
        {"a text column", "SELECT S FROM T WHERE G = 1 ORDER BY ID",
         "String:uno String:dos Null"},
        {"money in a CASE whose first answer is 0", "SELECT CASE WHEN ID = 3 THEN 0 ELSE M END FROM T WHERE G = 1 ORDER BY ID",
         "Currency:1650 Currency:11715.24 Currency:0"},
        {"a signed amount", "SELECT -ISNULL(M, 0) FROM T WHERE G = 1 ORDER BY ID",
         "Currency:-1650 Currency:-11715.24 Currency:0"},
        {"a CASE of signed amounts", "SELECT CASE WHEN ID = 1 THEN -M ELSE M END FROM T WHERE G = 1 ORDER BY ID",
         "Currency:-1650 Currency:11715.24 Null"},
        {"a UNION of a whole and a fractional number", "SELECT 1650 AS X UNION ALL SELECT 11715.24",
         "Currency:1650 Currency:11715.24"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(columna(cn, QString::fromUtf8(c.sql)).toStdString(), c.esperado) << c.caso;

    // Past the rows a reader reads ahead to describe its columns: the fraction and the wide
    // number after a hundred whole values are not cut.
    const QStringList largo = columna(cn, QStringLiteral("SELECT V FROM U WHERE G = 6 ORDER BY ID")).split(u' ');
    ASSERT_EQ(largo.size(), 102);
    EXPECT_EQ(largo.mid(100).join(u' ').toStdString(), "Double:0.25 Double:4000000000");
    const QStringList tarde = columna(cn, QStringLiteral("SELECT V FROM U WHERE G = 8 ORDER BY ID")).split(u' ');
    ASSERT_EQ(tarde.size(), 103);
    EXPECT_EQ(tarde.mid(100).join(u' ').toStdString(), "String:1650 String:11715.24 String:abc");
    RowReader lector(QStringLiteral("SELECT V FROM U WHERE G = 6 ORDER BY ID"), cn);
    std::vector<std::vector<Variant>> filas;
    ASSERT_TRUE(lector.fetch(200, filas));
    ASSERT_EQ(filas.size(), 102u);
    EXPECT_EQ(filas[100][0].toDouble(), 0.25);
    EXPECT_EQ(filas[101][0].toDouble(), 4000000000.0);
}

// The balances of several accounts in one read, as the issue found them: the first
// account's whole balance does not cut the cents of the next.
TEST(LecturaDeVariasFilas, TheBalancesOfSeveralAccountsKeepTheirCents)
{
    pdv::test::TestDatabase db;
    ASSERT_EQ(pdv::test::sqliteDirecto(
                  db.file(),
                  QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO) VALUES ('9000001'), ('9000002'), ('9000003');"
                                 "INSERT INTO V_MV_CPTE (TC, SUCURSAL, NUMERO, LETRA, Cuenta, IdVendedor, Importe) VALUES "
                                 "('FC', '0070', '00009001', 'A', '9000001', '  11', 1650), "
                                 "('FC', '0070', '00009002', 'A', '9000002', '  11', 11715.24), "
                                 "('FC', '0070', '00009003', 'B', '9000003', '  11', 0.5)")),
              QString());
    auto cn = db.open();
    EXPECT_EQ(columna(*cn, QStringLiteral("SELECT Saldo, CUENTA FROM Ve_SaldosCta WHERE CUENTA IN ('9000001', '9000002', "
                                          "'9000003') ORDER BY CUENTA"))
                  .remove(QRegularExpression(QStringLiteral("[A-Za-z]+:")))
                  .toStdString(),
              "1650 11715.24 0.5");
}
