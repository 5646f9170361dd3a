/*
 * Checks the lookups of DB_Dll on a small accounts table: one column of a row, whether a row
 * exists, and the largest, smallest or last code. The tests open the main connection, insert rows
 * and compare the answers. A failing statement in the first two kinds of lookup ends in a message
 * box, whose answer must be queued in dialogos() before the call, whereas a failing maximum raises
 * VbError. Not finding a row is an ordinary result and shows nothing.
 */
#include "dbdll_fixture.h"

namespace {

using namespace dbdlltest;
namespace ado = platform::db::ado;
using platform::Variant;

class Busquedas : public SesionDePrueba {
protected:
    // Opens the main connection as administrator, so the lookups do not go through the SS_ views,
    // and inserts one row for each difficulty: a code with blanks on both sides, a null
    // description and a code with an apostrophe. The DV values 12, 3 and 4 are what the maximum
    // and minimum tests count on.
    DB_Dll& cuentas()
    {
        DB_Dll& d = abreGDB();
        d.gEsAdmin = true;
        ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, DV) VALUES (' 1.1 ', 'CAJA', 12)"));
        ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, DV) VALUES ('2', NULL, 3)"));
        ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, DV) VALUES ('D''Angelo', 'CLIENTE', 4)"));
        return d;
    }
};

