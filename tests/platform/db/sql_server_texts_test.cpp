// The system's SQL Server texts run on a fresh embedded database, each with the
// effect SQL Server gives it: rows read, rows changed, or the errors it reports.
#include "db_test_helpers.h"
#include "support/test_database.h"

#include "platform/basic/error.h"

#include <sqlite3.h>

using namespace platform::db;
using dbtest::natives;
using dbtest::run;
using dbtest::scalar;
using pdv::test::TestDatabase;

namespace {

// One query and the text its first value must give. Values are compared as text, so a number, a
// date or a Boolean has to be written the way the database layer renders it: "20.5", "21/12/2026
// 10:15:00", "True", and "<null>" for NULL. A query may itself be a batch that first changes data:
// the named-default case inserts unit LT and then selects its Abrev. The checks of a case
// therefore run in the order they are listed.
struct Check {
    QString query;
    QString expected;
};

// One row of the table that the first test walks through. The setup texts and the checks share a
// connection with the statement under test, so identities and inserted rows carry over from one to
// the next. The members are filled by position, so a new member belongs at the end, with a
// default, or the existing rows will shift.
struct Case {
    const char* name;
    std::vector<QString> setup;          // texts that must succeed
    QString text;                        // the statement under test
    // The list is compared whole and in order. Errors that end a single statement (8152, 515, 547,
    // 544) are followed by 3621, the notice that the statement was terminated. Compile errors
    // (102, 207, 208), the impossible date (242) and refused constructs (50000) stand alone.
    std::vector<int> errors;             // native numbers it leaves in the collection; empty: success
    // Checks also run after an expected failure, where they show what the batch left behind: no
    // row after the foreign key error, but two units after the guarded inserts.
    std::vector<Check> checks;           // queries afterwards and the first value each reads
    // Left empty, the description is not looked at. It is used where the number alone would not
    // show that the right column or constraint is named, as with CLAVE for 515.
    QString descriptionHolds = {};       // a part of the first error's description
};

// The rows differ in what the cases count. MedioDePago is 'EF', '', NULL and left out, so <> N''
// finds only the first: the second is equal and NULL compares as unknown. The descriptions mix
// case, so LIKE '[cn]%' finds Caja, caja roja grande and Nene, which makes 3, and '%piña%' finds
// PIÑA only if Ñ folds as well as the plain letters do.
const QString kCuentas = QStringLiteral(
    "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, MedioDePago) VALUES ('1.1.01', 'Caja', 'EF') "
    "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, MedioDePago) VALUES ('1.1.02', 'PIÑA', '') "
    "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, MedioDePago) VALUES ('1.1.03', 'caja roja grande', NULL) "
    "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('1.1.04', 'Nene')");
// These are the parent rows for the keys of S_TA_EQUIV. UN and KG exist and ZZ does not, so an
// equivalence to ZZ gives 547 while the key is there and goes in once it is dropped.
const QString kUnidades = QStringLiteral(
    "INSERT INTO V_TA_UNIDAD (IdUnidad, Descripcion) VALUES ('UN', 'Unidad') "
    "INSERT INTO V_TA_UNIDAD (IdUnidad, Descripcion) VALUES ('KG', 'Kilogramo')");
// The first two users differ only in case, so deleting 'PC1|JUAN' must take both and leave
// PC2|juan. Position 13 of IDCOMPROBANTE is the final letter: B, A, B, hence 2 matches for 'b'.
// The three inserts also bring the identity to 3, the value @@IDENTITY must still give after an
// insert elsewhere.
const QString kStaging = QStringLiteral(
    "INSERT INTO AUX_MV_CPTE (USUARIO, TC, IDCOMPROBANTE) VALUES ('PC1|juan', 'FC', '000100000123B') "
    "INSERT INTO AUX_MV_CPTE (USUARIO, TC, IDCOMPROBANTE) VALUES ('pc1|JUAN', 'FC', '000100000124A') "
    "INSERT INTO AUX_MV_CPTE (USUARIO, TC, IDCOMPROBANTE) VALUES ('PC2|juan', 'TK', '000200000001B')");
// Its case runs this text twice, once as setup and once as the statement under test, to go through
// both branches. The first run finds no row and inserts 10.25; the second finds it and adds 10.25,
// giving one row with 20.5. Starting with the row already there would leave the ELSE branch
// untested.
const QString kSaldo = QStringLiteral(
    "if exists (select * from ma_cuentas_saldos where cuenta = '1.1.01' and idvendedor = '') "
    "UPDATE MA_CUENTAS_SALDOS SET SALDO = SALDO + 10.25 WHERE cuenta = '1.1.01' and idvendedor = '' "
    "else insert into  MA_CUENTAS_SALDOS (cuenta, idvendedor, SALDO) VALUES ('1.1.01', '', 10.25)");
// The middle unit, CAJAS, is too long for IdUnidad and fails with 8152 and 3621. UN before it and
// LT after it still go in, so the count is 2: a truncation ends its own statement and not the
// batch.
const QString kGuarded = QStringLiteral(
    " IF NOT EXISTS(SELECT IdUnidad FROM V_TA_UNIDAD WHERE IdUnidad = 'UN') INSERT INTO V_TA_UNIDAD (IdUnidad, Descripcion) VALUES ('UN', 'Unidad')\r\n"
    " IF NOT EXISTS(SELECT IdUnidad FROM V_TA_UNIDAD WHERE IdUnidad = 'CAJAS') INSERT INTO V_TA_UNIDAD (IdUnidad, Descripcion) VALUES ('CAJAS', 'Cajas')\r\n"
    " IF NOT EXISTS(SELECT IdUnidad FROM V_TA_UNIDAD WHERE IdUnidad = 'LT') INSERT INTO V_TA_UNIDAD (IdUnidad, Descripcion) VALUES ('LT', 'Litro')\r\n");

// Many cases give the same text as the statement under test and as the first check. The test looks
// only at the success and the errors of the first run, never at its rows, so the check is what
// proves the value read. A new case about a SELECT needs such a check, or a wrong result would
// pass.
std::vector<Case> cases()
{
    // Values are chosen so that a plainer reading gives another answer. As text '25/12/2025' sorts
    // after '15/03/2026', so the quote is found only if both are compared as dates. 'AB   ' and
    // 'ABCDE' have the same length, yet only the second is an error, since just blanks are lost
    // from the first. 1.23456 must round to 1.2346, not be cut to 1.2345. In the compile error
    // case the valid insert comes first, so a count of 0 shows that the batch was compiled whole
    // before it ran.
    return {
        {"lookup with a table hint and TOP finds a key written in another case with trailing blanks",
         {QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('CFGSCANNERPUERTO_PC', 'COM3')")},
         QStringLiteral("SELECT TOP 1 * FROM TA_CONFIGURACION with(nolock)  WHERE LTRIM(RTRIM(CLAVE)) ='CfgScannerpuerto_PC  ' "),
         {},
         {{QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION  with (nolock)  WHERE CLAVE = 'cfgscannerpuerto_pc'"), QStringLiteral("COM3")},
          {QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION WITH(NOLOCK) WHERE CLAVE = 'CFGSCANNERPUERTO_PC   '"), QStringLiteral("COM3")}}},
        {"the latest quote before a regional date is found by date order, not text order",
         {QStringLiteral("INSERT INTO TA_COTIZACION (FECHA_HORA, Moneda1) VALUES ('25/12/2025', 1050)")},
         QStringLiteral("select top 1 * from ta_cotizacion  with(nolock)  where fecha_hora < '15/03/2026' order by fecha_hora desc"),
         {},
         {{QStringLiteral("select top 1 Moneda1 from ta_cotizacion  with(nolock)  where fecha_hora < '15/03/2026' order by fecha_hora desc"),
           QStringLiteral("1050")}}},
        {"getdate reads the provider's clock as a date",
         {}, QStringLiteral("select  getDate() as fecha"), {},
         {{QStringLiteral("select  getDate() as fecha"), QStringLiteral("21/12/2026 10:15:00")}}},
        {"ISNULL, LEN, CHARINDEX and SUBSTRING keep their T-SQL meaning",
         {kCuentas, kStaging, QStringLiteral("INSERT INTO V_TA_UNIDAD (IdUnidad) VALUES ('E1') INSERT INTO V_TA_UNIDAD (IdUnidad) VALUES ('xy')")},
         QStringLiteral("SELECT ISNULL(MedioDePago, 'NN') AS Medio FROM MA_CUENTAS WHERE CODIGO = '1.1.03'"), {},
         {{QStringLiteral("SELECT ISNULL(MedioDePago, 'NN') AS Medio FROM MA_CUENTAS WHERE CODIGO = '1.1.03'"), QStringLiteral("NN")},
          {QStringLiteral("select len('AB  ')"), QStringLiteral("2")},
          {QStringLiteral("SELECT COUNT(*) FROM V_TA_UNIDAD WHERE CHARINDEX('e',IdUnidad,1) = 0"), QStringLiteral("1")},
          {QStringLiteral("SELECT COUNT(*) FROM AUX_MV_CPTE WHERE SUBSTRING(IDCOMPROBANTE, 13, 1)= 'b'"), QStringLiteral("2")}}},
        {"CONVERT with style 103 into a datetime column stores midnight of the day",
         {QStringLiteral("INSERT INTO TA_COTIZACION (FECHA_HORA) VALUES ('01/01/2026')")},
         QStringLiteral("UPDATE TA_COTIZACION SET FECHA_HORA = convert(varchar(10), getdate(), 103)"), {},
         {{QStringLiteral("SELECT COUNT(*) FROM TA_COTIZACION WHERE FECHA_HORA = '21/12/2026'"), QStringLiteral("1")}}},
        {"+ between texts concatenates",
         {kCuentas}, QStringLiteral("SELECT CODIGO + ' - ' + DESCRIPCION AS Id FROM MA_CUENTAS WHERE CODIGO = '1.1.01'"), {},
         {{QStringLiteral("SELECT CODIGO + ' - ' + DESCRIPCION AS Id FROM MA_CUENTAS WHERE CODIGO = '1.1.01'"), QStringLiteral("1.1.01 - Caja")}}},
        {"+ between a text and a number is refused", {}, QStringLiteral("SELECT 'x' + 1"), {50000}, {}},
        {"N'' and the dbo. owner",
         {kCuentas}, QStringLiteral("SELECT COUNT(*) FROM dbo.MA_CUENTAS WHERE dbo.MA_CUENTAS.MedioDePago <> N''"), {},
         {{QStringLiteral("SELECT COUNT(*) FROM dbo.MA_CUENTAS WHERE dbo.MA_CUENTAS.MedioDePago <> N''"), QStringLiteral("1")}}},
        {"DELETE without FROM removes the workstation's rows in any case",
         {kStaging}, QStringLiteral("DELETE Aux_MV_Cpte where USUARIO = 'PC1|JUAN' "), {},
         {{QStringLiteral("SELECT COUNT(*) FROM AUX_MV_CPTE"), QStringLiteral("1")},
          {QStringLiteral("SELECT USUARIO FROM AUX_MV_CPTE"), QStringLiteral("PC2|juan")}}},
        {"a table-qualified SET column",
         {kCuentas}, QStringLiteral("UPDATE MA_CUENTAS SET MA_CUENTAS.DESCRIPCION = 'Caja chica'  WHERE MA_CUENTAS.CODIGO = '1.1.01'"), {},
         {{QStringLiteral("SELECT DESCRIPCION FROM MA_CUENTAS WHERE CODIGO = '1.1.01'"), QStringLiteral("Caja chica")}}},
        {"IF EXISTS … ELSE run twice keeps one row with twice the amount",
         {kSaldo}, kSaldo, {},
         {{QStringLiteral("SELECT COUNT(*) FROM MA_CUENTAS_SALDOS"), QStringLiteral("1")},
          {QStringLiteral("SELECT SALDO FROM MA_CUENTAS_SALDOS"), QStringLiteral("20.5")}}},
        {"guarded inserts joined by CR LF keep going past a truncation",
         {}, kGuarded, {8152, 3621},
         {{QStringLiteral("SELECT COUNT(*) FROM V_TA_UNIDAD"), QStringLiteral("2")}}},
        {"@@IDENTITY keeps the last identity after an insert into a table without one",
         {kStaging}, QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE) VALUES ('K')"), {},
         {{QStringLiteral("SELECT @@IDENTITY AS ID FROM AUX_MV_CPTE"), QStringLiteral("3")},
          {QStringLiteral("SELECT SCOPE_IDENTITY()"), QStringLiteral("<null>")}}},
        {"a text longer than its column", {}, QStringLiteral("INSERT INTO V_TA_UNIDAD (IdUnidad) VALUES ('ABCDE')"), {8152, 3621}, {},
         QStringLiteral("truncarían")},
        {"trailing blanks beyond the width are cut silently",
         {}, QStringLiteral("INSERT INTO V_TA_UNIDAD (IdUnidad) VALUES ('AB   ')"), {},
         {{QStringLiteral("SELECT COUNT(*) FROM V_TA_UNIDAD WHERE IdUnidad = 'ab'"), QStringLiteral("1")}}},
        {"NULL into a NOT NULL column", {}, QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE) VALUES (NULL)"), {515, 3621}, {},
         QStringLiteral("CLAVE")},
        {"a foreign key names its constraint",
         {kUnidades}, QStringLiteral("INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV) VALUES ('A1', 'UN', 'ZZ')"),
         {547, 3621}, {{QStringLiteral("SELECT COUNT(*) FROM S_TA_EQUIV"), QStringLiteral("0")}},
         QStringLiteral("FK_S_TA_EQUIV_V_TA_Unidad1")},
        {"an explicit identity value", {}, QStringLiteral("INSERT INTO AUX_MV_CPTE (ID, USUARIO) VALUES (5, 'x')"), {544, 3621}, {}},
        {"an unknown table", {}, QStringLiteral("SELECT * FROM NO_EXISTE"), {208}, {}},
        {"an unknown column", {}, QStringLiteral("SELECT NOEXISTE FROM V_TA_UNIDAD"), {207}, {}},
        {"a double-quoted unknown name is a column, not a text", {}, QStringLiteral("SELECT \"NOEXISTE\" FROM V_TA_UNIDAD"), {207}, {}},
        {"an empty IN list", {}, QStringLiteral("SELECT * FROM V_TA_UNIDAD WHERE not IdUnidad in()"), {102}, {}},
        {"a Jet date literal", {}, QStringLiteral("SELECT * FROM TA_COTIZACION WHERE FECHA_HORA = #13/03/2026# "), {102}, {}},
        {"DATEADD is refused", {}, QStringLiteral("SELECT DATEADD(d, 1, getdate())"), {50000}, {}},
        {"temporary tables are refused", {}, QStringLiteral("SELECT * FROM #tmp"), {50000}, {}},
        {"system catalogue views are refused", {}, QStringLiteral("SELECT * FROM sys.tables"), {50000}, {}},
        {"a compile error anywhere runs nothing of the batch",
         {}, QStringLiteral("INSERT INTO V_TA_UNIDAD (IdUnidad) VALUES ('A') SELECT * FROM NO_EXISTE"), {208},
         {{QStringLiteral("SELECT COUNT(*) FROM V_TA_UNIDAD"), QStringLiteral("0")}}},
        {"a two-digit year with a time",
         {QStringLiteral("INSERT INTO TA_COTIZACION (FECHA_HORA) VALUES ('01/01/2026')")},
         QStringLiteral("UPDATE TA_COTIZACION SET FECHA_HORA = '03/03/26 14:05'"), {},
         {{QStringLiteral("SELECT COUNT(*) FROM TA_COTIZACION WHERE FECHA_HORA = '03/03/2026 14:05:00'"), QStringLiteral("1")}}},
        {"an impossible date", {}, QStringLiteral("INSERT INTO TA_COTIZACION (FECHA_HORA) VALUES ('29/02/2025')"), {242}, {}},
        {"ALTER TABLE ADD with a named default",
         {kUnidades}, QStringLiteral("ALTER TABLE dbo.V_TA_UNIDAD ADD Abrev varchar(10) Null  CONSTRAINT DF_V_TA_UNIDAD_Abrev DEFAULT ('x')"), {},
         {{QStringLiteral("INSERT INTO V_TA_UNIDAD (IdUnidad) VALUES ('LT') SELECT Abrev FROM V_TA_UNIDAD WHERE IdUnidad = 'LT'"), QStringLiteral("x")}}},
        {"adding a NOT NULL column without a default to a table with rows",
         {kUnidades}, QStringLiteral("ALTER TABLE dbo.V_TA_UNIDAD ADD Orden int NOT NULL"), {4901},
         {{QStringLiteral("SELECT COUNT(*) FROM V_TA_UNIDAD"), QStringLiteral("2")}}},
        {"DROP CONSTRAINT rebuilds the table without the key",
         {kUnidades, QStringLiteral("INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES ('A1', 'KG', 'UN', 1000)")},
         QStringLiteral("ALTER TABLE S_TA_EQUIV DROP CONSTRAINT FK_S_TA_EQUIV_V_TA_Unidad1"), {},
         {{QStringLiteral("INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV) VALUES ('A1', 'UN', 'ZZ') SELECT COUNT(*) FROM S_TA_EQUIV"),
           QStringLiteral("2")},
          {QStringLiteral("SELECT Coeficiente FROM S_TA_EQUIV WHERE IDUNIDAD = 'KG'"), QStringLiteral("1000")}}},
        {"SERVERPROPERTY gives the engine's version",
         {}, QStringLiteral("SELECT SERVERPROPERTY('productversion') as productversion,  SERVERPROPERTY ('productlevel') as productlevel"), {},
         {{QStringLiteral("SELECT SERVERPROPERTY('productversion') as productversion"), QString::fromLatin1(sqlite3_libversion())}}},
        {"LIKE ignores case for every letter and knows character sets",
         {kCuentas}, QStringLiteral("SELECT COUNT(*) FROM MA_CUENTAS WHERE DESCRIPCION LIKE '%piña%'"), {},
         {{QStringLiteral("SELECT COUNT(*) FROM MA_CUENTAS WHERE DESCRIPCION LIKE '%piña%'"), QStringLiteral("1")},
          {QStringLiteral("SELECT COUNT(*) FROM MA_CUENTAS WHERE DESCRIPCION LIKE '[cn]%'"), QStringLiteral("3")},
          {QStringLiteral("SELECT COUNT(*) FROM MA_CUENTAS WHERE Descripcion like '%CAJA%roja%'"), QStringLiteral("1")}}},
        {"reads and inserts through a synonym reach the base table",
         {kCuentas}, QStringLiteral("INSERT INTO SS_MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('9.9', 'Nueva')"), {},
         {{QStringLiteral("SELECT DESCRIPCION FROM MA_CUENTAS WHERE CODIGO = '9.9'"), QStringLiteral("Nueva")},
          {QStringLiteral("SELECT DESCRIPCION FROM SS_MA_CUENTAS WHERE CODIGO = '1.1.01'"), QStringLiteral("Caja")}}},
        {"a Boolean true written as -1 lands as 1; money keeps four decimals",
         {}, QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, TITULO) VALUES ('X', -1) "
                            "INSERT INTO MA_CUENTAS_SALDOS (cuenta, idvendedor, SALDO) VALUES ('X', '', 1.23456)"), {},
         {{QStringLiteral("SELECT TITULO FROM MA_CUENTAS"), QStringLiteral("True")},
          {QStringLiteral("SELECT SALDO FROM MA_CUENTAS_SALDOS"), QStringLiteral("1.2346")}}},
        {"a text column compared with a number is converted as SQL Server does",
         {QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('PERIODO', '2024')")},
         QStringLiteral("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE CLAVE = 'PERIODO' AND VALOR = 2024"), {},
         {{QStringLiteral("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE CLAVE = 'PERIODO' AND VALOR = 2024"), QStringLiteral("1")}}},
    };
}

} // namespace

TEST(SqlServerTexts, RunWithTheMeaningSqlServerGivesThem)
{
    // A failed expectation does not end the loop, so one run reports every case that differs.
    for (const auto& c : cases()) {
        // The cases share the expectations below, so the name is what tells which of them failed.
        SCOPED_TRACE(c.name);
        // Each case gets its own database, because the cases insert the same keys and count whole
        // tables. It is declared before the connection so that the connection is destroyed first.
        TestDatabase db;
        auto cn = db.open();
        for (const auto& s : c.setup)
            run(*cn, s);
        // What the setup may have left in the collection must not be counted against the statement
        // under test.
        cn->errors().Clear();
        const auto r = cn->Execute(c.text);
        // One failed statement makes the whole result not ok, even when the batch goes on after
        // it, as with the guarded inserts.
        EXPECT_EQ(r.ok, c.errors.empty());
        // The streamed message is evaluated only when the expectation fails. In the first branch
        // that means there is an error to read, so Item(0) needs no guard; in the other the
        // collection may be empty, hence the test on Count().
        if (c.errors.empty())
            EXPECT_EQ(cn->errors().Count(), 0) << cn->errors().Item(0).Description.toStdString();
        else
            EXPECT_EQ(natives(*cn), c.errors) << (cn->errors().Count() ? cn->errors().Item(0).Description.toStdString() : "");
        // With no error at all the comparison above has already failed, and Item(0) would have
        // nothing to read.
        if (!c.descriptionHolds.isEmpty() && cn->errors().Count() > 0) {
            EXPECT_TRUE(cn->errors().Item(0).Description.contains(c.descriptionHolds))
                << cn->errors().Item(0).Description.toStdString();
        }
        // The checks come last because they run on the same connection and can change the error
        // collection that was compared above.
        for (const auto& k : c.checks)
            EXPECT_EQ(scalar(*cn, k.query), k.expected) << k.query.toStdString();
    }
}

// Tries a name that never existed, then a real key before and after it is dropped. The last
// failure shows that the connection knows the table as it is after the drop.
TEST(SqlServerTexts, DroppingAConstraintThatIsNotThereGives3728Then3727)
{
    TestDatabase db;
    auto cn = db.open();
    EXPECT_FALSE(cn->Execute(QStringLiteral("ALTER TABLE S_TA_EQUIV DROP CONSTRAINT FK_NO_EXISTE")).ok);
    EXPECT_EQ(natives(*cn), (std::vector<int>{3728, 3727}));
    run(*cn, QStringLiteral("ALTER TABLE S_TA_EQUIV DROP CONSTRAINT FK_S_TA_EQUIV_V_TA_Unidad"));
    EXPECT_FALSE(cn->Execute(QStringLiteral("ALTER TABLE S_TA_EQUIV DROP CONSTRAINT FK_S_TA_EQUIV_V_TA_Unidad")).ok);
    // The test clears nothing between the two failures, so an exact match also requires that the
    // first pair of numbers is gone; otherwise four would be found.
    EXPECT_EQ(natives(*cn), (std::vector<int>{3728, 3727}));
}

TEST(SqlServerTexts, SpaceUsedAsAStoredProcedureCommand)
{
    TestDatabase db;
    auto cn = db.open();
    // The text is a bare procedure name, and the command type is what says it is to be called as a
    // procedure.
    const auto r = cn->Execute(QStringLiteral("sp_spaceused"), ado::adCmdStoredProc);
    ASSERT_TRUE(r.ok);
    // ASSERT stops the test here, since the lines below dereference the recordset.
    ASSERT_TRUE(r.recordset);
    EXPECT_EQ(r.recordset->Fields(QStringLiteral("database_name")).Value().toString(), QStringLiteral("TIENDA"));
    // Only the unit is compared, because the figure depends on how large the database file is.
    EXPECT_TRUE(r.recordset->Fields(QStringLiteral("database_size")).Value().toString().endsWith(QStringLiteral(" MB")));
}

TEST(SqlServerTexts, AnUnknownProcedureGives2812)
{
    TestDatabase db;
    auto cn = db.open();
    EXPECT_FALSE(cn->Execute(QStringLiteral("exec sp_NoExiste 'a', 1")).ok);
    // The braces make a list holding the one number 2812; parentheses would make 2812 zeros.
    EXPECT_EQ(natives(*cn), std::vector<int>{2812});
}

TEST(SqlServerTexts, ADeletedDatabaseFileIsALostConnection)
{
    TestDatabase db;
    auto cn = db.open();
    // The files ending in -wal and -shm are the ones SQLite keeps beside a database in write-ahead
    // mode. They may not exist, so the result of the removal is not looked at. The first
    // connection is still open here, so this relies on a system that lets open files be removed.
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(db.file() + QLatin1String(suffix));
    // SQLite keeps the unlinked file open; a new connection is what meets the loss.
    Connection second;
    // Opening has to fail here rather than create an empty database at the same path, which would
    // hide the loss.
    EXPECT_THROW(second.Open(db.connectionString()), platform::VbError);
    // The collection stays readable on a connection whose Open threw. The error carries the
    // general failure code and native number 0, unlike the statement errors above, which have a
    // server number.
    EXPECT_EQ(second.errors().Item(0).Number, hr::Fail);
    EXPECT_EQ(second.errors().Item(0).NativeError, 0);
}

TEST(SqlServerTexts, TheLocalTransmissionRowStoresMidnightOfTheServerDay)
{
    TestDatabase db;
    auto cn = db.open();
    // Style 103 cut to ten characters gives '21/12/2026', with no time, so converting it back for
    // the Fecha column yields midnight. Storing getdate() directly would keep the clock's 10:15.
    run(*cn, QStringLiteral("INSERT INTO MV_TRANSMISIONESCTROL (Fecha,Codigo,Sucursal,TPV,ImporteTPV,RegistrosTPV,Unegocio,Tipo,Tabla,"
                            "Transmision,PDV_ORG,Registros,Importe) VALUES (convert(varchar(10), getdate(), 103),'Articulos','   1',"
                            "'C1',0,0,'   1','E','Maestros',0,'C1',120,0)"));
    Recordset rs;
    // The value is read through a recordset to compare it as a typed date; the text comparison
    // used by the checks would not show its type.
    rs.Open(QStringLiteral("SELECT Fecha FROM MV_TRANSMISIONESCTROL"), *cn);
    EXPECT_EQ(rs.Fields(0).Value(), platform::Variant(QDate(2026, 12, 21)));
}
