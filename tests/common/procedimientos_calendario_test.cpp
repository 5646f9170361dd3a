// kq_CreaCalendario on the embedded engine: the days of a range are added to
// MA_CALENDARIO, the days already there stay as they are, and a call writes all of
// its days or none.
#include "common/procedimientos_calendario.h"

#include "platform/db/db_test_helpers.h"
#include "support/test_database.h"

#include <sqlite3.h>

using dbtest::count;
using dbtest::natives;
using dbtest::run;
using dbtest::scalar;
using pdv::test::TestDatabase;

namespace {

// The procedure has to be registered before a statement can call it. This runs before each test,
// so registering it again must do no harm.
class ProcedimientoCalendario : public ::testing::Test {
protected:
    void SetUp() override { ModGlobal::RegistraProcedimientosCalendario(); }
};

} // namespace

TEST_F(ProcedimientoCalendario, WithoutExecItCreatesTheYearAndThenTheSundaysAreMarked)
{
    TestDatabase db;
    auto cn = db.open();
    // The bare name at the start of the text is enough to call the procedure. Both ends of the
    // range are included, which gives the 365 days of 2027.
    run(*cn, QStringLiteral("kq_CreaCalendario '20270101','20271231'"));
    EXPECT_EQ(scalar(*cn, QStringLiteral("SELECT COUNT(*) FROM MA_CALENDARIO")), QStringLiteral("365"));
    // One text carries two statements, and the value read is the count from the second. Both day
    // names are listed so that the result does not depend on the language DATENAME answers in.
    // 2027 has 52 full weeks plus one day, a Friday, hence 52 Sundays.
    EXPECT_EQ(scalar(*cn, QStringLiteral("update MA_CALENDARIO set nolaborable = 1  WHERE DATENAME(dw, Fecha) in ('Domingo','Sunday') "
                                         "AND YEAR(FECHA) = 2027 SELECT COUNT(*) FROM MA_CALENDARIO WHERE nolaborable = 1")),
              QStringLiteral("52"));
    EXPECT_EQ(scalar(*cn, QStringLiteral("SELECT MIN(Fecha) FROM MA_CALENDARIO")), QStringLiteral("01/01/2027"));
    EXPECT_EQ(scalar(*cn, QStringLiteral("SELECT MAX(Fecha) FROM MA_CALENDARIO")), QStringLiteral("31/12/2027"));
}

TEST_F(ProcedimientoCalendario, DaysAlreadyThereKeepTheirMarkAndOnlyTheMissingOnesAreAdded)
{
    TestDatabase db;
    auto cn = db.open();
    // One day of March exists beforehand with its mark set, which an insert that replaced rows
    // would lose.
    run(*cn, QStringLiteral("INSERT INTO MA_CALENDARIO (Fecha, nolaborable) VALUES ('15/03/2027', 1)"));
    // Regional dates, with a two-digit year, as the start-up writes them.
    const auto r = cn->Execute(QStringLiteral("exec kq_CreaCalendario '01/03/2027','31/03/27'"));
    ASSERT_TRUE(r.ok);
    // March has 31 days and one was already there, so only the 30 new rows are counted.
    EXPECT_EQ(r.recordsAffected, 30);
    EXPECT_EQ(count(*cn, QStringLiteral("MA_CALENDARIO")), 31);
    EXPECT_EQ(scalar(*cn, QStringLiteral("SELECT nolaborable FROM MA_CALENDARIO WHERE Fecha = '15/03/2027'")), QStringLiteral("True"));
    EXPECT_EQ(count(*cn, QStringLiteral("MA_CALENDARIO"), QStringLiteral("nolaborable = 1")), 1);
    // Midnight of each day, the time the calendar's readers compare with.
    EXPECT_EQ(count(*cn, QStringLiteral("MA_CALENDARIO"), QStringLiteral("Fecha = '16/03/2027 00:00:00'")), 1);
}

