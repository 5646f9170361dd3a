// The schema files' DDL translated for SQLite and read back as the catalogue.

#include "sqlite_harness.h"

#include <gtest/gtest.h>

using namespace dialect_test;

// Applies SQL Server DDL through the translator and checks the result from two sides: the SQLite
// text it produces, and the table description the catalogue keeps or reads back. FakeCatalogue
// covers the first step without a database, since its apply() returns the steps and remembers the
// tables for find(). SqliteHarness then runs the text, so that SQLite itself confirms the
// collation, length checks, keys and computed columns. Several tests need both, because a text can
// look right and still be refused, or run and lose a name the catalogue has to know.
TEST(DialectSchema, CreateTableKeepsTypesNamesAndAddsCollationAndLengthChecks)
{
    FakeCatalogue cat;
    Error err;
    const auto steps = cat.apply(QStringLiteral(
        "SET ANSI_NULLS ON\nGO\nSET QUOTED_IDENTIFIER ON\ngo\n"
        "CREATE TABLE [dbo].[V_MA_ARTICULOS](\n"
        "  [id] [int] IDENTITY(1,1) NOT NULL,\n"
        "  [IDARTICULO] [varchar](25) NOT NULL,\n"
        "  [NUMERO ASIENTO] int NULL,\n"
        "  [PRECIO1] [money] NULL CONSTRAINT [DF_V_MA_ARTICULOS_PRECIO1] DEFAULT ((0)),\n"
        "  [ALTA] datetime NULL CONSTRAINT DF_V_MA_ARTICULOS_ALTA DEFAULT (getdate()),\n"
        "  [NOTAS] varchar(max) NULL,\n"
        "  rowguid uniqueidentifier NOT NULL DEFAULT (newid()),\n"
        "  CONSTRAINT [PK_V_MA_ARTICULOS] PRIMARY KEY CLUSTERED ([IDARTICULO] ASC)\n"
        ") ON [PRIMARY]\nGO\n"),
        &err);
    // The two SET batches give no step of their own, so the CREATE TABLE is the only one.
    ASSERT_EQ(steps.size(), 1u) << err.description.toStdString();
    const QString sql = steps[0].sql;
    EXPECT_TRUE(steps[0].isDdl);
    // SQLite accepts AUTOINCREMENT only on an INTEGER PRIMARY KEY, and a table can have just one
    // primary key. The identity column takes that place, which is why the declared key is expected
    // further down as a UNIQUE constraint.
    EXPECT_TRUE(sql.contains(QStringLiteral("\"id\" INTEGER PRIMARY KEY AUTOINCREMENT"))) << sql.toStdString();
    // SQLite does not enforce the length in varchar(25), so a named CHECK does. The name is built
    // from the table and the column, which lets a failure be traced back to the column.
    EXPECT_TRUE(sql.contains(QStringLiteral("\"IDARTICULO\" varchar(25) NOT NULL COLLATE TSQL_CI_AS CONSTRAINT "
                                            "\"CK_LEN_V_MA_ARTICULOS_IDARTICULO\" CHECK (length(rtrim(\"IDARTICULO\")) <= 25)")))
        << sql.toStdString();
    EXPECT_TRUE(sql.contains(QStringLiteral("\"PRECIO1\" money CONSTRAINT \"DF_V_MA_ARTICULOS_PRECIO1\" DEFAULT (0)")));
    EXPECT_TRUE(sql.contains(QStringLiteral("DEFAULT (getdate())")));
    // The comma right after the collation matters: varchar(max) has no length to enforce, so no
    // CHECK may follow.
    EXPECT_TRUE(sql.contains(QStringLiteral("\"NOTAS\" text COLLATE TSQL_CI_AS,"))) << sql.toStdString();
    EXPECT_TRUE(sql.contains(QStringLiteral("CONSTRAINT \"PK_V_MA_ARTICULOS\" UNIQUE (\"IDARTICULO\")")));
    SqliteHarness h;
    // The harness starts with the fixture schema, which already has this table, so the old one
    // must go before the translated text can run.
    ASSERT_EQ(h.exec(QStringLiteral("DROP TABLE V_MA_ARTICULOS")), QString());
    EXPECT_EQ(h.exec(sql), QString()) << sql.toStdString();

    const TableInfo* t = cat.find(u"v_ma_articulos");
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->columns.size(), 7);
    EXPECT_EQ(t->identityIndex(), 0);
    EXPECT_EQ(t->columns[1].type.base, BaseType::VarChar);
    EXPECT_EQ(t->columns[1].type.length, 25);
    EXPECT_FALSE(t->columns[1].type.nullable);
    EXPECT_EQ(t->columns[2].name, QStringLiteral("NUMERO ASIENTO"));
    // The type numbers follow the declared SQL Server types and not the SQLite ones: 6 for money,
    // 135 for datetime, 201 for varchar(max) and 72 for uniqueidentifier.
    EXPECT_EQ(t->columns[3].type.adoType(), 6);
    EXPECT_TRUE(t->columns[3].type.hasDefault);
    EXPECT_EQ(t->columns[4].type.adoType(), 135);
    EXPECT_EQ(t->columns[5].type.adoType(), 201);
    EXPECT_EQ(t->columns[6].type.adoType(), 72);
    // The key is found by its columns whatever their case, and keeps its declared name although
    // SQLite holds it as UNIQUE.
    EXPECT_EQ(t->keyConstraintFor({QStringLiteral("idarticulo")}), QStringLiteral("PK_V_MA_ARTICULOS"));
}

