/*
 * Checks how DB_Dll rewrites SQL Server text for Oracle. The plain tests give ORACLE_Dicc a
 * connection string and compare its output character by character, with no database behind it. The
 * LoteOracle tests open an embedded database whose string carries the word ORACLE, so batches and
 * queries pass through the same rewriting and their effect is read back from one table,
 * PRUEBA_ORA. The last test goes through the ODBC provider and expects the opening to fail with a
 * clear message.
 */
#include "dbdll_fixture.h"

#include "platform/db/odbc_provider.h"

namespace {

using dbdlltest::SesionDePrueba;
using testsupport::contains;
namespace mr = platform::ui::mr;

// Also the expected result of the last test, which rebuilds it from separate fields: changing the
// source, user or password here means changing gDBName, gUsuario and gUserPassWord there.
const QString cadenaOracle = QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=XE;User Id=u;Password=p;");

struct CasoOracle {
    const char* nombre;
    const char* entrada;
    const char* salida;
};

// Spacing is part of each expected text: taking out TOP 10 leaves two blanks after SELECT, and the
// limit comes back as ROWNUM before ORDER BY or GROUP BY, joined with AND when a WHERE is already
// there.
TEST(DialectoOracle, TranslatesEachRuleToTheLetter)
{
    DB_Dll d;
    d.gConnString = cadenaOracle;
    // Several rows pin where a rule stops. A text of one word changes only if it is LEN, so
    // ISNULL(X) alone stays while isnull(B,0) inside a statement becomes NVL. '1/3/2026' is padded
    // to 01/03/2026 and a time is dropped, but '11020301' has no slashes and stays a code. A date
    // already inside TO_DATE is not wrapped twice. Style 103 goes only from within CONVERT, not
    // from CODIGO = 103, and = '' turns into IS NULL only after WHERE.
    const CasoOracle casos[] = {
        {"limite con orden", "SELECT TOP 10 * FROM MA_CUENTAS ORDER BY CODIGO",
         "SELECT  * FROM MA_CUENTAS    WHERE ROWNUM <= 10  ORDER BY CODIGO"},
        {"limite con where", "SELECT TOP 1 * FROM MA_CUENTAS WHERE CODIGO = 'X'",
         "SELECT  * FROM MA_CUENTAS WHERE CODIGO = 'X'  AND ROWNUM <= 1  "},
        {"limite con grupo", "SELECT TOP 5 IDCUENTA, COUNT(*) FROM MV_ASIENTOS WHERE X=1 GROUP BY IDCUENTA ORDER BY IDCUENTA",
         "SELECT  IDCUENTA, COUNT(*) FROM MV_ASIENTOS WHERE X=1    AND ROWNUM <= 5  GROUP BY IDCUENTA ORDER BY IDCUENTA "},
        {"una palabra LEN", "len", "LENGTH"},
        {"una palabra cualquiera", "ISNULL(X)", "ISNULL(X)"},
        {"texto vacio", "", ""},
        {"funcion de largo", "SELECT LEN (NOMBRE), LEN    (X), LEN(Y) FROM T",
         "SELECT LENGTH(NOMBRE), LENGTH(X), LENGTH(Y) FROM T"},
        {"corchetes", "SELECT [Nro Cuenta] FROM T", "SELECT \"Nro Cuenta\" FROM T"},
        {"fecha y codigo", "SELECT * FROM T WHERE FECHA >= '1/3/2026' AND CUENTA = '11020301'",
         "SELECT * FROM T WHERE FECHA >= TO_DATE('01/03/2026','DD/MM/YYYY') AND CUENTA = '11020301'"},
        {"fecha con hora", "SELECT * FROM T WHERE F < '13/03/2026 14:05:09'",
         "SELECT * FROM T WHERE F < TO_DATE('13/03/2026','DD/MM/YYYY')"},
        {"fecha ya convertida", "SELECT * FROM T WHERE F = TO_DATE('15/03/2026','DD/MM/YYYY')",
         "SELECT * FROM T WHERE F = TO_DATE('15/03/2026','DD/MM/YYYY')"},
        {"fecha repetida", "SELECT * FROM T WHERE F BETWEEN '15/03/2026' AND '15/03/2026'",
         "SELECT * FROM T WHERE F BETWEEN TO_DATE('15/03/2026','DD/MM/YYYY') AND TO_DATE('15/03/2026','DD/MM/YYYY')"},
        {"charindex", "SELECT CHARINDEX('-', CODIGO) FROM T", "SELECT InStr('-', CODIGO) FROM T"},
        {"conversiones y estilo 103", "SELECT CONVERT(NVARCHAR,FECHA,103), CONVERT(INT,NRO) FROM T WHERE CODIGO = 103",
         "SELECT TO_CHAR(FECHA,'DD/MM/YYYY'), TO_NUMBER(NRO) FROM T WHERE CODIGO = 103"},
        {"vacio solo despues de WHERE", "SELECT NOMBRE = '' FROM T WHERE A = '' AND B='' ",
         "SELECT NOMBRE = '' FROM T WHERE A  IS NULL  AND B IS NULL  "},
        {"substring e isnull", "SELECT SUBSTRING(A,1,2), isnull(B,0) FROM T", "SELECT SUBSTR(A,1,2), NVL(B,0) FROM T"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(d.ORACLE_Dicc(QString::fromUtf8(c.entrada)), QString::fromUtf8(c.salida)) << c.nombre;

    EXPECT_EQ(d.ORACLE_Dicc(QStringLiteral("LEN")), QStringLiteral("LENGTH"));
    // An opening apostrophe with no partner raises VbError instead of returning a half-translated
    // text.
    EXPECT_THROW(d.ORACLE_Dicc(QStringLiteral("SELECT * FROM T WHERE A = 'X")), platform::VbError)
        << "apostrofe sin par";
}

TEST(DialectoOracle, WithoutOracleInTheStringNothingChanges)
{
    DB_Dll d;
    // The texts below hold a row limit, brackets, a date, LEN and ISNULL, each of which an Oracle
    // string would have a rule for.
    d.gConnString = QStringLiteral("PROVIDER=SQLOLEDB;Server=S;Database =TIENDA;UId=sa;Pwd=x;");
    for (const char* t : {"SELECT TOP 10 [A] FROM T WHERE F = '15/03/2026' ORDER BY A", "LEN", "ISNULL(A, 0)"})
        EXPECT_EQ(d.ORACLE_Dicc(QString::fromUtf8(t)), QString::fromUtf8(t));
}

// The answer for a connection string is remembered between statements: a string changed in
// place, or replaced, is asked again.
TEST(DialectoOracle, AChangedStringIsLookedAtAgain)
{
    DB_Dll d;
    d.gConnString = cadenaOracle;
    EXPECT_EQ(d.ORACLE_Dicc(QStringLiteral("LEN")), QStringLiteral("LENGTH"));
    // Both words have six letters, so the string keeps its length: a remembered answer checked by
    // length alone would go stale here. What is left still says OraOLEDB, which is not enough to
    // count as Oracle.
    d.gConnString.replace(QLatin1String("Oracle"), QLatin1String("SqlOle"));
    EXPECT_EQ(d.ORACLE_Dicc(QStringLiteral("LEN")), QStringLiteral("LEN"));
    d.gConnString = cadenaOracle;
    EXPECT_EQ(d.ORACLE_Dicc(QStringLiteral("LEN")), QStringLiteral("LENGTH"));
    d.gConnString = QStringLiteral("PROVIDER=SQLOLEDB;Server=S;");
    EXPECT_EQ(d.ORACLE_Dicc(QStringLiteral("LEN")), QStringLiteral("LEN"));
}

// The embedded database under a connection string that names Oracle: the batch rules run for
// real, on texts the embedded engine also takes.
class LoteOracle : public SesionDePrueba {
protected:
    // Server=sqlite: picks the embedded engine, while Plataforma=ORACLE only turns the translation
    // on. The table is created after the opening because it needs the live connection; each test
    // calls this first.
    DB_Dll& abre()
    {
        DB_Dll& g = sesion.gDB();
        parametros(g);
        g.OpenServerADODB(false, 3,
                          QStringLiteral("Provider=SQLOLEDB;Server=sqlite:") + db.folder()
                              + QStringLiteral(";Database=TIENDA;Plataforma=ORACLE;"),
                          true, false);
        EXPECT_TRUE(g.gOpenFlag);
        ejecuta(QStringLiteral("CREATE TABLE PRUEBA_ORA (ID INT, NOMBRE VARCHAR(20))"));
        return g;
    }

    // Reads straight from gCnn instead of through DB_Dll's query methods, so the count does not
    // depend on the translation under test. Without a condition it counts the whole table.
    int filas(const QString& condicion = QStringLiteral("1=1"))
    {
        platform::db::Recordset rs;
        rs.Open(QStringLiteral("SELECT COUNT(*) AS N FROM PRUEBA_ORA WHERE ") + condicion, sesion.gDB().gCnn);
        return rs.Fields(QStringLiteral("N")).Value().toLong();
    }
};

TEST_F(LoteOracle, RunsStatementByStatementWithTheTransactionWords)
{
    DB_Dll& g = abre();
    QString lote = QStringLiteral(
        "SET NOCOUNT ON\r\nBEGIN TRANSACTION\r\nINSERT INTO PRUEBA_ORA VALUES (1,'A')\r\nGO\r\n"
        "INSERT INTO PRUEBA_ORA VALUES (2,'B')\r\nCOMMIT TRANSACTION\r\n");
    // Starts at 5 to show that the count is added to what the caller had: 5 plus two inserted rows
    // gives 7. The batch text itself is emptied once it has run.
    long afectadas = 5;
    g.EjecutaConsultaSQL(lote, &afectadas);
    EXPECT_EQ(g.gCnn.errors().Count(), 0);
    EXPECT_EQ(afectadas, 7);
    EXPECT_TRUE(lote.isEmpty()) << lote.toStdString();
    EXPECT_EQ(g.gCnn.transactionCount(), 0);
    EXPECT_EQ(filas(), 2);

    // BEGIN TRANS is accepted as well as the long form, and the last statement runs without a line
    // end after it. Row 3 is undone, so the count stays at 2.
    QString deshecho = QStringLiteral("BEGIN TRANS\r\nINSERT INTO PRUEBA_ORA VALUES (3,'C')\r\nROLLBACK TRANSACTION");
    g.EjecutaConsultaSQL(deshecho);
    EXPECT_EQ(filas(), 2);
    EXPECT_EQ(g.gCnn.transactionCount(), 0);
}

TEST_F(LoteOracle, StopsAtTheFirstFailureAndLeavesTheTransactionOpen)
{
    DB_Dll& g = abre();
    QString lote = QStringLiteral(
        "BEGIN TRANSACTION\r\nINSERT INTO PRUEBA_ORA VALUES (4,'D')\r\nINSERT INTO NO_EXISTE VALUES (1)\r\n"
        "INSERT INTO PRUEBA_ORA VALUES (5,'E')\r\nCOMMIT TRANSACTION");
    g.EjecutaConsultaSQL(lote);
    EXPECT_GT(g.gCnn.errors().Count(), 0);
    // The failed INSERT ends the batch before its COMMIT, so the transaction is still pending and
    // the caller has to close it. The separate ROLLBACK below works on the same connection and
    // takes row 4 away too.
    EXPECT_EQ(g.gCnn.transactionCount(), 1);
    EXPECT_EQ(filas(QStringLiteral("ID = 5")), 0);
    g.EjecutaConsultaSQL(QStringLiteral("ROLLBACK TRANSACTION"));
    EXPECT_EQ(g.gCnn.transactionCount(), 0);
    EXPECT_EQ(filas(), 0);
}

TEST_F(LoteOracle, DropsTheStatementsWithoutAnEquivalent)
{
    DB_Dll& g = abre();
    ejecuta(QStringLiteral("INSERT INTO PRUEBA_ORA VALUES (1,'A')"));
    // SET NOCOUNT is looked for in the whole statement, literals included, so the UPDATE is
    // dropped and NOMBRE keeps 'A'. Only the INSERT counts, hence 1 row affected.
    QString lote = QStringLiteral(
        "IF NOT EXISTS (SELECT * FROM PRUEBA_ORA WHERE ID = 9) INSERT INTO PRUEBA_ORA VALUES (9,'C')\r\n"
        "UPDATE PRUEBA_ORA SET NOMBRE = 'SET NOCOUNT' WHERE ID = 1");
    long afectadas = 0;
    g.EjecutaConsultaSQL(lote, &afectadas);
    EXPECT_EQ(g.gCnn.errors().Count(), 0);
    EXPECT_EQ(afectadas, 1);
    EXPECT_EQ(filas(QStringLiteral("ID = 9")), 1) << "la condicion se descarta y el INSERT corre";
    EXPECT_EQ(filas(QStringLiteral("NOMBRE = 'A'")), 1) << "la sentencia con SET NOCOUNT no corre";
}

TEST_F(LoteOracle, TheQueriesAndTheExistenceCheckComeOutTranslated)
{
    DB_Dll& g = abre();
    ejecuta(QStringLiteral("INSERT INTO PRUEBA_ORA VALUES (1,'A')"));

    // The embedded engine reads bracketed and quoted names alike, so this part shows that the
    // query works and the caller's text is untouched; the proof of translation comes from ROWNUM
    // below.
    QString sql = QStringLiteral("SELECT [NOMBRE] FROM PRUEBA_ORA WHERE ID = 1");
    platform::db::Recordset rs;
    g.AbrirRecordset(sql, rs);
    ASSERT_EQ(rs.State(), platform::db::ado::adStateOpen);
    EXPECT_EQ(rs.Fields(QStringLiteral("NOMBRE")).Value().toText(), QStringLiteral("A"));
    EXPECT_EQ(sql, QStringLiteral("SELECT [NOMBRE] FROM PRUEBA_ORA WHERE ID = 1"))
        << "el llamador conserva su texto";
    g.CierraRecordset(rs);

    // The row limit becomes ROWNUM, which only Oracle knows: the error shows the text was translated.
    QString limite = QStringLiteral("SELECT TOP 1 * FROM PRUEBA_ORA ORDER BY ID");
    // The last argument, false, switches the conversion off, and the embedded engine takes TOP 1
    // as written.
    g.AbrirRecordset(limite, rs, nullptr, 0, 1, -1, false);
    EXPECT_EQ(rs.State(), platform::db::ado::adStateOpen) << "sin conversion corre tal cual";
    g.CierraRecordset(rs);

    dialogos().expectMsgBox(contains(QStringLiteral("ROWNUM")), mr::Abort, QStringLiteral("Aviso al Operador"));
    // The value goes before the column name. A row with NOMBRE 'A' does exist, so the false comes
    // from the failed query, not from a missing row.
    EXPECT_FALSE(g.ExisteEnTabla(QStringLiteral("PRUEBA_ORA"), QStringLiteral("A"), QStringLiteral("NOMBRE")));
}

TEST_F(SesionDePrueba, AnOracleConnectionWithoutADriverSaysSoClearly)
{
    platform::db::registerOdbcProvider();
    DB_Dll& g = sesion.gDB();
    // ORA# as the server selects the Oracle form of the string. gConnString keeps that form, while
    // the connection itself is tried through ODBC with DSN=XE, so the test needs a machine with no
    // such data source.
    g.gServidor = QStringLiteral("ORA#");
    g.gDBName = QStringLiteral("XE");
    g.gUsuario = QStringLiteral("u");
    g.gUserPassWord = QStringLiteral("p");
    dialogos().expectMsgBox(contains(QStringLiteral("no hay un controlador ODBC de Oracle con el origen de datos 'XE'")),
                            mr::No, QStringLiteral(" Error de Conexion a Base de Datos"));
    g.OpenServerADODB();
    EXPECT_FALSE(g.gOpenFlag);
    EXPECT_EQ(g.gConnString, cadenaOracle);
    EXPECT_TRUE(g.gCnn.ConnectionString().contains(QStringLiteral("DSN=XE")));
}

} // namespace
