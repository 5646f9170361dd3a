// T-SQL statements the embedded engine has no translation for: each one is a statement of
// its own, wherever it stands in the batch, and is refused naming what it is.

#include "catalogue_fake.h"

#include "platform/db/dialect/lexer.h"

#include <gtest/gtest.h>

using namespace dialect_test;
namespace lex = platform::db::dialect::lex;

namespace {

// Runs the full translation against the fixture catalogue, whereas statementsOf below stops after
// splitting and needs no catalogue.
Batch translateFixture(const QString& text) { return translate(text, fixtureCatalogue()); }

// Returns the source text of each statement as the splitter cut it, without translating anything,
// so texts that translation would refuse can be used too. Blanks and line breaks at either end are
// trimmed, which keeps the expected lists independent of which statement owns the space between
// two of them.
QStringList statementsOf(const QString& text)
{
    QStringList out;
    for (const auto& s : lex::splitBatch(text, lex::tokenize(text)))
        out << s.source.trimmed();
    return out;
}

struct Refused {
    const char* text;        // the statement as written
    const char* construct;   // what the error names
    const char* statement;   // the statement the error quotes, when not the whole text
};

// The third field is needed whenever the error quotes less than the text. MERGE loses its closing
// semicolon, WHILE is quoted only up to the end of its condition, and BEGIN TRY stops after those
// two words. A CREATE PROCEDURE needs no third field even with a semicolon in its body, because
// the body reaches to the end of the batch.
const Refused kRefused[] = {
    {"MERGE V_MV_CPTE AS t USING AUX_MV_CPTE AS s ON t.TC = s.TC WHEN MATCHED THEN UPDATE SET t.SUCURSAL = s.Tipo "
     "WHEN NOT MATCHED THEN INSERT (TC, IDCOMPROBANTE) VALUES (s.TC, 'x') WHEN NOT MATCHED BY SOURCE THEN DELETE;",
     "MERGE",
     "MERGE V_MV_CPTE AS t USING AUX_MV_CPTE AS s ON t.TC = s.TC WHEN MATCHED THEN UPDATE SET t.SUCURSAL = s.Tipo "
     "WHEN NOT MATCHED THEN INSERT (TC, IDCOMPROBANTE) VALUES (s.TC, 'x') WHEN NOT MATCHED BY SOURCE THEN DELETE"},
    {"MERGE T USING S ON T.a = S.a WHEN MATCHED THEN DELETE;", "MERGE", "MERGE T USING S ON T.a = S.a WHEN MATCHED THEN DELETE"},
    {"TRUNCATE TABLE TA_CONFIG", "TRUNCATE TABLE", nullptr},
    {"WHILE (SELECT COUNT(*) FROM TA_CONFIG) < 10 INSERT INTO TA_CONFIG (CLAVE) VALUES ('x')", "WHILE",
     "WHILE (SELECT COUNT(*) FROM TA_CONFIG) < 10"},
    {"BREAK", "BREAK", nullptr},
    {"CONTINUE", "CONTINUE", nullptr},
    {"GOTO fin", "GOTO", nullptr},
    {"RETURN", "RETURN", nullptr},
    {"DECLARE @n int", "DECLARE", nullptr},
    {"DECLARE c CURSOR FOR SELECT CLAVE FROM TA_CONFIG FOR UPDATE OF VALOR", "DECLARE CURSOR", nullptr},
    {"OPEN c", "OPEN", nullptr},
    {"FETCH NEXT FROM c", "FETCH", nullptr},
    {"CLOSE c", "CLOSE", nullptr},
    {"DEALLOCATE c", "DEALLOCATE", nullptr},
    {"CREATE PROCEDURE pdv_x AS SELECT 1; UPDATE TA_CONFIG SET CANT = 1", "CREATE PROCEDURE", nullptr},
    {"CREATE PROC pdv_x @a int AS BEGIN UPDATE TA_CONFIG SET CANT = @a END", "CREATE PROCEDURE", nullptr},
    {"ALTER PROCEDURE pdv_x AS DELETE TA_CONFIG", "ALTER PROCEDURE", nullptr},
    {"CREATE OR ALTER PROCEDURE pdv_x AS SELECT 1", "CREATE OR ALTER PROCEDURE", nullptr},
    {"CREATE FUNCTION f() RETURNS int AS BEGIN RETURN 1 END", "CREATE FUNCTION", nullptr},
    {"CREATE TRIGGER t ON TA_CONFIG AFTER INSERT, UPDATE AS DELETE TA_CONFIG WHERE CANT < 0", "CREATE TRIGGER", nullptr},
    {"EXEC ('DELETE TA_CONFIG')", "EXEC de SQL dinámico", nullptr},
    {"EXECUTE (@sql)", "EXEC de SQL dinámico", nullptr},
    {"EXEC sp_executesql N'SELECT 1'", "EXEC de SQL dinámico", nullptr},
    {"exec dbo.sp_executesql N'SELECT 1'", "EXEC de SQL dinámico", nullptr},
    {"BEGIN TRY SELECT 1 END TRY BEGIN CATCH SELECT 2 END CATCH", "BEGIN TRY", "BEGIN TRY"},
    {"BEGIN DISTRIBUTED TRANSACTION", "BEGIN DISTRIBUTED TRANSACTION", nullptr},
    {"RAISERROR ('x', 16, 1)", "RAISERROR", nullptr},
    {"THROW 50001, 'x', 1", "THROW", nullptr},
    {"WAITFOR DELAY '00:00:01'", "WAITFOR", nullptr},
    {"PRINT 'x'", "PRINT", nullptr},
    {"USE otra", "USE", nullptr},
    {"BULK INSERT TA_CONFIG FROM 'c:\\datos.txt' WITH (FIELDTERMINATOR = ';')", "BULK INSERT", nullptr},
    {"GRANT SELECT, INSERT, UPDATE, DELETE ON TA_CONFIG TO public", "GRANT", nullptr},
    {"DENY EXECUTE ON pdv_x TO public", "DENY", nullptr},
    {"REVOKE SELECT ON TA_CONFIG FROM public", "REVOKE", nullptr},
    {"WITH c AS (SELECT CLAVE FROM TA_CONFIG) SELECT * FROM c", "WITH (expresión de tabla común)", nullptr},
    {"WITH c (k) AS (SELECT CLAVE FROM TA_CONFIG) UPDATE TA_CONFIG SET CANT = 1", "WITH (expresión de tabla común)", nullptr},
    {"CHECKPOINT", "CHECKPOINT", nullptr},
    {"DBCC CHECKDB", "DBCC", nullptr},
    {"BACKUP DATABASE TIENDA TO DISK = 'c:\\x.bak'", "BACKUP", nullptr},
    {"KILL 52", "KILL", nullptr},
};

} // namespace

