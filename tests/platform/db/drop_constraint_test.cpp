// ALTER TABLE … DROP CONSTRAINT rebuilds the table from its CREATE text without that
// constraint, wherever the constraint stands in it: the last one before the closing
// parenthesis too, as a table constraint or as the last column's.
#include "db_test_helpers.h"

#include <QTemporaryDir>

using namespace platform::db;
using dbtest::natives;
using dbtest::openScratch;
using dbtest::run;
using dbtest::scalar;

TEST(DropConstraint, AConstraintThatIsLastInItsTableIsDroppedAndTheRowsKept)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Connection cn;
    ASSERT_NO_FATAL_FAILURE(openScratch(cn, dir.path(), QStringLiteral("DC")));
    run(cn, QStringLiteral("CREATE TABLE UNI (IDUNIDAD varchar(4) NOT NULL CONSTRAINT PK_UNI PRIMARY KEY)"));
    run(cn, QStringLiteral("INSERT INTO UNI (IDUNIDAD) VALUES ('UN')"));

    // Each table: its text, a row that its last constraint refuses (and nothing else does),
    // and that constraint's name.
    const struct { const char* create; const char* refused; const char* constraint; } cases[] = {
        {"CREATE TABLE EQ1 (ID int NOT NULL, IDUNIDAD varchar(4) NULL, "
         "CONSTRAINT FK_EQ1_UNI FOREIGN KEY (IDUNIDAD) REFERENCES UNI (IDUNIDAD))",
         "INSERT INTO EQ1 (ID, IDUNIDAD) VALUES (2, 'XX')", "FK_EQ1_UNI"},
        {"CREATE TABLE EQ2 (ID int NOT NULL CONSTRAINT PK_EQ2 PRIMARY KEY, "
         "IDUNIDAD varchar(4) NULL CONSTRAINT FK_EQ2_UNI REFERENCES UNI (IDUNIDAD))",
         "INSERT INTO EQ2 (ID, IDUNIDAD) VALUES (2, 'XX')", "FK_EQ2_UNI"},
        {"CREATE TABLE EQ3 (ID int NOT NULL, CANT int NULL, CONSTRAINT CK_EQ3_CANT CHECK (CANT > (0)))",
         "INSERT INTO EQ3 (ID, CANT) VALUES (2, -1)", "CK_EQ3_CANT"},
        {"CREATE TABLE EQ4 (ID int NOT NULL, CODIGO varchar(8) NOT NULL, CONSTRAINT PK_EQ4 PRIMARY KEY (ID), "
         "CONSTRAINT UQ_EQ4_CODIGO UNIQUE (CODIGO))",
         "INSERT INTO EQ4 (ID, CODIGO) VALUES (2, 'c1')", "UQ_EQ4_CODIGO"},
    };
    for (const auto& c : cases) {
        const QString table = QString::fromUtf8(c.create).section(QLatin1Char(' '), 2, 2);
        run(cn, QString::fromUtf8(c.create));
        run(cn, table == u"EQ4" ? QStringLiteral("INSERT INTO EQ4 (ID, CODIGO) VALUES (1, 'C1')")
                                : QStringLiteral("INSERT INTO %1 (ID) VALUES (1)").arg(table));
        EXPECT_FALSE(cn.Execute(QString::fromUtf8(c.refused)).ok) << c.constraint;

        cn.errors().Clear();
        const auto dropped = cn.Execute(QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2").arg(table, QString::fromUtf8(c.constraint)));
        EXPECT_TRUE(dropped.ok) << c.constraint << ": "
                                << (cn.errors().Count() ? cn.errors().Item(0).Description.toStdString() : std::string());
        EXPECT_TRUE(cn.Execute(QString::fromUtf8(c.refused)).ok) << c.constraint;
        EXPECT_EQ(scalar(cn, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), QStringLiteral("2")) << c.constraint;
        // The table's other constraints stay: its key refuses a duplicate.
        if (table != u"EQ1" && table != u"EQ3")
            EXPECT_FALSE(cn.Execute(table == u"EQ4" ? QStringLiteral("INSERT INTO EQ4 (ID, CODIGO) VALUES (1, 'Z9')")
                                                    : QStringLiteral("INSERT INTO EQ2 (ID) VALUES (1)"))
                             .ok)
                << c.constraint;
        // Gone: dropping it again is 3728 and 3727.
        EXPECT_FALSE(cn.Execute(QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2").arg(table, QString::fromUtf8(c.constraint))).ok);
        EXPECT_EQ(natives(cn), (std::vector<int>{3728, 3727})) << c.constraint;
    }
}
