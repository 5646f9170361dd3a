// Plain reads answered again from what they gave: only while nothing that could change the
// answer has happened, whatever path the change took.
#include "db_test_helpers.h"

#include "platform/db/embedded_procedures.h"
#include "platform/db/sqlite_provider.h"

#include <QTemporaryDir>
#include <functional>

using namespace dbtest;
using platform::Variant;
using platform::db::Connection;
using platform::db::Recordset;
using platform::db::SqliteProvider;
namespace ado = platform::db::ado;

namespace {

struct LecturasRecordadas : ::testing::Test {
    QTemporaryDir dir;
    Connection a, b;
    SqliteProvider* motor = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        openScratch(a, dir.path(), QStringLiteral("TIENDA"));
        run(a, QStringLiteral("CREATE TABLE LIBRO (CODIGO varchar(4) NOT NULL PRIMARY KEY, ULTIMO int NOT NULL)"));
        run(a, QStringLiteral("CREATE TABLE OTRA (ID int NOT NULL PRIMARY KEY, N int)"));
        run(a, QStringLiteral("CREATE VIEW V_LIBRO AS SELECT CODIGO, ULTIMO FROM LIBRO"));
        run(a, QStringLiteral("INSERT INTO LIBRO (CODIGO, ULTIMO) VALUES ('RM', 10)"));
        run(a, QStringLiteral("INSERT INTO OTRA (ID, N) VALUES (1, 1)"));
        b.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:%1;Database =TIENDA;UId=sa;Pwd=x;").arg(dir.path()));
        motor = dynamic_cast<SqliteProvider*>(a.core()->provider.get());
        ASSERT_NE(motor, nullptr);
    }

    QString ultimo() { return scalar(a, QStringLiteral("SELECT ULTIMO FROM V_LIBRO WHERE CODIGO = 'RM'")); }
    QString cuantos() { return scalar(a, QStringLiteral("SELECT COUNT(*) FROM LIBRO")); }
};

} // namespace

TEST_F(LecturasRecordadas, TheSameReadIsAnsweredAgainWhileNothingChanged)
{
    EXPECT_EQ(ultimo(), QStringLiteral("10"));
    const auto antes = motor->readCacheHits();
    EXPECT_EQ(ultimo(), QStringLiteral("10"));
    EXPECT_EQ(ultimo(), QStringLiteral("10"));
    EXPECT_EQ(motor->readCacheHits(), antes + 2);

    // Another text, another table written: the answer holds.
    run(a, QStringLiteral("UPDATE OTRA SET N = N + 1"));
    EXPECT_EQ(scalar(a, QStringLiteral("SELECT N FROM OTRA WHERE ID = 1")), QStringLiteral("2"));
    EXPECT_EQ(ultimo(), QStringLiteral("10"));
    EXPECT_EQ(motor->readCacheHits(), antes + 3);

    // The recordset of an answer given again is whole: fields by name, a second row count.
    auto r = a.Execute(QStringLiteral("SELECT * FROM V_LIBRO"));
    r = a.Execute(QStringLiteral("SELECT * FROM V_LIBRO"));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.recordset->Fields(QStringLiteral("CODIGO")).Value().toString(), QStringLiteral("RM"));
    EXPECT_EQ(r.recordset->Fields(QStringLiteral("ULTIMO")).Value().toString(), QStringLiteral("10"));
}

