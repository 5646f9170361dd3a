// The statement translator on its own: batch splitting, rewrites, refusals and the
// information the provider needs (result types, updatable form, procedure calls).

#include "catalogue_fake.h"

#include <gtest/gtest.h>

using namespace dialect_test;

namespace {

// Gives a step a short name so that a whole batch can be compared as one string. An If step names
// its branches by calling itself, so nesting shows: an IF with one INSERT in each arm gives
// If[Sql|Sql], and without an ELSE it gives If[Sql]. A RaiseError step adds its native error
// number to the name.
QString kindName(const Step& s)
{
    switch (s.kind) {
    case StepKind::Sql: return QStringLiteral("Sql");
    case StepKind::BeginTran: return QStringLiteral("Begin");
    case StepKind::CommitTran: return QStringLiteral("Commit");
    case StepKind::RollbackTran: return QStringLiteral("Rollback");
    case StepKind::If: {
        QStringList b;
        for (const auto& x : s.branches) b << kindName(x);
        return QStringLiteral("If[%1]").arg(b.join(QLatin1Char('|')));
    }
    case StepKind::ProcCall: return QStringLiteral("Proc");
    case StepKind::NoOp: return QStringLiteral("NoOp");
    case StepKind::DropConstraint: return QStringLiteral("DropConstraint");
    case StepKind::AddColumn: return QStringLiteral("AddColumn");
    case StepKind::RaiseError: return QStringLiteral("Raise%1").arg(s.error.native);
    }
    // Reached only for a kind that has no case above. The switch has no default, so compilers that
    // warn about unhandled enumerators can point at a newly added StepKind; until it gets a case
    // it prints as an empty name.
    return {};
}

// Joins the step names in the order the steps would run. A batch that failed gives only its error
// number, for example Error102, because the error applies to the batch as a whole and there are no
// steps to list.
QString kinds(const Batch& b)
{
    if (!b.ok())
        return QStringLiteral("Error%1").arg(b.error->native);
    QStringList k;
    for (const auto& s : b.steps) k << kindName(s);
    return k.join(QLatin1Char(','));
}

// Translates against the shared fixture catalogue, so each expected string and type below depends
// on the tables and column types that the catalogue declares. Changing a column there can change
// results in several tests.
Batch tr(const QString& text) { return translate(text, fixtureCatalogue()); }

} // namespace

