// Constructs of the system's texts on small tables of their own, built with the
// same DDL translator as schema/ (the real tables come with the subsystems that own them).
#include "db_test_helpers.h"
#include "support/test_database.h"

#include "platform/basic/error.h"
#include "platform/db/schema_applier.h"
#include "platform/db/sqlite_provider.h"

#include <QFile>
#include <sqlite3.h>

using namespace platform;
using namespace platform::db;
using dbtest::natives;
using dbtest::run;
using dbtest::scalar;
using pdv::test::TestDatabase;

namespace {

// Runs SQL Server DDL through SchemaApplier on the provider's own SQLite handle, so it does not
// pass through Connection::Execute. The ASSERT macros leave only this helper: when the DDL fails
// the test is marked as failed, but the calling test still goes on to its next line.
void applyDdl(Connection& cn, const QString& ddl)
{
    auto* provider = dynamic_cast<SqliteProvider*>(cn.core()->provider.get());
    ASSERT_NE(provider, nullptr);
    const auto r = SchemaApplier::applyText(provider->handle(), ddl);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    // The tables were made directly on the handle, so the provider has to read its catalogue again
    // before a translated statement can name them.
    provider->refreshCatalogue();
}

// Gives one field of each row as text, in the order the rows arrive. A failed query is recorded as
// a test failure and gives an empty list, so the comparison in the caller fails as well. Null
// arrives as an empty text, which the expectations write as QString().
QStringList column(Connection& cn, const QString& query, int field = 0)
{
    QStringList out;
    const auto r = cn.Execute(query);
    EXPECT_TRUE(r.ok) << query.toStdString() << " -> "
                      << (cn.errors().Count() ? cn.errors().Item(0).Description.toStdString() : std::string());
    if (!r.recordset)
        return out;
    while (!r.recordset->Eof()) {
        out << r.recordset->Fields(field).Value().toText();
        r.recordset->MoveNext();
    }
    return out;
}

} // namespace

// Finds each family's nearest parent, where a parent's code is a shorter prefix of the child's.
// The inner query refers to alias b of the outer one, so it has to be evaluated again for each
// outer row.
TEST(Constructs, TopHundredPercentWithACorrelatedTopOneSubquery)
{
    TestDatabase db;
    auto cn = db.open();
    applyDdl(*cn, QStringLiteral("CREATE TABLE dbo.T_FAMILIAS (IdFamilia varchar(10) NOT NULL CONSTRAINT PK_T_FAMILIAS PRIMARY KEY, "
                                 "Descripcion varchar(50) NULL)\nGO\n"));
    run(*cn, QStringLiteral("INSERT INTO T_FAMILIAS VALUES ('1', 'Almacen') INSERT INTO T_FAMILIAS VALUES ('101', 'Galletitas') "
                            "INSERT INTO T_FAMILIAS VALUES ('10101', 'Dulces') INSERT INTO T_FAMILIAS VALUES ('2', 'Limpieza')"));
    const QString q = QStringLiteral(
        "SELECT     TOP 100 PERCENT IdFamilia, Descripcion, (SELECT     TOP 1 idfamilia FROM T_FAMILIAS a  Where "
        "Len(LTrim(RTrim(a.IdFamilia))) < Len(LTrim(RTrim(b.IdFamilia))) AND b.IdFamilia LIKE LTRIM(RTRIM(a.IdFamilia)) + '%' "
        "ORDER BY idfamilia DESC) AS [relative] FROM T_FAMILIAS b ORDER BY IdFamilia");
    // For '10101' the shorter prefixes are '1' and '101', and the descending order with TOP 1
    // picks '101'. For '101' only '1' is left; '1' and '2' have no parent and give Null. The rows
    // come in text order: 1, 101, 10101, 2.
    EXPECT_EQ(column(*cn, q, 2), (QStringList{QString(), QStringLiteral("1"), QStringLiteral("101"), QString()}));
}

