// The ODBC provider, run for real through the SQLite ODBC driver against a file,
// with statements that SQL Server accepts as well.

#include "platform/basic/error.h"
#include "platform/db/ado.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/odbc_provider.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sql.h>

using namespace platform;
using namespace platform::db;

namespace {

// Exercises OdbcProvider first through its helpers for connection text, error numbers and message
// prefixes, then on a live SQLite file. The plain tests need no database; those on the OdbcSqlite
// fixture start from a new file with two articulos rows, A1 filled in and B2 with NULL outside its
// key. Statements go through execute, row writes through insertRow, updateRow and deleteRow, and
// the results are read back by query or rereadRow. The last test takes the same file through
// Connection and Recordset, after registering the provider that Open has to find.
const char* const kSqliteOdbcDriver = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";

// The outcome's errors join the test's list; true when the operation did what was asked.
bool kept(std::vector<DbError>& errors, const Outcome& o)
{
    // Messages are appended even when the operation succeeded, so a test that ends with
    // errors.empty() also catches a warning left by one of its earlier calls.
    errors.insert(errors.end(), o.errors.begin(), o.errors.end());
    return !o.failed;
}

TEST(OdbcConnectionText, BuildsFreeTdsAndPassesDsnOrDriverThrough)
{
    struct Case { const char* ado; const char* odbc; };
    const Case cases[] = {
        {"PROVIDER=SQLOLEDB;Server=srv01;Database =TPV;UId=sa;Pwd=clave;",
         "DRIVER={FreeTDS};SERVER=srv01;DATABASE=TPV;UID=sa;PWD=clave;ClientCharset=UTF-8"},
        {"Provider=SQLOLEDB;Data Source=10.0.0.5,1444;Initial Catalog=Central;User Id=pdv;Password=x}y",
         "DRIVER={FreeTDS};SERVER=10.0.0.5;PORT=1444;DATABASE=Central;UID=pdv;PWD={x}}y};ClientCharset=UTF-8"},
        {"Provider=SQLOLEDB;Server=srv01\\SQLEXPRESS;Database=TPV;UId=sa;Pwd=a=b",
         "DRIVER={FreeTDS};SERVER=srv01\\SQLEXPRESS;DATABASE=TPV;UID=sa;PWD={a=b};ClientCharset=UTF-8"},
        {"Provider=MSDASQL;DSN=Tienda;UId=u;Pwd=p", "DSN=Tienda;UID=u;PWD=p;"},
        {"DRIVER={FreeTDS};Server=srv;Port=2433;Database=D;TDS_Version=7.4",
         "DRIVER={FreeTDS};SERVER=srv;PORT=2433;DATABASE=D;TDS_Version=7.4;"},
        {"Provider=SQLOLEDB;Database=TPV;UId=sa;Pwd=p", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(odbc::connectionText(ConnectionString::parse(QString::fromUtf8(c.ado))), QString::fromUtf8(c.odbc))
            << c.ado;
}

TEST(OdbcConnectionText, FailedOpenNeverShowsThePassword)
{
    const QString secret = QStringLiteral("Secreto-8731");
    // Each text fails at a different point: the network, the loading of the driver library and the
    // lookup of the data source. The messages therefore come from different layers, and none may
    // repeat the password.
    const QString texts[] = {
        // FreeTDS to a port nobody listens on, and a driver library that does not exist.
        QStringLiteral("Provider=SQLOLEDB;Server=127.0.0.1,1;Database=TPV;UId=sa;Pwd=") + secret,
        QStringLiteral("Provider=MSDASQL;DRIVER=/nonexistent/libnada.so;Database=x;UId=sa;Pwd=") + secret,
        QStringLiteral("Provider=MSDASQL;DSN=NoExisteDSN;UId=sa;Pwd=") + secret,
    };
    for (const auto& text : texts) {
        const auto cs = ConnectionString::parse(text);
        EXPECT_FALSE(odbc::describe(cs).contains(secret));
        OdbcProvider p;
        ConnectionSettings settings;
        // A short limit, so that an attempt that gets no answer does not hold up the whole run.
        settings.connectionTimeout = 2;
        std::vector<DbError> errors;
        ASSERT_FALSE(kept(errors, p.open(cs, settings))) << text.toStdString();
        EXPECT_FALSE(p.isOpen());
        // Without this check an empty list would let the loop below pass without testing any
        // message.
        ASSERT_FALSE(errors.empty());
        for (const auto& e : errors) {
            // A failed open is reported as hr::Fail whatever its cause, unlike a failed statement,
            // whose number follows its SQLSTATE.
            EXPECT_EQ(e.Number, hr::Fail) << e.Description.toStdString();
            EXPECT_FALSE(e.Description.contains(secret)) << e.Description.toStdString();
            EXPECT_FALSE(e.Description.startsWith(QLatin1Char('['))) << e.Description.toStdString();
        }
    }
}

TEST(OdbcDiagnostics, SqlStatesMapToAdoNumbers)
{
    // previous is the ADO number of the diagnostic before this one. It matters to state 01000,
    // which takes that number over, or gives 0 when nothing came before it.
    struct Case { const char* state; std::int32_t previous; std::int32_t number; };
    const Case cases[] = {
        {"23000", 0, hr::Integrity},    {"22001", 0, hr::Truncation}, {"42S02", 0, hr::NoTable},
        {"42S22", 0, hr::CommandText},  {"42000", 0, hr::CommandText}, {"37000", 0, hr::CommandText},
        {"22018", 0, hr::Conversion},   {"22007", 0, hr::Conversion}, {"22008", 0, hr::Conversion},
        {"22019", 0, hr::CommandText},  {"25000", 0, hr::CommandText}, {"40001", 0, hr::Fail},
        {"HYT00", 0, hr::Timeout},      {"08S01", 0, hr::Fail},       {"08001", 0, hr::Fail},
        {"HY000", 0, hr::CommandText},
        // "The statement has been terminated." carries the number of the error it follows.
        {"01000", hr::Integrity, hr::Integrity}, {"01000", 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(odbc::adoNumberForSqlState(QString::fromLatin1(c.state), c.previous), c.number) << c.state;
}

TEST(OdbcDiagnostics, DriverPrefixesAreStripped)
{
    // Several bracketed groups in a row are removed from the front, and the text after them stays
    // as it is, quotes included. A message without a leading bracket comes back whole, even with
    // "(1)" at its end.
    EXPECT_EQ(odbc::stripDriverPrefixes(QStringLiteral("[unixODBC][FreeTDS][SQL Server]Invalid object name 'X'.")),
              QStringLiteral("Invalid object name 'X'."));
    EXPECT_EQ(odbc::stripDriverPrefixes(QStringLiteral("[unixODBC][Driver Manager]Data source name not found")),
              QStringLiteral("Data source name not found"));
    EXPECT_EQ(odbc::stripDriverPrefixes(QStringLiteral("no such table: x (1)")), QStringLiteral("no such table: x (1)"));
}

// GoogleTest builds a new fixture object for each test, so the directory, the database file and
// the connection are never shared and a test may change rows freely.
class OdbcSqlite : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running, so a machine without the driver
        // reports these tests as skipped instead of failed.
        if (!QFile::exists(QString::fromLatin1(kSqliteOdbcDriver)))
            GTEST_SKIP() << "SQLite ODBC driver not installed";
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(connect(provider_));
        run("CREATE TABLE articulos (codigo varchar(20) NOT NULL PRIMARY KEY, descripcion varchar(40), "
            "stock integer, precio float)");
        run("INSERT INTO articulos (codigo, descripcion, stock, precio) VALUES ('A1', 'Yerba ñandú 1kg', 12, 1520.5)");
        // B2 leaves its three nullable columns NULL, which gives the reading tests a NULL of text,
        // integer and float type.
        run("INSERT INTO articulos (codigo, descripcion, stock, precio) VALUES ('B2', NULL, NULL, NULL)");
    }

    // Opens the fixture's file on whichever provider is passed, so a test can look at the same
    // data through a second connection. Any message counts as a test failure here, even one that
    // comes with a successful open.
    bool connect(OdbcProvider& p)
    {
        std::vector<DbError> errors;
        const auto cs = ConnectionString::parse(QStringLiteral("Provider=MSDASQL;DRIVER=%1;Database=%2")
                                                    .arg(QString::fromLatin1(kSqliteOdbcDriver), dir_.filePath("tienda.db")));
        const bool opened = kept(errors, p.open(cs, ConnectionSettings{}));
        for (const auto& e : errors)
            ADD_FAILURE() << e.Description.toStdString();
        return opened;
    }

    // For statements that have to succeed: a failure is recorded with the SQL and its first
    // message, but the test goes on. Tests that expect an error call provider_.execute themselves.
    ExecOutcome run(const char* sql)
    {
        ExecOutcome o = provider_.execute(QString::fromUtf8(sql), false);
        EXPECT_FALSE(o.failed) << sql << ": " << (o.errors.empty() ? "" : o.errors[0].Description.toStdString());
        return o;
    }

    // Takes the provider as a parameter so that the rows can be counted from inside a transaction
    // or from another connection. Without a result set it returns -1, which no real count can
    // equal.
    long count(OdbcProvider& p)
    {
        ExecOutcome o = p.execute(QStringLiteral("SELECT COUNT(*) FROM articulos"), false);
        EXPECT_TRUE(o.rows && o.rows->rows.size() == 1);
        return o.rows ? o.rows->rows[0][0].toLong() : -1;
    }

    // Members are destroyed in reverse order, so provider_ goes before dir_ deletes the folder
    // that holds its database. Keep them declared in this order.
    QTemporaryDir dir_;
    OdbcProvider provider_;
};

TEST_F(OdbcSqlite, ReadsTypedValuesAndNulls)
{
    EXPECT_FALSE(provider_.isSqlServer());
    ExecOutcome o = run("SELECT codigo, descripcion, stock, precio FROM articulos ORDER BY codigo");
    ASSERT_TRUE(o.rows);
    const ResultSet& rs = *o.rows;
    ASSERT_EQ(rs.columns.size(), 4u);
    EXPECT_EQ(rs.columns[0].name, QStringLiteral("codigo"));
    // Either the narrow or the wide type is accepted for a varchar column; the declared length of
    // 40 has to arrive in both cases.
    EXPECT_TRUE(rs.columns[1].type == ado::adVarChar || rs.columns[1].type == ado::adVarWChar);
    EXPECT_EQ(rs.columns[1].definedSize, 40);
    EXPECT_EQ(rs.columns[2].type, ado::adInteger);
    EXPECT_EQ(rs.columns[3].type, ado::adDouble);
    // The statement was run with false as its second argument, so the result names no table to
    // write to, although articulos has a key and the key was selected.
    EXPECT_TRUE(rs.updateTable.isEmpty());
    ASSERT_EQ(rs.rows.size(), 2u);
    EXPECT_EQ(rs.rows[0][0], Variant("A1"));
    EXPECT_EQ(rs.rows[0][1], Variant(QStringLiteral("Yerba ñandú 1kg")));
    EXPECT_EQ(rs.rows[0][2], Variant(12, VarType::Long));
    EXPECT_EQ(rs.rows[0][3], Variant(1520.5));
    for (int c = 1; c < 4; ++c)
        EXPECT_TRUE(rs.rows[1][static_cast<size_t>(c)].isNull()) << c;
}

// Another SQLite client's column without a declared type (an expression, a column made
// past the dialect) keeps every row's value: a first whole value does not cut the rest.
TEST_F(OdbcSqlite, AnUntypedColumnKeepsEveryRowsValue)
{
    run("CREATE TABLE saldos (orden integer, v)");
    run("INSERT INTO saldos (orden, v) VALUES (1, 1650), (2, 11715.24), (3, NULL), (4, 7)");
    // The three queries give the same values by different routes: the bare column, an expression,
    // and a CASE whose first row is the literal 1650. If the type were fixed from that first row,
    // 11715.24 would come back as 11715.
    for (const char* sql : {"SELECT v FROM saldos ORDER BY orden", "SELECT v + 0 AS v FROM saldos ORDER BY orden",
                            "SELECT CASE WHEN orden = 1 THEN 1650 ELSE v END AS v FROM saldos ORDER BY orden"}) {
        ExecOutcome o = run(sql);
        ASSERT_TRUE(o.rows) << sql;
        QStringList valores;
        for (const auto& fila : o.rows->rows)
            valores << (fila[0].isNull() ? QStringLiteral("NULL") : fila[0].toString());
        EXPECT_EQ(valores.join(u' ').toStdString(), "1650 11715.24 NULL 7") << sql;
    }
}

TEST_F(OdbcSqlite, CountsRowsAffected)
{
    EXPECT_EQ(run("UPDATE articulos SET stock = 5").rowsAffected, 2);
    // A DELETE that matches nothing is a success with 0 rows, not an error; run would record a
    // failure otherwise.
    EXPECT_EQ(run("DELETE FROM articulos WHERE codigo = 'ZZ'").rowsAffected, 0);
}

TEST_F(OdbcSqlite, UnknownTableFailsWithAStrippedDiagnostic)
{
    ExecOutcome o = provider_.execute(QStringLiteral("SELECT * FROM no_existe"), false);
    EXPECT_TRUE(o.failed);
    ASSERT_FALSE(o.errors.empty());
    const DbError& e = o.errors[0];
    EXPECT_TRUE(e.Description.contains(QStringLiteral("no_existe"))) << e.Description.toStdString();
    EXPECT_FALSE(e.Description.startsWith(QLatin1Char('[')));
    EXPECT_EQ(e.SQLState.size(), 5);
    // The expected number is worked out from the state the driver reported, so the test checks
    // that the two agree without depending on which state this driver picks for a missing table.
    EXPECT_EQ(e.Number, odbc::adoNumberForSqlState(e.SQLState));
    // The connection goes on working after the error.
    EXPECT_EQ(count(provider_), 2);
}

TEST_F(OdbcSqlite, TransactionBegunInOneCallIsRolledBackInALaterOne)
{
    EXPECT_EQ(provider_.transactionCount(), 0);
    run("BEGIN TRANSACTION");
    EXPECT_EQ(provider_.transactionCount(), 1);
    run("INSERT INTO articulos (codigo) VALUES ('C3')");
    run("DELETE FROM articulos WHERE codigo = 'A1'");
    // One row in and one row out leaves 2, the same count as before the transaction. The count
    // therefore cannot show that the rollback worked; finding A1 first in the list below does.
    EXPECT_EQ(count(provider_), 2);
    run("ROLLBACK TRANSACTION");
    EXPECT_EQ(provider_.transactionCount(), 0);
    ExecOutcome o = run("SELECT codigo FROM articulos ORDER BY codigo");
    ASSERT_TRUE(o.rows);
    ASSERT_EQ(o.rows->rows.size(), 2u);
    EXPECT_EQ(o.rows->rows[0][0], Variant("A1"));

    run("BEGIN TRANSACTION");
    run("INSERT INTO articulos (codigo) VALUES ('D4')");
    run("COMMIT TRANSACTION");
    EXPECT_EQ(provider_.transactionCount(), 0);
    // A second connection reads the file for itself, so the 3 rows (A1, B2 and D4) show that the
    // commit reached the database and not just the first connection's view of it.
    OdbcProvider other;
    ASSERT_TRUE(connect(other));
    EXPECT_EQ(count(other), 3);
}

TEST_F(OdbcSqlite, ListsTablesAndColumns)
{
    run("CREATE TABLE ar_ticulos (x integer)");   // '_' must not match as a wildcard
    ResultSet tables;
    std::vector<DbError> errors;
    ASSERT_TRUE(kept(errors, provider_.openSchema(ado::adSchemaTables, QString(), tables)));
    ASSERT_EQ(tables.columns.size(), 6u);
    EXPECT_EQ(tables.columns[2].name, QStringLiteral("TABLE_NAME"));
    EXPECT_EQ(tables.rows.size(), 2u);

    // The name is given in capitals and still finds the table stored in lower case. The same
    // ResultSet is passed again, and its single row shows that openSchema replaces the earlier
    // contents instead of adding to them.
    ASSERT_TRUE(kept(errors, provider_.openSchema(ado::adSchemaTables, QStringLiteral("ARTICULOS"), tables)));
    ASSERT_EQ(tables.rows.size(), 1u);
    EXPECT_EQ(tables.rows[0][2], Variant("articulos"));
    EXPECT_EQ(tables.rows[0][3], Variant("TABLE"));

    ResultSet cols;
    ASSERT_TRUE(kept(errors, provider_.openSchema(ado::adSchemaColumns, QStringLiteral("articulos"), cols)));
    ASSERT_EQ(cols.columns.size(), 11u);
    EXPECT_EQ(cols.columns[3].name, QStringLiteral("COLUMN_NAME"));
    EXPECT_EQ(cols.columns[8].name, QStringLiteral("DATA_TYPE"));
    ASSERT_EQ(cols.rows.size(), 4u);
    EXPECT_EQ(cols.rows[0][3], Variant("codigo"));
    // Ordinal positions start at 1, while the row and column indexes used here start at 0.
    EXPECT_EQ(cols.rows[0][4], Variant(1));
    EXPECT_EQ(cols.rows[0][7], Variant(false));
    // The 40 comes from varchar(40) on descripcion; stock, an integer, has NULL in the same place.
    EXPECT_EQ(cols.rows[1][9], Variant(40));
    EXPECT_EQ(cols.rows[2][3], Variant("stock"));
    EXPECT_EQ(cols.rows[2][8], Variant(static_cast<int>(ado::adInteger)));
    EXPECT_TRUE(cols.rows[2][9].isNull());
    EXPECT_EQ(cols.rows[3][8], Variant(static_cast<int>(ado::adDouble)));
    EXPECT_TRUE(errors.empty());
}

TEST_F(OdbcSqlite, RecordsetOfOneKeyedTableWritesThroughItsKey)
{
    run("CREATE TABLE movimientos (id integer PRIMARY KEY, detalle varchar(30), importe decimal(19,4), "
        "fecha datetime, anulado bit)");
    // Passing true asks for rows that can be written back, which fills updateTable and gives one
    // entry in rowids for each row.
    ExecOutcome o = provider_.execute(QStringLiteral("SELECT * FROM articulos ORDER BY codigo"), true);
    ASSERT_TRUE(o.rows);
    // A copy, because o is assigned another result further down.
    ResultSet rs = *o.rows;
    EXPECT_EQ(rs.updateTable, QStringLiteral("articulos"));
    ASSERT_EQ(rs.rowids.size(), 2u);
    std::vector<DbError> errors;

    // Changing the key itself: later writes find the row by its new key.
    ASSERT_TRUE(kept(errors, provider_.updateRow(rs.updateTable, rs.rowids[0],
                                                 {QStringLiteral("codigo"), QStringLiteral("stock")},
                                                 {Variant("A9"), Variant(7)})));
    std::vector<Variant> row;
    // The id handed out while the key was A1 still has to find the row now that its key is A9, so
    // the provider must move the id to the new key when an update changes it.
    ASSERT_TRUE(kept(errors, provider_.rereadRow(rs.updateTable, rs.rowids[0], rs.columns, row)));
    EXPECT_EQ(row[0], Variant("A9"));
    EXPECT_EQ(row[2], Variant(7, VarType::Long));
    EXPECT_EQ(row[1], Variant(QStringLiteral("Yerba ñandú 1kg")));

    // Filled in by insertRow with the id of the new row, which the reread below and the later
    // comparison with C3 rely on.
    std::int64_t rowid = 0;
    ASSERT_TRUE(kept(errors, provider_.insertRow(rs.updateTable, {QStringLiteral("codigo"), QStringLiteral("descripcion")},
                                                 {Variant("C3"), Variant("Azúcar")}, rowid)));
    ASSERT_TRUE(kept(errors, provider_.rereadRow(rs.updateTable, rowid, rs.columns, row)));
    EXPECT_EQ(row[1], Variant(QStringLiteral("Azúcar")));
    EXPECT_TRUE(row[2].isNull());
    // Reading the rows again for writing names them by the same ids.
    ExecOutcome again = provider_.execute(QStringLiteral("SELECT * FROM articulos ORDER BY codigo DESC"), true);
    ASSERT_TRUE(again.rows);
    ASSERT_EQ(again.rows->rowids.size(), 3u);
    EXPECT_EQ(again.rows->rowids[0], rowid);          // C3
    EXPECT_EQ(again.rows->rowids[1], rs.rowids[1]);   // B2
    EXPECT_EQ(again.rows->rowids[2], rs.rowids[0]);   // A9
    ASSERT_TRUE(kept(errors, provider_.deleteRow(rs.updateTable, rs.rowids[1])));
    // Three rows after the insert, less the deleted B2.
    EXPECT_EQ(count(provider_), 2);
    EXPECT_TRUE(errors.empty());

    // A key the server assigns is read back after the insert; values of every kind are bound.
    o = provider_.execute(QStringLiteral("SELECT id, detalle, importe, fecha, anulado FROM movimientos m WHERE id > 0"),
                          true);
    ASSERT_TRUE(o.rows);
    ResultSet mv = *o.rows;
    // An alias and a WHERE clause do not stop a query on one keyed table from being writable, and
    // updateTable holds the table's name, not the alias m.
    ASSERT_EQ(mv.updateTable, QStringLiteral("movimientos"));
    const QDateTime when(QDate(2026, 3, 31), QTime(18, 5, 9));
    // The id column is left out so that SQLite assigns it; in an empty table the first one is 1.
    // The raw amount 12345678 stands for 1234.5678, which uses all four decimals of decimal(19,4),
    // so any rounding on the way would show.
    ASSERT_TRUE(kept(errors, provider_.insertRow(mv.updateTable,
                                                 {QStringLiteral("detalle"), QStringLiteral("importe"),
                                                  QStringLiteral("fecha"), QStringLiteral("anulado")},
                                                 {Variant("Venta"), Variant(Currency::fromRaw(12345678)), Variant(when),
                                                  Variant(true)},
                                                 rowid)))
        << (errors.empty() ? "" : errors[0].Description.toStdString());
    ASSERT_TRUE(kept(errors, provider_.rereadRow(mv.updateTable, rowid, mv.columns, row)));
    EXPECT_EQ(row[0].toLong(), 1);
    EXPECT_EQ(row[2].toCurrency(), Currency::fromRaw(12345678));
    EXPECT_EQ(row[3].toDateTime(), when);
    EXPECT_TRUE(row[4].toBool());
    // Variant::null() has to be bound as a real NULL over the text stored before.
    ASSERT_TRUE(kept(errors, provider_.updateRow(mv.updateTable, rowid, {QStringLiteral("detalle")}, {Variant::null()})));
    ASSERT_TRUE(kept(errors, provider_.rereadRow(mv.updateTable, rowid, mv.columns, row)));
    EXPECT_TRUE(row[1].isNull());
}

TEST_F(OdbcSqlite, OtherRecordsetsAreReadOnly)
{
    run("CREATE TABLE sin_clave (x integer)");
    // Each query breaks one condition for writing: a join, DISTINCT, a key column that was not
    // selected, grouping, and a table with no key. They still return their rows, just without an
    // updateTable.
    for (const char* sql : {"SELECT a.codigo FROM articulos a JOIN articulos b ON a.codigo = b.codigo",
                            "SELECT DISTINCT codigo FROM articulos", "SELECT descripcion FROM articulos",
                            "SELECT codigo, COUNT(*) FROM articulos GROUP BY codigo", "SELECT x FROM sin_clave"}) {
        ExecOutcome o = provider_.execute(QString::fromUtf8(sql), true);
        ASSERT_TRUE(o.rows) << sql;
        EXPECT_TRUE(o.rows->updateTable.isEmpty()) << sql;
    }
    std::vector<DbError> errors;
    std::int64_t rowid = 0;
    // Calling insertRow directly on a table without a key is refused too, with a single error and
    // the provider's own message instead of one from the driver.
    EXPECT_FALSE(kept(errors, provider_.insertRow(QStringLiteral("sin_clave"), {QStringLiteral("x")}, {Variant(1)}, rowid)));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].Number, hr::NotAllowed);
    EXPECT_EQ(errors[0].Description, QStringLiteral("Operación no disponible en este proveedor."));
}

TEST_F(OdbcSqlite, ConnectionsOpenServersThroughTheRegisteredProvider)
{
    registerOdbcProvider();
    // Registered twice on purpose: the Open below must still work after a repeated call.
    registerOdbcProvider();
    Connection cn;
    cn.Open(QStringLiteral("Provider=MSDASQL;DRIVER=%1;Database=%2")
                .arg(QString::fromLatin1(kSqliteOdbcDriver), dir_.filePath("tienda.db")));
    ASSERT_EQ(cn.State(), ado::adStateOpen);

    cn.Execute(QStringLiteral("BEGIN TRANSACTION"));
    // The rollback has to bring the rows back, as the recordset below expects to find A1.
    cn.Execute(QStringLiteral("DELETE FROM articulos"));
    EXPECT_EQ(cn.transactionCount(), 1);
    cn.Execute(QStringLiteral("ROLLBACK TRANSACTION"));
    EXPECT_EQ(cn.transactionCount(), 0);

    Recordset rs;
    rs.Open(QStringLiteral("SELECT codigo, stock FROM articulos WHERE codigo = 'A1'"), cn, ado::adOpenStatic,
            ado::adLockOptimistic, ado::adCmdText);
    ASSERT_FALSE(rs.Eof());
    rs.Fields(QStringLiteral("stock")) = Variant(40);
    rs.Update();
    rs.AddNew();
    rs.Fields(QStringLiteral("codigo")) = Variant("N1");
    rs.Update();
    // After Update the new row is still the current one, and the column that was never assigned
    // reads as NULL.
    EXPECT_TRUE(rs.Fields(QStringLiteral("stock")).Value().isNull());
    rs.Close();
    // Read through the fixture's own connection, so the values 40 and N1 must have reached the
    // file and not just the recordset.
    ExecOutcome o = run("SELECT codigo, stock FROM articulos ORDER BY codigo");
    ASSERT_TRUE(o.rows);
    ASSERT_EQ(o.rows->rows.size(), 3u);
    EXPECT_EQ(o.rows->rows[0][1].toLong(), 40);
    EXPECT_EQ(o.rows->rows[2][0], Variant("N1"));

    // A failing statement makes Execute return a false result and fills errors(), whereas the
    // failing Open calls below throw.
    EXPECT_FALSE(cn.Execute(QStringLiteral("SELECT * FROM no_existe")));
    ASSERT_GE(cn.errors().Count(), 1);
    EXPECT_TRUE(cn.errors().Item(0).Description.startsWith(QStringLiteral("no such table")));

    // Oracle and Jet strings are not this provider's: they fail before any driver is loaded.
    for (const char* text : {"Provider=OraOLEDB.Oracle.1;Data Source=TPV;User Id=u;Password=Secreto2;",
                             "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\kq\\tpv.mdb;"}) {
        Connection other;
        EXPECT_THROW(other.Open(QString::fromUtf8(text)), platform::VbError) << text;
        ASSERT_EQ(other.errors().Count(), 1);
        EXPECT_TRUE(other.errors().Item(0).Description.contains(QStringLiteral("no hay proveedor")));
        EXPECT_FALSE(other.errors().Item(0).Description.contains(QStringLiteral("Secreto2")));
    }
}

} // namespace
