// A LIKE on the first letters of an indexed text column ('CAJ%') is read as a range
// of the column's index on the embedded engine, and still finds exactly the rows
// T-SQL's LIKE finds: letter case, trailing blanks, accented capitals, wildcards
// after the beginning, and patterns that give no range at all.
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

// The table is filled from descripciones, and esperadas applies dialect::tsqlLike to that same
// list, so the engine's counts are compared with a second reading of LIKE.
class PrefixLike : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // A fatal failure inside openScratch would end just that function; the macro ends SetUp
        // too, before anything runs on cn.
        ASSERT_NO_FATAL_FAILURE(openScratch(cn, dir.path(), QStringLiteral("PL")));
        run(cn, QStringLiteral("CREATE TABLE ART (CODIGO varchar(10) NOT NULL CONSTRAINT PK_ART PRIMARY KEY, "
                               "DESCRIPCION varchar(40) NULL)"));
        run(cn, QStringLiteral("CREATE INDEX IX_ART_DESCRIPCION ON ART (DESCRIPCION)"));
        QString batch;
        // The list index becomes the key, '0' to '24'. Apostrophes are doubled, so D'ALESSANDRO is
        // written 'D''ALESSANDRO'.
        for (int i = 0; i < descripciones.size(); ++i)
            batch += QStringLiteral("INSERT INTO ART (CODIGO, DESCRIPCION) VALUES ('%1', '%2')\r\n")
                         .arg(i)
                         .arg(QString(descripciones[i]).replace(u'\'', QStringLiteral("''")));
        // A 26th row, absent from descripciones. LIKE on NULL is neither true nor false, so this
        // row must not be counted by a LIKE or by its negation.
        batch += QStringLiteral("INSERT INTO ART (CODIGO, DESCRIPCION) VALUES ('NULO', NULL)");
        run(cn, batch);
    }

    // What T-SQL's LIKE answers, counted row by row.
    int esperadas(const QString& patron) const
    {
        int n = 0;
        for (const QString& d : descripciones)
            n += dialect::tsqlLike(d, patron) ? 1 : 0;
        return n;
    }

    // Translates the query and asks SQLite for its plan without running it. A failure comes back
    // as text in the plan's place, where a check that prints the plan shows it.
    QString planDe(const QString& where)
    {
        auto* p = dynamic_cast<SqliteProvider*>(cn.core()->provider.get());
        const auto b = dialect::translate(QStringLiteral("SELECT CODIGO FROM ART WHERE ") + where, p->catalogue());
        if (b.steps.size() != 1)
            return QStringLiteral("<no translation>");
        sqlite3_stmt* st = nullptr;
        const QByteArray sql = (QStringLiteral("EXPLAIN QUERY PLAN ") + b.steps.front().sql).toUtf8();
        if (sqlite3_prepare_v2(p->handle(), sql.constData(), -1, &st, nullptr) != SQLITE_OK)
            return QString::fromUtf8(sqlite3_errmsg(p->handle()));
        QString plan;
        // Column 3 of EXPLAIN QUERY PLAN holds the readable detail. Joining the rows lets one
        // contains() search them all.
        while (sqlite3_step(st) == SQLITE_ROW)
            plan += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3))) + u';';
        sqlite3_finalize(st);
        return plan;
    }

    // Declared before cn and so destroyed after it: the folder is removed once the connection
    // object is gone.
    QTemporaryDir dir;
    Connection cn;
    // Rows and expected counts both come from here, so a new entry keeps them in step. CAI sorts
    // just before the CAJ rows, and the brace in zz{ is the character right after z in ASCII, at
    // the edge of a range on z.
    const QStringList descripciones{
        QStringLiteral("CAJA ROJA"),      QStringLiteral("caja azul"),   QStringLiteral("Cajón de madera"),
        QStringLiteral("CAJON"),          QStringLiteral("CAJ"),         QStringLiteral("CAJ  "),
        QStringLiteral("CAJB"),           QStringLiteral("CAI"),         QStringLiteral("ÑANDU"),
        QStringLiteral("ñandu chico"),    QStringLiteral("NANDU"),       QStringLiteral("ZZZ"),
        QStringLiteral("zz{"),            QStringLiteral("Z"),           QStringLiteral("A B"),
        QStringLiteral("A  B"),           QStringLiteral("AB"),          QStringLiteral("A"),
        QStringLiteral("100% ALGODON"),   QStringLiteral("100 ALGODON"), QStringLiteral("[X] MARCA"),
        QStringLiteral("D'ALESSANDRO"),   QStringLiteral("d'alessandro 2"), QStringLiteral(""),
        QStringLiteral("   CAJA CORRIDA")};
};

} // namespace

