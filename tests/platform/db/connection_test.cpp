/*
 * Checks the connection layer from connection-string parsing and masking down to what SQLite
 * stores and compares. Many tests build a TestDatabase, whose open() hands out independent
 * connections to the same files, so a second one can stand for another terminal. A failed
 * statement shows in the result's ok flag and in errors(), which starts afresh with the next
 * statement, while a failed Open raises VbError and fills errors() too. The collation and
 * real-number tests take the provider's raw sqlite3 handle and query it directly, because
 * translated statements would not show the stored type or isolate one comparison.
 */
#include "db_test_helpers.h"
#include "support/test_database.h"

#include "platform/basic/error.h"
#include "platform/db/connection_string.h"
#include "platform/db/sqlite_functions.h"
#include "platform/db/sqlite_provider.h"

#include <QDir>
#include <algorithm>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <sqlite3.h>

using namespace platform::db;
using dbtest::natives;
using dbtest::run;
using dbtest::scalar;
using pdv::test::TestDatabase;

TEST(ConnectionString, ReadsKeysInAnyCaseWithBlanksBeforeTheEquals)
{
    // The unquoted semicolon in Pwd splits the value and leaves a stray piece, "creta", with no
    // equals sign. The asserts need that piece to leave the other keys undisturbed.
    const auto cs = ConnectionString::parse(
        QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:/tmp/shop;Database =TIENDA;UId=sa;Pwd=se;creta;"));
    EXPECT_EQ(cs.provider(), QStringLiteral("SQLOLEDB"));
    EXPECT_EQ(cs.server(), QStringLiteral("sqlite:/tmp/shop"));
    EXPECT_EQ(cs.database(), QStringLiteral("TIENDA"));
    EXPECT_EQ(cs.user(), QStringLiteral("sa"));
    EXPECT_TRUE(cs.isEmbedded());
    // The file name comes from the argument, not from the string's own database: the folder after
    // "sqlite:" plus the name plus ".sqlite". That is how one connection string serves several
    // databases in one folder.
    EXPECT_EQ(cs.embeddedFile(QStringLiteral("PL_MORVANQUELPO")), QStringLiteral("/tmp/shop/PL_MORVANQUELPO.sqlite"));

    // The longer key names fill the same fields as Server, Database, UId and Pwd. Without the
    // "sqlite:" prefix the server is an ordinary host and instance, so isEmbedded() is false.
    const auto other = ConnectionString::parse(QStringLiteral("provider=SQLOLEDB;data source=SRV\\INST;initial catalog=X;user id=u;password=p"));
    EXPECT_EQ(other.server(), QStringLiteral("SRV\\INST"));
    EXPECT_EQ(other.database(), QStringLiteral("X"));
    EXPECT_EQ(other.password(), QStringLiteral("p"));
    EXPECT_FALSE(other.isEmbedded());
}

TEST(ConnectionString, RedactedFormNeverShowsThePassword)
{
    const auto cs = ConnectionString::parse(QStringLiteral("Server=s;Database =d;UId=u;Pwd=Secreto1;"));
    // Both halves matter: an empty string would pass the first check, so the second requires the
    // rest of the text to survive the masking.
    EXPECT_FALSE(cs.redacted().contains(QStringLiteral("Secreto1")));
    EXPECT_TRUE(cs.redacted().contains(QStringLiteral("UId=u")));
}

TEST(ConnectionString, QuotedValuesKeepSemicolonsAndQuotesAndRoundTrip)
{
    // A doubled quote inside a quoted value stands for one quote, and blanks between the closing
    // quote and the semicolon are dropped. A value that opens a quote and does not close it is
    // taken literally, up to the next semicolon and with its quote kept.
    const auto cs = ConnectionString::parse(
        QStringLiteral("Server=s;Pwd=\"a;b\"\"c\";UId='o''neil' ;Database =\"unclosed;"));
    EXPECT_EQ(cs.password(), QStringLiteral("a;b\"c"));
    EXPECT_EQ(cs.user(), QStringLiteral("o'neil"));
    EXPECT_EQ(cs.database(), QStringLiteral("\"unclosed"));

    // Each value here could be misread if written bare: a semicolon ends it, outer blanks may be
    // trimmed, a leading quote opens a quoted value. The plain and empty ones check that quoting
    // does no harm.
    const struct { const char* valor; } casos[] = {
        {"plain"}, {"se;creta"}, {" blanco "}, {"\"comillas\""}, {"'simple"}, {"a\"b"}, {""},
    };
    for (const auto& c : casos) {
        const QString valor = QString::fromUtf8(c.valor);
        // UId follows the password on purpose: if the quoting let the value end too early or too
        // late, the user would be lost or wrong even where the password looked right.
        const QString texto = QStringLiteral("Server=s;Pwd=") + ConnectionString::quoteValue(valor)
                              + QStringLiteral(";UId=u;");
        const auto leido = ConnectionString::parse(texto);
        EXPECT_EQ(leido.password(), valor) << texto.toStdString();
        EXPECT_EQ(leido.user(), QStringLiteral("u")) << texto.toStdString();
    }
    // A value with nothing to protect comes back without quotes.
    EXPECT_EQ(ConnectionString::quoteValue(QStringLiteral("x1")), QStringLiteral("x1"));
}

TEST(Connection, OpensTheFileOfTheDatabaseAndSwitchesToASecondOneInTheSameFolder)
{
    TestDatabase db;
    db.addDatabase(QStringLiteral("PL_MORVANQUELPO"));
    auto cn = db.open();
    EXPECT_EQ(cn->State(), ado::adStateOpen);
    EXPECT_EQ(cn->DefaultDatabase(), QStringLiteral("TIENDA"));
    // This row exists in TIENDA alone, so a count of 0 after the switch proves that statements now
    // reach the other file.
    run(*cn, QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('SOLO_TIENDA', 'x')"));
    cn->setDefaultDatabase(QStringLiteral("PL_MORVANQUELPO"));
    EXPECT_EQ(dbtest::count(*cn, QStringLiteral("TA_CONFIGURACION"), QStringLiteral("CLAVE = 'SOLO_TIENDA'")), 0);
    cn->Close();
    EXPECT_EQ(cn->State(), ado::adStateClosed);
    EXPECT_TRUE(QFileInfo::exists(QDir(db.folder()).filePath(QStringLiteral("PL_MORVANQUELPO.sqlite"))));
}

TEST(Connection, AMissingDatabaseFailsAsALostServer)
{
    TestDatabase db;
    Connection cn;
    try {
        cn.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:%1;Database =NOEXISTE;UId=sa;Pwd=;").arg(db.folder()));
        FAIL() << "open succeeded";
    } catch (const platform::VbError& e) {
        EXPECT_EQ(e.Number(), hr::Fail);
    }
    ASSERT_EQ(cn.errors().Count(), 1);
    EXPECT_EQ(cn.errors().Item(0).SQLState, QStringLiteral("08S01"));
    EXPECT_EQ(cn.State(), ado::adStateClosed);
    // SQLite creates a missing file by default when it opens one. A mistyped name would then give
    // an empty database instead of an error, so the failed open must leave no file behind.
    EXPECT_FALSE(QFileInfo::exists(QDir(db.folder()).filePath(QStringLiteral("NOEXISTE.sqlite"))));
}

TEST(Connection, StatementsOnAClosedConnectionGive3709WithoutRaising)
{
    Connection cn;
    // Unlike Open, Execute reports the failure through its result and errors(), so a caller that
    // expects an exception here would miss it.
    const auto r = cn.Execute(QStringLiteral("SELECT 1"));
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(cn.errors().Count(), 1);
    EXPECT_EQ(cn.errors().Item(0).Number, 3709);
}

TEST(Connection, AFailedStatementReplacesTheErrorsAndTheNextStatementStartsWithoutThem)
{
    TestDatabase db;
    auto cn = db.open();
    EXPECT_FALSE(cn->Execute(QStringLiteral("SELECT * FROM NO_EXISTE")).ok);
    EXPECT_EQ(natives(*cn), std::vector<int>{208});
    EXPECT_EQ(cn->errors().Item(0).SQLState, QStringLiteral("42S02"));
    EXPECT_EQ(cn->errors().Item(0).Number, hr::NoTable);
    EXPECT_EQ(cn->errors().Item(0).Source, QStringLiteral("SQLite"));

    // An earlier, handled failure is not the next statement's: a caller judging a
    // later batch by the collection must not see it.
    run(*cn, QStringLiteral("SELECT 1"));
    EXPECT_EQ(natives(*cn), std::vector<int>{});
    EXPECT_FALSE(cn->Execute(QStringLiteral("SELECT * FROM NO_EXISTE")).ok);
    // Opening a recordset counts as a statement too: it clears the 208 left by the failed Execute
    // just above.
    Recordset rs;
    rs.Open(QStringLiteral("SELECT 1 AS UNO"), *cn);
    EXPECT_EQ(natives(*cn), std::vector<int>{});
    rs.Close();

    run(*cn, QStringLiteral("INSERT INTO V_TA_UNIDAD (IdUnidad, Descripcion) VALUES ('UN', 'Unidad')"));
    // The key column ignores case and trailing blanks, so 'un  ' equals the stored 'UN' and breaks
    // the primary key. The server's 3621, which says that the statement was terminated, follows
    // 2627 in the collection.
    EXPECT_FALSE(cn->Execute(QStringLiteral("INSERT INTO V_TA_UNIDAD (IdUnidad, Descripcion) VALUES ('un  ', 'otra')")).ok);
    EXPECT_EQ(natives(*cn), (std::vector<int>{2627, 3621}));
    EXPECT_EQ(cn->errors().Item(0).Description,
              QStringLiteral("Infracción de la restricción PRIMARY KEY 'PK_V_TA_UNIDAD'. No se puede insertar una clave "
                             "duplicada en el objeto 'dbo.V_TA_UNIDAD'."));
    cn->errors().Clear();
    EXPECT_EQ(cn->errors().Count(), 0);
}

TEST(Connection, ExecuteReportsRowsAffectedAndTheFirstRowsOfABatch)
{
    TestDatabase db;
    auto cn = db.open();
    // The start value of -1 cannot be a row count, so it shows whether Execute wrote to n at all.
    long n = -1;
    cn->Execute(QStringLiteral("INSERT INTO V_TA_UNIDAD (IdUnidad) VALUES ('A') INSERT INTO V_TA_UNIDAD (IdUnidad) VALUES ('B')"), n);
    // The counts of a batch add up: two inserts of one row each give 2.
    EXPECT_EQ(n, 2);
    auto rs = cn->Execute(QStringLiteral("UPDATE V_TA_UNIDAD SET Descripcion = 'x' SELECT IdUnidad FROM V_TA_UNIDAD ORDER BY IdUnidad"), n);
    ASSERT_TRUE(rs);
    // The UPDATE touches both rows and the SELECT adds nothing to the count, so n is 2 and not 4.
    // The recordset returned is the SELECT's, although the batch begins with a statement that
    // yields no rows.
    EXPECT_EQ(n, 2);
    EXPECT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(rs->Fields(QStringLiteral("idunidad")).Value().toString(), QStringLiteral("A"));
}

TEST(Connection, ATransactionBegunInOneCallAndRolledBackInAnotherLeavesNothing)
{
    TestDatabase db;
    auto cn = db.open();
    // The lines end in a bare carriage return, which must separate statements as a full line break
    // does. 'kg' repeats the key 'KG' and fails, yet the insert of 'LT' after it still runs, hence
    // the 2 rows counted below. The transaction also stays open for the caller to end.
    const QString save = QStringLiteral("BEGIN TRANSACTION \r\r"
                                        "INSERT INTO V_TA_UNIDAD (IdUnidad, Descripcion) VALUES ('KG', 'Kilo')\r"
                                        "INSERT INTO V_TA_UNIDAD (IdUnidad, Descripcion) VALUES ('kg', 'otra vez')\r"
                                        "INSERT INTO V_TA_UNIDAD (IdUnidad, Descripcion) VALUES ('LT', 'Litro')");
    EXPECT_FALSE(cn->Execute(save).ok);
    EXPECT_EQ(natives(*cn), (std::vector<int>{2627, 3621}));
    EXPECT_EQ(scalar(*cn, QStringLiteral("SELECT @@TRANCOUNT")), QStringLiteral("1"));
    EXPECT_EQ(dbtest::count(*cn, QStringLiteral("V_TA_UNIDAD")), 2);

    // Another connection sees nothing of the open transaction (WAL readers never wait).
    auto other = db.open();
    EXPECT_EQ(dbtest::count(*other, QStringLiteral("V_TA_UNIDAD")), 0);

    run(*cn, QStringLiteral("ROLLBACK TRANSACTION"));
    EXPECT_EQ(cn->transactionCount(), 0);
    EXPECT_EQ(dbtest::count(*cn, QStringLiteral("V_TA_UNIDAD")), 0);
}

TEST(Connection, KeepsSqlServersTransactionCountAcrossCalls)
{
    TestDatabase db;
    auto cn = db.open();
    run(*cn, QStringLiteral("BEGIN TRANSACTION"));
    // A nested BEGIN only raises the count. The first COMMIT lowers it from 2 to 1 and the second,
    // reaching 0, makes the row permanent.
    run(*cn, QStringLiteral("BEGIN TRANSACTION"));
    run(*cn, QStringLiteral("INSERT INTO V_TA_UNIDAD (IdUnidad) VALUES ('M')"));
    EXPECT_EQ(scalar(*cn, QStringLiteral("SELECT @@TRANCOUNT")), QStringLiteral("2"));
    // What the script runner does to close what is left open: commit while the count is above 0.
    run(*cn, QStringLiteral("COMMIT TRANSACTION"));
    EXPECT_EQ(cn->transactionCount(), 1);
    run(*cn, QStringLiteral("COMMIT TRANSACTION"));
    EXPECT_EQ(cn->transactionCount(), 0);
    // Counting through a new connection proves that the row was committed, since the writing
    // connection would see it either way.
    EXPECT_EQ(dbtest::count(*db.open(), QStringLiteral("V_TA_UNIDAD")), 1);

    // With the count at 0 there is nothing to end: COMMIT gives 3902 and ROLLBACK 3903, as errors
    // of the statement and not as exceptions.
    EXPECT_FALSE(cn->Execute(QStringLiteral("COMMIT TRANSACTION")).ok);
    EXPECT_EQ(natives(*cn), std::vector<int>{3902});
    EXPECT_FALSE(cn->Execute(QStringLiteral("ROLLBACK TRANSACTION")).ok);
    EXPECT_EQ(natives(*cn), std::vector<int>{3903});
}

// Another till holds the write lock: a statement waits up to the command time-out,
// telling who listens as it waits, then fails with a Spanish message that says why;
// once the lock is let go the same statement runs.
TEST(Connection, AStatementWaitsForAnotherConnectionsLockThenSaysTheDatabaseIsBusy)
{
    TestDatabase db;
    auto otra = db.open();
    auto cn = db.open();
    // The time-out is in seconds, while the notice gets milliseconds, so its limit is 1000.
    cn->setCommandTimeout(1);
    std::vector<int> avisos;
    cn->setBusyNotice([&](int esperado, int limite) {
        EXPECT_EQ(limite, 1000);
        avisos.push_back(esperado);
    });
    run(*otra, QStringLiteral("BEGIN TRANSACTION"));
    // The insert takes SQLite's write lock and the open transaction keeps it until the COMMIT
    // below, so cn's insert has to wait.
    run(*otra, QStringLiteral("INSERT INTO V_TA_UNIDAD (IdUnidad) VALUES ('M')"));

    QElapsedTimer t;
    t.start();
    const QString alta = QStringLiteral("INSERT INTO V_TA_UNIDAD (IdUnidad) VALUES ('K')");
    EXPECT_FALSE(cn->Execute(alta).ok);
    // The bound lies a little under the 1000 ms limit, to allow for the granularity of the waits.
    EXPECT_GE(t.elapsed(), 900);
    ASSERT_EQ(cn->errors().Count(), 1);
    EXPECT_EQ(cn->errors().Item(0).Number, hr::Timeout);
    EXPECT_EQ(cn->errors().Item(0).Description,
              QStringLiteral("La base de datos está ocupada por otra terminal: se esperaron 1 segundos sin que la "
                             "liberara. Vuelva a intentarlo en unos instantes."));
    // Told while it waited, then told the wait was over.
    ASSERT_GE(avisos.size(), 2u);
    // While waiting, the listener gets the elapsed time, above 0. One final -1 marks the end of
    // the wait, even when it ends in failure, so that a display can be taken down.
    EXPECT_GT(avisos.front(), 0);
    EXPECT_EQ(avisos.back(), -1);
    EXPECT_EQ(std::count(avisos.begin(), avisos.end(), -1), 1);

    run(*otra, QStringLiteral("COMMIT TRANSACTION"));
    avisos.clear();
    EXPECT_TRUE(cn->Execute(alta).ok);
    EXPECT_EQ(cn->errors().Count(), 0);
    // A statement that finds the lock free gives no notice, not even the closing -1.
    EXPECT_TRUE(avisos.empty());
    EXPECT_EQ(dbtest::count(*cn, QStringLiteral("V_TA_UNIDAD")), 2);
}

// How long the build takes is measured in bench/.
TEST(Connection, BuildsAFreshDatabaseFromTheSchema)
{
    TestDatabase db(QStringLiteral("RAPIDA"));
    auto cn = db.open();
    EXPECT_EQ(dbtest::count(*cn, QStringLiteral("TA_CONFIGURACION")), 0);
    EXPECT_EQ(dbtest::count(*cn, QStringLiteral("V_MA_ARTICULOS")), 0);
    EXPECT_TRUE(cn->Execute(QStringLiteral("INSERT INTO V_TA_UNIDAD (IdUnidad) VALUES ('K')")).ok);
    EXPECT_EQ(dbtest::count(*cn, QStringLiteral("V_TA_UNIDAD")), 1);
}

// Two tables of codes under the case- and blank-insensitive collation, one side padded
// and in lower case: SQLite's Bloom filter on automatic indexes loses matches here.
TEST(CollationJoin, FindsEveryMatchWhenOneSideIsPaddedWithATrailingBlank)
{
    TestDatabase db;
    auto cn = db.open();
    auto* provider = dynamic_cast<SqliteProvider*>(cn->core()->provider.get());
    ASSERT_NE(provider, nullptr);
    // The handle still belongs to the provider and must not be closed here. Using it keeps the
    // TSQL_CI_AS collation that is registered on this connection.
    sqlite3* h = provider->handle();
    // ta gets 2000 codes, ART00000 to ART01999. tb gets 667, for i from 0 to 666, each i * 3 in
    // lower case with a trailing blank: 'art00000 ' to 'art01998 '. Neither column has an index,
    // which leaves SQLite to build an automatic one for the join.
    ASSERT_EQ(sqlite3_exec(h,
                           "CREATE TABLE ta(code TEXT COLLATE TSQL_CI_AS); CREATE TABLE tb(code TEXT COLLATE TSQL_CI_AS);"
                           "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM n WHERE i < 1999) "
                           "INSERT INTO ta SELECT printf('ART%05d', i) FROM n;"
                           "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM n WHERE i < 666) "
                           "INSERT INTO tb SELECT printf('art%05d ', i * 3) FROM n;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(h, "SELECT COUNT(*) FROM ta JOIN tb ON ta.code = tb.code", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    // Each code in tb matches exactly one in ta, so a smaller count means lost matches.
    EXPECT_EQ(sqlite3_column_int(st, 0), 667);
    sqlite3_finalize(st);
}

// The collation's byte-wise path for ASCII texts orders as the dialect's TSQL_CI_AS does:
// texts that part before, at and after each eight bytes, in case only or in a character,
// padded with blanks, and with a character beyond ASCII anywhere (the general path).
TEST(CollationOrder, ASCIITextsOrderAsTheDialectsCollationWhereverTheyPart)
{
    TestDatabase db;
    auto cn = db.open();
    auto* provider = dynamic_cast<SqliteProvider*>(cn->core()->provider.get());
    ASSERT_NE(provider, nullptr);
    sqlite3_stmt* st = nullptr;
    // The explicit COLLATE on the right operand governs the whole comparison, as bound parameters
    // have no collation of their own. The result is 0, -1 or 1.
    ASSERT_EQ(sqlite3_prepare_v2(provider->handle(),
                                 "SELECT CASE WHEN ?1 = ?2 COLLATE TSQL_CI_AS THEN 0 "
                                 "WHEN ?1 < ?2 COLLATE TSQL_CI_AS THEN -1 ELSE 1 END",
                                 -1, &st, nullptr),
              SQLITE_OK);
    auto order = [&](const QString& a, const QString& b) {
        const QByteArray ua = a.toUtf8(), ub = b.toUtf8();
        // A statement that has been stepped must be reset before it takes new bindings; otherwise
        // SQLite refuses the bind.
        sqlite3_reset(st);
        // SQLITE_TRANSIENT makes SQLite copy the bytes. The statement outlives these local arrays,
        // so it must not keep pointers to them.
        sqlite3_bind_text(st, 1, ua.constData(), int(ua.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, ub.constData(), int(ub.size()), SQLITE_TRANSIENT);
        // 99 is no possible sign, so a step that fails shows up as a mismatch instead of passing
        // for an order.
        return sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : 99;
    };
    auto sign = [](int v) { return (v > 0) - (v < 0); };
    // At 19 characters the text crosses the eight-byte boundaries at 8 and 16 and leaves a tail of
    // 3. It mixes cases, digits and an underscore.
    const QString base = QStringLiteral("Art0123456789xYz_ab");
    std::vector<std::pair<QString, QString>> pairs;
    // Starting at length 0 covers the empty text, including empty against blanks only, which
    // compare equal.
    for (qsizetype len = 0; len <= base.size(); ++len) {
        const QString a = base.left(len);
        pairs.emplace_back(a, a);
        pairs.emplace_back(a, a.toUpper());
        pairs.emplace_back(a, a + QStringLiteral("   "));
        pairs.emplace_back(a + QLatin1Char('x'), a);
        pairs.emplace_back(a + QChar(0xF1), a + QChar(0xD1));   // ñ, Ñ: equal but for case
        pairs.emplace_back(a + QChar(0xE9), a + QLatin1Char('E'));
        for (qsizetype at = 0; at < len; ++at) {
            QString b = a;
            // The next code point makes a real difference at this position alone, such as 'A' to
            // 'B' or '9' to ':'.
            b[at] = QChar(b[at].unicode() + 1);
            pairs.emplace_back(a, b);
            b = a;
            // Only the case changes here, so the pair must compare equal. Digits and the
            // underscore have no case and stay as they are.
            b[at] = b[at].isUpper() ? b[at].toLower() : b[at].toUpper();
            pairs.emplace_back(a, b);
        }
    }
    for (const auto& [a, b] : pairs) {
        EXPECT_EQ(order(a, b), sign(dialect::compareTsqlCiAs(a, b))) << a.toStdString() << " | " << b.toStdString();
        // Swapping the operands checks that the order is antisymmetric, which sorting and indexes
        // rely on.
        EXPECT_EQ(order(b, a), sign(dialect::compareTsqlCiAs(b, a))) << b.toStdString() << " | " << a.toStdString();
    }
    sqlite3_finalize(st);
}

TEST(Connection, AServerWithoutAProviderFailsAsUnreachableWithoutShowingThePassword)
{
    Connection cn;
    // This server name lacks the "sqlite:" prefix, so no embedded file is tried. The error text
    // may end up on a screen or in a log, so the password must stay out of it.
    EXPECT_THROW(cn.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=SRVTIENDA\\SQL;Database =TIENDA;UId=sa;Pwd=Secreto1;")),
                 platform::VbError);
    ASSERT_EQ(cn.errors().Count(), 1);
    EXPECT_EQ(cn.errors().Item(0).Number, hr::Fail);
    EXPECT_FALSE(cn.errors().Item(0).Description.contains(QStringLiteral("Secreto1")));
    EXPECT_EQ(cn.State(), ado::adStateClosed);
}

// A decimal the binary floating point cannot hold exactly is stored as SQLite itself reads
// the literal, whether the provider converts it or remembers an earlier conversion, and
// after it has remembered so many that it starts again.
TEST(SqliteProviderReals, AnInexactDecimalIsStoredAsSQLiteReadsItEveryTime)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Connection cn;
    ASSERT_NO_FATAL_FAILURE(dbtest::openScratch(cn, dir.path(), QStringLiteral("REALES")));
    run(cn, QStringLiteral("CREATE TABLE R (ID int NOT NULL, T varchar(40) NOT NULL, V float NULL)"));
    const QStringList repetidos = {QStringLiteral("0.1"), QStringLiteral("82.64"), QStringLiteral("0.3"),
                                   QStringLiteral("1.23456789012345678"), QStringLiteral("99999.99"),
                                   QStringLiteral("2.675"), QStringLiteral("-0.7")};
    int id = 0;
    const auto inserta = [&](const QString& v) {
        // The same literal is written twice, quoted into T as text and bare into V as a number, so
        // each row carries its own reference for the check at the end.
        run(cn, QStringLiteral("INSERT INTO R (ID, T, V) VALUES (%1, '%2', %2)").arg(++id).arg(v));
    };
    // The first round makes the provider convert each literal; the later rounds can meet
    // conversions it has remembered.
    for (int vuelta = 0; vuelta < 3; ++vuelta)
        for (const QString& v : repetidos)
            inserta(v);
    // These are 600 different values, from 0.0001 and 0.0008 up to 0.4194, each padded to four
    // digits. They crowd the remembered conversions before the first list is inserted once more.
    for (int i = 0; i < 600; ++i)
        inserta(QStringLiteral("0.%1").arg(i * 7 + 1, 4, 10, QChar(u'0')));
    for (const QString& v : repetidos)
        inserta(v);

    auto* provider = dynamic_cast<SqliteProvider*>(cn.core()->provider.get());
    ASSERT_NE(provider, nullptr);
    sqlite3_stmt* st = nullptr;
    // IS NOT counts a NULL in V as a difference, where <> would give NULL and SUM would skip it.
    // The typeof check catches values kept as text or integer, which could still look right when
    // read back.
    ASSERT_EQ(sqlite3_prepare_v2(provider->handle(),
                                 "SELECT COUNT(*), SUM(V IS NOT CAST(T AS REAL)), SUM(typeof(V) <> 'real') FROM R", -1,
                                 &st, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    // With seven repeated values this is 21 + 600 + 7 = 628 rows. Checking the total keeps the two
    // zero sums below from passing on a table with rows missing.
    EXPECT_EQ(sqlite3_column_int(st, 0), 3 * repetidos.size() + 600 + repetidos.size());
    EXPECT_EQ(sqlite3_column_int(st, 1), 0);
    EXPECT_EQ(sqlite3_column_int(st, 2), 0);
    sqlite3_finalize(st);
}
