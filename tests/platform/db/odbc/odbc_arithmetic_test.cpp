// The dialect's arithmetic through the ODBC provider and the SQLite ODBC driver: another
// SQLite client of a shop file stores whole money amounts as integers too, and the
// translated texts give it the server's values.

#include "platform/db/dialect/dialect.h"
#include "platform/db/odbc_provider.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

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
        // A data source of the driver that loads the dialect's registration extension, as a
        // shop's other SQLite clients are set up: the translated texts call its functions.
        QFile ini(dir_.filePath("odbc.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[PdvCaja]\nDriver=%1\nDatabase=%2\nLoadExt=%3\n")
                      .arg(QString::fromLatin1(kSqliteDriver), dir_.filePath("caja.db"), QString::fromUtf8(PDV_TSQL_EXTENSION))
                      .toUtf8());
        ini.close();
        qputenv("ODBCINI", QFile::encodeName(ini.fileName()));
        const auto cs = ConnectionString::parse(QStringLiteral("Provider=MSDASQL;DSN=PdvCaja"));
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

    // The next test of this program finds the data sources it started with.
    void TearDown() override
    {
        if (odbcIniAntes_)
            qputenv("ODBCINI", *odbcIniAntes_);
        else
            qunsetenv("ODBCINI");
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

    const std::optional<QByteArray> odbcIniAntes_ =
        qEnvironmentVariableIsSet("ODBCINI") ? std::optional<QByteArray>(qgetenv("ODBCINI")) : std::nullopt;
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

TEST_F(OdbcArithmetic, RemaindersOverflowsAndDivisionsByZeroAsTheServers)
{
    // SQLite's own % cuts money to integers.
    EXPECT_EQ(value(QStringLiteral("SELECT 10.5 % 4")), 2.0);
    run(translated("INSERT INTO CAJA (ID, P, D, I) VALUES (3, 10.5, 10.5, 2147483647)"));
    const struct { const char* tsql; double expected; } cases[] = {
        {"SELECT 10.50 % 4", 2.5},
        {"SELECT P % 4 FROM CAJA WHERE ID = 3", 2.5},
        {"SELECT D % 4 FROM CAJA WHERE ID = 3", 2.5},
        {"SELECT I % 4 FROM CAJA WHERE ID = 3", 3.0},
        {"SELECT I - 1 + 1 FROM CAJA WHERE ID = 3", 2147483647.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(value(translated(c.tsql)), c.expected) << c.tsql;
    // Refused by the statement, whose message carries the server's number.
    for (const char* tsql : {"SELECT I / (I - I) FROM CAJA WHERE ID = 3", "SELECT P % 0 FROM CAJA WHERE ID = 3",
                             "SELECT I + 1 FROM CAJA WHERE ID = 3", "SELECT I * I FROM CAJA WHERE ID = 3"}) {
        const ExecOutcome o = provider_.execute(translated(tsql), false);
        ASSERT_TRUE(o.failed) << tsql;
        ASSERT_FALSE(o.errors.empty()) << tsql;
        const bool zero = QByteArray(tsql).contains("/") || QByteArray(tsql).contains("%");
        EXPECT_TRUE(o.errors[0].Description.contains(zero ? QLatin1String("8134") : QLatin1String("8115")))
            << tsql << ": " << o.errors[0].Description.toStdString();
    }
    // Nothing written by an update that divides by zero.
    EXPECT_TRUE(provider_.execute(translated("UPDATE CAJA SET I = I / (I - I) WHERE ID = 3"), false).failed);
    EXPECT_DOUBLE_EQ(value(translated("SELECT I FROM CAJA WHERE ID = 3")), 2147483647.0);
}