TEST(DialectSchema, FixtureSchemaRunsOnSqliteAndKeepsConstraintNames)
{
    SqliteHarness h;   // applies the fixture schema, throwing on any failure
    const TableInfo* t = h.catalogue().find(u"V_MV_CPTE");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->keyConstraintFor({QStringLiteral("IDCOMPROBANTE"), QStringLiteral("TC")}), QStringLiteral("PK_V_MV_CPTE"));
    const TableInfo* a = h.catalogue().find(u"V_MA_ARTICULOS");
    ASSERT_NE(a, nullptr);
    bool fk = false;
    for (const auto& c : a->constraints)
        if (c.kind == Constraint::Kind::ForeignKey && c.name == u"FK_V_MA_ARTICULOS_V_TA_Unidad" && c.refTable == u"V_TA_Unidad")
            fk = true;
    EXPECT_TRUE(fk);
    const TableInfo* s = h.catalogue().find(u"SS_MA_CUENTAS");
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isView);
    // A view that stands for a single table is remembered with that table's name, so the catalogue
    // can lead from one to the other.
    EXPECT_EQ(s->synonymOf, QStringLiteral("MA_CUENTAS"));
    std::vector<QStringList> rows;
    EXPECT_EQ(h.exec(QStringLiteral("SELECT sql FROM sqlite_schema WHERE name = 'VT_CLIENTES'"), &rows), QString());
    ASSERT_EQ(rows.size(), 1u);
    // SQLite stores the text of a view as it was given, so the comment is found here only if the
    // translation carried it over.
    EXPECT_TRUE(rows[0][0].contains(QStringLiteral("/* ours: test view */"))) << rows[0][0].toStdString();
    // The declared key refuses a key that differs only in case and trailing blanks.
    auto r = h.run(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE) VALUES ('FC', 'A1')\rINSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE) VALUES ('fc  ', 'a1')"));
    // The two INSERTs are separated by a lone carriage return. The first one succeeds, and the
    // second fails because 'fc  ' and 'a1' equal 'FC' and 'A1' under the column collation.
    EXPECT_TRUE(r.sqliteError.contains(QStringLiteral("UNIQUE"))) << r.sqliteError.toStdString();
}