TEST_F(ProcedimientoCalendario, InsideTheCallersTransactionItIsRolledBackWithIt)
{
    TestDatabase db;
    auto cn = db.open();
    // The procedure runs inside a transaction it did not open. Its rows are visible there at once,
    // but it must not commit them, or the rollback would leave them behind.
    run(*cn, QStringLiteral("BEGIN TRANSACTION"));
    run(*cn, QStringLiteral("kq_CreaCalendario '20270101','20270131'"));
    EXPECT_EQ(count(*cn, QStringLiteral("MA_CALENDARIO")), 31);
    run(*cn, QStringLiteral("ROLLBACK TRANSACTION"));
    EXPECT_EQ(count(*cn, QStringLiteral("MA_CALENDARIO")), 0);
}

TEST_F(ProcedimientoCalendario, ADayThatCannotBeWrittenLeavesTheRangeUnwritten)
{
    TestDatabase db;
    {
        // A trigger the dialect would refuse, written straight into the file.
        sqlite3* h = nullptr;
        // The file is opened directly through SQLite and closed again before the engine connects
        // to it.
        ASSERT_EQ(sqlite3_open_v2(db.file().toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        // The date must match the stored text to the millisecond, or the trigger would never fire
        // and the call would succeed. The range has 151 days before 1 June, so a procedure that
        // kept partial work would leave rows for the final count to find.
        ASSERT_EQ(sqlite3_exec(h, "CREATE TRIGGER prueba_falla BEFORE INSERT ON MA_CALENDARIO "
                                  "WHEN NEW.Fecha = '2027-06-01 00:00:00.000' BEGIN SELECT RAISE(ABORT, 'dia prohibido'); END",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(h);
    }
    auto cn = db.open();
    EXPECT_FALSE(cn->Execute(QStringLiteral("kq_CreaCalendario '20270101','20271231'")).ok);
    ASSERT_GE(cn->errors().Count(), 1);
    EXPECT_TRUE(cn->errors().Item(0).Description.contains(QStringLiteral("dia prohibido")))
        << cn->errors().Item(0).Description.toStdString();
    EXPECT_EQ(count(*cn, QStringLiteral("MA_CALENDARIO")), 0);
}

TEST_F(ProcedimientoCalendario, MissingArgumentsOrArgumentsThatAreNotDatesWriteNothing)
{
    // tipo says how the text is to be run, as a statement or as a bare procedure name, and error
    // is the native number expected first in the collection.
    struct Caso {
        QString texto;
        int tipo;
        int error;
        QString descripcion;   // empty: not checked
    };
    const QString falta = QStringLiteral("El procedimiento o la función 'kq_CreaCalendario' esperaba el parámetro "
                                         "'@FechaHasta', que no se ha especificado.");
    // With no arguments at all the message still names '@FechaHasta', the same as when only the
    // second is missing. A word and a decimal number are both refused as dates, with 241 instead
    // of 201.
    const Caso casos[] = {
        {QStringLiteral("kq_CreaCalendario '20270101'"), platform::db::ado::adCmdText, 201, falta},
        {QStringLiteral("kq_CreaCalendario"), platform::db::ado::adCmdStoredProc, 201, falta},
        {QStringLiteral("kq_CreaCalendario '20270101','mañana'"), platform::db::ado::adCmdText, 241, {}},
        {QStringLiteral("kq_CreaCalendario '20270101', 1.5"), platform::db::ado::adCmdText, 241, {}},
    };
    TestDatabase db;
    auto cn = db.open();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        EXPECT_FALSE(cn->Execute(c.texto, c.tipo).ok);
        ASSERT_GE(cn->errors().Count(), 1);
        // The expected number changes from 201 to 241 between cases, so errors left over from the
        // previous call must not stay at the front of the collection.
        EXPECT_EQ(natives(*cn).front(), c.error);
        if (!c.descripcion.isEmpty()) {
            EXPECT_EQ(cn->errors().Item(0).Description, c.descripcion);
        }
    }
    // Checked once after all the cases, so a row written by any of them would show here.
    EXPECT_EQ(count(*cn, QStringLiteral("MA_CALENDARIO")), 0);
}
