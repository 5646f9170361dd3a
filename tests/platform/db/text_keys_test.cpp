// Codes with leading zeros in a varchar key are texts: '00501' is a new key after '00001' …
// '00500', however the value arrives (a literal, a bound parameter of a statement seen
// before, an INSERT … SELECT), and the key is found again as written.
#include "db_test_helpers.h"

#include "platform/db/ado.h"

#include <QTemporaryDir>

using namespace platform;
using namespace platform::db;
using dbtest::natives;
using dbtest::openScratch;
using dbtest::run;
using dbtest::scalar;

namespace {

class TextKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_NO_FATAL_FAILURE(openScratch(cn, dir.path(), QStringLiteral("TK")));
        run(cn, QStringLiteral("CREATE TABLE ART (CODIGO varchar(10) NOT NULL CONSTRAINT PK_ART PRIMARY KEY, "
                               "DESCRIPCION varchar(40) NULL, PRECIO money NULL)"));
        run(cn, QStringLiteral("CREATE TABLE ORIGEN (CODIGO varchar(10) NOT NULL, PRECIO money NULL)"));
    }
    QTemporaryDir dir;
    Connection cn;
};

QString code(int i) { return QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')); }

} // namespace

TEST_F(TextKeys, CodesWithLeadingZerosAreDistinctKeysHoweverTheyArrive)
{
    // One statement per call, as a form saves them: the statement's translation is reused and
    // the code bound as a parameter.
    for (int i = 1; i <= 500; ++i)
        run(cn, QStringLiteral("INSERT INTO ART (CODIGO, DESCRIPCION) VALUES ('%1', 'Artículo %2')").arg(code(i)).arg(i));
    run(cn, QStringLiteral("INSERT INTO ART (CODIGO, DESCRIPCION) VALUES ('00501', 'Artículo 501')"));
    // In one batch, and with values that read as other numbers.
    QString batch;
    for (int i = 502; i <= 600; ++i)
        batch += QStringLiteral("INSERT INTO ART (CODIGO) VALUES ('%1')\r\n").arg(code(i));
    batch += QStringLiteral("INSERT INTO ART (CODIGO) VALUES ('501')\r\nINSERT INTO ART (CODIGO) VALUES ('5.01E2')\r\n"
                            "INSERT INTO ART (CODIGO) VALUES ('0501')\r\nINSERT INTO ART (CODIGO) VALUES (' 00501')");
    run(cn, batch);
    EXPECT_EQ(scalar(cn, QStringLiteral("SELECT COUNT(*) FROM ART")), QStringLiteral("604"));
    // A recordset's new row, written with bound values.
    Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM ART WHERE CODIGO = '00701'"), cn, ado::adOpenKeyset, ado::adLockOptimistic);
    rs.AddNew();
    rs.Fields(QStringLiteral("CODIGO")) = Variant(QStringLiteral("00701"));
    rs.Update();
    rs.Close();
    // INSERT … SELECT from texts of another table.
    run(cn, QStringLiteral("INSERT INTO ORIGEN (CODIGO, PRECIO) VALUES ('00801', 1)\r\nINSERT INTO ORIGEN (CODIGO, PRECIO) VALUES ('801', 2)"));
    run(cn, QStringLiteral("INSERT INTO ART (CODIGO, PRECIO) SELECT CODIGO, PRECIO FROM ORIGEN"));
    EXPECT_EQ(scalar(cn, QStringLiteral("SELECT COUNT(*) FROM ART")), QStringLiteral("607"));

    // A duplicate is still one, whatever the case or trailing blanks (the key's collation).
    EXPECT_FALSE(cn.Execute(QStringLiteral("INSERT INTO ART (CODIGO) VALUES ('00501 ')")).ok);
    EXPECT_EQ(natives(cn), (std::vector<int>{2627, 3621}));
    // Each is found as written, and stored as the text it was.
    EXPECT_EQ(scalar(cn, QStringLiteral("SELECT DESCRIPCION FROM ART WHERE CODIGO = '00501'")), QStringLiteral("Artículo 501"));
    EXPECT_EQ(scalar(cn, QStringLiteral("SELECT COUNT(*) FROM ART WHERE CODIGO IN ('501', '0501', '00501', '5.01E2')")),
              QStringLiteral("4"));
    EXPECT_EQ(scalar(cn, QStringLiteral("SELECT MAX(CODIGO) FROM ART WHERE CODIGO LIKE '00%'")), QStringLiteral("00801"));
    EXPECT_EQ(scalar(cn, QStringLiteral("SELECT CODIGO FROM ART WHERE CODIGO = '00001'")), QStringLiteral("00001"));
    EXPECT_EQ(scalar(cn, QStringLiteral("SELECT CODIGO FROM ART WHERE CODIGO = '00701'")), QStringLiteral("00701"));
}