TEST(DialectSchema, ViewsIndexesAndDemoRows)
{
    FakeCatalogue cat;
    Error err;
    const auto steps = cat.apply(QStringLiteral(
        "CREATE TABLE dbo.TA_X (CODIGO varchar(4) NOT NULL, FECHA datetime NULL, IMPORTE money NULL)\nGO\n"
        "CREATE NONCLUSTERED INDEX IX_TA_X_FECHA ON dbo.TA_X (FECHA DESC, CODIGO)\nGO\n"
        "CREATE VIEW dbo.VT_X AS SELECT CODIGO + '-' AS C, MAX(FECHA) AS F, SUM(IMPORTE) AS I FROM dbo.TA_X GROUP BY CODIGO\nGO\n"
        "INSERT INTO TA_X (CODIGO, FECHA, IMPORTE) VALUES ('   1', '15/03/2026', 1.5)\n"
        "INSERT INTO TA_X (CODIGO, FECHA, IMPORTE) VALUES ('   2', '16/03/2026', 2)\nGO\n"),
        &err);
    // One step each for the table, the index and the view, and two for the last batch, which holds
    // two INSERTs. The later lines index into steps by this order.
    ASSERT_EQ(steps.size(), 5u) << err.description.toStdString();
    EXPECT_EQ(steps[1].sql, QStringLiteral("CREATE INDEX \"IX_TA_X_FECHA\" ON \"TA_X\" (\"FECHA\" DESC, \"CODIGO\")"));

    // A filtered index keeps its condition; a condition it cannot carry over is refused.
    Error ferr;
    const auto filtrado = cat.apply(QStringLiteral("CREATE NONCLUSTERED INDEX IX_TA_X_CODIGO ON dbo.TA_X (CODIGO) "
                                                   "WHERE CODIGO > '' AND FECHA IS NOT NULL"), &ferr);
    ASSERT_EQ(filtrado.size(), 1u) << ferr.description.toStdString();
    EXPECT_EQ(filtrado[0].sql, QStringLiteral("CREATE INDEX \"IX_TA_X_CODIGO\" ON \"TA_X\" (\"CODIGO\") "
                                              "WHERE \"CODIGO\" COLLATE TSQL_CI_AS > '' AND \"FECHA\" IS NOT NULL"));
    Error rerr;
    EXPECT_TRUE(cat.apply(QStringLiteral("CREATE INDEX IX_TA_X_MAL ON dbo.TA_X (CODIGO) WHERE LEN(CODIGO) > 0"), &rerr)
                    .empty());
    EXPECT_FALSE(rerr.description.isEmpty());
    // A view's column types are worked out from its expressions: text joined with '-' stays
    // varchar, MAX keeps the datetime and SUM of money stays money.
    ASSERT_EQ(steps[2].columns.size(), 3);
    EXPECT_EQ(steps[2].columns[0].type.base, BaseType::VarChar);
    EXPECT_EQ(steps[2].columns[1].type.base, BaseType::DateTime);
    EXPECT_EQ(steps[2].columns[2].type.base, BaseType::Money);
    EXPECT_TRUE(steps[3].sql.contains(QStringLiteral("'2026-03-15 00:00:00.000'")));

    Error cerr;
    // C uses B before B is declared. The '+' can become '||' only if the types of all the columns
    // are known before the expression is translated.
    const auto computed = cat.apply(QStringLiteral("CREATE TABLE TA_Y (A varchar(4) NULL, C AS (A + B), B varchar(4) NULL, "
                                                   "K varchar(1) NULL CHECK (K IN ('A','B')))"), &cerr);
    ASSERT_EQ(computed.size(), 1u) << cerr.description.toStdString();
    EXPECT_TRUE(computed[0].sql.contains(QStringLiteral("\"C\" text GENERATED ALWAYS AS ((A) || (B)) VIRTUAL")))
        << computed[0].sql.toStdString();
    EXPECT_TRUE(computed[0].sql.contains(QStringLiteral("CHECK (K COLLATE TSQL_CI_AS IN ('A', 'B'))"))) << computed[0].sql.toStdString();
    {
        SqliteHarness h;
        EXPECT_EQ(h.exec(computed[0].sql), QString()) << computed[0].sql.toStdString();
        // The lower-case 'b' passes a CHECK that lists 'A' and 'B' because the translated
        // condition carries the case-insensitive collation; 'c' must still fail.
        EXPECT_EQ(h.exec(QStringLiteral("INSERT INTO TA_Y (A, B, K) VALUES ('x', 'y', 'b')")), QString());
        EXPECT_TRUE(h.exec(QStringLiteral("INSERT INTO TA_Y (K) VALUES ('c')")).contains(QStringLiteral("CHECK")));
    }

    const struct { const char* ddl; int native; } bad[] = {
        {"CREATE TABLE T (A char(10))", 50000},
        {"CREATE TRIGGER TR ON T AFTER INSERT AS SELECT 1", 50000},
        {"CREATE PROCEDURE P AS SELECT 1", 50000},
        {"CREATE VIEW V AS SELECT CODIGO FROM TA_NOEXISTE", 208},
        {"CREATE VIEW V AS SELECT CODIGO FROM TA_X ORDER BY CODIGO", 1033},
        {"CREATE TABLE T (A int IDENTITY(5,1))", 50000},
    };
    for (const auto& c : bad) {
        // Each case gets a fresh catalogue, so a T or V left by one cannot change the error of the
        // next. TA_X is created first so that the ORDER BY view fails for its ORDER BY (1033) and
        // not for an unknown table (208).
        FakeCatalogue cat2;
        cat2.apply(QStringLiteral("CREATE TABLE TA_X (CODIGO varchar(4) NOT NULL)\n"));
        Error e;
        EXPECT_TRUE(cat2.apply(QString::fromUtf8(c.ddl), &e).empty()) << c.ddl;
        EXPECT_EQ(e.native, c.native) << c.ddl << " -> " << e.description.toStdString();
    }
}