TEST(Constructs, AccentInsensitiveJoinOnRequest)
{
    TestDatabase db;
    auto cn = db.open();
    applyDdl(*cn, QStringLiteral("CREATE TABLE dbo.T_ART (IDARTICULO varchar(25) NOT NULL CONSTRAINT PK_T_ART PRIMARY KEY)\nGO\n"
                                 "CREATE TABLE dbo.T_EQUIV (IdArticulo1 varchar(25) NOT NULL, Rubro varchar(10) NULL)\nGO\n"));
    run(*cn, QStringLiteral("INSERT INTO T_ART VALUES ('CAÑO') INSERT INTO T_ART VALUES ('LIMON') INSERT INTO T_ART VALUES ('PERA')"));
    // 'cano ' differs from 'CAÑO' in case, tilde and a trailing blank, and 'Limón' from 'LIMON' in
    // case and accent. 'PERA' gets no partner, so a join that ignores all of these differences
    // counts 2.
    run(*cn, QStringLiteral("INSERT INTO T_EQUIV VALUES ('cano ', 'R1') INSERT INTO T_EQUIV VALUES ('Limón', 'R2')"));
    EXPECT_EQ(scalar(*cn, QStringLiteral("SELECT COUNT(*) FROM T_EQUIV e JOIN T_ART m ON e.IdArticulo1  COLLATE Latin1_General_CI_AI = "
                                         "m.IDARTICULO  COLLATE Latin1_General_CI_AI")),
              QStringLiteral("2"));
    // Without the request the comparison stays accent-sensitive.
    EXPECT_EQ(scalar(*cn, QStringLiteral("SELECT COUNT(*) FROM T_EQUIV e JOIN T_ART m ON e.IdArticulo1 = m.IDARTICULO")), QStringLiteral("0"));
    // A collation the layer does not offer must be refused with error 448, not dropped in silence,
    // because the comparison would then follow other rules than the ones asked for.
    EXPECT_FALSE(cn->Execute(QStringLiteral("SELECT * FROM T_ART WHERE IDARTICULO COLLATE Modern_Spanish_CS_AS = 'x'")).ok);
    EXPECT_EQ(natives(*cn), std::vector<int>{448});
}

TEST(Constructs, BracketedNamesAndAMaxDateReadAsADate)
{
    TestDatabase db;
    auto cn = db.open();
    applyDdl(*cn, QStringLiteral("CREATE TABLE dbo.T_ASIENTOS ([NUMERO ASIENTO] int NOT NULL, [DEBE-HABER] varchar(1) NULL, "
                                 "FECHA datetime NULL, TC varchar(4) NULL, IMPORTE money NULL)\nGO\n"));
    // Dates are written day first: the first can only be 13 March, and the second is 1 April by
    // the same reading.
    run(*cn, QStringLiteral("INSERT INTO T_ASIENTOS VALUES (7, 'H', '13/03/2026 14:05:09', 'TK', 10) "
                            "INSERT INTO T_ASIENTOS VALUES (9, 'D', '01/04/2025', 'FC', 20.5)"));
    EXPECT_EQ(scalar(*cn, QStringLiteral("SELECT MAX([NUMERO ASIENTO]) AS [NRO_ASIENTO] FROM T_ASIENTOS")), QStringLiteral("9"));
    EXPECT_EQ(scalar(*cn, QStringLiteral("SELECT SUM(IMPORTE) FROM T_ASIENTOS WHERE ([DEBE-HABER] = 'H')")), QStringLiteral("10"));
    Recordset rs;
    // SQLite has no date type and max() yields a bare value, so the timestamp type has to come
    // from the translation. Only the 'TK' row passes the filter, which also needs 'tk' to match
    // without regard to case, and the bare NOLOCK after the table name must be accepted.
    rs.Open(QStringLiteral("select max(fecha) as Fh from T_ASIENTOS NOLOCK where (tc = 'tk' or tc = 'xx')"), *cn);
    EXPECT_EQ(rs.Fields(QStringLiteral("Fh")).Type(), ado::adDBTimeStamp);
    EXPECT_EQ(rs.Fields(QStringLiteral("Fh")).Value(), Variant(QDateTime(QDate(2026, 3, 13), QTime(14, 5, 9))));
    // A general-date key is found again by its text.
    EXPECT_EQ(scalar(*cn, QStringLiteral("SELECT COUNT(*) FROM T_ASIENTOS WHERE FECHA = '13/03/2026 14:05:09'")), QStringLiteral("1"));
    // This tells a date comparison from a text one. As dates, 13 March 2026 and 1 April 2025 both
    // follow 15 March 2025. As text neither '13/...' nor '01/...' is greater than '15/...', and
    // read month first the second would be 4 January, giving 1.
    EXPECT_EQ(scalar(*cn, QStringLiteral("SELECT COUNT(*) FROM T_ASIENTOS WHERE FECHA > '15/03/2025'")), QStringLiteral("2"));
}

