// Translated texts run on a real SQLite connection with the dialect's functions and
// collations registered: the rows they find and the errors they raise are SQL Server's.

#include "sqlite_harness.h"

#include <gtest/gtest.h>

using namespace dialect_test;

namespace {

// Collects one cell per row as text. A row too short for index c contributes an empty string.
QStringList column(const SqliteHarness::Result& r, int c = 0)
{
    QStringList out;
    for (const auto& row : r.rows) out << row.value(c);
    return out;
}

// Runs a text that is expected to succeed. The expectations are non-fatal, so the caller still
// gets the result after a failure and the test goes on.
SqliteHarness::Result ok(SqliteHarness& h, const QString& text)
{
    auto r = h.run(text);
    // The streamed part is evaluated only when the expectation fails, that is, when r.error is
    // set, so the dereference is valid.
    EXPECT_FALSE(r.error) << text.toStdString() << " -> " << r.error->native << " " << r.error->description.toStdString();
    EXPECT_TRUE(r.sqliteError.isEmpty()) << text.toStdString() << " -> " << r.sqliteError.toStdString();
    return r;
}

} // namespace

TEST(DialectOnSqlite, KeyLookupIgnoresCaseAndTrailingBlanksButNotLeadingOnes)
{
    SqliteHarness h;
    ok(h, QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES ('Abc', 'uno')"));
    ok(h, QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES ('   1', 'dos')"));
    // The literal differs from the stored 'Abc' in case and in trailing blanks, and the lookup has
    // to ignore both after the trims. The lock hint is T-SQL syntax that SQLite cannot parse, so
    // translation must remove it.
    auto r = ok(h, QStringLiteral("SELECT TOP 1 * FROM V_MA_ARTICULOS with(nolock)  WHERE LTRIM(RTRIM(IDARTICULO)) ='aBC  ' "));
    // Index 2 relies on the column order behind the star; a schema column added before DESCRIPCION
    // would shift it.
    EXPECT_EQ(column(r, 2), QStringList{QStringLiteral("uno")});
    // The stored key is '   1', and leading blanks count, so '1' finds nothing. The next query has
    // the same leading blanks plus one trailing blank and does find the row.
    r = ok(h, QStringLiteral("SELECT DESCRIPCION FROM V_MA_ARTICULOS WHERE IDARTICULO = '1'"));
    EXPECT_TRUE(r.rows.empty());
    r = ok(h, QStringLiteral("SELECT DESCRIPCION FROM V_MA_ARTICULOS WHERE IDARTICULO = '   1 '"));
    EXPECT_EQ(column(r), QStringList{QStringLiteral("dos")});
    // A duplicate key in another case is refused by the key constraint itself.
    r = h.run(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO) VALUES ('ABC ')"));
    // 'ABC ' equals the stored 'Abc' under the key's collation. The refusal comes from SQLite
    // itself and not from a dialect function, so it lands in sqliteError.
    EXPECT_TRUE(r.sqliteError.contains(QStringLiteral("UNIQUE")) || r.sqliteError.contains(QStringLiteral("PRIMARY"))) << r.sqliteError.toStdString();
}

TEST(DialectOnSqlite, RegionalDateLiteralsCompareAsDates)
{
    SqliteHarness h;
    ok(h, QStringLiteral("INSERT INTO TA_COTIZACION (fecha_hora, cotizacion) VALUES ('25/12/2025', 350.5)"));
    // Compared as typed, '25/12/2025' would not be less than '15/03/2026', because '2' sorts after
    // '1'. Both sides have to be in the stored year-first form, where 2025-12-25 precedes
    // 2026-03-15.
    auto r = ok(h, QStringLiteral("select top 1 * from ta_cotizacion  with(nolock)  where fecha_hora < '15/03/2026' order by fecha_hora desc"));
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.rows[0][0], QStringLiteral("2025-12-25 00:00:00.000"));
    // The table is still empty, so this checks only that an update with a two-digit year
    // translates and runs.
    ok(h, QStringLiteral("UPDATE AUX_MV_CPTE SET FECHA = '03/03/26 14:05'"));
    ok(h, QStringLiteral("INSERT INTO AUX_MV_CPTE (TC, FECHA) VALUES ('FC', '13/03/2026 14:05:09')"));
    r = ok(h, QStringLiteral("SELECT TC FROM AUX_MV_CPTE WHERE FECHA = '13/03/2026 14:05:09'"));
    EXPECT_EQ(column(r), QStringList{QStringLiteral("FC")});
    // The dashed year-first form is refused on write with the same number as in direct parsing,
    // instead of being stored as text.
    r = h.run(QStringLiteral("INSERT INTO AUX_MV_CPTE (TC, FECHA) VALUES ('FC', '2026-03-13')"));
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->native, 241);
}