TEST(DialectSchema, SchemaFilesSplitOnGoLinesOnly)
{
    // GO appears here as a column name, inside a literal, in lower case with blanks around it, and
    // on a last line without a line break. Two GO lines in a row and the final one would leave
    // empty batches, which are dropped, so two remain.
    const QStringList b = splitSchemaFile(QStringLiteral("CREATE TABLE A (GO int)\r\nGO\r\n  go  \nSELECT 'GO'\nGO"));
    ASSERT_EQ(b.size(), 2);
    EXPECT_EQ(b[0].trimmed(), QStringLiteral("CREATE TABLE A (GO int)"));
    EXPECT_EQ(b[1].trimmed(), QStringLiteral("SELECT 'GO'"));
}

TEST(DialectSchema, AddedColumnsReadBackFromTheAlteredTableText)
{
    SqliteHarness h;
    const Batch b = translate(QStringLiteral("ALTER TABLE dbo.TA_CONFIG ADD NUEVA varchar(10) Null  CONSTRAINT DF_TA_CONFIG_NUEVA DEFAULT ('x')"),
                              h.catalogue());
    ASSERT_TRUE(b.ok());
    // This row goes in before the column is added, so that reading it afterwards shows the default
    // reaching rows that already existed.
    ASSERT_EQ(h.exec(QStringLiteral("INSERT INTO TA_CONFIG (CLAVE) VALUES ('antes')")), QString());
    ASSERT_EQ(h.exec(b.steps[0].sql), QString()) << b.steps[0].sql.toStdString();
    std::vector<QStringList> rows;
    ASSERT_EQ(h.exec(QStringLiteral("SELECT sql FROM sqlite_schema WHERE name = 'TA_CONFIG'"), &rows), QString());
    // SQLite keeps the altered table as one CREATE TABLE text with the new column added to it.
    // Parsing that text must give back the declared type, length and default, not just the name.
    const auto t = parseCreateTable(rows.at(0).at(0));
    ASSERT_TRUE(t);
    const Column* c = t->column(u"nueva");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->type.base, BaseType::VarChar);
    EXPECT_EQ(c->type.length, 10);
    EXPECT_TRUE(c->type.hasDefault);
    rows.clear();
    ASSERT_EQ(h.exec(QStringLiteral("SELECT NUEVA FROM TA_CONFIG"), &rows), QString());
    EXPECT_EQ(rows.at(0).at(0), QStringLiteral("x"));
    EXPECT_TRUE(h.exec(QStringLiteral("UPDATE TA_CONFIG SET NUEVA = '12345678901'")).contains(QStringLiteral("CK_LEN_TA_CONFIG_NUEVA")));
}

