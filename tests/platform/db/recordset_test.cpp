/*
 * Drives Recordset with SQL text run through a Connection and checks what a caller can observe:
 * cursor position, field lookup and types, pending edits and error numbers. Tests that need a
 * database open their own, seed it with run() and open the recordset on that connection. Writes
 * are confirmed with scalar() or count(), so a separate statement vouches for the stored row and
 * not only the recordset's own copy. Failures pass through vbErrorOf, which yields the number to
 * compare. AddNew or a field assignment starts an edit that Update or CancelUpdate ends, and Close
 * is refused while a new row is pending.
 */
#include "db_test_helpers.h"
#include "support/test_database.h"

#include "platform/basic/error.h"
#include "support/vb_error_of.h"

#include <QTemporaryDir>

using namespace platform;
using namespace platform::db;
using dbtest::run;
using dbtest::scalar;
using pdv::test::TestDatabase;

TEST(Recordset, NavigatesForwardAndBackAndCountsItsRows)
{
    TestDatabase db;
    auto cn = db.open();
    run(*cn, QStringLiteral("INSERT INTO V_TA_UNIDAD (IdUnidad, Descripcion) VALUES ('A', 'uno') "
                            "INSERT INTO V_TA_UNIDAD (IdUnidad, Descripcion) VALUES ('B', 'dos') "
                            "INSERT INTO V_TA_UNIDAD (IdUnidad, Descripcion) VALUES ('C', 'tres')"));
    Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM V_TA_UNIDAD ORDER BY IdUnidad"), *cn, ado::adOpenStatic, ado::adLockReadOnly);
    EXPECT_EQ(rs.State(), ado::adStateOpen);
    EXPECT_EQ(rs.RecordCount(), 3);
    EXPECT_FALSE(rs.Bof());
    EXPECT_EQ(rs.AbsolutePosition(), 1);
    QStringList seen;
    while (!rs.Eof()) {
        // The name is asked for in capitals although the column is spelled IdUnidad, so the loop
        // also covers case-insensitive lookup. Name() further down still gives the spelling of the
        // table.
        seen << rs.Fields(QStringLiteral("IDUNIDAD")).Value().toString();
        rs.MoveNext();
    }
    EXPECT_EQ(seen, (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    // The loop ends past the last row. Standing there is legal, but stepping further or reading a
    // value has no row to act on and raises.
    EXPECT_EQ(testsupport::vbErrorOf([&] { rs.MoveNext(); }), hr::NoCurrentRecord);
    EXPECT_EQ(testsupport::vbErrorOf([&] { (void)rs.Fields(0).Value(); }), hr::NoCurrentRecord);
    // Eof is not a dead end: MoveLast goes back to the third row, "tres", and MovePrevious from
    // there to the second, "dos".
    rs.MoveLast();
    EXPECT_EQ(rs.Fields(1).Value().toString(), QStringLiteral("tres"));
    rs.MovePrevious();
    EXPECT_EQ(rs.Fields(1).Value().toString(), QStringLiteral("dos"));
    // From the second row the first step lands on row one and the next one goes before it. That
    // sets Bof without raising, just as the MoveNext past the last row only set Eof.
    rs.MovePrevious();
    rs.MovePrevious();
    EXPECT_TRUE(rs.Bof());
    rs.MoveFirst();
    EXPECT_EQ(rs.Fields(0).Name(), QStringLiteral("IdUnidad"));
    rs.Close();
    EXPECT_EQ(rs.State(), ado::adStateClosed);
    // Closing twice is an error, not a no-op, so callers have to look at State first.
    EXPECT_EQ(testsupport::vbErrorOf([&] { rs.Close(); }), hr::ObjectClosed);
}

TEST(Recordset, AnEmptyResultIsAtBothEnds)
{
    TestDatabase db;
    auto cn = db.open();
    Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM V_TA_UNIDAD"), *cn);
    // With no rows both flags hold at once, so a loop on Eof never enters its body, and code that
    // tests Bof and Eof together recognises an empty result.
    EXPECT_TRUE(rs.Eof());
    EXPECT_TRUE(rs.Bof());
    EXPECT_EQ(rs.RecordCount(), 0);
}

TEST(Recordset, AFieldThatIsNotThereRaises3265)
{
    TestDatabase db;
    auto cn = db.open();
    run(*cn, QStringLiteral("INSERT INTO V_TA_UNIDAD (IdUnidad) VALUES ('A')"));
    Recordset rs;
    rs.Open(QStringLiteral("SELECT IdUnidad FROM V_TA_UNIDAD"), *cn);
    EXPECT_EQ(testsupport::vbErrorOf([&] { (void)rs.Fields(QStringLiteral("NOEXISTE")).Value(); }), vberr::FieldNotFound);
    // The single column has index 0, so 5 is out of range. The error comes from Fields itself,
    // before any value is asked for.
    EXPECT_EQ(testsupport::vbErrorOf([&] { (void)rs.Fields(5); }), vberr::FieldNotFound);
    // fieldIndex answers -1 where Fields raises, which lets a caller probe for a column without
    // handling an error.
    EXPECT_EQ(rs.fieldIndex(QStringLiteral("noexiste")), -1);
}

// A field by name is the first column whose name Qt's case-insensitive comparison finds
// equal, in a narrow row and in a wide one alike: names beyond ASCII included, and the
// characters that fold onto ASCII letters (the Kelvin sign onto k, the long s onto s) and a
// letter beyond the basic plane, whose two halves fold only together.
TEST(Recordset, AFieldByNameIsTheFirstColumnOfThatNameAsQtComparesNames)
{
    // Order matters here, since the first match wins: "AÑO" at 0 hides "año" at 6 for any spelling
    // of that name. "Id" and "ID2" stand side by side to catch a lookup that matches only a
    // prefix.
    const QStringList propias = {QStringLiteral("AÑO"), QStringLiteral("Código"), QStringLiteral("MARK"),
                                 QStringLiteral("clase"), QStringLiteral("Id"), QStringLiteral("ID2"),
                                 QStringLiteral("año"), QStringLiteral("\u212Aey"), QStringLiteral("X\U00010400")};
    // Hits and near misses are mixed. "CLA" with the long s and "E" finds "clase" at 3, and "key"
    // finds the Kelvin spelling at 7. "ANO" and "codigo" find nothing because accents count, and
    // "ID2 " fails on its trailing blank. The last two share their first surrogate half: U+10428
    // folds onto U+10400 and finds column 8, while U+10401 is another letter and gives -1.
    const QStringList buscadas = {
        QStringLiteral("año"),  QStringLiteral("AÑO"),       QStringLiteral("aÑo"),         QStringLiteral("ANO"),
        QStringLiteral("CÓDIGO"), QStringLiteral("código"),   QStringLiteral("codigo"),      QStringLiteral("MAR\u212A"),
        QStringLiteral("mar\u212a"), QStringLiteral("mark"),  QStringLiteral("CLA\u017FE"), QStringLiteral("Clase"),
        QStringLiteral("key"),  QStringLiteral("KEY"),       QStringLiteral("\u212AEY"),    QStringLiteral("id"),
        QStringLiteral("ID"),   QStringLiteral("i"),         QStringLiteral(""),            QStringLiteral("ID2 "),
        QStringLiteral("id2"),  QStringLiteral("C7"),        QStringLiteral("c12"),         QStringLiteral("C13"),
        QStringLiteral("x\U00010428"), QStringLiteral("X\U00010401")};
    // Nine columns without filler, 21 with it. "C7" is therefore missing in the narrow row and
    // found at 9 + 6 = 15 in the wide one, "c12" at 20, and "C13" in neither.
    for (const int relleno : {0, 12}) {
        ResultSet filas;
        const auto columna = [&](const QString& nombre) {
            ColumnInfo c;
            c.name = nombre;
            filas.columns.push_back(c);
        };
        for (const QString& n : propias)
            columna(n);
        for (int i = 1; i <= relleno; ++i)
            columna(QStringLiteral("C%1").arg(i));
        // One row with a value for each column, so its width agrees with the column list.
        filas.rows.emplace_back(filas.columns.size(), Variant(1));
        // The second round attaches a new Recordset to the same result set and must get the same
        // answers as the first.
        for (int vuelta = 0; vuelta < 2; ++vuelta) {
            Recordset rs;
            // The rows are handed over directly, with no connection and no source text, so name
            // lookup is tested without a database.
            rs.attach(nullptr, SharedRows(filas), QString(), ado::adOpenStatic, ado::adLockReadOnly);
            for (const QString& b : buscadas) {
                int esperado = -1;
                // The expected index comes from a plain scan with Qt's own comparison. The test on
                // esperado stops it at the first match, so a later duplicate cannot replace it.
                for (size_t i = 0; esperado < 0 && i < filas.columns.size(); ++i)
                    if (filas.columns[i].name.compare(b, Qt::CaseInsensitive) == 0)
                        esperado = int(i);
                EXPECT_EQ(rs.fieldIndex(b), esperado) << "columns " << filas.columns.size() << ", name " << b.toStdString();
            }
        }
    }
}

TEST(Recordset, OpeningABadQueryRaisesItsNumberAndFillsTheErrors)
{
    TestDatabase db;
    auto cn = db.open();
    Recordset rs;
    // Two numbers describe the same failure: the raised one is hr::NoTable, while the connection's
    // error collection keeps SQL Server's own 208 for an unknown object. The recordset stays
    // closed.
    EXPECT_EQ(testsupport::vbErrorOf([&] { rs.Open(QStringLiteral("SELECT * FROM NO_EXISTE"), *cn); }), hr::NoTable);
    EXPECT_EQ(cn->errors().Item(0).NativeError, 208);
    EXPECT_EQ(rs.State(), ado::adStateClosed);
}

TEST(Recordset, TypesFieldsAsTheirDeclaredSqlServerTypes)
{
    TestDatabase db;
    auto cn = db.open();
    // Moneda is left out and MedioDePago is given as empty text, so that the checks below can tell
    // Null from an empty string.
    run(*cn, QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, DV, TITULO, MedioDePago) VALUES ('1.1.01', 'Caja', 3, 1, '')"));
    // The date is written day first; 15 cannot be a month. Moneda1 has five decimals, one more
    // than Currency holds, to force a rounding.
    run(*cn, QStringLiteral("INSERT INTO TA_COTIZACION (FECHA_HORA, Moneda1, Moneda2) VALUES ('15/03/2026', 1.23456, 350.5)"));
    run(*cn, QStringLiteral("INSERT INTO AUX_MV_CPTE (USUARIO, CANTIDAD_ORIGEN, Columna2) VALUES ('PC1|JUAN', 2.5, 'texto largo')"));

    Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM MA_CUENTAS"), *cn);
    // For varchar the size is the declared length, for the fixed types it is the width in bytes: 2
    // for a smallint and 2 for a Boolean.
    struct { const char* field; int type; int size; } cases[] = {
        {"CODIGO", ado::adVarChar, 15}, {"DV", ado::adSmallInt, 2}, {"TITULO", ado::adBoolean, 2},
        {"Moneda", ado::adVarChar, 4},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rs.Fields(QString::fromLatin1(c.field)).Type(), c.type) << c.field;
        EXPECT_EQ(rs.Fields(QString::fromLatin1(c.field)).DefinedSize(), c.size) << c.field;
    }
    // The 1 that was inserted comes back as a Boolean, not as a number, because the declared type
    // of the column decides.
    EXPECT_EQ(rs.Fields(QStringLiteral("TITULO")).Value(), Variant(true));
    EXPECT_EQ(rs.Fields(QStringLiteral("DV")).Value().toLong(), 3);
    EXPECT_TRUE(rs.Fields(QStringLiteral("Moneda")).Value().isNull());
    EXPECT_EQ(rs.Fields(QStringLiteral("MedioDePago")).Value(), Variant(QString()));   // "" is not Null
    rs.Close();

    rs.Open(QStringLiteral("SELECT id, FECHA_HORA, Moneda1, Moneda2 FROM TA_COTIZACION"), *cn);
    EXPECT_EQ(rs.Fields(QStringLiteral("id")).Type(), ado::adInteger);
    EXPECT_EQ(rs.Fields(QStringLiteral("FECHA_HORA")).Type(), ado::adDBTimeStamp);
    EXPECT_EQ(rs.Fields(QStringLiteral("FECHA_HORA")).Value(), Variant(QDate(2026, 3, 15)));
    EXPECT_EQ(rs.Fields(QStringLiteral("Moneda1")).Type(), ado::adCurrency);
    // Currency is an integer count of ten-thousandths. 1.23456 is 12345.6 of them and rounds to
    // 12346; 350.5 is exactly 3505000.
    EXPECT_EQ(rs.Fields(QStringLiteral("Moneda1")).Value(), Variant(Currency::fromRaw(12346)));
    EXPECT_EQ(rs.Fields(QStringLiteral("Moneda2")).Value(), Variant(Currency::fromRaw(3505000)));
    rs.Close();

    // Mixes table columns with computed ones, which have no declaration to take a type from. The
    // sum is 2.5 because the table got a single row.
    rs.Open(QStringLiteral("SELECT CANTIDAD_ORIGEN, Columna2, getdate() AS ahora, SUM(CANTIDAD_ORIGEN) AS total FROM AUX_MV_CPTE"), *cn);
    EXPECT_EQ(rs.Fields(QStringLiteral("CANTIDAD_ORIGEN")).Type(), ado::adDouble);
    EXPECT_EQ(rs.Fields(QStringLiteral("Columna2")).Type(), ado::adLongVarChar);
    EXPECT_EQ(rs.Fields(QStringLiteral("ahora")).Type(), ado::adDBTimeStamp);
    // getdate() has to answer the fixed time of the test database, which is why exact equality can
    // be asked for.
    EXPECT_EQ(rs.Fields(QStringLiteral("ahora")).Value(), Variant(TestDatabase::fixedNow()));
    EXPECT_DOUBLE_EQ(rs.Fields(QStringLiteral("total")).Value().toDouble(), 2.5);
}

TEST(Recordset, DuplicateColumnNamesAreFoundByTheirFirstMatch)
{
    TestDatabase db;
    auto cn = db.open();
    run(*cn, QStringLiteral("INSERT INTO V_TA_UNIDAD (IdUnidad, Descripcion) VALUES ('UN', 'Unidad')"));
    Recordset rs;
    // The star brings IdUnidad and Descripcion, and the alias adds a third column that differs
    // from the first only in case. The lookup must return "UN" from column 0 and not "Unidad" from
    // column 2.
    rs.Open(QStringLiteral("SELECT *, Descripcion AS IDUNIDAD FROM V_TA_UNIDAD"), *cn);
    EXPECT_EQ(rs.FieldCount(), 3);
    EXPECT_EQ(rs.Fields(QStringLiteral("idunidad")).Value().toString(), QStringLiteral("UN"));
}

TEST(Recordset, AddsEditsAndDeletesRowsOfItsTable)
{
    TestDatabase db;
    auto cn = db.open();
    Recordset rs;
    // The condition matches no row, yet the result still carries the columns of the table, which
    // is what AddNew needs to build a row.
    rs.Open(QStringLiteral("SELECT * FROM TA_CONFIGURACION WHERE CLAVE = 'CFGPRUEBA'"), *cn, ado::adOpenDynamic,
            ado::adLockOptimistic);
    EXPECT_TRUE(rs.Eof());
    rs.AddNew();
    rs.Fields(QStringLiteral("CLAVE")) = Variant("CFGPRUEBA");
    rs.Fields(QStringLiteral("VALOR")) = Variant("  valor ");
    rs.Fields(QStringLiteral("PoliticaNegocio")) = Variant(true);   // a Boolean true written as -1 lands as 1
    rs.Update();
    // After Update the recordset stands on the row just added, and a field that was never assigned
    // reads as Null.
    EXPECT_EQ(rs.Fields(QStringLiteral("Grupo")).Value(), Variant::null());
    rs.Close();

    // The blanks around the value must survive the round trip. The key is written in lower case on
    // purpose: comparisons in a WHERE ignore case.
    EXPECT_EQ(scalar(*cn, QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'cfgprueba'")), QStringLiteral("  valor "));
    // Adding 0 shows the number that is really stored, so a true kept as -1 would read as "-1"
    // here.
    EXPECT_EQ(scalar(*cn, QStringLiteral("SELECT PoliticaNegocio + 0 FROM TA_CONFIGURACION")), QStringLiteral("1"));

    rs.Open(QStringLiteral("SELECT * FROM TA_CONFIGURACION WHERE CLAVE = 'CfgPrueba'"), *cn, ado::adOpenKeyset, ado::adLockOptimistic);
    ASSERT_FALSE(rs.Eof());
    // Assigning to a field of an existing row starts the edit by itself; no call has to announce
    // it, and Update ends it.
    rs.Fields(QStringLiteral("VALORAUX")) = Variant("aux");
    EXPECT_EQ(rs.EditMode(), ado::adEditInProgress);
    rs.Update();
    rs.Close();
    EXPECT_EQ(scalar(*cn, QStringLiteral("SELECT VALORAUX FROM TA_CONFIGURACION WHERE CLAVE = 'CFGPRUEBA'")), QStringLiteral("aux"));

    rs.Open(QStringLiteral("SELECT * FROM TA_CONFIGURACION"), *cn, ado::adOpenKeyset, ado::adLockOptimistic);
    // Delete acts on the current row, which is the only one in the table, and takes effect without
    // an Update.
    rs.Delete();
    rs.Close();
    EXPECT_EQ(dbtest::count(*cn, QStringLiteral("TA_CONFIGURACION")), 0);
}

TEST(Recordset, WritesAreCoercedAndCheckedLikeStatements)
{
    TestDatabase db;
    auto cn = db.open();
    Recordset rs;
    rs.Open(QStringLiteral("SELECT TOP 1 * FROM AUX_MV_CPTE"), *cn, ado::adOpenDynamic, ado::adLockOptimistic);
    rs.AddNew();
    rs.Fields(QStringLiteral("USUARIO")) = Variant("PC1|JUAN");
    rs.Fields(QStringLiteral("TC")) = Variant("FACTU");   // five characters into varchar(4)
    // The refused Update leaves the new row pending with its values. That is why the code below
    // corrects one field and calls Update again without a second AddNew.
    EXPECT_EQ(testsupport::vbErrorOf([&] { rs.Update(); }), hr::Truncation);
    EXPECT_EQ(cn->errors().Item(0).NativeError, 8152);
    // Two letters and two blanks fill the four characters exactly, so nothing is cut.
    rs.Fields(QStringLiteral("TC")) = Variant("FC  ");
    rs.Update();
    // ID was never assigned, so its value must have been read back from the database. The
    // comparison with @@IDENTITY holds because no other insert ran on this connection in between.
    const QString id = rs.Fields(QStringLiteral("ID")).Value().toString();
    EXPECT_EQ(scalar(*cn, QStringLiteral("SELECT @@IDENTITY")), id);
    rs.Close();
}

TEST(Recordset, ClosingWithAPendingAddNewRaises3219)
{
    TestDatabase db;
    auto cn = db.open();
    Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM V_TA_UNIDAD"), *cn, ado::adOpenKeyset, ado::adLockOptimistic);
    rs.AddNew();
    rs.Fields(QStringLiteral("IdUnidad")) = Variant("X");
    // The refused Close leaves the recordset open and the row pending. CancelUpdate drops that
    // row, after which Close succeeds and the table is still empty.
    EXPECT_EQ(testsupport::vbErrorOf([&] { rs.Close(); }), hr::NotAllowed);
    rs.CancelUpdate();
    rs.Close();
    EXPECT_EQ(dbtest::count(*cn, QStringLiteral("V_TA_UNIDAD")), 0);
}

TEST(Recordset, ASynonymWritesThroughToItsBaseTable)
{
    TestDatabase db;
    auto cn = db.open();
    Recordset rs;
    // The recordset names only SS_MA_CUENTAS, but the row is looked for in MA_CUENTAS, so the
    // insert must have resolved the synonym to its table.
    rs.Open(QStringLiteral("SELECT * FROM SS_MA_CUENTAS WHERE CODIGO = '1.1.01'"), *cn, ado::adOpenKeyset, ado::adLockOptimistic);
    rs.AddNew();
    rs.Fields(QStringLiteral("CODIGO")) = Variant("1.1.01");
    rs.Fields(QStringLiteral("DESCRIPCION")) = Variant("Caja");
    rs.Update();
    rs.Close();
    EXPECT_EQ(scalar(*cn, QStringLiteral("SELECT DESCRIPCION FROM MA_CUENTAS WHERE CODIGO = '1.1.01'")), QStringLiteral("Caja"));
}

TEST(Recordset, ReadOnlyRecordsetsRefuseWrites)
{
    TestDatabase db;
    auto cn = db.open();
    Recordset rs;
    // Opened without a lock type, which means read only. The refusal comes at AddNew, before any
    // field is touched.
    rs.Open(QStringLiteral("SELECT * FROM V_TA_UNIDAD"), *cn);
    EXPECT_EQ(testsupport::vbErrorOf([&] { rs.AddNew(); }), hr::NotAllowed);
}

TEST(OpenSchema, ListsTablesAndViewsButNotTheEnginesOwnObjects)
{
    TestDatabase db;
    auto cn = db.open();
    auto rs = cn->OpenSchema(ado::adSchemaTables);
    QStringList names, types;
    while (!rs->Eof()) {
        // Both lists grow by one entry per row, so a position found in names is valid in types.
        names << rs->Fields(QStringLiteral("TABLE_NAME")).Value().toString();
        types << rs->Fields(QStringLiteral("TABLE_TYPE")).Value().toString();
        rs->MoveNext();
    }
    EXPECT_TRUE(names.contains(QStringLiteral("TA_CONFIGURACION")));
    EXPECT_EQ(types[names.indexOf(QStringLiteral("SS_MA_CUENTAS"))], QStringLiteral("VIEW"));
    for (const auto& n : names) {
        // SQLite reserves the sqlite_ prefix for its internal tables. Neither these nor the tsql_
        // ones may show up as tables of the shop.
        EXPECT_FALSE(n.startsWith(QStringLiteral("sqlite_"), Qt::CaseInsensitive)) << n.toStdString();
        EXPECT_FALSE(n.startsWith(QStringLiteral("tsql_"), Qt::CaseInsensitive)) << n.toStdString();
    }

    // The restrictions go by position: catalog, schema, table. The empty one leaves the schema
    // open, and the table name is matched without regard to case.
    auto cols = cn->OpenSchema(ado::adSchemaColumns, {QStringLiteral("TIENDA"), {}, QStringLiteral("ta_configuracion")});
    QStringList colNames;
    while (!cols->Eof()) {
        colNames << cols->Fields(QStringLiteral("COLUMN_NAME")).Value().toString();
        cols->MoveNext();
    }
    // Comparing whole lists also fixes the order of the columns and rules out columns of other
    // tables.
    EXPECT_EQ(colNames, (QStringList{QStringLiteral("CLAVE"), QStringLiteral("VALOR"), QStringLiteral("VALORAUX"),
                                     QStringLiteral("Grupo"), QStringLiteral("PoliticaNegocio"), QStringLiteral("Descripcion")}));
}

TEST(Recordset, ClientSideCursorsMoveBackEvenWhenOpenedForwardOnly)
{
    TestDatabase db;
    auto cn = db.open();
    run(*cn, QStringLiteral("INSERT INTO V_TA_UNIDAD (IdUnidad) VALUES ('A') INSERT INTO V_TA_UNIDAD (IdUnidad) VALUES ('B')"));
    Recordset serverSide;
    serverSide.Open(QStringLiteral("SELECT IdUnidad FROM V_TA_UNIDAD ORDER BY IdUnidad"), *cn);
    serverSide.MoveNext();
    // The default cursor is forward only, so stepping back is refused even though the first row
    // was already read.
    EXPECT_EQ(testsupport::vbErrorOf([&] { serverSide.MovePrevious(); }), hr::NotAllowed);

    // The location is read from the connection, so it has to be set before the recordset is
    // opened.
    cn->setCursorLocation(ado::adUseClient);
    Recordset clientSide;
    clientSide.Open(QStringLiteral("SELECT IdUnidad FROM V_TA_UNIDAD ORDER BY IdUnidad"), *cn, ado::adOpenForwardOnly);
    // A client-side cursor is static whatever was requested, and CursorType reports what was
    // obtained.
    EXPECT_EQ(clientSide.CursorType(), ado::adOpenStatic);
    clientSide.MoveNext();
    clientSide.MovePrevious();
    EXPECT_EQ(clientSide.Fields(0).Value().toString(), QStringLiteral("A"));
}

TEST(Recordset, ATextThatANumberOrDateFieldCannotTakeRaises3421)
{
    TestDatabase db;
    auto cn = db.open();
    Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM TA_COTIZACION"), *cn, ado::adOpenKeyset, ado::adLockOptimistic);
    rs.AddNew();
    // The text is checked at the assignment and not at Update. "uno" is no number, and February
    // has no day 31.
    EXPECT_EQ(testsupport::vbErrorOf([&] { rs.Fields(QStringLiteral("Moneda1")) = Variant("uno"); }), hr::WrongType);
    EXPECT_EQ(testsupport::vbErrorOf([&] { rs.Fields(QStringLiteral("FECHA_HORA")) = Variant("31/02/2026"); }), hr::WrongType);
    // The refused assignments leave the new row usable. The comma is read as the decimal sign:
    // 1050.5 is 10505000 ten-thousandths.
    rs.Fields(QStringLiteral("Moneda1")) = Variant("1050,5");
    rs.Fields(QStringLiteral("FECHA_HORA")) = Variant("15/03/2026");
    rs.Update();
    EXPECT_EQ(rs.Fields(QStringLiteral("Moneda1")).Value(), Variant(Currency::fromRaw(10505000)));
    EXPECT_EQ(rs.Fields(QStringLiteral("FECHA_HORA")).Value(), Variant(QDate(2026, 3, 15)));
}

// A recordset writes its rows one after another with the same few statements: each row
// lands with its own values, a row the database refuses leaves the next ones as they would
// be, and a table changed between two recordsets is written and read back as it is now.
TEST(Recordset, RowsWrittenOneAfterAnotherEachLandWithTheirOwnValues)
{
    // Declared before the connection and so destroyed after it: the directory with the database
    // files must outlast whoever has them open.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Connection cn;
    dbtest::openScratch(cn, dir.path(), QStringLiteral("FILAS"));
    run(cn, QStringLiteral("CREATE TABLE RS_FILAS (ID varchar(6) NOT NULL CONSTRAINT PK_RS_FILAS PRIMARY KEY, "
                           "A varchar(10) NULL, B int NULL)"));
    Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM RS_FILAS"), cn, ado::adOpenDynamic, ado::adLockOptimistic);
    // If Update raises, the helper leaves the new row pending, and the caller must cancel it
    // before adding another.
    const auto agrega = [&rs](const char* id, const Variant& a, const Variant& b) {
        rs.AddNew();
        rs.Fields(QStringLiteral("ID")) = Variant(id);
        rs.Fields(QStringLiteral("A")) = a;
        rs.Fields(QStringLiteral("B")) = b;
        rs.Update();
    };
    agrega("1", Variant("uno"), Variant(1));
    // B goes from 1 in the first row to Null in this one, which shows whether a value left from
    // the previous write would leak into the next.
    agrega("2", Variant("dos"), Variant::null());
    EXPECT_TRUE(rs.Fields(QStringLiteral("B")).Value().isNull());
    EXPECT_EQ(rs.Fields(QStringLiteral("A")).Value().toText(), QStringLiteral("dos"));
    // The key "1" is already taken; 2627 is SQL Server's number for a violated primary key. After
    // the cancel, row "3" must go in with its own values, not with "otro" and 9.
    EXPECT_NE(testsupport::vbErrorOf([&] { agrega("1", Variant("otro"), Variant(9)); }), 0);
    EXPECT_EQ(cn.errors().Item(0).NativeError, 2627);
    rs.CancelUpdate();
    agrega("3", Variant("tres"), Variant(3));
    EXPECT_EQ(rs.Fields(QStringLiteral("B")).Value().toText(), QStringLiteral("3"));
    // Edits of two rows with the same fields: each row by its own id.
    rs.MoveFirst();
    rs.Fields(QStringLiteral("A")) = Variant("UNO");
    rs.Update();
    rs.MoveNext();
    rs.Fields(QStringLiteral("A")) = Variant("DOS");
    rs.Update();
    rs.Close();
    EXPECT_EQ(scalar(cn, QStringLiteral("SELECT COUNT(*) FROM RS_FILAS")), QStringLiteral("3"));
    EXPECT_EQ(scalar(cn, QStringLiteral("SELECT A FROM RS_FILAS WHERE ID = '1'")), QStringLiteral("UNO"));
    EXPECT_EQ(scalar(cn, QStringLiteral("SELECT A FROM RS_FILAS WHERE ID = '2'")), QStringLiteral("DOS"));
    EXPECT_EQ(scalar(cn, QStringLiteral("SELECT B FROM RS_FILAS WHERE ID = '2'")), QStringLiteral("<null>"));
    EXPECT_EQ(scalar(cn, QStringLiteral("SELECT A FROM RS_FILAS WHERE ID = '3'")), QStringLiteral("tres"));

    // The table gains a column: the same writes now read back the row as it stands.
    run(cn, QStringLiteral("ALTER TABLE RS_FILAS ADD C varchar(5) NULL"));
    // Gives row 1 a value in the new column that the recordset itself never writes, so the edit
    // below can show that it is kept.
    run(cn, QStringLiteral("UPDATE RS_FILAS SET C = 'c1' WHERE ID = '1'"));
    rs.Open(QStringLiteral("SELECT * FROM RS_FILAS"), cn, ado::adOpenDynamic, ado::adLockOptimistic);
    // Opening again picks up the new column: ID, A, B and C.
    EXPECT_EQ(rs.FieldCount(), 4);
    agrega("4", Variant("cuatro"), Variant(4));
    EXPECT_TRUE(rs.Fields(QStringLiteral("C")).Value().isNull());
    rs.MoveFirst();
    rs.Fields(QStringLiteral("A")) = Variant("Uno");
    rs.Update();
    // Only A was assigned, so the update must leave C alone and the row must still show "c1".
    EXPECT_EQ(rs.Fields(QStringLiteral("C")).Value().toText(), QStringLiteral("c1"));
    rs.Close();
    EXPECT_EQ(scalar(cn, QStringLiteral("SELECT A FROM RS_FILAS WHERE ID = '4'")), QStringLiteral("cuatro"));
}