TEST(DialectOnSqlite, TextPlusConcatenatesAndNumberComparisonConvertsTheColumn)
{
    SqliteHarness h;
    ok(h, QStringLiteral("INSERT INTO MA_CUENTAS (Codigo, DESCRIPCION, Cliente, Sucursal) VALUES ('00000123', 'Juan', '0001', 'B')"));
    // Left to SQLite, the plus would add the texts as numbers: 1 + 123 + 0 gives 124. The
    // translation has to turn it into concatenation.
    auto r = ok(h, QStringLiteral("SELECT Cliente + Codigo + Sucursal AS Id FROM dbo.MA_CUENTAS"));
    EXPECT_EQ(column(r), QStringList{QStringLiteral("000100000123B")});
    // The lower-case b at the end shows that a concatenated expression is still compared without
    // regard to case.
    r = ok(h, QStringLiteral("SELECT Codigo FROM MA_CUENTAS WHERE Cliente + Codigo + Sucursal = '000100000123b'"));
    EXPECT_EQ(r.rows.size(), 1u);
    ok(h, QStringLiteral("INSERT INTO MV_ASIENTOS (PERIODO, importe) VALUES ('2024', 1)"));
    // The trailing blank matters: '2025 ' must convert to 2025 for the numeric comparison below to
    // find this row.
    ok(h, QStringLiteral("INSERT INTO MV_ASIENTOS (PERIODO, importe) VALUES ('2025 ', 2)"));
    r = ok(h, QStringLiteral("SELECT importe FROM MV_ASIENTOS WHERE PERIODO = 2025"));
    EXPECT_EQ(column(r), QStringList{QStringLiteral("2")});
    ok(h, QStringLiteral("INSERT INTO MV_ASIENTOS (PERIODO, importe) VALUES ('AB', 3)"));
    // The column is converted row by row, so one value that is not a number makes the query fail,
    // even though a row with 2024 exists.
    r = h.run(QStringLiteral("SELECT importe FROM MV_ASIENTOS WHERE PERIODO = 2024"));
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->native, 245);
}

TEST(DialectOnSqlite, WritesAreCoercedToTheColumnType)
{
    SqliteHarness h;
    // The two inserts reach the same stored values by different routes: -1 and 'True' both become
    // 1, while '0' and the empty text both become 0.
    ok(h, QStringLiteral("INSERT INTO TA_CONFIG (CLAVE, ACTIVO, CANT) VALUES ('a', -1, '0')"));
    ok(h, QStringLiteral("INSERT INTO TA_CONFIG (CLAVE, ACTIVO, CANT) VALUES ('b', 'True', '')"));
    auto r = ok(h, QStringLiteral("SELECT CLAVE, ACTIVO, CANT FROM TA_CONFIG ORDER BY CLAVE"));
    ASSERT_EQ(r.rows.size(), 2u);
    EXPECT_EQ(r.rows[0], (QStringList{"a", "1", "0"}));
    EXPECT_EQ(r.rows[1], (QStringList{"b", "1", "0"}));
    ok(h, QStringLiteral("INSERT INTO AUX_MV_CPTE (TC, IMPORTE) VALUES ('FC', 1.23456)"));
    ok(h, QStringLiteral("UPDATE AUX_MV_CPTE SET IMPORTE = IMPORTE * 350.5"));
    r = ok(h, QStringLiteral("SELECT IMPORTE FROM AUX_MV_CPTE"));
    // Rounding happens on each write. 1.23456 is stored as 1.2346, and 1.2346 * 350.5 is 432.7273;
    // had the insert kept all its digits, the update would give 432.7133.
    EXPECT_EQ(column(r), QStringList{QStringLiteral("432.7273")});
    ok(h, QStringLiteral("INSERT INTO TA_CONFIG (CLAVE, VALOR) VALUES ('c', 'AB   ')"));
    r = h.run(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE) VALUES ('ABCDE', '1')"));
    // The five-character value is stopped by a named length constraint, so the failure shows up as
    // SQLite's own error and not as a decoded T-SQL one.
    EXPECT_TRUE(r.sqliteError.contains(QStringLiteral("CK_LEN_V_MV_CPTE_TC"))) << r.sqliteError.toStdString();
    // Here the conversion itself fails, so the error arrives decoded with its native number.
    r = h.run(QStringLiteral("INSERT INTO TA_CONFIG (CLAVE, CANT) VALUES ('d', 'x1')"));
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->native, 245);
}

