// The dialect's arithmetic through the ODBC provider and the SQLite ODBC driver: another
// SQLite client of a shop file stores whole money amounts as integers too, and the
// translated texts give it the server's values.

#include "platform/db/dialect/dialect.h"
#include "platform/db/odbc_provider.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

using namespace platform;
using namespace platform::db;
namespace d = platform::db::dialect;

namespace {

const char* const kSqliteDriver = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";

class OneTableCatalogue : public d::Catalogue {
public:
    const d::TableInfo* find(QStringView name) const override
    {
        return table && table->name.compare(name, Qt::CaseInsensitive) == 0 ? &*table : nullptr;
    }
    std::optional<d::TableInfo> table;
};

class OdbcArithmetic : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QFile::exists(QString::fromLatin1(kSqliteDriver)))
            GTEST_SKIP() << "SQLite ODBC driver not installed";
        ASSERT_TRUE(dir_.isValid());
        const auto cs = ConnectionString::parse(QStringLiteral("Provider=MSDASQL;DRIVER=%1;Database=%2")
                                                    .arg(QString::fromLatin1(kSqliteDriver), dir_.filePath("caja.db")));
        const Outcome opened = provider_.open(cs, ConnectionSettings{});
        ASSERT_FALSE(opened.failed) << (opened.errors.empty() ? "" : opened.errors[0].Description.toStdString());
        const d::Batch ddl = d::translateSchemaBatch(
            QStringLiteral("CREATE TABLE dbo.CAJA (ID int NOT NULL, P money NULL, D decimal(18,2) NULL, I int NULL)"), cat_);
        ASSERT_TRUE(ddl.ok());
        run(ddl.steps.front().sql);
        cat_.table = d::parseCreateTable(ddl.steps.front().sql);
        ASSERT_TRUE(cat_.table);
        for (const char* insert : {"INSERT INTO CAJA (ID, P, D, I) VALUES (1, 10, 10, 10)",
                                   "INSERT INTO CAJA (ID, P, D, I) VALUES (2, 5, 5, 5)"})
            run(translated(insert));
    }

    QString translated(const char* tsql)
    {
        const d::Batch b = d::translate(QString::fromUtf8(tsql), cat_);
        EXPECT_TRUE(b.ok() && b.steps.size() == 1) << tsql;
        return b.ok() && !b.steps.empty() ? b.steps.front().sql : QString();
    }

    ExecOutcome run(const QString& sql)
    {
        ExecOutcome o = provider_.execute(sql, false);
        EXPECT_FALSE(o.failed) << sql.toStdString() << ": "
                               << (o.errors.empty() ? "" : o.errors[0].Description.toStdString());
        return o;
    }

    double value(const QString& sql)
    {
        const ExecOutcome o = run(sql);
        EXPECT_TRUE(o.rows && o.rows->rows.size() == 1) << sql.toStdString();
        return o.rows && !o.rows->rows.empty() ? o.rows->rows[0][0].toDouble() : -1;
    }

    QTemporaryDir dir_;
    OdbcProvider provider_;
    OneTableCatalogue cat_;
};

} // namespace

TEST_F(OdbcArithmetic, TranslatedDivisionsGiveTheServersValues)
{
    // What the driver does with the text as written: whole amounts are integers to SQLite.
    EXPECT_EQ(value(QStringLiteral("SELECT P / 4 FROM CAJA ORDER BY ID LIMIT 1")), 2.0);

    const struct { const char* tsql; double expected; } cases[] = {
        {"SELECT TOP 1 P / 4 FROM CAJA ORDER BY ID", 2.5},
        {"SELECT SUM(P) / COUNT(*) FROM CAJA", 7.5},
        {"SELECT TOP 1 100 / P / 8 FROM CAJA ORDER BY ID", 1.25},
        {"SELECT TOP 1 D / 4 FROM CAJA ORDER BY ID", 2.5},
        {"SELECT TOP 1 I / 4.0 FROM CAJA ORDER BY ID", 2.5},
        {"SELECT TOP 1 I / 4 FROM CAJA ORDER BY ID", 2.0},   // int by int: the server's integer division
        {"SELECT AVG(I) FROM CAJA", 7.0},
        {"SELECT AVG(P) FROM CAJA", 7.5},
    };
    // (The ID = 1 row comes first; a comparison would need the collation this client lacks.)
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(value(translated(c.tsql)), c.expected) << c.tsql;
}
