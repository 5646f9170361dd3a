// Reads grouped on one snapshot: what they see, and that nothing else runs inside it.
#include "db_test_helpers.h"

#include "platform/ui/operator_wait.h"

#include <QTemporaryDir>

using namespace dbtest;
using platform::db::Connection;
using platform::db::SharedReads;

namespace {

// Two connections to one database file: a is the terminal that groups its reads, b the other one
// whose commits a should or should not see. Each test starts with the single row RM at 10. The
// directory is declared first so that it is removed only after both connections are gone.
struct DosTerminales : ::testing::Test {
    QTemporaryDir dir;
    Connection a, b;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        openScratch(a, dir.path(), QStringLiteral("TIENDA"));
        run(a, QStringLiteral("CREATE TABLE LIBRO (CODIGO varchar(4) NOT NULL PRIMARY KEY, ULTIMO int NOT NULL)"));
        run(a, QStringLiteral("INSERT INTO LIBRO (CODIGO, ULTIMO) VALUES ('RM', 10)"));
        // The folder and the database name must be those given to openScratch, or b would not
        // reach the table that a has just created.
        b.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:%1;Database =TIENDA;UId=sa;Pwd=x;").arg(dir.path()));
    }

    // Inside a group this call is itself a read, so the first use fixes what the following ones
    // see.
    QString ultimo(Connection& cn) { return scalar(cn, QStringLiteral("SELECT ULTIMO FROM LIBRO WHERE CODIGO = 'RM'")); }
};

} // namespace

TEST_F(DosTerminales, TheReadsOfAGroupSeeTheDatabaseAsAtItsFirstReadUntilReleased)
{
    SharedReads grupo(a);
    EXPECT_EQ(ultimo(a), QStringLiteral("10"));
    // The snapshot does not keep b from committing. The next read of a still gives 10, and the
    // snapshot does not count as a transaction.
    run(b, QStringLiteral("UPDATE LIBRO SET ULTIMO = 11 WHERE CODIGO = 'RM'"));
    EXPECT_EQ(ultimo(a), QStringLiteral("10"));
    EXPECT_EQ(a.transactionCount(), 0);

    // The group goes on standing after the release; only its snapshot ends, so the next read sees
    // 11.
    a.releaseReadSnapshot();
    EXPECT_EQ(ultimo(a), QStringLiteral("11"));
}

TEST_F(DosTerminales, OutsideAGroupEveryReadSeesTheLatestCommit)
{
    EXPECT_EQ(ultimo(a), QStringLiteral("10"));
    run(b, QStringLiteral("UPDATE LIBRO SET ULTIMO = 11 WHERE CODIGO = 'RM'"));
    EXPECT_EQ(ultimo(a), QStringLiteral("11"));
    {
        // The read in this block takes its snapshot at 11. If the end of the block did not release
        // it, the last read would miss the 12.
        SharedReads grupo(a);
        EXPECT_EQ(ultimo(a), QStringLiteral("11"));
    }
    run(b, QStringLiteral("UPDATE LIBRO SET ULTIMO = 12 WHERE CODIGO = 'RM'"));
    EXPECT_EQ(ultimo(a), QStringLiteral("12"));
}

