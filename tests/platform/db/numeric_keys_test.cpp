// Whole-number key columns compared with whole numbers (the books' period, month and
// entry number): the engine finds the rows through the table's unique key instead of
// reading the whole table, and the answers are those of the same comparison made as
// before, with texts, decimals and mixed operands still read as the server reads them.

#include "db_test_helpers.h"

#include "platform/db/dialect/dialect.h"
#include "platform/db/recordset.h"
#include "platform/db/sqlite_catalogue.h"
#include "platform/db/sqlite_functions.h"

#include <QTemporaryDir>

using namespace platform::db;

namespace {

const char* const kLibro =
    "CREATE TABLE NK_LIBRO (PERIODO smallint NOT NULL, MES smallint NOT NULL, TIPO varchar(4) NOT NULL, "
    "NUMERO int NOT NULL, RENGLON smallint NOT NULL, IMPORTE money NULL, "
    "CONSTRAINT UQ_NK_LIBRO UNIQUE (PERIODO, MES, TIPO, NUMERO, RENGLON))";

class NumericKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        dbtest::openScratch(cn, dir.path(), QStringLiteral("LIBRO"));
        dbtest::run(cn, QString::fromLatin1(kLibro));
        QStringList lote;
        for (int mes = 1; mes <= 3; ++mes)
            for (int n = 1; n <= 40; ++n)
                lote << QStringLiteral("INSERT INTO NK_LIBRO (PERIODO, MES, TIPO, NUMERO, RENGLON, IMPORTE) "
                                       "VALUES (2026, %1, 'VTA', %2, 1, %3)")
                            .arg(mes)
                            .arg(n * mes)
                            .arg(n);
        dbtest::run(cn, lote.join(QLatin1Char('\r')));
    }

    // How SQLite plans the translation of text (one statement).
    QString plan(const QString& text)
    {
        sqlite3* h = nullptr;
        EXPECT_EQ(sqlite3_open(QDir(dir.path()).filePath(QStringLiteral("LIBRO.sqlite")).toUtf8().constData(), &h),
                  SQLITE_OK);
        TsqlSessionState estado;
        registerTsqlFunctions(h, &estado);
        SqliteCatalogue catalogo;
        catalogo.load(h);
        const dialect::Batch b = dialect::translate(text, catalogo);
        QString out;
        if (b.ok() && !b.steps.empty()) {
            sqlite3_stmt* st = nullptr;
            const QByteArray sql = (QStringLiteral("EXPLAIN QUERY PLAN ") + b.steps.front().sql).toUtf8();
            if (sqlite3_prepare_v2(h, sql.constData(), -1, &st, nullptr) == SQLITE_OK)
                while (sqlite3_step(st) == SQLITE_ROW)
                    out += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3))) + u';';
            else
                out = QString::fromUtf8(sqlite3_errmsg(h));
            sqlite3_finalize(st);
        }
        sqlite3_close(h);
        return out;
    }

    QTemporaryDir dir;
    Connection cn;
};

TEST_F(NumericKeys, TheHighestNumberOfAMonthIsFoundThroughTheUniqueKey)
{
    const QString text = QStringLiteral("SELECT MAX(NUMERO) AS N FROM NK_LIBRO WITH(NOLOCK) WHERE MES = 2 AND TIPO = "
                                        "'VTA' AND PERIODO = 2026");
    const QString p = plan(text);
    EXPECT_TRUE(p.contains(QLatin1String("UQ_NK_LIBRO")) || p.contains(QLatin1String("sqlite_autoindex")))
        << p.toStdString();
    EXPECT_FALSE(p.contains(QLatin1String("SCAN NK_LIBRO"))) << p.toStdString();
    EXPECT_EQ(dbtest::scalar(cn, text), QStringLiteral("80"));
}

TEST_F(NumericKeys, ComparisonsOfNumberColumnsGiveTheServersAnswers)
{
    const struct {
        const char* where;
        const char* count;
    } casos[] = {
        {"MES = 2", "40"},
        {"MES = '2'", "40"},          // the text becomes a number
        {"MES = 2.0", "40"},
        {"MES = 2.5", "0"},
        {"MES <> 2", "80"},
        {"MES >= 2 AND NUMERO < 10", "7"},
        {"NUMERO > -1 AND MES < 2", "40"},
        {"TIPO = 'vta ' AND MES = 3", "40"},   // texts still compare without case or trailing blanks
        {"MES = NUMERO", "3"},
        {"PERIODO = 2026 AND MES = 9", "0"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(dbtest::scalar(cn, QStringLiteral("SELECT COUNT(*) FROM NK_LIBRO WHERE ") + QLatin1String(c.where)),
                  QLatin1String(c.count))
            << c.where;
}

} // namespace