TEST_F(Busquedas, DatosTablaReturnsTheColumnOfTheFirstRowOrTheEmptyText)
{
    DB_Dll& d = cuentas();
    struct Caso { const char* nombre; Variant r; const char* esperado; };
    // The lookups run while this array is being filled; the loop only compares. '1.1  ' finds '
    // 1.1 ' because both sides are trimmed, and with trimming off '1.1' does not. The condition is
    // added to the code, so code 2, whose DV is 3, fails with "DV = 4". The value "12,5" compared
    // as a number finds the row whose DV is 12.
    const Caso casos[] = {
        {"codigo recortado en ambos lados", d.DatosTabla("MA_CUENTAS", "1.1  ", "DESCRIPCION", "CODIGO"), "CAJA"},
        {"sin recortar no encuentra", d.DatosTabla("MA_CUENTAS", "1.1", "DESCRIPCION", "CODIGO", 8, {}, false), ""},
        {"columna nula", d.DatosTabla("MA_CUENTAS", "2", "DESCRIPCION", "CODIGO"), ""},
        {"codigo inexistente", d.DatosTabla("MA_CUENTAS", "9", "DESCRIPCION", "CODIGO"), ""},
        {"condicion en blanco no agrega AND", d.DatosTabla("MA_CUENTAS", "2", "DV", "CODIGO", 8, "   "), "3"},
        {"condicion", d.DatosTabla("MA_CUENTAS", "2", "DV", "CODIGO", 8, "DV = 4"), ""},
        {"numero con coma decimal se lee hasta la coma", d.DatosTabla("MA_CUENTAS", "12,5", "DESCRIPCION", "DV", 5), "CAJA"},
        {"apostrofe en el valor", d.DatosTabla("MA_CUENTAS", "D'Angelo", "DESCRIPCION", "CODIGO"), "CLIENTE"},
        {"columna por defecto Codigo", d.DatosTabla("MA_CUENTAS", "2", "DV"), "3"},
    };
    for (const auto& c : casos) {
        // A null column and a missing row both come back as a text, so callers need no check for
        // Null.
        EXPECT_TRUE(c.r.isString()) << c.nombre;
        EXPECT_EQ(c.r.toText(), QString::fromUtf8(c.esperado)) << c.nombre;
    }
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(Busquedas, DatosTablaShowsItsBoxOrKeepsQuietWithIgnoraError)
{
    DB_Dll& d = cuentas();
    // The last argument keeps the box away for the same missing column that shows one below.
    EXPECT_EQ(d.DatosTabla("MA_CUENTAS", "2", "NO_HAY", "CODIGO", 8, {}, true, true), Variant(QString()));
    EXPECT_TRUE(dialogos().shown().empty());

    dialogos().expectMsgBox({}, mr::Abort, QStringLiteral("Aviso al Operador"),
                            mb::AbortRetryIgnore + mb::Critical);
    EXPECT_TRUE(d.DatosTabla("MA_CUENTAS", "2", "NO_HAY", "CODIGO").isEmpty());

    // Ignore goes on: the rows are closed and the result is what it was.
    dialogos().expectMsgBox({}, mr::Ignore, QStringLiteral("Aviso al Operador"));
    EXPECT_TRUE(d.DatosTabla("MA_CUENTAS", "2", "NO_HAY", "CODIGO").isEmpty());

    // A connection that is not usable gives nothing.
    d.gOpenFlag = false;
    d.gCnn.Close();
    // The server points to a folder that does not exist, so the attempt to reconnect fails and the
    // question about the lost connection is reached.
    d.gCnn.setConnectionString(QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:/no/existe;Database =X;"));
    dialogos().expectMsgBox(contains(QStringLiteral("Se perdio la conexion")), mr::No);
    EXPECT_TRUE(d.DatosTabla("MA_CUENTAS", "2", "DV", "CODIGO").isEmpty());
    // Answering No asks for the program to end with code 1; the fixture notes the code here and
    // the test goes on.
    EXPECT_EQ(salidas, std::vector<int>{1});
}

TEST_F(Busquedas, ExisteEnTablaWithConditionOrValueAndWithTheCallersRecordset)
{
    DB_Dll& d = cuentas();
    struct Caso { const char* nombre; bool r; bool esperado; };
    // ExisteEnTabla trims the column and the value, so " 1.1" finds ' 1.1 '; the ST form compares
    // them as they are and needs both blanks. Apostrophes stay part of the value compared. When a
    // condition is given, table and condition are enough, and the word WHERE may be there or not,
    // in either case.
    const Caso casos[] = {
        {"valor recortado", d.ExisteEnTabla("MA_CUENTAS", " 1.1", "CODIGO"), true},
        {"no existe", d.ExisteEnTabla("MA_CUENTAS", "7", "CODIGO"), false},
        {"apostrofe", d.ExisteEnTabla("MA_CUENTAS", "D'Angelo", "CODIGO"), true},
        {"apostrofe que intenta cambiar la sentencia", d.ExisteEnTabla("MA_CUENTAS", "x' OR '1'='1", "CODIGO"), false},
        {"numero", d.ExisteEnTabla("MA_CUENTAS", "12,5", "DV", nullptr, 5), true},
        {"condicion sin WHERE", d.ExisteEnTabla("MA_CUENTAS", "", "", nullptr, 8, "DV = 3"), true},
        {"condicion con WHERE", d.ExisteEnTabla("MA_CUENTAS", "", "", nullptr, 8, " where DV = 99"), false},
        {"ST sin recortar", d.ExisteEnTablaST("MA_CUENTAS", " 1.1 ", "CODIGO"), true},
        {"ST valor sin blancos no coincide con la columna con blancos", d.ExisteEnTablaST("MA_CUENTAS", "1.1", "CODIGO"), false},
        {"ST apostrofe", d.ExisteEnTablaST("MA_CUENTAS", "D'Angelo", "CODIGO"), true},
        {"ST condicion con WHERE", d.ExisteEnTablaST("MA_CUENTAS", "", "", nullptr, 8, " WHERE DV = 99"), false},
        {"ST condicion", d.ExisteEnTablaST("MA_CUENTAS", "", "", nullptr, 8, "DV = 4"), true},
    };
    for (const auto& c : casos)
        EXPECT_EQ(c.r, c.esperado) << c.nombre;
    EXPECT_TRUE(dialogos().shown().empty());

    // A recordset passed by the caller stays open on the row found, so its other columns can be
    // read without a second query.
    platform::db::Recordset rs;
    ASSERT_TRUE(d.ExisteEnTabla("MA_CUENTAS", "2", "CODIGO", &rs));
    EXPECT_EQ(rs.Fields(QStringLiteral("DV")).Value().toLong(), 3);
    // The recordset is still open from the call before and can be used again. With no match it
    // also stays open, at its end, so closing it remains the caller's task.
    EXPECT_FALSE(d.ExisteEnTabla("MA_CUENTAS", "8", "CODIGO", &rs));
    EXPECT_EQ(rs.State(), ado::adStateOpen);
    EXPECT_TRUE(rs.Eof());
    d.CierraRecordset(rs);
}

TEST_F(Busquedas, ExisteEnTablaSTAlwaysReadsTheMainConnection)
{
    cuentas();
    // The secondary connection works on another database, OTRA, while account 2 was inserted
    // through the main one. The same question therefore gets different answers depending on which
    // connection is read.
    DB_Dll& s = sesion.gDBSecundaria();
    db.addDatabase(QStringLiteral("OTRA"));
    parametros(s, QStringLiteral("OTRA"));
    s.OpenServerADODB(false, 3, QString(), true, false);
    EXPECT_FALSE(s.ExisteEnTabla("MA_CUENTAS", "2", "CODIGO"));
    EXPECT_TRUE(s.ExisteEnTablaST("MA_CUENTAS", "2", "CODIGO"));
}

TEST_F(Busquedas, ExisteEnTablaGoesThroughTheNonAdministratorsSynonyms)
{
    DB_Dll& d = cuentas();
    d.gEsAdmin = false;
    EXPECT_TRUE(d.ExisteEnTabla("MA_CUENTAS", "2", "CODIGO"));
    // Without the view the lookup fails with an error that names it, which proves that a user who
    // is no administrator reads the view and not the table.
    ejecuta(QStringLiteral("DROP VIEW SS_MA_CUENTAS"));
    dialogos().expectMsgBox(contains(QStringLiteral("SS_MA_CUENTAS")), mr::Abort, QStringLiteral("Aviso al Operador"));
    EXPECT_FALSE(d.ExisteEnTabla("MA_CUENTAS", "2", "CODIGO"));
}

TEST_F(Busquedas, MaximumMinimumAndLastCode)
{
    DB_Dll& d = cuentas();
    EXPECT_EQ(d.BuscaMaximo("MA_CUENTAS", "DV"), Variant(12.0));
    // The condition goes in by pointer because BuscaMaximo may add to it, as the articles test
    // shows; here it leaves 3 and 4, so the maximum is 4.
    QString condicion = QStringLiteral(" DV < 10 ");
    EXPECT_EQ(d.BuscaMaximo("MA_CUENTAS", "DV", std::nullopt, &condicion), Variant(4.0));
    EXPECT_EQ(d.BuscaMinimo("MA_CUENTAS", "DV"), Variant(3.0));
    EXPECT_EQ(d.BuscaMinimo("MA_CUENTAS", "DV", std::nullopt, QStringLiteral("DV > 3")), Variant(4.0));
    EXPECT_EQ(d.BuscaUltimoCodigo("MA_CUENTAS", "DV", 8, QStringLiteral("  ")), Variant(12.0));
    EXPECT_EQ(d.BuscaUltimoCodigo("MA_CUENTAS", "DV", 8, QStringLiteral("DV < 4")), Variant(3.0));
    EXPECT_EQ(d.BuscaMaximo("V_TA_UNIDAD", "IdUnidad"), Variant(0.0));
    EXPECT_EQ(d.BuscaMaximo("MA_CALENDARIO", "Fecha", 7), Variant(QString()));
    // There is no box here: the error reaches the caller, who has to catch it.
    EXPECT_THROW(d.BuscaMaximo("NO_EXISTE", "X"), platform::VbError);
}

TEST_F(Busquedas, TheArticlesMaximumLeavesOutTheCodesStartingWithZero)
{
    DB_Dll& d = abreGDB();
    if (!d.ExisteTablaDB(QStringLiteral("V_MA_ARTICULOS")))
        ejecuta(QStringLiteral("CREATE TABLE V_MA_ARTICULOS (IdArticulo varchar(25) NOT NULL PRIMARY KEY)"));
    struct Caso { const char* nombre; std::vector<const char*> codigos; double esperado; const char* condicion; };
    // Codes compare as text, so "7" is greater than "15". The blank before 12 is removed before
    // its first character is looked at, so " 12" stays in. Where codes with a leading zero are
    // present, the filter used is written back to the caller's condition; without them the
    // condition stays empty.
    const std::vector<Caso> casos = {
        {"todos con cero", {"0001", "0999"}, 0, " substring(ltrim(idarticulo),1,1)<>'0'"},
        {"mezclados con blancos delante", {"0999", " 12"}, 12, " substring(ltrim(idarticulo),1,1)<>'0'"},
        {"sin ceros", {"15", "7"}, 7, ""},
    };
    for (const auto& c : casos) {
        ejecuta(QStringLiteral("DELETE FROM V_MA_ARTICULOS"));
        for (const char* codigo : c.codigos)
            ejecuta(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IdArticulo) VALUES ('%1')").arg(QLatin1String(codigo)));
        QString condicion;
        // The names are in lower case here and in capitals below: the special treatment of this
        // table does not depend on the case.
        EXPECT_EQ(d.BuscaMaximo("v_ma_articulos", "idarticulo", std::nullopt, &condicion), Variant(c.esperado)) << c.nombre;
        EXPECT_EQ(condicion, QString::fromUtf8(c.condicion)) << c.nombre;
    }
    ejecuta(QStringLiteral("DELETE FROM V_MA_ARTICULOS WHERE IdArticulo <> '0001'"));
    ejecuta(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IdArticulo) VALUES ('0001')"));
    QString condicion = QStringLiteral("IdArticulo <> 'x'");
    // Only '0001' is left and the filter removes it. With type 7 the answer is then the empty
    // text, where the first case above, without a type, gave 0.
    EXPECT_EQ(d.BuscaMaximo("V_MA_ARTICULOS", "IdArticulo", 7, &condicion), Variant(QString()));
    // A condition the caller brought is kept, and the filter is joined to it with "and".
    EXPECT_EQ(condicion, QStringLiteral("IdArticulo <> 'x' and substring(ltrim(idarticulo),1,1)<>'0'"));
}

} // namespace