// Every way a row of a table read can change: each is seen by the next read.
TEST_F(LecturasRecordadas, EveryChangeOfATableReadIsSeenByTheNextRead)
{
    platform::db::registerEmbeddedProcedure(QStringLiteral("sp_VaciaLibro"), [](platform::db::EmbeddedProcedureContext& e, const auto&) {
        // A procedure writes through the engine's handle, where no text of ours goes; a
        // DELETE without WHERE tells no hook of its rows.
        sqlite3_exec(e.handle(), "DELETE FROM LIBRO", nullptr, nullptr, nullptr);
        return platform::db::ExecOutcome{};
    });
    struct Caso {
        const char* nombre;
        std::function<void()> cambia;
        const char* ultimo;
        const char* cuantos;
    };
    const Caso casos[] = {
        {"an update of the table under the view",
         [&] { run(a, QStringLiteral("UPDATE LIBRO SET ULTIMO = 11 WHERE CODIGO = 'RM'")); }, "11", "1"},
        {"a batch with its transaction",
         [&] {
             run(a, QStringLiteral("BEGIN TRANSACTION\rINSERT INTO LIBRO (CODIGO, ULTIMO) VALUES ('FC', 5)\r"
                                   "UPDATE LIBRO SET ULTIMO = 12 WHERE CODIGO = 'RM'\rCOMMIT TRANSACTION"));
         },
         "12", "2"},
        {"a delete without a condition", [&] { run(a, QStringLiteral("DELETE FROM LIBRO")); }, "<none>", "0"},
        {"a row added through an updatable recordset",
         [&] {
             Recordset rs;
             rs.Open(QStringLiteral("SELECT * FROM LIBRO"), a, ado::adOpenKeyset, ado::adLockOptimistic);
             rs.AddNew();
             rs[QStringLiteral("CODIGO")] = Variant(QStringLiteral("RM"));
             rs[QStringLiteral("ULTIMO")] = Variant(20);
             rs.Update();
             rs.Close();
         },
         "20", "1"},
        {"a row edited through an updatable recordset",
         [&] {
             Recordset rs;
             rs.Open(QStringLiteral("SELECT * FROM LIBRO WHERE CODIGO = 'RM'"), a, ado::adOpenKeyset, ado::adLockOptimistic);
             rs[QStringLiteral("ULTIMO")] = Variant(21);
             rs.Update();
             rs.Close();
         },
         "21", "1"},
        {"a commit of another connection",
         [&] { run(b, QStringLiteral("UPDATE LIBRO SET ULTIMO = 30 WHERE CODIGO = 'RM'")); }, "30", "1"},
        {"a procedure", [&] { ASSERT_TRUE(a.Execute(QStringLiteral("EXEC sp_VaciaLibro")).ok); }, "<none>", "0"},
        {"a procedure called by name",
         [&] {
             run(a, QStringLiteral("INSERT INTO LIBRO (CODIGO, ULTIMO) VALUES ('RM', 40)"));
             EXPECT_EQ(ultimo(), QStringLiteral("40"));
             EXPECT_EQ(cuantos(), QStringLiteral("1"));
             ASSERT_TRUE(a.Execute(QStringLiteral("sp_VaciaLibro"), ado::adCmdStoredProc).ok);
         },
         "<none>", "0"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        (void)ultimo();
        (void)cuantos();
        const auto antes = motor->readCacheHits();
        (void)ultimo();
        (void)cuantos();
        EXPECT_EQ(motor->readCacheHits(), antes + 2) << "both answers kept before the change";
        c.cambia();
        EXPECT_EQ(ultimo(), QString::fromLatin1(c.ultimo));
        EXPECT_EQ(cuantos(), QString::fromLatin1(c.cuantos));
    }
    platform::db::unregisterEmbeddedProcedure(QStringLiteral("sp_VaciaLibro"));
}

TEST_F(LecturasRecordadas, ANewColumnIsInTheNextReadOfEveryColumn)
{
    auto columnas = [&] {
        auto r = a.Execute(QStringLiteral("SELECT * FROM LIBRO"));
        return r.ok && r.recordset ? r.recordset->FieldCount() : -1;
    };
    EXPECT_EQ(columnas(), 2);
    EXPECT_EQ(columnas(), 2);
    run(a, QStringLiteral("ALTER TABLE LIBRO ADD TALONARIO int NULL"));
    EXPECT_EQ(columnas(), 3);
}

// Inside a transaction a read sees the transaction's rows; after its rollback, the rows as
// they were, never what the rolled-back read saw.
TEST_F(LecturasRecordadas, ARolledBackChangeLeavesNoAnswerBehind)
{
    EXPECT_EQ(ultimo(), QStringLiteral("10"));
    run(a, QStringLiteral("BEGIN TRANSACTION"));
    run(a, QStringLiteral("UPDATE LIBRO SET ULTIMO = 99 WHERE CODIGO = 'RM'"));
    EXPECT_EQ(ultimo(), QStringLiteral("99"));
    EXPECT_EQ(ultimo(), QStringLiteral("99"));
    run(a, QStringLiteral("ROLLBACK TRANSACTION"));
    EXPECT_EQ(ultimo(), QStringLiteral("10"));

    // The same with a statement that fails halfway inside the transaction: the row it
    // reached is undone with it.
    run(a, QStringLiteral("INSERT INTO OTRA (ID, N) VALUES (2, 2)"));
    EXPECT_EQ(scalar(a, QStringLiteral("SELECT COUNT(*) FROM OTRA")), QStringLiteral("2"));
    EXPECT_FALSE(a.Execute(QStringLiteral("INSERT INTO OTRA (ID, N) SELECT ID + 2, N FROM OTRA UNION ALL SELECT 1, 0")).ok);
    EXPECT_EQ(scalar(a, QStringLiteral("SELECT COUNT(*) FROM OTRA")), QStringLiteral("2"));
}

// What depends on the clock, the session or chance is read every time.
TEST_F(LecturasRecordadas, AnswersOfTheSessionOrTheClockAreReadEachTime)
{
    const QString id1 = scalar(a, QStringLiteral("SELECT NEWID()"));
    const QString id2 = scalar(a, QStringLiteral("SELECT NEWID()"));
    EXPECT_NE(id1, id2);

    EXPECT_EQ(scalar(a, QStringLiteral("SELECT @@TRANCOUNT")), QStringLiteral("0"));
    run(a, QStringLiteral("BEGIN TRANSACTION"));
    EXPECT_EQ(scalar(a, QStringLiteral("SELECT @@TRANCOUNT")), QStringLiteral("1"));
    run(a, QStringLiteral("COMMIT TRANSACTION"));
    EXPECT_EQ(scalar(a, QStringLiteral("SELECT @@TRANCOUNT")), QStringLiteral("0"));

    const auto antes = motor->readCacheHits();
    (void)scalar(a, QStringLiteral("SELECT COUNT(*) FROM LIBRO WHERE GETDATE() > '20000101'"));
    (void)scalar(a, QStringLiteral("SELECT COUNT(*) FROM LIBRO WHERE GETDATE() > '20000101'"));
    EXPECT_EQ(motor->readCacheHits(), antes);
}

// A group of reads on one snapshot still sees the snapshot: an answer kept before another
// connection's commit is not what a read after the snapshot ends gets.
TEST_F(LecturasRecordadas, AReadAfterASnapshotEndsSeesWhatOthersStoredMeanwhile)
{
    platform::db::SharedReads grupo(a);
    EXPECT_EQ(ultimo(), QStringLiteral("10"));
    run(b, QStringLiteral("UPDATE LIBRO SET ULTIMO = 11 WHERE CODIGO = 'RM'"));
    EXPECT_EQ(ultimo(), QStringLiteral("10"));
    a.releaseReadSnapshot();
    EXPECT_EQ(ultimo(), QStringLiteral("11"));
    run(b, QStringLiteral("UPDATE LIBRO SET ULTIMO = 12 WHERE CODIGO = 'RM'"));
    a.releaseReadSnapshot();
    EXPECT_EQ(ultimo(), QStringLiteral("12"));
}

// Another terminal redefines a view: the statements prepared on it are prepared again by
// SQLite, and what they read now is what counts.
TEST_F(LecturasRecordadas, AViewRedefinedElsewhereIsFollowedToItsNewTable)
{
    EXPECT_EQ(ultimo(), QStringLiteral("10"));
    run(b, QStringLiteral("DROP VIEW V_LIBRO"));
    run(b, QStringLiteral("CREATE VIEW V_LIBRO AS SELECT 'RM' AS CODIGO, N AS ULTIMO FROM OTRA"));
    EXPECT_EQ(ultimo(), QStringLiteral("1"));
    EXPECT_EQ(ultimo(), QStringLiteral("1"));
    run(a, QStringLiteral("UPDATE OTRA SET N = 5"));
    EXPECT_EQ(ultimo(), QStringLiteral("5"));
}

// An answer given again shares its rows with the memory and with every recordset showing
// it: none of them may see another's moves, closing or writes.
TEST_F(LecturasRecordadas, RecordsetsOfOneAnswerAreIndependent)
{
    run(a, QStringLiteral("INSERT INTO LIBRO (CODIGO, ULTIMO) VALUES ('FC', 20)"));
    const QString texto = QStringLiteral("SELECT CODIGO, ULTIMO FROM LIBRO ORDER BY CODIGO");
    auto primero = a.Execute(texto).recordset;
    const auto antes = motor->readCacheHits();
    auto segundo = a.Execute(texto).recordset;
    ASSERT_EQ(motor->readCacheHits(), antes + 1);
    segundo->MoveNext();
    EXPECT_EQ(segundo->Fields(0).Value().toString(), QStringLiteral("RM"));
    EXPECT_EQ(primero->Fields(0).Value().toString(), QStringLiteral("FC"));
    primero->Close();
    EXPECT_EQ(segundo->Fields(1).Value().toString(), QStringLiteral("10"));
    auto tercero = a.Execute(texto).recordset;
    EXPECT_EQ(tercero->RecordCount(), 2);
    EXPECT_EQ(tercero->Fields(0).Value().toString(), QStringLiteral("FC"));

    // Rows held by two: whoever writes gets its own copy first.
    platform::db::ResultSet filas;
    filas.rows.push_back({Variant(1)});
    platform::db::SharedRows uno(filas);
    platform::db::SharedRows otro = uno;
    otro.own().rows[0][0] = Variant(2);
    (*otro).rows.push_back({Variant(3)});
    EXPECT_EQ(uno.get().rows.size(), 1u);
    EXPECT_EQ(uno.get().rows[0][0].toInt64(), 1);
    EXPECT_EQ(otro.get().rows.size(), 2u);
    EXPECT_EQ(otro.get().rows[0][0].toInt64(), 2);
}