TEST(DialectOnSqlite, ConvertStyleIntoADateColumnStoresMidnight)
{
    SqliteHarness h;
    // Style 103 reduces the harness's fixed clock to '21/12/2026'. Writing that text into the date
    // column reads it day-first and adds midnight, which is how the time of day is dropped.
    ok(h, QStringLiteral("INSERT INTO AUX_MV_CPTE (TC, FECHA) VALUES ('X', convert(varchar(10), getdate(), 103))"));
    // FECHA now has no time left, while the last column converts the clock again and still shows
    // 10:15:00.
    auto r = ok(h, QStringLiteral("SELECT FECHA, convert(varchar(10), FECHA, 112), convert(varchar(8), getdate(), 108) FROM AUX_MV_CPTE"));
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.rows[0], (QStringList{"2026-12-21 00:00:00.000", "20261221", "10:15:00"}));
}

TEST(DialectOnSqlite, StringFunctionsFollowTsql)
{
    SqliteHarness h;
    // The harness enforces foreign keys, so the unit is stored before the article that names it.
    ok(h, QStringLiteral("INSERT INTO V_TA_Unidad (IDUNIDAD) VALUES ('UN')"));
    ok(h, QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, HABILITADOPARA, UMCB1, IDUNIDAD) VALUES ('bE1', 'Caja Roja grande', 'cv', NULL, 'UN')"));
    ok(h, QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, HABILITADOPARA) VALUES ('AB  ', 'Ñandú', 'x')"));
    auto r = ok(h, QStringLiteral("SELECT IDARTICULO FROM V_MA_ARTICULOS WHERE CHARINDEX('V',HABILITADOPARA,1)>0"));
    EXPECT_EQ(column(r), QStringList{QStringLiteral("bE1")});
    // The search ignores case, so 'e' is found in 'bE1' and only the other article gives 0. Its
    // key comes back with both trailing blanks, which shows that they are ignored in comparisons
    // but kept in storage.
    r = ok(h, QStringLiteral("SELECT IDARTICULO FROM V_MA_ARTICULOS WHERE CHARINDEX('e',IDARTICulo,1) = 0"));
    EXPECT_EQ(column(r), QStringList{QStringLiteral("AB  ")});
    // UMCB1 is null, so ISNULL falls back to the unit 'UN'. The filter compares the stored 'b'
    // with 'B' and must accept it.
    r = ok(h, QStringLiteral("SELECT len(IDARTICULO), ISNULL(UMCB1,IDUNIDAD) AS IDUNIDAD FROM V_MA_ARTICULOS WHERE substring(ltrim(idarticulo),1,1)= 'B'"));
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.rows[0], (QStringList{"3", "UN"}));
    r = ok(h, QStringLiteral("SELECT len(IDARTICULO) FROM V_MA_ARTICULOS WHERE Descripcion like '%caja%roja%'"));
    EXPECT_EQ(column(r), QStringList{QStringLiteral("3")});
    // Each pattern finds a different row: 'ñ%' finds 'Ñandú' and '[cn]%' finds 'Caja Roja grande'.
    // A plain n in the set does not match Ñ.
    r = ok(h, QStringLiteral("SELECT IDARTICULO FROM V_MA_ARTICULOS WHERE Descripcion like 'ñ%' OR Descripcion like '[cn]%'"));
    EXPECT_EQ(r.rows.size(), 2u);
}

