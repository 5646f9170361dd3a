// Read-only lookups of one shape with a new key each time (an article by its code, a
// setting by its key) share one translation and one prepared statement, the compared
// literals bound as parameters. Each lookup must still find exactly the rows its own
// key finds under SQL Server's comparison rules, raise its own conversion errors, and
// see the table as it stands after a schema change.
#include "db_test_helpers.h"
#include "support/test_database.h"

#include "platform/db/recordset.h"

using namespace platform::db;
using dbtest::run;
using dbtest::scalar;
using pdv::test::TestDatabase;

namespace {

class LookupParameters : public ::testing::Test {
protected:
    void SetUp() override
    {
        cn = db.open();
        run(*cn, QStringLiteral("CREATE TABLE LP_ART (ID varchar(10) NOT NULL PRIMARY KEY, NRO int NULL, "
                                "ALTA datetime NULL, PRECIO money NULL, NOTA varchar(20) NULL)"));
        run(*cn, QStringLiteral("INSERT INTO LP_ART (ID, NRO, ALTA, PRECIO, NOTA) VALUES "
                                "('A1', 1, '20260301', 10.5, 'uno'), ('b2', 2, '20260302', 20, 'it''s'), "
                                "('C3', 3, '20260303', 30.25, NULL)"));
    }
    TestDatabase db;
    std::unique_ptr<Connection> cn;
};

TEST_F(LookupParameters, EachKeyOfOneShapeFindsItsOwnRowUnderServerComparisonRules)
{
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"SELECT NOTA FROM LP_ART WHERE ID = 'A1'", "uno"},
        {"SELECT NOTA FROM LP_ART WHERE ID = 'B2'", "it's"},          // case-insensitive
        {"SELECT NOTA FROM LP_ART WHERE ID = 'a1   '", "uno"},        // trailing blanks ignored
        {"SELECT NOTA FROM LP_ART WHERE ID = N'b2'", "it's"},
        {"SELECT NOTA FROM LP_ART WHERE ID = 'zz'", "<none>"},
        {"SELECT ID FROM LP_ART WHERE NRO = 3", "C3"},
        {"SELECT ID FROM LP_ART WHERE NRO = 2", "b2"},
        {"SELECT ID FROM LP_ART WHERE NRO = '1'", "A1"},                // a text read as a number
        {"SELECT ID FROM LP_ART WHERE ALTA = '02/03/2026'", "b2"},      // a text read as a date
        {"SELECT ID FROM LP_ART WHERE ALTA = '03/03/2026'", "C3"},
        {"SELECT ID FROM LP_ART WHERE PRECIO = 30.25", "C3"},
        {"SELECT ID FROM LP_ART WHERE PRECIO = 10.5", "A1"},
        {"SELECT ID FROM LP_ART WHERE NOTA = 'it''s'", "b2"},
        {"SELECT TOP 1 ID FROM LP_ART WHERE ID = 'x' OR NRO = 1 ORDER BY CASE WHEN ID = 'x' THEN 0 ELSE 1 END, ID",
         "A1"},
        {"SELECT TOP 1 ID FROM LP_ART WHERE ID = 'C3' OR NRO = 1 ORDER BY CASE WHEN ID = 'C3' THEN 0 ELSE 1 END, ID",
         "C3"},
    };
    // Twice over: the second round runs every text from the translations the first made.
    for (int round = 0; round < 2; ++round)
        for (const auto& c : cases)
            EXPECT_EQ(scalar(*cn, QString::fromUtf8(c.text)), QString::fromUtf8(c.expected))
                << c.text << " (round " << round << ")";
}

TEST_F(LookupParameters, AKeyThatCannotBeConvertedRaisesItsOwnErrorAndTheNextKeyIsFound)
{
    EXPECT_EQ(scalar(*cn, QStringLiteral("SELECT ID FROM LP_ART WHERE NRO = 2")), QStringLiteral("b2"));
    // A text that is no number finds no row, as the same text always did.
    EXPECT_EQ(scalar(*cn, QStringLiteral("SELECT ID FROM LP_ART WHERE NRO = 'dos'")), QStringLiteral("<none>"));
    EXPECT_EQ(scalar(*cn, QStringLiteral("SELECT ID FROM LP_ART WHERE NRO = '3'")), QStringLiteral("C3"));
    const QString fecha = scalar(*cn, QStringLiteral("SELECT ID FROM LP_ART WHERE ALTA = '31/02/2026'"));
    EXPECT_TRUE(fecha.startsWith(QStringLiteral("<error"))) << fecha.toStdString();
    EXPECT_EQ(scalar(*cn, QStringLiteral("SELECT ID FROM LP_ART WHERE ALTA = '01/03/2026'")), QStringLiteral("A1"));
}

TEST_F(LookupParameters, AfterASchemaChangeTheSameShapeReadsTheTableAsItStands)
{
    EXPECT_EQ(scalar(*cn, QStringLiteral("SELECT * FROM LP_ART WHERE ID = 'A1'")), QStringLiteral("A1"));
    run(*cn, QStringLiteral("DROP TABLE LP_ART"));
    run(*cn, QStringLiteral("CREATE TABLE LP_ART (CLAVE varchar(10) NULL, ID varchar(10) NULL)"));
    run(*cn, QStringLiteral("INSERT INTO LP_ART (CLAVE, ID) VALUES ('nueva', 'C3')"));
    EXPECT_EQ(scalar(*cn, QStringLiteral("SELECT * FROM LP_ART WHERE ID = 'C3'")), QStringLiteral("nueva"));
}

TEST_F(LookupParameters, AnUpdatableRecordsetOfALookupStillWritesItsRow)
{
    for (const char* id : {"A1", "C3"}) {
        Recordset rs;
        rs.Open(QStringLiteral("SELECT * FROM LP_ART WHERE ID = '%1'").arg(QString::fromLatin1(id)), *cn,
                ado::adOpenDynamic, ado::adLockOptimistic);
        ASSERT_FALSE(rs.Eof()) << id;
        rs.Fields(QStringLiteral("NOTA")).setValue(platform::Variant(QStringLiteral("cambiada")));
        rs.Update();
        rs.Close();
    }
    EXPECT_EQ(scalar(*cn, QStringLiteral("SELECT COUNT(*) FROM LP_ART WHERE NOTA = 'cambiada'")), QStringLiteral("2"));
    EXPECT_EQ(scalar(*cn, QStringLiteral("SELECT NOTA FROM LP_ART WHERE ID = 'b2'")), QStringLiteral("it's"));
}

} // namespace