// The splitter must tell a keyword that starts a statement from one that belongs to the statement
// being read. In INSERT ... SELECT ... WHERE CANT = 1 SELECT COUNT(*), the first SELECT feeds the
// INSERT and the second starts a new statement, giving Sql,Sql. A SELECT after UNION ALL or inside
// brackets starts nothing, nor does a keyword within a string or a comment. A line break inside a
// string is data, and one in the middle of an UPDATE's SET list does not end it.
TEST(DialectSplit, StatementsAreFoundByKeywordsNeverByLineBreaks)
{
    // Each text is paired with the output of kinds(). An IF takes the statement after its
    // condition as a branch, and an ELSE adds a second branch to the same step. The SET options
    // listed here still yield a NoOp step each. GO is not accepted as a separator: it turns the
    // whole batch into Error102.
    const struct { const char* text; const char* kinds; } cases[] = {
        {"INSERT INTO TA_CONFIG (CLAVE) VALUES ('CAJA ROJA 1 UPDATE X')\rINSERT INTO TA_CONFIG (CLAVE) VALUES ('b')", "Sql,Sql"},
        {"INSERT INTO TA_CONFIG (CLAVE, VALOR) VALUES ('a', 'x\r\nSELECT y')", "Sql"},
        {"SELECT CLAVE FROM TA_CONFIG WHERE VALOR = '' OR VALOR = 'it''s'", "Sql"},
        {"SELECT [NUMERO ASIENTO] AS [NRO ASIENTO] FROM MV_ASIENTOS WHERE ([DEBE-HABER] = 'H')", "Sql"},
        {"SELECT CASE WHEN ACTIVO = 1 THEN 'S' ELSE 'N' END AS A FROM TA_CONFIG SELECT 1", "Sql,Sql"},
        {"INSERT INTO TA_CONFIG (CLAVE, VALOR) SELECT CLAVE, VALOR FROM TA_CONFIG WHERE CANT = 1 SELECT COUNT(*) FROM TA_CONFIG", "Sql,Sql"},
        {"SELECT CLAVE FROM TA_CONFIG WHERE CLAVE IN (SELECT TC FROM V_MV_CPTE) UNION ALL SELECT TC FROM AUX_MV_CPTE", "Sql"},
        {" IF NOT EXISTS(SELECT CLAVE FROM TA_CONFIG WHERE CLAVE = 'A') INSERT INTO TA_CONFIG (CLAVE) VALUES ('A')\r\n"
         " IF NOT EXISTS(SELECT CLAVE FROM TA_CONFIG WHERE CLAVE = 'B') INSERT INTO TA_CONFIG (CLAVE) VALUES ('B')\r\n"
         "if not exists(SELECT CLAVE FROM TA_CONFIG WHERE CLAVE = 'C') \r\n insert into TA_CONFIG (CLAVE) VALUES ('C')", "If[Sql],If[Sql],If[Sql]"},
        {"if exists (select * from ma_cuentas_saldos where cuenta = '1' and idvendedor = '2') UPDATE MA_CUENTAS_SALDOS set "
         "saldo = saldo + 10 where cuenta = '1' else insert into  MA_CUENTAS_SALDOS (cuenta, idvendedor, saldo) values ('1','2',10)",
         "If[Sql|Sql]"},
        {"kq_CreaCalendario '20270101','20271231'", "Proc"},
        {"-- SELECT 1\nSELECT 1 /* DELETE TA_CONFIG */", "Sql"},
        {"BEGIN TRANSACTION \r\rINSERT INTO AUX_MV_CPTE (TC) VALUES ('FC')\r"
         "update mv_asientos set importe = 1\r,CANT = 2 where PERIODO = '2024'\r"
         "UPDATE V_MV_CPTE SET V_MV_CPTE.FINALIZADA = 1  WHERE V_MV_CPTE.IDCOMPROBANTE = '00010000012B'", "Begin,Sql,Sql,Sql"},
        {"COMMIT TRANSACTION", "Commit"},
        {"ROLLBACK TRANSACTION", "Rollback"},
        {"SET NOCOUNT ON\rSET DATEFORMAT dmy\rSELECT 1;SELECT 2", "NoOp,NoOp,Sql,Sql"},
        {"SELECT 1\r\nGO\r\nSELECT 2", "Error102"},
        {"INSERT INTO AUX_MV_CPTE (TC) VALUES ('FC') DELETE AUX_MV_CPTE WHERE TC = 'FC'", "Sql,Sql"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kinds(tr(QString::fromUtf8(c.text))), QString::fromUtf8(c.kinds)) << c.text;
}

// What a rewrite looks like depends on the column types in the catalogue, not only on the syntax.
// A plus between texts becomes ||, while CANT + 1 on an int column becomes tsql_checked(CANT + 1,
// 'int'). A text column compared with a number goes through tsql_num. Comparisons carry COLLATE
// TSQL_CI_AS, and so do text expressions such as LTRIM(CLAVE) where values are grouped, ordered,
// made distinct or passed to MAX. TOP n moves to a LIMIT at the end of its own SELECT, inside the
// brackets when that SELECT is a derived table.
TEST(DialectTranslate, RewritesTheConstructsTheSystemWrites)
{
    // Literals are converted during translation to the type of the column they meet: '31/12/26'
    // against FECHA becomes '2026-12-31 00:00:00.000', 1.23456 for IMPORTE becomes 1.2346, 'True'
    // for ACTIVO becomes 1, and an empty string for CANT becomes 0. The same date text against TC
    // stays as written, since TC is text. Values known only at run time are wrapped instead, in
    // tsql_datetime or in tsql_assign with the target type. Writes to SS_MA_CUENTAS go to
    // MA_CUENTAS, and the UPDATE keeps the old name as an alias so that qualified columns still
    // resolve.
    const struct { const char* text; const char* sql; } cases[] = {
        // hints, TOP, owner, N'' and brackets
        {"SELECT TOP 1 * FROM TA_CONFIG with(nolock)  WHERE LTRIM(RTRIM(CLAVE)) ='x' ",
         // The trimmed key split where the stored key stands against '!', so both halves read its index.
         "SELECT * FROM TA_CONFIG WHERE (CLAVE COLLATE TSQL_CI_AS = 'x' AND CLAVE COLLATE TSQL_CI_AS >= '!' OR "
         "likelihood(CLAVE COLLATE TSQL_CI_AS < '!', 0.001) AND LTRIM(RTRIM(CLAVE)) COLLATE TSQL_CI_AS = 'x') LIMIT 1"},
        {"SELECT dbo.MA_CUENTAS.DESCRIPCION FROM dbo.MA_CUENTAS  WITH ( NOLOCK )  WHERE MA_CUENTAS.MedioDePago <> N''",
         "SELECT MA_CUENTAS.DESCRIPCION FROM MA_CUENTAS WHERE MA_CUENTAS.MedioDePago COLLATE TSQL_CI_AS <> ''"},
        // An index hint keeps the engine to that index.
        {"SELECT a.TC FROM dbo.MA_CUENTAS a WITH (INDEX(IX_UNO)) INNER JOIN MA_CUENTAS b WITH(INDEX ( IX_DOS )) ON b.Codigo = a.Codigo",
         "SELECT a.TC FROM MA_CUENTAS a INDEXED BY IX_UNO INNER JOIN MA_CUENTAS b INDEXED BY IX_DOS ON b.Codigo COLLATE TSQL_CI_AS = a.Codigo"},
        {"SELECT MAX([NUMERO ASIENTO]) AS [NRO_ASIENTO] FROM MV_ASIENTOS WHERE ([DEBE-HABER] = 'H')",
         "SELECT MAX(\"NUMERO ASIENTO\") AS \"NRO_ASIENTO\" FROM MV_ASIENTOS WHERE (\"DEBE-HABER\" COLLATE TSQL_CI_AS = 'H')"},
        {"SELECT TOP 1000 DESCRIPCION,IDARTICULO FROM V_MA_ARTICULOS WHERE DESCRIPCION LIKE '%a%' ORDER BY DESCRIPCION",
         "SELECT DESCRIPCION, IDARTICULO FROM V_MA_ARTICULOS WHERE DESCRIPCION LIKE '%a%' ORDER BY DESCRIPCION LIMIT 1000"},
        // functions and variables
        {"SELECT @@TRANCOUNT", "SELECT tsql_trancount()"},
        {"SELECT SCOPE_IDENTITY(), @@ERROR", "SELECT tsql_scope_identity(), tsql_error()"},
        {"SELECT ISNULL(UMCB1,IDUNIDAD) AS IDUNIDAD FROM V_MA_ARTICULOS", "SELECT IFNULL(UMCB1, IDUNIDAD) AS IDUNIDAD FROM V_MA_ARTICULOS"},
        {"SELECT convert(varchar(10), getdate(), 103)", "SELECT tsql_convert('varchar(10)', getdate(), 103)"},
        {"SELECT CONVERT(NVARCHAR, FECHA, 103), CONVERT(INT, TC) FROM AUX_MV_CPTE",
         "SELECT tsql_convert('nvarchar(30)', FECHA, 103), tsql_convert('int', TC) FROM AUX_MV_CPTE"},
        {"SELECT MAX(LTRIM(CLAVE)) FROM TA_CONFIG", "SELECT MAX(LTRIM(CLAVE) COLLATE TSQL_CI_AS) FROM TA_CONFIG"},
        // text '+' and comparisons
        {"SELECT V_MA_ARTICULOS.DESCRIPCION + ' - ' + ISNULL(V_TA_Unidad.DESCRIPCION, '') FROM V_MA_ARTICULOS LEFT JOIN V_TA_Unidad "
         "ON V_MA_ARTICULOS.IDUNIDAD = V_TA_Unidad.IDUNIDAD",
         "SELECT (V_MA_ARTICULOS.DESCRIPCION) || (' - ') || (IFNULL(V_TA_Unidad.DESCRIPCION, '')) FROM V_MA_ARTICULOS LEFT JOIN "
         "V_TA_Unidad ON V_MA_ARTICULOS.IDUNIDAD COLLATE TSQL_CI_AS = V_TA_Unidad.IDUNIDAD"},
        {"SELECT TC FROM V_MV_CPTE WHERE (TC + IDCOMPROBANTE <> 'FC1') AND SUCURSAL + NUMERO + LETRA = '000100000001B'",
         "SELECT TC FROM V_MV_CPTE WHERE ((TC) || (IDCOMPROBANTE) COLLATE TSQL_CI_AS <> 'FC1') AND (SUCURSAL) || (NUMERO) || (LETRA) "
         "COLLATE TSQL_CI_AS = '000100000001B'"},
        {"SELECT CANT + 1, CANT - CANT FROM TA_CONFIG",
         "SELECT tsql_checked(CANT + 1, 'int'), tsql_checked(CANT - CANT, 'int') FROM TA_CONFIG"},
        {"SELECT a.CLAVE FROM TA_CONFIG a WHERE a.CLAVE NOT IN ('x','y') AND CANT BETWEEN 1 AND 3",
         "SELECT a.CLAVE FROM TA_CONFIG a WHERE a.CLAVE COLLATE TSQL_CI_AS NOT IN ('x', 'y') AND CANT COLLATE TSQL_CI_AS BETWEEN 1 AND 3"},
        {"SELECT * FROM MV_ASIENTOS WHERE PERIODO = 2024", "SELECT * FROM MV_ASIENTOS WHERE tsql_num(PERIODO) COLLATE TSQL_CI_AS = 2024"},
        {"SELECT * FROM MV_ASIENTOS WHERE PERIODO = [NUMERO ASIENTO] OR PERIODO > importe",
         "SELECT * FROM MV_ASIENTOS WHERE tsql_num(PERIODO) COLLATE TSQL_CI_AS = \"NUMERO ASIENTO\" OR tsql_num(PERIODO, 1) "
         "COLLATE TSQL_CI_AS > importe"},
        {"SELECT CLAVE FROM TA_CONFIG GROUP BY LTRIM(CLAVE), CLAVE ORDER BY LTRIM(CLAVE) DESC, 1",
         "SELECT CLAVE FROM TA_CONFIG GROUP BY LTRIM(CLAVE) COLLATE TSQL_CI_AS, CLAVE ORDER BY LTRIM(CLAVE) COLLATE TSQL_CI_AS DESC, 1"},
        {"SELECT n = CLAVE FROM TA_CONFIG", "SELECT CLAVE AS n FROM TA_CONFIG"},
        {"SELECT DISTINCT LTRIM(CLAVE) AS c, CANT FROM TA_CONFIG ORDER BY c, 2",
         "SELECT DISTINCT LTRIM(CLAVE) COLLATE TSQL_CI_AS AS c, CANT FROM TA_CONFIG ORDER BY c COLLATE TSQL_CI_AS, 2"},
        {"SELECT RTRIM(CLAVE) FROM TA_CONFIG UNION SELECT TC FROM AUX_MV_CPTE ORDER BY 1",
         "SELECT RTRIM(CLAVE) COLLATE TSQL_CI_AS FROM TA_CONFIG UNION SELECT TC FROM AUX_MV_CPTE ORDER BY 1"},
        // dates bound to DATETIME columns
        {"SELECT * FROM MV_ASIENTOS WHERE [FECHA DESDE] <= '15/03/2026' AND '31/12/26' >= FECHA",
         "SELECT * FROM MV_ASIENTOS WHERE \"FECHA DESDE\" COLLATE TSQL_CI_AS <= '2026-03-15 00:00:00.000' AND "
         "'2026-12-31 00:00:00.000' COLLATE TSQL_CI_AS >= FECHA"},
        {"SELECT * FROM V_MV_CPTE WHERE FECHA IN ('01/02/2026', '20260301') OR FECHA BETWEEN '1/1/2026' AND '13/03/2026 14:05'",
         "SELECT * FROM V_MV_CPTE WHERE FECHA COLLATE TSQL_CI_AS IN ('2026-02-01 00:00:00.000', '2026-03-01 00:00:00.000') OR "
         "FECHA COLLATE TSQL_CI_AS BETWEEN '2026-01-01 00:00:00.000' AND '2026-03-13 14:05:00.000'"},
        {"SELECT * FROM AUX_MV_CPTE WHERE FECHA = convert(varchar(10), getdate(), 103) AND 2024 = TC",
         "SELECT * FROM AUX_MV_CPTE WHERE FECHA COLLATE TSQL_CI_AS = tsql_datetime(tsql_convert('varchar(10)', getdate(), 103)) "
         "AND 2024 COLLATE TSQL_CI_AS = tsql_num(TC)"},
        {"SELECT * FROM AUX_MV_CPTE WHERE (FECHA <> '' OR TC = '15/03/2026')",
         "SELECT * FROM AUX_MV_CPTE WHERE (FECHA COLLATE TSQL_CI_AS <> '1900-01-01 00:00:00.000' OR TC COLLATE TSQL_CI_AS = '15/03/2026')"},
        // writes
        {"DELETE Aux_MV_Cpte where USUARIO = 'x' ", "DELETE FROM \"AUX_MV_CPTE\" where USUARIO COLLATE TSQL_CI_AS = 'x'"},
        {"UPDATE V_MV_CPTE SET V_MV_CPTE.FINALIZADA = 1, FECHA = '03/03/26 14:05'  WHERE V_MV_CPTE.IDCOMPROBANTE = '1'",
         "UPDATE \"V_MV_CPTE\" SET \"FINALIZADA\" = 1, \"FECHA\" = '2026-03-03 14:05:00.000' WHERE V_MV_CPTE.IDCOMPROBANTE "
         "COLLATE TSQL_CI_AS = '1'"},
        {"INSERT INTO AUX_MV_CPTE VALUES ('FC','pc1','A','13/03/2026 14:05:09', 1.23456)",
         "INSERT INTO \"AUX_MV_CPTE\"(\"TC\", \"USUARIO\", \"Tipo\", \"FECHA\", \"IMPORTE\") VALUES ('FC', 'pc1', 'A', "
         "'2026-03-13 14:05:09.000', 1.2346)"},
        {"INSERT INTO TA_CONFIG (CLAVE, VALOR, ACTIVO, CANT) VALUES ('a', 'AB   ', 'True', '')",
         "INSERT INTO \"TA_CONFIG\"(CLAVE, VALOR, ACTIVO, CANT) VALUES ('a', 'AB   ', 1, 0)"},
        {"INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, FINALIZADA) VALUES ('a', 'b', -1)",
         "INSERT INTO \"V_MV_CPTE\"(TC, IDCOMPROBANTE, FINALIZADA) VALUES ('a', 'b', 1)"},
        {"INSERT INTO AUX_MV_CPTE (FECHA, IMPORTE, TC) VALUES (convert(varchar(10), getdate(), 103), 2 * 1.5, LTRIM(USUARIO))",
         "INSERT INTO \"AUX_MV_CPTE\"(FECHA, IMPORTE, TC) VALUES (tsql_datetime(tsql_convert('varchar(10)', getdate(), 103)), "
         "tsql_assign('money', 2 * 1.5), tsql_assign('varchar(4)', LTRIM(USUARIO)))"},
        {"INSERT INTO SS_MA_CUENTAS (Codigo) VALUES ('1')", "INSERT INTO \"MA_CUENTAS\"(Codigo) VALUES ('1')"},
        {"INSERT INTO TA_CONFIG (CLAVE) SELECT d.TC FROM (SELECT TOP 5 TC FROM AUX_MV_CPTE ORDER BY ID DESC) AS d",
         "INSERT INTO \"TA_CONFIG\"(CLAVE) SELECT d.TC FROM (SELECT TC FROM AUX_MV_CPTE ORDER BY ID DESC LIMIT 5) AS d"},
        {"INSERT INTO TA_CONFIG (CLAVE, CANT, ACTIVO) SELECT TC + 'x' k, IMPORTE AS i, 1 FROM AUX_MV_CPTE",
         "INSERT INTO \"TA_CONFIG\"(CLAVE, CANT, ACTIVO) SELECT tsql_assign('varchar(30)', (TC) || ('x')) k, "
         "tsql_assign('int', IMPORTE) AS i, 1 FROM AUX_MV_CPTE"},
        {"UPDATE SS_MA_CUENTAS SET DESCRIPCION = 'x' WHERE SS_MA_CUENTAS.Codigo = '1'",
         "UPDATE \"MA_CUENTAS\" AS \"SS_MA_CUENTAS\" SET \"DESCRIPCION\" = 'x' WHERE SS_MA_CUENTAS.Codigo COLLATE TSQL_CI_AS = '1'"},
    };
    for (const auto& c : cases) {
        const Batch b = tr(QString::fromUtf8(c.text));
        // The streamed operands are evaluated only when the assertion fails, so b.error is read
        // only when there is an error to read. ASSERT leaves the test at once, which means that
        // one failing text hides the results of the cases after it.
        ASSERT_TRUE(b.ok()) << c.text << " -> " << b.error->native << " " << b.error->description.toStdString();
        // Every text in this table is a single statement. The count also protects the index below,
        // because reading steps[0] of an empty list would be undefined.
        ASSERT_EQ(b.steps.size(), 1u) << c.text;
        // The whole string must match, so spacing, quoting and letter case are part of what is
        // tested. In the DELETE of Aux_MV_Cpte, runs of blanks collapse and the lower-case where
        // stays as typed, but the target table comes out quoted as "AUX_MV_CPTE", in the
        // catalogue's spelling.
        EXPECT_EQ(b.steps[0].sql, QString::fromUtf8(c.sql)) << c.text;
    }
}

// These errors are found while translating, before anything could run, and they leave the batch
// without steps. Mistakes that SQL Server would report itself keep its numbers, such as 208 for an
// unknown table and 207 for an unknown column. Valid T-SQL that the embedded engine cannot honour
// gets 50000.
TEST(DialectTranslate, RefusesWhatItCannotRunWithSqlServerMeaning)
{
    // Near neighbours show where the limits lie. With no table NOEXISTE and an empty IN (), the
    // result is 102, so the syntax error wins over 208. Two columns with one value give 109, one
    // column with two values gives 110, and a wrong count without a column list gives 213. CONVERT
    // to text is accepted with style 103 but refused with 104 or with no style for a date. ORDER
    // BY in a derived table gives 1033 unless TOP comes with it.
    const struct { const char* text; int native; } cases[] = {
        {"SELECT * FROM NOEXISTE", 208},
        {"SELECT CLAVE FROM TA_CONFIG WHERE CLAVE IN (SELECT TC FROM NOEXISTE)", 208},
        {"SELECT * FROM NOEXISTE WHERE CLAVE IN ()", 102},
        {"SELECT * FROM TA_CONFIG WHERE not CLAVE in()", 102},
        {"SELECT FECHA FROM AUX_MV_CPTE WHERE FECHA = #13/03/2026#", 102},
        {"SELECT NOEXISTE + 'x' FROM TA_CONFIG", 207},
        {"INSERT INTO TA_CONFIG (NOEXISTE) VALUES (1)", 207},
        {"INSERT INTO TA_CONFIG VALUES ('a', 'b')", 213},
        {"INSERT INTO TA_CONFIG (CLAVE) VALUES ('a', 'b')", 110},
        {"INSERT INTO TA_CONFIG (CLAVE, VALOR) VALUES ('a')", 109},
        {"SELECT * FROM TA_CONFIG WHERE CLAVE COLLATE Modern_Spanish_CI_AS = 'x'", 448},
        {"SELECT COUNT(*) FROM (SELECT CLAVE FROM TA_CONFIG ORDER BY CLAVE) AS A", 1033},
        {"SELECT 'x' + 1", 50000},
        {"SELECT CLAVE + CANT FROM TA_CONFIG", 50000},
        {"SELECT getdate() + 1", 50000},
        {"SELECT DATEADD(d, 1, getdate())", 50000},
        {"SELECT CAST(1 AS varchar(2))", 50000},
        {"SELECT UPPER(CLAVE) FROM TA_CONFIG", 50000},
        {"SELECT convert(varchar(10), getdate(), 104)", 50000},
        {"SELECT convert(varchar(20), FECHA) FROM AUX_MV_CPTE", 50000},
        {"SELECT * FROM #tmp", 50000},
        {"SELECT * FROM sys.tables", 50000},
        {"SELECT * FROM INFORMATION_SCHEMA.TABLES", 50000},
        {"SELECT * FROM otra.dbo.TA_CONFIG", 50000},
        {"SELECT * FROM otro.TA_CONFIG", 50000},
        {"SELECT TOP 1 CLAVE FROM TA_CONFIG UNION SELECT TC FROM V_MV_CPTE", 50000},
        {"SELECT TOP 10 PERCENT CLAVE FROM TA_CONFIG", 50000},
        {"SAVE TRANSACTION x", 50000},
        {"DECLARE @x int", 50000},
        {"SELECT @x", 50000},
        {"WHILE 1 = 1 SELECT 1", 50000},
        {"IF 1 = 1 BEGIN SELECT 1 END", 50000},
        {"SET ANSI_WARNINGS OFF", 50000},
        {"TRUNCATE TABLE TA_CONFIG", 50000},
        {"UPDATE TA_CONFIG SET VALOR = 'x' FROM TA_CONFIG JOIN V_MV_CPTE ON CLAVE = TC", 50000},
        {"DELETE t FROM TA_CONFIG t JOIN V_MV_CPTE ON CLAVE = TC", 50000},
        {"WITH x AS (SELECT 1 AS a) SELECT * FROM x", 50000},
        {"SELECT CLAVE INTO copia FROM TA_CONFIG", 50000},
        {"SELECT 'sin cerrar", 105},
    };
    for (const auto& c : cases) {
        const Batch b = tr(QString::fromUtf8(c.text));
        ASSERT_FALSE(b.ok()) << c.text;
        EXPECT_EQ(b.error->native, c.native) << c.text << " -> " << b.error->description.toStdString();
        EXPECT_TRUE(b.steps.empty());
    }
    // One unsupported statement refuses the whole batch, even when a valid INSERT comes before it,
    // so a caller never runs half of such a batch. The message names the construct, DATEADD, and
    // quotes only the statement that contains it, not the INSERT.
    const Batch b = tr(QStringLiteral("INSERT INTO TA_CONFIG (CLAVE) VALUES ('a')\rSELECT DATEADD(d, 1, getdate())"));
    ASSERT_FALSE(b.ok());
    EXPECT_EQ(b.error->sqlState, QStringLiteral("42000"));
    EXPECT_EQ(b.error->description,
              QStringLiteral("Sentencia no soportada por el motor embebido (DATEADD): SELECT DATEADD(d, 1, getdate())"));
}

// A value that cannot be converted is not a translation error. The batch stays valid and the
// statement is replaced by a RaiseError step, so the statements before it still come first and the
// error appears only when its turn arrives. Refusing the batch up front would lose the work of
// those earlier statements.
TEST(DialectTranslate, LiteralsThatFailConversionRaiseWhenTheirStatementRuns)
{
    // The number tells why the value failed. '29/02/2025' has a readable day/month/year shape but
    // names a day that does not exist, which gives 242; '2025-02-01' is not in an accepted shape
    // and gives 241. '12.5' for an int column and 'si' for ACTIVO give 245, while 'abc' for a
    // money column gives 8114. An explicit value for ID, which the engine numbers itself, gives
    // 544.
    const struct { const char* text; int native; } cases[] = {
        {"INSERT INTO AUX_MV_CPTE (FECHA) VALUES ('29/02/2025')", 242},
        {"INSERT INTO AUX_MV_CPTE (FECHA) VALUES ('2025-02-01')", 241},
        {"UPDATE AUX_MV_CPTE SET FECHA = '03/03/26 2:05 p.m.'", 241},
        {"SELECT * FROM AUX_MV_CPTE WHERE FECHA < '31/02/2026'", 242},
        {"INSERT INTO TA_CONFIG (CLAVE, CANT) VALUES ('x', '12.5')", 245},
        {"INSERT INTO TA_CONFIG (CLAVE, ACTIVO) VALUES ('x', 'si')", 245},
        {"INSERT INTO AUX_MV_CPTE (IMPORTE) VALUES ('abc')", 8114},
        {"INSERT INTO AUX_MV_CPTE (ID, TC) VALUES (5, 'x')", 544},
    };
    for (const auto& c : cases) {
        // The INSERT put in front makes the order visible: it must stay an ordinary Sql step at
        // index 0, with the failing statement behind it at index 1.
        const Batch b = tr(QStringLiteral("INSERT INTO TA_CONFIG (CLAVE) VALUES ('antes')\r") + QString::fromUtf8(c.text));
        ASSERT_TRUE(b.ok()) << c.text << " -> " << b.error->description.toStdString();
        ASSERT_EQ(b.steps.size(), 2u) << c.text;
        EXPECT_EQ(b.steps[0].kind, StepKind::Sql);
        EXPECT_EQ(b.steps[1].kind, StepKind::RaiseError) << c.text;
        EXPECT_EQ(b.steps[1].error.native, c.native) << c.text;
    }
}

// Column names and types are worked out from the catalogue during translation, without running the
// query. They have to survive aliases, aggregates, joins and derived tables: FECHA renamed to n
// inside a subquery is still DateTime when read as A.n outside.
TEST(DialectTranslate, ResultColumnsCarryTheirSqlServerTypes)
{
    // The index counts from zero after each star has been expanded. In SELECT *, IDUNIDAD AS
    // UDBASE, ISNULL(...) the star supplies eight columns, so UDBASE is at index 8 of 10.
    // MA_CUENTAS.* supplies five, so saldo is at index 5 of 6.
    const struct { const char* text; int count; int index; const char* name; BaseType type; } cases[] = {
        {"select  getDate() as fecha", 1, 0, "fecha", BaseType::DateTime},
        {"select max(fecha) as Fh from v_mv_cpte NOLOCK where (tc = 'tk' or tc = 'FC')", 1, 0, "Fh", BaseType::DateTime},
        {"SELECT SUM(IMPORTE) AS T, COUNT(*) AS N FROM V_MV_CPTE", 2, 0, "T", BaseType::Money},
        {"SELECT SUM(IMPORTE) AS T, COUNT(*) AS N FROM V_MV_CPTE", 2, 1, "N", BaseType::Int},
        {"SELECT *,IDUNIDAD AS UDBASE , ISNULL(UMCB1,IDUNIDAD) AS IDUNIDAD FROM V_MA_ARTICULOS", 10, 8, "UDBASE", BaseType::VarChar},
        {"SELECT MA_CUENTAS.*, a.saldo FROM MA_CUENTAS JOIN MA_CUENTAS_SALDOS a ON a.cuenta = MA_CUENTAS.Codigo", 6, 5, "saldo", BaseType::Money},
        {"SELECT convert(datetime, '15/03/2026', 103) AS d", 1, 0, "d", BaseType::DateTime},
        {"SELECT A.n FROM (SELECT TOP 5 FECHA AS n FROM AUX_MV_CPTE ORDER BY FECHA) AS A", 1, 0, "n", BaseType::DateTime},
        {"SELECT Clave FROM VT_CLIENTES", 1, 0, "Clave", BaseType::VarChar},
    };
    for (const auto& c : cases) {
        const Batch b = tr(QString::fromUtf8(c.text));
        ASSERT_TRUE(b.ok()) << c.text << " -> " << b.error->description.toStdString();
        const Step& s = b.steps.at(0);
        EXPECT_TRUE(s.returnsRows);
        // This has to be an ASSERT, because the two checks below index into columns with c.index
        // and must not run when the list is shorter than expected.
        ASSERT_EQ(s.columns.size(), c.count) << c.text;
        EXPECT_EQ(s.columns[c.index].name, QString::fromUtf8(c.name)) << c.text;
        EXPECT_EQ(s.columns[c.index].type.base, c.type) << c.text;
    }
}

// Besides its normal SQL, a step may carry a second form that also selects the rowid of each row
// as tsql_rowid, together with the name of the base table. With both, a row that was read can be
// found again in the table that stores it.
TEST(DialectTranslate, UpdatableFormReadsRowidsFromTheBaseTable)
{
    Batch b = tr(QStringLiteral("SELECT TOP 1 * FROM AUX_MV_CPTE "));
    ASSERT_TRUE(b.ok());
    EXPECT_EQ(b.steps[0].updatableTable, QStringLiteral("AUX_MV_CPTE"));
    EXPECT_EQ(b.steps[0].updatableSql, QStringLiteral("SELECT *, \"AUX_MV_CPTE\".rowid AS tsql_rowid FROM AUX_MV_CPTE LIMIT 1"));
    // SS_MA_CUENTAS resolves to the base table MA_CUENTAS. The second form reads that table
    // directly but aliases it to the name in the query, so the rowid and any qualified column
    // still refer to something that exists.
    b = tr(QStringLiteral("SELECT * FROM SS_MA_CUENTAS WHERE Codigo = 'x'"));
    ASSERT_TRUE(b.ok());
    EXPECT_EQ(b.steps[0].updatableTable, QStringLiteral("MA_CUENTAS"));
    EXPECT_EQ(b.steps[0].updatableSql, QStringLiteral("SELECT *, \"SS_MA_CUENTAS\".rowid AS tsql_rowid FROM \"MA_CUENTAS\" AS "
                                                      "\"SS_MA_CUENTAS\" WHERE Codigo COLLATE TSQL_CI_AS = 'x'"));
    // A row of a join, an aggregate, a DISTINCT or a UNION does not stand for one row of one
    // table, so there is no single rowid to return; VT_CLIENTES has no such form either. These
    // queries still translate and can be read, and the empty updatableSql is what marks them.
    for (const char* text : {"SELECT * FROM MA_CUENTAS a JOIN MA_CUENTAS_SALDOS b ON a.Codigo = b.cuenta",
                             "SELECT COUNT(*) FROM TA_CONFIG", "SELECT DISTINCT CLAVE FROM TA_CONFIG", "SELECT * FROM VT_CLIENTES",
                             "SELECT CLAVE FROM TA_CONFIG UNION SELECT TC FROM AUX_MV_CPTE"}) {
        b = tr(QString::fromUtf8(text));
        ASSERT_TRUE(b.ok()) << text;
        EXPECT_TRUE(b.steps[0].updatableSql.isEmpty()) << text;
    }
}

// A call becomes a ProcCall step holding the procedure name and its arguments as typed values in
// the order written, instead of SQL text. EXEC may be left out when the name is the first word of
// the batch.
TEST(DialectTranslate, ProcedureCallsCarryLiteralArgumentsAndNormalisedDates)
{
    Batch b = tr(QStringLiteral("exec sp_ActualizaControl 'C1','TABLAS.RAR',7,'ruta',0,'','',0,'M'"));
    ASSERT_TRUE(b.ok());
    // This reference points into b, which is assigned again further down. It must not be used
    // after that assignment.
    const Step& s = b.steps[0];
    EXPECT_EQ(s.kind, StepKind::ProcCall);
    EXPECT_EQ(s.procName, QStringLiteral("sp_ActualizaControl"));
    ASSERT_EQ(s.procArgs.size(), 9);
    // std::get throws when the variant holds another type, so these lines check that 7 arrived as
    // a 64-bit integer and the quoted argument as text, as well as checking the values.
    EXPECT_EQ(std::get<std::int64_t>(s.procArgs[2]), 7);
    EXPECT_EQ(std::get<QString>(s.procArgs[5]), QString());

    // Both year forms are accepted and end up in the same full format: '31/12/27' becomes
    // 2027-12-31 00:00:00.000, with midnight filled in because no time was given.
    b = tr(QStringLiteral("kq_CreaCalendario '01/01/2027','31/12/27'"));
    ASSERT_TRUE(b.ok());
    EXPECT_EQ(std::get<QString>(b.steps[0].procArgs[0]), QStringLiteral("2027-01-01 00:00:00.000"));
    EXPECT_EQ(std::get<QString>(b.steps[0].procArgs[1]), QStringLiteral("2027-12-31 00:00:00.000"));

    // Only text that reads as a date is changed. The time 10:15:00 is kept and gains milliseconds,
    // while '   1' keeps its leading blanks.
    b = tr(QStringLiteral("exec sp_ActualizaControlTransmision 'M','C1-0','13/12/2025 10:15:00','   1',5"));
    ASSERT_TRUE(b.ok());
    EXPECT_EQ(std::get<QString>(b.steps[0].procArgs[2]), QStringLiteral("2025-12-13 10:15:00.000"));
    EXPECT_EQ(std::get<QString>(b.steps[0].procArgs[3]), QStringLiteral("   1"));

    b = tr(QStringLiteral("sp_spaceused"));
    ASSERT_TRUE(b.ok());
    EXPECT_EQ(b.steps[0].procName, QStringLiteral("sp_spaceused"));
    EXPECT_TRUE(b.steps[0].procArgs.isEmpty());
}

// ALTER TABLE steps carry details in separate fields as well as SQL, so the provider can act on
// the table, the constraint name or a missing default without parsing the statement again.
TEST(DialectTranslate, AlterTableStepsForTheProvider)
{
    Batch b = tr(QStringLiteral("ALTER TABLE dbo.TA_CONFIG ADD NUEVA varchar(10) Null  CONSTRAINT DF_TA_CONFIG_NUEVA DEFAULT ('x')"));
    ASSERT_TRUE(b.ok()) << b.error->description.toStdString();
    EXPECT_EQ(b.steps[0].kind, StepKind::AddColumn);
    EXPECT_TRUE(b.steps[0].isDdl);
    EXPECT_EQ(b.steps[0].table, QStringLiteral("TA_CONFIG"));
    EXPECT_FALSE(b.steps[0].notNullWithoutDefault);
    // The owner dbo and the redundant Null disappear, and the text column gains its collation. The
    // declared length is turned into a CHECK of 10 characters, measured after rtrim so that
    // trailing blanks do not count towards the limit.
    EXPECT_EQ(b.steps[0].sql, QStringLiteral("ALTER TABLE \"TA_CONFIG\" ADD COLUMN \"NUEVA\" varchar(10) CONSTRAINT \"DF_TA_CONFIG_NUEVA\" "
                                             "DEFAULT ('x') COLLATE TSQL_CI_AS CONSTRAINT \"CK_LEN_TA_CONFIG_NUEVA\" CHECK "
                                             "(length(rtrim(\"NUEVA\")) <= 10)"));
    // NOT NULL without a DEFAULT leaves existing rows with no value for the new column. The step
    // is still valid, and the flag passes that condition on to whoever runs it.
    b = tr(QStringLiteral("ALTER TABLE TA_CONFIG ADD OTRA int NOT NULL"));
    ASSERT_TRUE(b.ok());
    EXPECT_TRUE(b.steps[0].notNullWithoutDefault);
    b = tr(QStringLiteral("ALTER TABLE V_MA_ARTICULOS DROP CONSTRAINT FK_V_MA_ARTICULOS_V_TA_Unidad"));
    ASSERT_TRUE(b.ok());
    EXPECT_EQ(b.steps[0].kind, StepKind::DropConstraint);
    EXPECT_EQ(b.steps[0].table, QStringLiteral("V_MA_ARTICULOS"));
    EXPECT_EQ(b.steps[0].constraint, QStringLiteral("FK_V_MA_ARTICULOS_V_TA_Unidad"));
    // ADD is limited to columns whose default is a constant. A table constraint such as UNIQUE is
    // refused, and so is a default that has to be computed, such as getdate().
    for (const char* refused : {"ALTER TABLE TA_CONFIG ADD CONSTRAINT UQ_X UNIQUE (CLAVE)",
                                "ALTER TABLE TA_CONFIG ADD ALTA datetime NULL CONSTRAINT DF_TA_CONFIG_ALTA DEFAULT (getdate())"}) {
        b = tr(QString::fromUtf8(refused));
        ASSERT_FALSE(b.ok()) << refused;
        EXPECT_EQ(b.error->native, 50000) << refused;
    }
}
