/*
 * Checks how a table name becomes a lookup: which columns are shown, which one is returned and
 * what statement is listed. ColumnasTabla rewrites its arguments by rules on the name, and
 * ConsultaTabla uses the result unless the definitions have a line for the table. The list window
 * is scripted: usuarioLista plays the user's answer, and ventanas.listas keeps every list opened,
 * with its statement, for the tests to inspect.
 */
#include "lookup/def_qconsulta.h"
#include "sesion_consultas.h"

namespace {

using namespace consultatest;

TEST(ColumnasTabla, EachRuleGivesItsColumnsAndTheKeyKeepsTheCallersLetters)
{
    // An empty tablaDespues means that the table name should come back unchanged.
    struct Caso {
        QString tabla, display, clave, aux, tablaDespues;
    };
    const QString d = QStringLiteral("DESCRIPCION");
    // Names are matched without regard to case, but the key can be cut from the name as the caller
    // wrote it: V_TA_Bancos gives IDBanco and V_TA_BANCOS gives IDBANCO. An empty aux means that
    // the rule clears it. The last two tables match no rule and keep all three values they were
    // given.
    const Caso casos[] = {
        {"TA_COMPROBANTES", "Descripcion", "Codigo", "", "VT_TA_Cpte"},
        {"v_ta_cpte", "Descripcion", "Codigo", "", "VT_TA_Cpte"},
        {"V_TA_PERCEPCION", d, "IDPERCEPCION", "", ""},
        {"V_TA_Bancos", d, "IDBanco", "", ""},
        {"V_TA_BANCOS", d, "IDBANCO", "", ""},
        {"V_TA_Cajas", d, "IDCajas", "", ""},
        {"V_TA_Tecnicos", "NOMBRE", "IDTecnico", "", ""},
        {"V_TA_TipoArticulo", d, "IDTIPO", "", ""},
        {"V_TA_CPRA_VTA", d, "IDCOND_CPRA_VTA", "", ""},
        {"V_TA_Rubros", d, "IDRubro", "", ""},
        {"P_TA_Areas", "Descripcion", "IDAreas", "", ""},
        {"P_TA_Grupos", "Descripcion", "IDGrupo", "", ""},
        {"P_TA_CONOCIMIENTOS", "Descripcion", "IDCONOCIMIENTO", "", ""},
        {"P_MA_Empresas", "NombreEmpresa", "IDEmpresa", "", ""},
        {"P_TA_Funciones", d, "IDFunciones", "", ""},
        {"P_SINDICATOS", "Descripcion", "IdSindicato", "", ""},
        {"TA_Rubros", d, "IDRubro", "", ""},
        {"TA_TipoArticulo", d, "IDTIPO", "", ""},
        {"TA_Cpte", d, "CODIGO", d, ""},
        {"V_TA_VENDEDORES", "NOMBRE", "idvendedor", "NOMBRE", ""},
        {"V_MA_ARTICULOS", d, "IDARTICULO", d, ""},
        {"MA_ARTICULOS", d, "IDARTICULO", d, ""},
        {"MA_VEHICULOS", "PATENTE,TIPO_VEHICULO,MARCA,MODELO,TIPO", "PATENTE", "MODELO", ""},
        {"MV_EJERCICIOS", d, "PERIODO", d, ""},
        {"TA_USUARIOS", "NOMBRE", "NOMBRE", "", ""},
        {"TA_MONEDAS", d, "CODIGO", d, ""},
        {"MA_PROVEEDORES", "Razon_Social", "Codigo", "Razon_Social", ""},
        {"ma_cli_sucursales", "Razon_Social", "Codigo", "Codigo_sucursal", ""},
        {"MA_CUENTAS", "Descripcion", "Codigo", "Descripcion", ""},
        {"[MA_CAMIONES]", "nombre", "Codigo", "nombre", ""},
        {"MV_PROYECTOS", "ASUNTO", "ID", "ASUNTO", ""},
        {"MV_VIAJES", "d0", "c0", "a0", ""},
        {"OTRA_TABLA", "d0", "c0", "a0", ""},
    };
    for (const Caso& c : casos) {
        // These starting values cannot come from a rule, so finding one afterwards proves that the
        // argument was left alone.
        QString tabla = c.tabla, display = QStringLiteral("d0"), clave = QStringLiteral("c0"), aux = QStringLiteral("a0");
        Def_QConsulta::ColumnasTabla(tabla, display, clave, aux);
        EXPECT_EQ(display, c.display) << c.tabla.toStdString();
        EXPECT_EQ(clave, c.clave) << c.tabla.toStdString();
        EXPECT_EQ(aux, c.aux) << c.tabla.toStdString();
        EXPECT_EQ(tabla, c.tablaDespues.isEmpty() ? c.tabla : c.tablaDespues) << c.tabla.toStdString();
    }
}

class TablaConsulta : public SesionConsultas {};

TEST_F(TablaConsulta, WithoutTheFileTheStatementIsListedOnlyWhenAsked)
{
    // Without definitions the rules alone decide the statement.
    vaciaDefiniciones();
    QString tabla = QStringLiteral("V_TA_Rubros"), display, clave, aux, where;
    // The columns are worked out even though no window opens, so a caller can use this call just
    // to learn the key.
    Def_QConsulta::ConsultaTabla(*sesion, tabla, display, clave, aux, false, where);
    EXPECT_EQ(clave, QStringLiteral("IDRubro"));
    EXPECT_TRUE(ventanas.listas.empty());

    // The chosen value replaces the column name in clave, padding included. The same argument thus
    // goes in as a column and comes out as a code, and must be set again before a further lookup
    // on a table without a rule.
    ventanas.usuarioLista = [](ListaGuionada& v) { v.acepta(QStringLiteral("   2")); };
    Def_QConsulta::ConsultaTabla(*sesion, tabla, display, clave, aux, true, where);
    ASSERT_EQ(ventanas.listas.size(), 1u);
    EXPECT_EQ(ventanas.listas[0].sql, QStringLiteral("select DESCRIPCION,IDRubro from V_TA_Rubros "));
    EXPECT_EQ(ventanas.listas[0].CampoDevuelto, QStringLiteral("IDRubro"));
    EXPECT_EQ(clave, QStringLiteral("   2"));
    // Runs the listed statement, so a column missing from the database fails here even when the
    // text is as expected.
    filas(ventanas.listas[0].sql);

    // A table no rule knows, with no display list: every column.
    tabla = QStringLiteral("MV_VIAJES_X");
    // With no display list the statement falls back to every column and adds the caller's key
    // after the star. Both have to be set here because the earlier calls left values in them.
    display.clear();
    clave = QStringLiteral("IdDeposito");
    tabla = QStringLiteral("V_TA_DEPOSITO_X");
    Def_QConsulta::ConsultaTabla(*sesion, tabla, display, clave, aux, true, where);
    EXPECT_EQ(ventanas.listas.back().sql, QStringLiteral("select  * ,IdDeposito from V_TA_DEPOSITO_X "));
}

TEST_F(TablaConsulta, WithTheFileTheLookupOpensAlwaysAndListsThroughTheDefinitions)
{
    // The user leaves without choosing, which empties clave instead of leaving the column name in
    // it.
    ventanas.usuarioLista = [](ListaGuionada& v) { v.acepta(QString()); };
    QString tabla = QStringLiteral("VT_CLIENTES"), display, clave, aux, where;
    // The flag is false, as in the call that opened nothing above; with definitions present the
    // list opens all the same.
    Def_QConsulta::ConsultaTabla(*sesion, tabla, display, clave, aux, false, where);
    ASSERT_EQ(ventanas.listas.size(), 1u);
    EXPECT_EQ(ventanas.listas[0].CampoDevuelto, QStringLiteral("CODIGO"));
    EXPECT_EQ(ventanas.listas[0].sql, QStringLiteral("SELECT TOP 1000 RAZON_SOCIAL,CODIGO,CONTACTO FROM VT_CLIENTES  "
                                                     "with(nolock)  WHERE Dada_De_Baja = 0 ORDER BY RAZON_SOCIAL"));
    EXPECT_TRUE(clave.isEmpty()) << "nothing chosen";
    filas(ventanas.listas[0].sql);

    // No line for the table: the statement the rules built is listed.
    tabla = QStringLiteral("TA_COMPROBANTES");
    // The key left empty by the previous lookup does no harm, since a rule knows this table and
    // fills it again. The rule also swaps the table name, which is why the statement reads from
    // VT_TA_Cpte.
    Def_QConsulta::ConsultaTabla(*sesion, tabla, display, clave, aux, false, where);
    // Lists pile up over the test, so the newest one is at the back.
    EXPECT_EQ(ventanas.listas.back().sql, QStringLiteral("select Descripcion,Codigo from VT_TA_Cpte "));
    filas(ventanas.listas.back().sql);
}

} // namespace