// Whatever is not a plain read runs after the snapshot ended: it sees and keeps what others
// stored, and a batch opens and ends its own transaction as without the group.
TEST_F(DosTerminales, AWriteInsideAGroupRunsOnTheLatestDataAndOutsideTheSnapshot)
{
    SharedReads grupo(a);
    EXPECT_EQ(ultimo(a), QStringLiteral("10"));
    // Makes the snapshot of a stale before the first write: adding 1 to the old 10 would give 11,
    // adding it to the current value gives 12.
    run(b, QStringLiteral("UPDATE LIBRO SET ULTIMO = 11 WHERE CODIGO = 'RM'"));

    struct Caso {
        const char* nombre;
        QString texto;
        const char* despues;
    };
    // The cases run in this order on the same row and build on each other, 11 to 12 to 13 to 14,
    // so moving or adding one changes the values expected after it.
    const Caso casos[] = {
        {"plain update", QStringLiteral("UPDATE LIBRO SET ULTIMO = ULTIMO + 1 WHERE CODIGO = 'RM'"), "12"},
        {"batch with its transaction",
         QStringLiteral("BEGIN TRANSACTION \r\rUPDATE LIBRO SET ULTIMO = ULTIMO + 1 WHERE CODIGO = 'RM'\rCOMMIT TRANSACTION"),
         "13"},
        {"a read and a write in one text",
         QStringLiteral("SELECT ULTIMO FROM LIBRO\rUPDATE LIBRO SET ULTIMO = ULTIMO + 1 WHERE CODIGO = 'RM'"), "14"},
    };
    for (const Caso& c : casos) {
        run(a, c.texto);
        EXPECT_EQ(a.transactionCount(), 0) << c.nombre;
        // This read starts a new snapshot in every round, which the write of the next round has to
        // end first. Reading through b then proves that the write was committed.
        EXPECT_EQ(ultimo(a), QString::fromLatin1(c.despues)) << c.nombre;
        EXPECT_EQ(ultimo(b), QString::fromLatin1(c.despues)) << c.nombre;
    }
}

TEST_F(DosTerminales, AGroupLeavesAnOpenTransactionOfTheCallerAlone)
{
    run(a, QStringLiteral("BEGIN TRANSACTION"));
    run(a, QStringLiteral("UPDATE LIBRO SET ULTIMO = 20 WHERE CODIGO = 'RM'"));
    {
        SharedReads grupo(a);
        EXPECT_EQ(ultimo(a), QStringLiteral("20"));
        // With a transaction of the caller open, the release must not end it: the count stays at
        // 1, both here and after the group is gone.
        a.releaseReadSnapshot();
        EXPECT_EQ(a.transactionCount(), 1);
    }
    EXPECT_EQ(a.transactionCount(), 1);
    // The rollback still finds its transaction and undoes the 20, so b reads the original 10.
    run(a, QStringLiteral("ROLLBACK TRANSACTION"));
    EXPECT_EQ(ultimo(b), QStringLiteral("10"));
}

// A box shown while the group stands ends the snapshot before it waits: what others stored
// meanwhile is read after it.
TEST_F(DosTerminales, WaitingOnTheOperatorEndsTheSnapshot)
{
    SharedReads grupo(a);
    const platform::ui::OperatorWaitHook suelta([this] { a.releaseReadSnapshot(); });
    EXPECT_EQ(ultimo(a), QStringLiteral("10"));
    run(b, QStringLiteral("UPDATE LIBRO SET ULTIMO = 11 WHERE CODIGO = 'RM'"));
    // Runs the hook registered above without showing any box; the hook releases the snapshot, so
    // the next read sees 11.
    platform::ui::beforeOperatorWait();
    EXPECT_EQ(ultimo(a), QStringLiteral("11"));
}

TEST_F(DosTerminales, AFailedReadInsideAGroupLeavesTheNextOnesWorking)
{
    SharedReads grupo(a);
    EXPECT_EQ(ultimo(a), QStringLiteral("10"));
    // scalar turns the raised error into text, and 208 is the number for an unknown object. The
    // snapshot and later writes must work as before.
    EXPECT_TRUE(scalar(a, QStringLiteral("SELECT NADA FROM NINGUNA")).startsWith(QStringLiteral("<error 208")));
    EXPECT_EQ(ultimo(a), QStringLiteral("10"));
    run(a, QStringLiteral("UPDATE LIBRO SET ULTIMO = 11 WHERE CODIGO = 'RM'"));
    EXPECT_EQ(ultimo(b), QStringLiteral("11"));
}

TEST_F(DosTerminales, GroupsNestAndOnlyTheOuterEndEndsTheSnapshot)
{
    SharedReads fuera(a);
    {
        // The inner group ends before b commits. If its end released the snapshot, the last read
        // would give 11 instead of 10.
        SharedReads dentro(a);
        EXPECT_EQ(ultimo(a), QStringLiteral("10"));
    }
    run(b, QStringLiteral("UPDATE LIBRO SET ULTIMO = 11 WHERE CODIGO = 'RM'"));
    EXPECT_EQ(ultimo(a), QStringLiteral("10"));
}