TEST(Constructs, SetUpGivesWalForeignKeysAndNoDoubleQuotedStrings)
{
    TestDatabase db;
    auto cn = db.open();
    auto* provider = dynamic_cast<SqliteProvider*>(cn->core()->provider.get());
    ASSERT_NE(provider, nullptr);
    sqlite3_stmt* st = nullptr;
    // The statements are prepared on the raw handle, so they ask SQLite itself and skip the
    // translator.
    ASSERT_EQ(sqlite3_prepare_v2(provider->handle(), "PRAGMA journal_mode", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal");
    sqlite3_finalize(st);
    ASSERT_EQ(sqlite3_prepare_v2(provider->handle(), "PRAGMA foreign_keys", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    // SQLite keeps this switch for each connection, not in the file, so it has to be set whenever
    // one is opened.
    EXPECT_EQ(sqlite3_column_int(st, 0), 1);
    sqlite3_finalize(st);
    // SQLite can take an unknown double-quoted name for a string literal, and a misspelt column
    // would then return its own name. With that turned off, preparing the statement has to fail.
    EXPECT_NE(sqlite3_prepare_v2(provider->handle(), "SELECT \"no_such_name\"", -1, &st, nullptr), SQLITE_OK);
    // A failed prepare leaves st null, and finalizing null does nothing.
    sqlite3_finalize(st);
}

// Two connections share one file. The first keeps its transaction open and with it SQLite's single
// write lock, so the second can only wait until its command timeout runs out.
TEST(Constructs, AWriterThatWaitsLongerThanTheCommandTimeoutGetsATimeOut)
{
    TestDatabase db;
    auto first = db.open();
    auto second = db.open();
    // One second keeps the test short; the wait below lasts about that long.
    second->setCommandTimeout(1);
    run(*first, QStringLiteral("BEGIN TRANSACTION INSERT INTO V_TA_UNIDAD (IdUnidad) VALUES ('A')"));
    EXPECT_FALSE(second->Execute(QStringLiteral("INSERT INTO V_TA_UNIDAD (IdUnidad) VALUES ('B')")).ok);
    ASSERT_EQ(second->errors().Count(), 1);
    EXPECT_EQ(second->errors().Item(0).SQLState, QStringLiteral("HYT00"));
    EXPECT_EQ(second->errors().Item(0).Number, hr::Timeout);
    // Readers never wait for the writer.
    EXPECT_EQ(dbtest::count(*second, QStringLiteral("V_TA_UNIDAD")), 0);
    run(*first, QStringLiteral("COMMIT TRANSACTION"));
    // With the lock released the same insert succeeds, which shows that the time-out left the
    // second connection usable.
    run(*second, QStringLiteral("INSERT INTO V_TA_UNIDAD (IdUnidad) VALUES ('B')"));
}

TEST(Constructs, IdentityOfTheCurrentCallAndOfTheConnection)
{
    TestDatabase db;
    auto cn = db.open();
    // Both statements go in one call, so SCOPE_IDENTITY still sees the insert. The table is fresh,
    // hence the first identity is 1.
    EXPECT_EQ(scalar(*cn, QStringLiteral("INSERT INTO AUX_MV_CPTE (USUARIO) VALUES ('A') SELECT SCOPE_IDENTITY()")), QStringLiteral("1"));
    // SCOPE_IDENTITY ends with the call that inserted and is Null in the next one, while
    // @@IDENTITY lasts as long as the connection.
    EXPECT_EQ(scalar(*cn, QStringLiteral("SELECT SCOPE_IDENTITY()")), QStringLiteral("<null>"));
    EXPECT_EQ(scalar(*cn, QStringLiteral("SELECT @@IDENTITY")), QStringLiteral("1"));
    auto other = db.open();
    // A second connection to the same file has inserted nothing itself, so the value must not be
    // shared through the database.
    EXPECT_EQ(scalar(*other, QStringLiteral("SELECT @@IDENTITY")), QStringLiteral("<null>"));
}

TEST(Constructs, AUniqueIndexGives2601AndAConstraint2627)
{
    TestDatabase db;
    auto cn = db.open();
    applyDdl(*cn, QStringLiteral("CREATE TABLE dbo.T_CODIGOS (Id int NOT NULL CONSTRAINT PK_T_CODIGOS PRIMARY KEY, Codigo varchar(10) NULL)\nGO\n"
                                 "CREATE UNIQUE NONCLUSTERED INDEX IX_T_CODIGOS_Codigo ON dbo.T_CODIGOS (Codigo)\nGO\n"));
    run(*cn, QStringLiteral("INSERT INTO T_CODIGOS VALUES (1, 'ABC')"));
    // Id 2 is free, but 'abc ' equals 'ABC' once case and the trailing blank are ignored, so only
    // the index is violated. The notice 3621, that the statement was ended, follows the error
    // itself.
    EXPECT_FALSE(cn->Execute(QStringLiteral("INSERT INTO T_CODIGOS VALUES (2, 'abc ')")).ok);
    EXPECT_EQ(natives(*cn), (std::vector<int>{2601, 3621}));
    // SQLite's own message for a unique violation names the table and column, so the index name
    // has to be found by the layer.
    EXPECT_TRUE(cn->errors().Item(0).Description.contains(QStringLiteral("IX_T_CODIGOS_Codigo")));
    // Here 'XYZ' is new and Id 1 is taken, so the primary key constraint answers instead of the
    // index.
    EXPECT_FALSE(cn->Execute(QStringLiteral("INSERT INTO T_CODIGOS VALUES (1, 'XYZ')")).ok);
    EXPECT_EQ(natives(*cn), (std::vector<int>{2627, 3621}));
}

// fromRaw takes ten-thousandths. 10.12345 has one digit more than money holds and becomes 10.1235,
// raw 101235. 21.005 is rounded to the two decimals of its column first, giving 21.01, raw 210100.
TEST(Constructs, AmountsAreReadAsCurrencyRoundedToTheirScale)
{
    TestDatabase db;
    auto cn = db.open();
    applyDdl(*cn, QStringLiteral("CREATE TABLE dbo.T_IMPORTES (Id int NOT NULL, Importe money NULL, Tasa decimal(9,2) NULL)\nGO\n"));
    run(*cn, QStringLiteral("INSERT INTO T_IMPORTES VALUES (1, 10.12345, 21.005) INSERT INTO T_IMPORTES VALUES (2, 0.3, 10.5)"));
    Recordset rs;
    rs.Open(QStringLiteral("SELECT Importe, Tasa, Importe * 350.5 AS Pesos FROM T_IMPORTES WHERE Id = 1"), *cn);
    EXPECT_EQ(rs.Fields(QStringLiteral("Importe")).Value(), Variant(Currency::fromRaw(101235)));
    EXPECT_EQ(rs.Fields(QStringLiteral("Tasa")).Type(), ado::adNumeric);
    EXPECT_EQ(rs.Fields(QStringLiteral("Tasa")).NumericScale(), 2);
    EXPECT_EQ(rs.Fields(QStringLiteral("Tasa")).Value(), Variant(Currency::fromRaw(210100)));
    // The same Recordset object is opened again below, so it is closed first.
    rs.Close();
    rs.Open(QStringLiteral("SELECT SUM(Importe) AS Total FROM T_IMPORTES"), *cn);
    EXPECT_EQ(rs.Fields(QStringLiteral("Total")).Type(), ado::adCurrency);
    // 10.1235 + 0.3 = 10.4235, and the sum must still be reported as currency, not as a
    // floating-point number.
    EXPECT_EQ(rs.Fields(QStringLiteral("Total")).Value(), Variant(Currency::fromRaw(104235)));
}

TEST(Constructs, ARecordsetOpensOnATableName)
{
    TestDatabase db;
    auto cn = db.open();
    run(*cn, QStringLiteral("INSERT INTO V_TA_UNIDAD (IdUnidad) VALUES ('UN')"));
    Recordset rs;
    // adCmdTable says that the text is a table name and not a statement. The keyset cursor with
    // optimistic locking is what lets the row be counted and then changed.
    rs.Open(QStringLiteral("V_TA_UNIDAD"), *cn, ado::adOpenKeyset, ado::adLockOptimistic, ado::adCmdTable);
    EXPECT_EQ(rs.RecordCount(), 1);
    rs.Fields(QStringLiteral("Descripcion")) = Variant("Unidad");
    // The assignment changes the current row, which is the first one after opening; Update sends
    // it to the table. The query further down reads it back apart from the recordset.
    rs.Update();
    rs.Close();
    EXPECT_EQ(scalar(*cn, QStringLiteral("SELECT Descripcion FROM V_TA_UNIDAD")), QStringLiteral("Unidad"));
}

// Another SQLite client of a shop file: without the extension every comparison on a text
// column fails; with it the client sees the same collation and functions as the layer.
TEST(LoadableExtension, GivesAnotherSqliteClientTheSameCollationsAndFunctions)
{
    TestDatabase db;
    {
        // The block ends the life of the layer's connection before the file is opened with plain
        // SQLite.
        auto cn = db.open();
        run(*cn, QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('CFGCLAVE', '12  ')"));
    }
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(db.file()).constData(), &h, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // The row is found only if case and trailing blanks are ignored, and len gives 2 for '12  '
    // because trailing blanks do not count.
    const char* query = "SELECT len(VALOR) FROM TA_CONFIGURACION WHERE CLAVE = 'cfgclave  '";
    sqlite3_stmt* st = nullptr;
    // This fails while the text is being prepared, since plain SQLite has no function len.
    EXPECT_NE(sqlite3_prepare_v2(h, query, -1, &st, nullptr), SQLITE_OK);
    sqlite3_finalize(st);

    // SQLite refuses to load extensions until this is switched on for the handle.
    sqlite3_enable_load_extension(h, 1);
    char* error = nullptr;
    ASSERT_EQ(sqlite3_load_extension(h, PDV_TSQL_EXTENSION, nullptr, &error), SQLITE_OK) << (error ? error : "");
    // The very same text now compiles, because the extension has registered its functions and
    // collations on this handle.
    ASSERT_EQ(sqlite3_prepare_v2(h, query, -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 2);
    sqlite3_finalize(st);
    sqlite3_close_v2(h);
}

TEST(Constructs, DroppingAConstraintKeepsViewsIdentitiesAndIndexesOfTheTable)
{
    TestDatabase db;
    auto cn = db.open();
    applyDdl(*cn, QStringLiteral(
        "CREATE TABLE dbo.T_PADRE (Cod varchar(4) NOT NULL CONSTRAINT PK_T_PADRE PRIMARY KEY)\nGO\n"
        "CREATE TABLE dbo.T_HIJO (Id int IDENTITY(1,1) NOT NULL CONSTRAINT PK_T_HIJO PRIMARY KEY, "
        "Cod varchar(4) NULL CONSTRAINT FK_T_HIJO_T_PADRE REFERENCES dbo.T_PADRE (Cod), Texto varchar(10) NULL)\nGO\n"
        "CREATE NONCLUSTERED INDEX IX_T_HIJO_Texto ON dbo.T_HIJO (Texto)\nGO\n"
        "CREATE VIEW dbo.VT_HIJOS AS SELECT Id, Cod FROM dbo.T_HIJO\nGO\n"));
    // The children get Id 1 and 2, and the second is deleted at once, so the highest Id left is
    // lower than the highest ever given.
    run(*cn, QStringLiteral("INSERT INTO T_PADRE VALUES ('A') INSERT INTO T_HIJO (Cod, Texto) VALUES ('A', 'x') "
                            "INSERT INTO T_HIJO (Cod, Texto) VALUES ('A', 'y') DELETE T_HIJO WHERE Texto = 'y'"));
    run(*cn, QStringLiteral("ALTER TABLE T_HIJO DROP CONSTRAINT FK_T_HIJO_T_PADRE"));
    // 'ZZ' has no parent row, so this insert succeeds only if the foreign key is really gone.
    run(*cn, QStringLiteral("INSERT INTO T_HIJO (Cod, Texto) VALUES ('ZZ', 'z')"));
    // The identity goes on after the highest value ever given, not after the highest left.
    EXPECT_EQ(scalar(*cn, QStringLiteral("SELECT MAX(Id) FROM VT_HIJOS")), QStringLiteral("3"));
    auto* provider = dynamic_cast<SqliteProvider*>(cn->core()->provider.get());
    sqlite3_stmt* st = nullptr;
    // The index is looked up by name in SQLite's own schema table, where it must still appear
    // exactly once.
    ASSERT_EQ(sqlite3_prepare_v2(provider->handle(), "SELECT COUNT(*) FROM sqlite_schema WHERE name = 'IX_T_HIJO_Texto'", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 1);
    sqlite3_finalize(st);
}

TEST(Constructs, AStatementThatRunsPastTheCommandTimeoutIsStopped)
{
    TestDatabase db;
    auto cn = db.open();
    applyDdl(*cn, QStringLiteral("CREATE TABLE dbo.T_NUMEROS (N int NOT NULL)\nGO\n"));
    auto* provider = dynamic_cast<SqliteProvider*>(cn->core()->provider.get());
    // Fills the table with 1 to 3000 in the engine's own SQL, before the short timeout is set.
    ASSERT_EQ(sqlite3_exec(provider->handle(),
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < 3000) "
                           "INSERT INTO T_NUMEROS SELECT i FROM n", nullptr, nullptr, nullptr), SQLITE_OK);
    cn->setCommandTimeout(1);
    // The unrestricted triple join has 3000 x 3000 x 3000 = 27 000 000 000 combinations, far too
    // many to count in one second.
    EXPECT_FALSE(cn->Execute(QStringLiteral("SELECT COUNT(*) FROM T_NUMEROS a, T_NUMEROS b, T_NUMEROS c")).ok);
    ASSERT_EQ(cn->errors().Count(), 1);
    EXPECT_EQ(cn->errors().Item(0).SQLState, QStringLiteral("HYT00"));
    // The next call has its own time.
    EXPECT_EQ(scalar(*cn, QStringLiteral("SELECT COUNT(*) FROM T_NUMEROS")), QStringLiteral("3000"));
}

TEST(Constructs, DerivedTableWithTopAndARightOuterJoinOnTheAccentInsensitiveCollation)
{
    TestDatabase db;
    auto cn = db.open();
    applyDdl(*cn, QStringLiteral(
        "CREATE TABLE dbo.T_MA_ART (IDARTICULO varchar(25) NOT NULL CONSTRAINT PK_T_MA_ART PRIMARY KEY, DESCRIPCION varchar(50) NULL)\nGO\n"
        "CREATE TABLE dbo.T_RUBRO_DESC (IdArticulo1 varchar(25) NOT NULL, Rubro varchar(10) NULL)\nGO\n"));
    run(*cn, QStringLiteral("INSERT INTO T_MA_ART VALUES ('CAÑO1', 'Caño') INSERT INTO T_MA_ART VALUES ('LIMA', 'Lima') "
                            "INSERT INTO T_MA_ART VALUES ('PERA', 'Pera') INSERT INTO T_RUBRO_DESC VALUES ('cano1', 'R1') "
                            "INSERT INTO T_RUBRO_DESC VALUES ('líma ', 'R2')"));
    // TOP 50 with its own ORDER BY sits inside the derived table and cuts nothing, as there are
    // three articles. The right join keeps every article, with or without a rubro.
    const QString q = QStringLiteral(
        "SELECT A.IDARTICULO, A.Rubro FROM( SELECT TOP 50 m.IDARTICULO, e.Rubro FROM dbo.T_RUBRO_DESC e RIGHT OUTER JOIN "
        "dbo.T_MA_ART AS m ON e.IdArticulo1  COLLATE Latin1_General_CI_AI = m.IDARTICULO  COLLATE Latin1_General_CI_AI "
        "ORDER BY m.IDARTICULO) AS A ORDER BY A.IDARTICULO");
    // 'cano1' pairs with 'CAÑO1' and 'líma ' with 'LIMA'; 'PERA' has no partner and gives Null,
    // read as an empty text.
    EXPECT_EQ(column(*cn, q, 1), (QStringList{QStringLiteral("R1"), QStringLiteral("R2"), QString()}));
}

TEST(Constructs, AFiscalPeriodIsFoundByItsBracketedDateColumns)
{
    TestDatabase db;
    auto cn = db.open();
    applyDdl(*cn, QStringLiteral("CREATE TABLE dbo.T_EJERCICIOS (Ejercicio int NOT NULL, [FECHA DESDE] datetime NULL, [Fecha hasta] datetime NULL)\nGO\n"));
    run(*cn, QStringLiteral("INSERT INTO T_EJERCICIOS (Ejercicio, [FECHA DESDE], [Fecha hasta]) VALUES (2026, '01/01/2026', '31/12/2026') "
                            "INSERT INTO T_EJERCICIOS (Ejercicio, [FECHA DESDE], [Fecha hasta]) VALUES (2025, '01/01/2025', '31/12/2025')"));
    // For 2026 the day lies between 1 January and 31 December. The 2025 row also begins before it,
    // but ends on 31 December 2025, so the second condition drops it.
    EXPECT_EQ(scalar(*cn, QStringLiteral("SELECT Ejercicio FROM T_EJERCICIOS WHERE [FECHA DESDE] <= '15/03/2026' AND [Fecha hasta] > '15/03/2026'")),
              QStringLiteral("2026"));
}

TEST(EngineErrors, AFullDiskIsToldInSpanishAndTheTransactionKeepsNothing)
{
    TestDatabase db;
    auto cn = db.open();
    applyDdl(*cn, QStringLiteral("CREATE TABLE dbo.T_LLENO (Id int NOT NULL CONSTRAINT PK_T_LLENO PRIMARY KEY, "
                                 "Texto varchar(4000) NULL)\nGO\n"));
    auto* provider = dynamic_cast<SqliteProvider*>(cn->core()->provider.get());
    ASSERT_NE(provider, nullptr);
    // The file may not grow beyond a few more pages: the disk is full.
    sqlite3_stmt* st = nullptr;
    // The limit is set from the present size of the file, so the test does not depend on how large
    // the schema is.
    ASSERT_EQ(sqlite3_prepare_v2(provider->handle(), "PRAGMA page_count", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    const int paginas = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    const QByteArray limite = "PRAGMA max_page_count = " + QByteArray::number(paginas + 3);
    ASSERT_EQ(sqlite3_exec(provider->handle(), limite.constData(), nullptr, nullptr, nullptr), SQLITE_OK);

    // The whole transaction is one batch of 40 rows of 3000 characters, about 120 000 bytes. Three
    // more pages of SQLite's default 4096 bytes hold 12 288, so space runs out before the COMMIT.
    QString lote = QStringLiteral("BEGIN TRANSACTION\n");
    for (int i = 1; i <= 40; ++i)
        lote += QStringLiteral("INSERT INTO T_LLENO (Id, Texto) VALUES (%1, '%2')\n").arg(i).arg(QString(3000, u'x'));
    lote += QStringLiteral("COMMIT TRANSACTION");
    EXPECT_FALSE(cn->Execute(lote).ok);
    ASSERT_GE(cn->errors().Count(), 1);
    const QString texto = cn->errors().Item(0).Description;
    EXPECT_EQ(cn->errors().Item(0).NativeError, 1105);
    EXPECT_TRUE(texto.startsWith(QStringLiteral("No queda espacio en el disco para la base de datos"))) << texto.toStdString();
    // SQLite's own text, "database or disk is full", must not show through in the message.
    EXPECT_FALSE(texto.contains(QStringLiteral("full"))) << texto.toStdString();
    // SQLite may already have rolled back by itself when space ran out, and a ROLLBACK without an
    // open transaction is an error, so the count is asked first.
    cn->Execute(QStringLiteral("IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION"));
    // Rows that went in before the failure must be gone too.
    EXPECT_EQ(scalar(*cn, QStringLiteral("SELECT COUNT(*) FROM T_LLENO")), QStringLiteral("0"));
}