TEST(DialectOnSqlite, GuardedInsertsAndIfElseKeepTsqlMeaning)
{
    SqliteHarness h;
    // The same text takes a different branch each time. The first run finds no row and inserts 10,
    // the second finds it and adds 10, so a balance of 20 proves that both branches ran once.
    const QString upsert = QStringLiteral(
        "if exists (select * from ma_cuentas_saldos where cuenta = 'C1' and idvendedor = 'V') "
        "UPDATE MA_CUENTAS_SALDOS set saldo = saldo + 10 where cuenta = 'C1' and idvendedor = 'V' "
        "else insert into  MA_CUENTAS_SALDOS (cuenta, idvendedor, saldo) values ('C1','V',10)");
    ok(h, upsert);
    ok(h, upsert);
    auto r = ok(h, QStringLiteral("SELECT saldo FROM MA_CUENTAS_SALDOS"));
    EXPECT_EQ(column(r), QStringList{QStringLiteral("20")});
    // Only a line break separates the two IF statements, so the translator has to find where the
    // first INSERT ends by itself. Running the batch twice must still leave two rows.
    const QString guarded = QStringLiteral(
        " IF NOT EXISTS(SELECT CLAVE FROM TA_CONFIG WHERE CLAVE = 'A') INSERT INTO TA_CONFIG (CLAVE) VALUES ('A')\r\n"
        " IF NOT EXISTS(SELECT CLAVE FROM TA_CONFIG WHERE CLAVE = 'B') INSERT INTO TA_CONFIG (CLAVE) VALUES ('B')");
    ok(h, guarded);
    ok(h, guarded);
    r = ok(h, QStringLiteral("SELECT COUNT(*) FROM TA_CONFIG"));
    EXPECT_EQ(column(r), QStringList{QStringLiteral("2")});
}

TEST(DialectOnSqlite, SynonymWritesReachTheBaseTableAndDeleteWithoutFrom)
{
    SqliteHarness h;
    ok(h, QStringLiteral("INSERT INTO SS_MA_CUENTAS (Codigo, DESCRIPCION) VALUES ('1', 'x')"));
    // SQLite does not accept a table qualifier on the column being set, so translation has to drop
    // it as well as resolve the synonym. Reading through MA_CUENTAS afterwards shows that the base
    // table was changed.
    ok(h, QStringLiteral("UPDATE SS_MA_CUENTAS SET SS_MA_CUENTAS.DESCRIPCION = 'y' WHERE SS_MA_CUENTAS.Codigo = '1'"));
    auto r = ok(h, QStringLiteral("SELECT DESCRIPCION FROM MA_CUENTAS"));
    EXPECT_EQ(column(r), QStringList{QStringLiteral("y")});
    ok(h, QStringLiteral("INSERT INTO AUX_MV_CPTE (USUARIO) VALUES ('PC1|juan')"));
    ok(h, QStringLiteral("INSERT INTO AUX_MV_CPTE (USUARIO) VALUES ('pc1|JUAN')"));
    ok(h, QStringLiteral("INSERT INTO AUX_MV_CPTE (USUARIO) VALUES ('PC2|juan')"));
    // SQLite requires FROM in a DELETE, while T-SQL lets it be left out. The two users that differ
    // only in case are both removed and PC2 stays.
    ok(h, QStringLiteral("DELETE Aux_MV_Cpte where USUARIO = 'pc1|juan' "));
    r = ok(h, QStringLiteral("SELECT USUARIO FROM AUX_MV_CPTE"));
    EXPECT_EQ(column(r), QStringList{QStringLiteral("PC2|juan")});
    // The same short form, this time through the synonym and with a qualified column in the
    // filter.
    ok(h, QStringLiteral("DELETE SS_MA_CUENTAS WHERE SS_MA_CUENTAS.Codigo = '1'"));
    r = ok(h, QStringLiteral("SELECT COUNT(*) FROM MA_CUENTAS"));
    EXPECT_EQ(column(r), QStringList{QStringLiteral("0")});
}