TEST(DialectUnsupportedStatements, AreRefusedNamingTheConstructAtTheStartOfABatchAndAfterAnotherStatement)
{
    for (const Refused& c : kRefused) {
        const QString text = QString::fromUtf8(c.text);
        const QString statement = QString::fromUtf8(c.statement ? c.statement : c.text);
        // Both values go into a single arg call, which fills %1 and %2 in one pass. With chained
        // calls, a percent sign followed by a digit inside the first value could be taken for a
        // placeholder.
        const QString description = QStringLiteral("Sentencia no soportada por el motor embebido (%1): %2")
                                        .arg(QString::fromUtf8(c.construct), statement);
        // The same statement is tried alone, after a statement that ends in a line break, and
        // after a SELECT followed only by a blank. The last is the hardest: in WHERE CANT = 1 OPEN
        // c, nothing but the keyword shows that a new statement has begun. The expected message is
        // the same all three times, so the text in front must never leak into the quoted
        // statement.
        for (const QString& before : {QString(), QStringLiteral("INSERT INTO TA_CONFIG (CLAVE) VALUES ('a')\r\n"),
                                      QStringLiteral("SELECT CLAVE FROM TA_CONFIG WHERE CANT = 1 ")}) {
            const Batch b = translateFixture(before + text);
            ASSERT_FALSE(b.ok()) << before.toStdString() << c.text;
            EXPECT_EQ(b.error->native, 50000) << c.text << " -> " << b.error->description.toStdString();
            EXPECT_EQ(b.error->sqlState, QStringLiteral("42000")) << c.text;
            EXPECT_EQ(b.error->description, description) << before.toStdString() << c.text;
            // Holds for the two prefixed variants as well: the INSERT or SELECT in front could be
            // translated, but its step is not handed out.
            EXPECT_TRUE(b.steps.empty()) << c.text;
        }
        // The schema applier's translation refuses them the same way.
        const Batch s = translateSchemaBatch(text, fixtureCatalogue());
        ASSERT_FALSE(s.ok()) << c.text;
        EXPECT_EQ(s.error->description, description) << c.text;
    }
}

