/*
 * Checks the questions DB_Dll asks of the database's catalogue, and the adding of a column that is
 * missing. The tests open gDB on a fresh database, except the last, which leaves it closed to
 * provoke the failure. ExisteTablaDB and ExisteCampoDB only answer, while VerCampoDB and AddField
 * may change the table. Results are read back through the same connection, whose error list tells
 * a refused change.
 */
#include "dbdll_fixture.h"

namespace {

using namespace dbdlltest;

using Esquema = SesionDePrueba;

TEST_F(Esquema, ExisteTablaDBFindsTablesAndViewsRegardlessOfCaseOrBlanks)
{
    DB_Dll& d = abreGDB();
    struct Caso { const char* tabla; bool esperado; };
    const Caso casos[] = {
        {"MA_CUENTAS", true}, {"  ma_cuentas ", true}, {"SS_MA_CUENTAS", true}, {"TA_USUARIOS", true}, {"NO_EXISTE", false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(d.ExisteTablaDB(QString::fromUtf8(c.tabla)), c.esperado) << c.tabla;
}

TEST_F(Esquema, ExisteCampoDBLooksAtTheColumnsAndWithOracleDoesNotLook)
{
    DB_Dll& d = abreGDB();
    EXPECT_TRUE(d.ExisteCampoDB(QStringLiteral("MA_CUENTAS"), QStringLiteral(" descripcion ")));
    EXPECT_FALSE(d.ExisteCampoDB(QStringLiteral("MA_CUENTAS"), QStringLiteral("NO_HAY")));
    EXPECT_FALSE(d.ExisteCampoDB(QStringLiteral("NO_EXISTE"), QStringLiteral("CODIGO")));
    DB_Dll& s = sesion.gDBSecundaria();
    // The provider is set on gDB but the question goes to the secondary instance, which was not
    // opened here. The answer is true for a column that does not exist, so with Oracle a true
    // proves nothing.
    d.gProveedor = QStringLiteral("OraOLEDB.Oracle.1");
    EXPECT_TRUE(s.ExisteCampoDB(QStringLiteral("MA_CUENTAS"), QStringLiteral("NO_HAY")));
}

TEST_F(Esquema, VerCampoDBAddsTheMissingColumnWithItsDefaultValue)
{
    DB_Dll& d = abreGDB();
    ejecuta(QStringLiteral("INSERT INTO V_TA_UNIDAD (IdUnidad) VALUES ('KG')"));
    // The default is passed as SQL text, hence the inner quotes. The row LT, inserted afterwards
    // without naming the column, must read U.
    EXPECT_TRUE(d.VerCampoDB(QStringLiteral("V_TA_UNIDAD"), QStringLiteral("Abrev"), true, QStringLiteral("varchar(5)"),
                             true, QStringLiteral("'U'")));
    EXPECT_TRUE(d.ExisteCampoDB(QStringLiteral("V_TA_UNIDAD"), QStringLiteral("Abrev")));
    ejecuta(QStringLiteral("INSERT INTO V_TA_UNIDAD (IdUnidad) VALUES ('LT')"));
    EXPECT_EQ(d.DatosTabla("V_TA_UNIDAD", "LT", "Abrev", "IdUnidad").toText(), QStringLiteral("U"));

    // Without a default, not null, on a table with rows: the server refuses and the error stays for the caller.
    d.AddField(QStringLiteral("V_TA_UNIDAD"), QStringLiteral("Otra"), QStringLiteral("int"), false);
    // AddField returns with the error still in the connection's list and shows no box, so the
    // caller has to look there.
    ASSERT_GT(d.gCnn.errors().Count(), 0);
    EXPECT_EQ(d.gCnn.errors().Item(0).NativeError, 4901);
    EXPECT_FALSE(d.ExisteCampoDB(QStringLiteral("V_TA_UNIDAD"), QStringLiteral("Otra")));

    // A missing table gets nothing; a column that is there is left alone.
    EXPECT_TRUE(d.VerCampoDB(QStringLiteral("NO_EXISTE"), QStringLiteral("X"), true, QStringLiteral("int")));
    EXPECT_FALSE(d.ExisteTablaDB(QStringLiteral("NO_EXISTE")));
    // The type asked for differs from a text column's, yet the existing column is accepted by its
    // name.
    EXPECT_TRUE(d.VerCampoDB(QStringLiteral("V_TA_UNIDAD"), QStringLiteral("Descripcion"), true, QStringLiteral("int")));
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(Esquema, ACatalogueFailureIsReportedAsVerificaCampos)
{
    DB_Dll& d = sesion.gDB();   // never opened
    // The title names VerificaCampos even though ExisteTablaDB was called, and after the box the
    // answer is false, as for a table that is missing.
    dialogos().expectMsgBox(contains(QStringLiteral("Ha ocurrido el Siguiente Error (3709)")), mr::Abort,
                            QStringLiteral("ADODB - VerificaCampos Aviso al operador!!! - 5 "));
    EXPECT_FALSE(d.ExisteTablaDB(QStringLiteral("MA_CUENTAS")));
}

} // namespace
