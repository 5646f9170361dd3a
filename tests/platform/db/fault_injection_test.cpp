/*
 * Checks what callers of a Connection see when opens and statements are made to fail. Each test
 * hands the connection a shared FaultInjector and arms it before the call that should fail.
 * Counted faults run out by themselves, while a dropped connection keeps failing until it is
 * closed and opened again.
 */
#include "db_test_helpers.h"
#include "support/test_database.h"

#include "platform/basic/error.h"

using namespace platform::db;
using dbtest::natives;
using pdv::test::TestDatabase;

TEST(FaultInjection, FailsTheNextOpensWithTheGivenError)
{
    TestDatabase db;
    Connection cn;
    auto faults = std::make_shared<FaultInjector>();
    // Two faults for the loop's two attempts, so the Open after the loop gets through.
    faults->failNextOpens(2, lostConnectionError({}));
    cn.setFaultInjector(faults);
    for (int i = 0; i < 2; ++i) {
        EXPECT_THROW(cn.Open(db.connectionString()), platform::VbError);
        EXPECT_EQ(cn.errors().Item(0).Number, hr::Fail);
        EXPECT_EQ(cn.State(), ado::adStateClosed);
    }
    cn.Open(db.connectionString());
    EXPECT_EQ(cn.State(), ado::adStateOpen);
}

TEST(FaultInjection, FailsTheNextStatementsThenRunsAgain)
{
    TestDatabase db;
    auto cn = db.open();
    auto faults = std::make_shared<FaultInjector>();
    faults->failNextStatements(1, serverError(1205, QStringLiteral("interbloqueo")));
    cn->setFaultInjector(faults);
    EXPECT_FALSE(cn->Execute(QStringLiteral("INSERT INTO V_TA_UNIDAD (IdUnidad) VALUES ('A')")).ok);
    EXPECT_EQ(natives(*cn), std::vector<int>{1205});
    // The INSERT used up the only fault, so this query runs, and zero shows the row was not
    // written.
    EXPECT_EQ(dbtest::count(*cn, QStringLiteral("V_TA_UNIDAD")), 0);
}

TEST(FaultInjection, ADroppedConnectionFailsUntilItIsOpenedAgain)
{
    TestDatabase db;
    auto cn = db.open();
    auto faults = std::make_shared<FaultInjector>();
    cn->setFaultInjector(faults);
    faults->dropConnection();
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(cn->Execute(QStringLiteral("SELECT 1")).ok);
        EXPECT_EQ(cn->errors().Item(0).Number, hr::Fail);
        EXPECT_EQ(cn->errors().Item(0).SQLState, QStringLiteral("08S01"));
    }
    Recordset rs;
    // A recordset reports the lost connection by throwing, where Execute returns ok as false.
    EXPECT_THROW(rs.Open(QStringLiteral("SELECT 1"), *cn), platform::VbError);
    cn->Close();
    cn->Open();
    EXPECT_TRUE(cn->Execute(QStringLiteral("SELECT 1")).ok);
}
