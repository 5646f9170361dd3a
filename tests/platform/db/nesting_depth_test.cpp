// Texts nested deeper than the embedded engine's own parser and expression tree take, though
// within the translator's nesting limit: the server's error 191, worded as the translator's own
// refusal, instead of SQLite's English message under 50000; and the connection goes on.
#include "db_test_helpers.h"

#include <QTemporaryDir>

using namespace platform::db;
using dbtest::openScratch;
using dbtest::run;
using dbtest::scalar;

namespace {

QString times(const char* piece, int n) { return QString::fromUtf8(piece).repeated(n); }

} // namespace

TEST(EngineDepthLimits, TextsTooDeepForSqliteGiveError191AsTheTranslatorsOwnLimit)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Connection cn;
    ASSERT_NO_FATAL_FAILURE(openScratch(cn, dir.path(), QStringLiteral("NEST")));
    run(cn, QStringLiteral("CREATE TABLE T (ID int NOT NULL PRIMARY KEY, C varchar(10) NULL, N int NULL)"));
    run(cn, QStringLiteral("INSERT INTO T (ID, C, N) VALUES (1, 'a', 1)"));

    // The translator's own limit, for the wording.
    EXPECT_FALSE(cn.Execute("SELECT * FROM T WHERE " + times("(", 65) + "C = 'a'" + times(")", 65)).ok);
    ASSERT_EQ(cn.errors().Item(0).NativeError, 191);
    const QString wording = cn.errors().Item(0).Description;

    const struct { const char* what; QString text; } cases[] = {
        {"40 CASEs in CASEs", "SELECT " + times("CASE WHEN C = 'a' THEN ", 40) + "1" + times(" END", 40) + " FROM T"},
        {"30 nested subqueries",
         "SELECT ID FROM T WHERE C IN " + times("(SELECT C FROM T WHERE C IN ", 29) + "('a')" + times(")", 29)},
        {"a chain of 1,500 terms", "SELECT " + QStringList(1500, QStringLiteral("C")).join(QStringLiteral(" + ")) + " FROM T"},
        {"an insert of a chain of 1,500 numbers",
         "INSERT INTO T (ID, N) SELECT 2, " + QStringList(1500, QStringLiteral("N")).join(QStringLiteral(" * ")) + " FROM T"},
    };
    for (const auto& c : cases) {
        cn.errors().Clear();
        EXPECT_FALSE(cn.Execute(c.text).ok) << c.what;
        ASSERT_GE(cn.errors().Count(), 1) << c.what;
        EXPECT_EQ(cn.errors().Item(0).NativeError, 191) << c.what << ": " << cn.errors().Item(0).Description.toStdString();
        EXPECT_EQ(cn.errors().Item(0).SQLState, QStringLiteral("42000")) << c.what;
        EXPECT_EQ(cn.errors().Item(0).Description, wording) << c.what;
        EXPECT_EQ(scalar(cn, QStringLiteral("SELECT COUNT(*) FROM T")), QStringLiteral("1")) << c.what;
    }
}