TEST_F(PrefixLike, FindsWhatTsqlLikeFindsWithOrWithoutARange)
{
    const QStringList patrones{
        QStringLiteral("CAJ%"),  QStringLiteral("caj%"),     QStringLiteral("CAJA%"),  QStringLiteral("CAJ"),
        QStringLiteral("CAJ "),  QStringLiteral("CAJ_"),     QStringLiteral("CAJ%ROJA"), QStringLiteral("CA[IJ]%"),
        QStringLiteral("ñ%"),    QStringLiteral("Ñandu%"),   QStringLiteral("N%"),     QStringLiteral("z%"),
        QStringLiteral("ZZ%"),   QStringLiteral("A %"),      QStringLiteral("A%B"),    QStringLiteral("A"),
        QStringLiteral("100%"),  QStringLiteral("%ALGODON"), QStringLiteral("[[]X%"),  QStringLiteral("D'A%"),
        QStringLiteral("%"),     QStringLiteral(""),         QStringLiteral("   CAJA%"), QStringLiteral("_AJ%")};
    // Each pattern is counted three ways. For '%' all 25 descriptions match: 25 rows, then 26 with
    // NULO let in by its code, then 0 when negated.
    for (const QString& p : patrones) {
        const QString lit = QString(p).replace(u'\'', QStringLiteral("''"));
        EXPECT_EQ(scalar(cn, QStringLiteral("SELECT COUNT(*) FROM ART WHERE DESCRIPCION LIKE '%1'").arg(lit)),
                  QString::number(esperadas(p)))
            << qPrintable(p);
        // Inside an OR and negated, where a range must not narrow the other side.
        EXPECT_EQ(scalar(cn, QStringLiteral("SELECT COUNT(*) FROM ART WHERE CODIGO = 'NULO' OR DESCRIPCION LIKE '%1'")
                                 .arg(lit)),
                  QString::number(esperadas(p) + 1))
            << qPrintable(p);
        // Subtracts from 25, not 26: NOT of an unknown result is still unknown, so the NULL row
        // stays out.
        EXPECT_EQ(scalar(cn, QStringLiteral("SELECT COUNT(*) FROM ART WHERE NOT (DESCRIPCION LIKE '%1')").arg(lit)),
                  QString::number(descripciones.size() - esperadas(p)))
            << qPrintable(p);
    }
}

TEST_F(PrefixLike, APrefixIsReadFromTheIndexAndALeadingWildcardIsNot)
{
    // Both bounds must appear; with the lower one alone the read would run on to the end of the
    // index.
    EXPECT_TRUE(planDe(QStringLiteral("DESCRIPCION LIKE 'CAJ%'")).contains(QStringLiteral("IX_ART_DESCRIPCION (DESCRIPCION>? AND DESCRIPCION<?)")))
        << qPrintable(planDe(QStringLiteral("DESCRIPCION LIKE 'CAJ%'")));
    EXPECT_TRUE(planDe(QStringLiteral("ART.DESCRIPCION LIKE 'ñan%' AND CODIGO <> ''")).contains(QStringLiteral("IX_ART_DESCRIPCION")));
    // Looks for a bound, not the index name, since a plan can walk a whole index and still name
    // it.
    EXPECT_FALSE(planDe(QStringLiteral("DESCRIPCION LIKE '%CAJ%'")).contains(QStringLiteral("DESCRIPCION>")));
    // The negation wants the rows on both sides of the CAJ range, which a read of that range would
    // miss.
    EXPECT_FALSE(planDe(QStringLiteral("DESCRIPCION NOT LIKE 'CAJ%'")).contains(QStringLiteral("DESCRIPCION>")));
}