TEST(DialectSchema, LengthCheckCountsTheCharactersLeftOnceTrailingBlanksAreCut)
{
    SqliteHarness h;
    const Batch b = translate(QStringLiteral("ALTER TABLE dbo.TA_CONFIG ADD NUEVA varchar(10) NULL"), h.catalogue());
    ASSERT_TRUE(b.ok());
    ASSERT_EQ(h.exec(b.steps[0].sql), QString()) << b.steps[0].sql.toStdString();
    // The UPDATEs below need a row to act on. On an empty table no CHECK would be evaluated and
    // the values that are too long would seem to fit.
    ASSERT_EQ(h.exec(QStringLiteral("INSERT INTO TA_CONFIG (CLAVE) VALUES ('k')")), QString());
    // NULL fits because a CHECK whose result is NULL passes in SQLite. The unquoted numbers are
    // stored as text in a varchar column, so their digits are counted: 1234567890 has ten and
    // 12345678901 has eleven.
    const struct {
        const char* value;
        bool fits;
    } cases[] = {
        {"'1234567890'", true},
        {"'1234567890    '", true},        // longer as written, not once trimmed
        {"'12345678901'", false},
        {"'12345678901   '", false},
        {"' 234567890'", true},
        {"'  34567890a'", false},           // leading blanks count
        {"'1234567890' || char(9)", false}, // only blanks are trimmed
        {"'\u00f1\u00f1\u00f1\u00f1\u00f1\u00f1\u00f1\u00f1\u00f1\u00f1'", true},   // characters, not bytes
        {"'\u00f1\u00f1\u00f1\u00f1\u00f1\u00f1\u00f1\u00f1\u00f1\u00f1\u00f1'", false},
        {"NULL", true},
        {"1234567890", true},
        {"12345678901", false},
        {"''", true},
    };
    for (const auto& c : cases) {
        const QString error = h.exec(QStringLiteral("UPDATE TA_CONFIG SET NUEVA = %1").arg(QString::fromUtf8(c.value)));
        if (c.fits)
            EXPECT_EQ(error, QString()) << c.value;
        else
            EXPECT_TRUE(error.contains(QStringLiteral("CK_LEN_TA_CONFIG_NUEVA"))) << c.value << ": " << error.toStdString();
    }
}

TEST(DialectSchema, AKeyDeclaredOnItsColumnBesideAnIdentityBecomesAUniqueConstraintOfItsName)
{
    // Both spellings must end in the same constraint name. Without one in the text, the translator
    // makes it from the table: T_ART gives PK_T_ART.
    for (const char* key : {"CONSTRAINT PK_T_ART PRIMARY KEY", "PRIMARY KEY"}) {
        FakeCatalogue cat;
        Error err;
        const auto steps = cat.apply(QStringLiteral("CREATE TABLE dbo.T_ART (Cod varchar(25) %1, id int IDENTITY(1,1) NOT NULL, "
                                                    "Nombre varchar(40) NULL)\nGO\n").arg(QLatin1String(key)),
                                     &err);
        ASSERT_EQ(steps.size(), 1u) << err.description.toStdString();
        const QString sql = steps[0].sql;
        EXPECT_TRUE(sql.contains(QStringLiteral("\"id\" INTEGER PRIMARY KEY AUTOINCREMENT"))) << sql.toStdString();
        EXPECT_TRUE(sql.contains(QStringLiteral("CONSTRAINT \"PK_T_ART\" UNIQUE"))) << sql.toStdString();
        // A new harness for each spelling, since both create the same table.
        SqliteHarness h;
        ASSERT_EQ(h.exec(sql), QString()) << sql.toStdString();
        EXPECT_EQ(h.exec(QStringLiteral("INSERT INTO T_ART (Cod) VALUES ('a')")), QString());
        EXPECT_NE(h.exec(QStringLiteral("INSERT INTO T_ART (Cod) VALUES ('A ')")), QString());   // the same key
        EXPECT_NE(h.exec(QStringLiteral("INSERT INTO T_ART (Nombre) VALUES ('x')")), QString());  // a key is never NULL
        const TableInfo* t = cat.find(u"T_ART");
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->keyConstraintFor({QStringLiteral("cod")}), QStringLiteral("PK_T_ART"));
        // Cod is not declared NOT NULL, but being the key implies it. SQLite would let several
        // NULLs into a UNIQUE column, so the translation has to add the restriction and the
        // catalogue has to report it.
        EXPECT_FALSE(t->columns[0].type.nullable);
        EXPECT_EQ(t->identityIndex(), 1);
    }
}
