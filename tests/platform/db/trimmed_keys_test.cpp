// LTRIM(RTRIM(key)) = 'x' reads the key's index on the embedded engine and finds what
// SQL Server finds, keys stored with leading blanks, trailing blanks, in another case
// or as blanks only included; alone, inside an OR of such tests, and with the value
// bound again for a text seen before.
#include "db_test_helpers.h"

#include "platform/db/ado.h"
#include "platform/db/dialect/dialect.h"
#include "platform/db/sqlite_provider.h"

#include <QTemporaryDir>
#include <sqlite3.h>

using namespace platform;
using namespace platform::db;
using dbtest::openScratch;
using dbtest::run;
using dbtest::scalar;

namespace {

class TrimmedKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_NO_FATAL_FAILURE(openScratch(cn, dir.path(), QStringLiteral("TR")));
        run(cn, QStringLiteral("CREATE TABLE CTA (CODIGO varchar(15) NOT NULL CONSTRAINT PK_CTA PRIMARY KEY, "
                               "NOMBRE varchar(40) NULL)"));
        QString batch;
        for (int i = 0; i < 300; ++i)
            batch += QStringLiteral("INSERT INTO CTA (CODIGO, NOMBRE) VALUES ('11%1', 'C%1')\r\n").arg(i, 3, 10, QChar(u'0'));
        batch += QStringLiteral("INSERT INTO CTA (CODIGO, NOMBRE) VALUES ('  2101', 'padded')\r\n"
                                "INSERT INTO CTA (CODIGO, NOMBRE) VALUES ('abc  ', 'lower')\r\n"
                                "INSERT INTO CTA (CODIGO, NOMBRE) VALUES ('   ', 'blanks')\r\n"
                                "INSERT INTO CTA (CODIGO, NOMBRE) VALUES ('!X', 'bang')");
        run(cn, batch);
    }

    QString plan(const QString& where)
    {
        auto* p = dynamic_cast<SqliteProvider*>(cn.core()->provider.get());
        const auto b = dialect::translate(QStringLiteral("SELECT NOMBRE FROM CTA WHERE ") + where, p->catalogue());
        sqlite3_stmt* st = nullptr;
        const QByteArray sql = (QStringLiteral("EXPLAIN QUERY PLAN ") + b.steps.front().sql).toUtf8();
        if (sqlite3_prepare_v2(p->handle(), sql.constData(), -1, &st, nullptr) != SQLITE_OK)
            return QString::fromUtf8(sqlite3_errmsg(p->handle()));
        QString r;
        while (sqlite3_step(st) == SQLITE_ROW)
            r += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3))) + u';';
        sqlite3_finalize(st);
        return r;
    }

    QTemporaryDir dir;
    Connection cn;
};

} // namespace

TEST_F(TrimmedKeys, FindsPaddedAndPlainKeysAsSqlServerDoes)
{
    struct Caso {
        const char* valor;
        const char* nombres;
    };
    const Caso casos[] = {{"11007", "C007"}, {"2101", "padded"}, {"ABC", "lower"}, {"", "blanks"},
                          {"  2101", "<none>"}, {"!x", "bang"}, {"11007 ", "C007"}, {"9999", "<none>"}};
    for (const auto& c : casos) {
        const QString v = QString::fromLatin1(c.valor);
        EXPECT_EQ(scalar(cn, QStringLiteral("SELECT NOMBRE FROM CTA WHERE LTRIM(RTRIM(CODIGO)) = '%1'").arg(v)),
                  QString::fromLatin1(c.nombres))
            << c.valor;
        EXPECT_EQ(scalar(cn, QStringLiteral("SELECT NOMBRE FROM CTA WHERE RTRIM(LTRIM(CODIGO)) = '%1'").arg(v)),
                  QString::fromLatin1(c.nombres))
            << c.valor;
    }
    EXPECT_EQ(scalar(cn, QStringLiteral("SELECT COUNT(*) FROM CTA WHERE (LTRIM(RTRIM(CODIGO)) = '2101') OR "
                                        "(LTRIM(RTRIM(CODIGO)) = '11299') OR (LTRIM(RTRIM(CODIGO)) = 'nada')")),
              QStringLiteral("2"));
    EXPECT_EQ(scalar(cn, QStringLiteral("SELECT COUNT(*) FROM CTA WHERE NOT (LTRIM(RTRIM(CODIGO)) = '2101')")),
              QStringLiteral("303"));
}

TEST_F(TrimmedKeys, ReadsTheKeysIndexAloneAndInAnOr)
{
    EXPECT_FALSE(plan(QStringLiteral("LTRIM(RTRIM(CODIGO)) = '2101'")).contains(QStringLiteral("SCAN")))
        << qPrintable(plan(QStringLiteral("LTRIM(RTRIM(CODIGO)) = '2101'")));
    const QString o = QStringLiteral("(LTRIM(RTRIM(CODIGO)) = '2101') OR (LTRIM(RTRIM(CODIGO)) = '11299') OR "
                                     "(LTRIM(RTRIM(CODIGO)) = '11003')");
    EXPECT_FALSE(plan(o).contains(QStringLiteral("SCAN"))) << qPrintable(plan(o));
}