TEST(DialectOnSqlite, InsertWithoutColumnListSkipsTheIdentity)
{
    SqliteHarness h;
    // The five values belong to the columns other than the identity, so the translation has to
    // supply the column list that SQLite needs to number the row itself.
    ok(h, QStringLiteral("INSERT INTO AUX_MV_CPTE VALUES ('FC','pc1','A','13/03/2026', 1)"));
    // The table holds one row at this point, so the copy adds exactly one and the identity read
    // next is 2.
    ok(h, QStringLiteral("INSERT INTO AUX_MV_CPTE SELECT TC, USUARIO, Tipo, FECHA, IMPORTE FROM AUX_MV_CPTE"));
    auto r = ok(h, QStringLiteral("SELECT @@IDENTITY AS ID"));
    EXPECT_EQ(column(r), QStringList{QStringLiteral("2")});
    // Giving the identity column a value is refused with 544 and does not store 5.
    r = h.run(QStringLiteral("INSERT INTO AUX_MV_CPTE (ID, TC) VALUES (5, 'x')"));
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->native, 544);
}

TEST(DialectOnSqlite, DerivedTableWithTopAndAccentInsensitiveJoin)
{
    SqliteHarness h;
    // The two keys differ in their accents, so the key constraint accepts both.
    ok(h, QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IdFamilia) VALUES ('cañón', 'a', 'F1')"));
    ok(h, QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IdFamilia) VALUES ('CANON', 'b', 'F1')"));
    // The filter keeps one row of e, since 'A' equals the stored 'a'. The accent-insensitive join
    // then pairs that row with both keys, giving two rows; under the column's own collation it
    // would pair with one.
    auto r = ok(h, QStringLiteral(
        "SELECT A.IDARTICULO FROM( SELECT TOP 50 m.IDARTICULO FROM dbo.V_MA_ARTICULOS AS m ORDER BY m.IDARTICULO) AS A "
        "JOIN V_MA_ARTICULOS e ON e.IDARTICULO  COLLATE Latin1_General_CI_AI = A.IDARTICULO  COLLATE Latin1_General_CI_AI "
        "WHERE e.DESCRIPCION = 'A'"));
    EXPECT_EQ(r.rows.size(), 2u);
    r = ok(h, QStringLiteral(
        "SELECT     TOP 100 PERCENT IdFamilia, DESCRIPCION, (SELECT     TOP 1 IDARTICULO FROM V_MA_ARTICULOS a  "
        "Where a.IdFamilia = V_MA_ARTICULOS.IdFamilia ORDER BY IDARTICULO DESC) AS [relative] FROM V_MA_ARTICULOS ORDER BY DESCRIPCION"));
    ASSERT_EQ(r.rows.size(), 2u);
    // Descending order puts the accented key first, because it sorts after 'CANON' where accents
    // count.
    EXPECT_EQ(r.rows[0][2], QStringLiteral("cañón"));
}

TEST(DialectOnSqlite, CalendarUpdateWithSpanishDayNames)
{
    SqliteHarness h;
    // Fills 1 to 14 January 2027, with the day padded to two digits and written day-first. 3 and
    // 10 January are the only Sundays in that span.
    for (int d = 1; d <= 14; ++d)
        ok(h, QStringLiteral("INSERT INTO MA_CALENDARIO (Fecha, nolaborable) VALUES ('%1/01/2027', 0)").arg(d, 2, 10, QLatin1Char('0')));
    // dw is a date part and not a column, so the translation must not pass it on as a name to look
    // up. DATENAME answers in Spanish, which means the match comes from 'Domingo'.
    ok(h, QStringLiteral("update MA_CALENDARIO set nolaborable = 1  WHERE DATENAME(dw, Fecha) in ('Domingo','Sunday') AND YEAR(FECHA) = 2027"));
    auto r = ok(h, QStringLiteral("SELECT Fecha FROM MA_CALENDARIO WHERE nolaborable = 1"));
    EXPECT_EQ(column(r), (QStringList{"2027-01-03 00:00:00.000", "2027-01-10 00:00:00.000"}));
}