// A keyword has to be judged by its context, in both directions. UPDATE after THEN belongs to the
// MERGE, and the SELECT after CURSOR FOR belongs to the DECLARE, yet the OPEN that follows starts
// a new statement. Splitting too eagerly would make the error quote a fragment.
TEST(DialectUnsupportedStatements, StartAStatementOfTheirOwnAndKeepTheirOwnPartsTogether)
{
    // CREATE PROCEDURE takes everything up to the end of the batch, so the IF after its semicolon
    // and the GRANT on the next line stay in its body. WITH starts a statement after SELECT 1 but
    // not in TOP 5 WITH TIES, and FETCH starts one after OPEN c but not after OFFSET 1 ROWS.
    const struct { const char* text; QStringList statements; } cases[] = {
        {"UPDATE TA_CONFIG SET CANT = 1 MERGE T USING S ON T.a = S.a WHEN MATCHED THEN UPDATE SET b = 1;SELECT 1",
         {"UPDATE TA_CONFIG SET CANT = 1", "MERGE T USING S ON T.a = S.a WHEN MATCHED THEN UPDATE SET b = 1", "SELECT 1"}},
        {"SELECT 1 THROW 50001, 'x', 1", {"SELECT 1", "THROW 50001, 'x', 1"}},
        {"SELECT 1 WITH c AS (SELECT 2 AS b) SELECT b FROM c", {"SELECT 1", "WITH c AS (SELECT 2 AS b) SELECT b FROM c"}},
        {"DELETE TA_CONFIG BULK INSERT TA_CONFIG FROM 'x'", {"DELETE TA_CONFIG", "BULK INSERT TA_CONFIG FROM 'x'"}},
        {"GRANT SELECT ON TA_CONFIG TO public SELECT 1", {"GRANT SELECT ON TA_CONFIG TO public", "SELECT 1"}},
        {"DECLARE c CURSOR FOR SELECT CLAVE FROM TA_CONFIG OPEN c FETCH NEXT FROM c CLOSE c DEALLOCATE c",
         {"DECLARE c CURSOR FOR SELECT CLAVE FROM TA_CONFIG", "OPEN c", "FETCH NEXT FROM c", "CLOSE c", "DEALLOCATE c"}},
        {"SELECT 1\r\nCREATE PROCEDURE p AS SELECT 1; IF 1 = 1 SELECT 2\r\nGRANT EXECUTE ON p TO public",
         {"SELECT 1", "CREATE PROCEDURE p AS SELECT 1; IF 1 = 1 SELECT 2\r\nGRANT EXECUTE ON p TO public"}},
        // Where the words are no statements: OFFSET … FETCH, names in brackets, an alias THROW.
        {"SELECT CLAVE FROM TA_CONFIG ORDER BY CLAVE OFFSET 1 ROWS FETCH NEXT 1 ROWS ONLY",
         {"SELECT CLAVE FROM TA_CONFIG ORDER BY CLAVE OFFSET 1 ROWS FETCH NEXT 1 ROWS ONLY"}},
        {"SELECT CLAVE AS [MERGE], VALOR [OPEN] FROM TA_CONFIG WHERE [CLOSE] = 1", {"SELECT CLAVE AS [MERGE], VALOR [OPEN] FROM TA_CONFIG WHERE [CLOSE] = 1"}},
        {"SELECT 1 AS throw", {"SELECT 1 AS throw"}},
        {"SELECT TOP 5 WITH TIES CLAVE FROM TA_CONFIG ORDER BY CLAVE", {"SELECT TOP 5 WITH TIES CLAVE FROM TA_CONFIG ORDER BY CLAVE"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(statementsOf(QString::fromUtf8(c.text)), c.statements) << c.text;
}
