/*
 * Checks the SQL statements ArmaConsulta builds for the lookup targets and what it hands back. A
 * call goes from the table, the typed text and an optional filter through that table's line in the
 * definition file to a statement shown in a list window, which is scripted here and records what
 * it was given. The definition lines supply the columns, so they must be in place before the call,
 * as must the scripted answer and the expected message boxes. Statements are also run against the
 * test database.
 */
#include "lookup/arma_consulta.h"
#include "sesion_consultas.h"

namespace {

using namespace consultatest;

class Armado : public SesionConsultas {
protected:
    Armado()
    {
        // Lines for the targets the default file does not describe.
        agregaDefinicion(QStringLiteral("VT_MAPINFO_CALLES"), QString());
        agregaDefinicion(QStringLiteral("MAPINFO_LOCALIDADES"), QString());
        agregaDefinicion(QStringLiteral("V_MA_EMAIL"), QString());
        agregaDefinicion(QStringLiteral("V_MV_TROPA"), QStringLiteral("|FechaDte|Dte|IdTropa|"));
        agregaDefinicion(QStringLiteral("MA_DESTINATARIOS"), QString());
        // The third argument is a filter belonging to the line itself; it must turn up in the
        // statement although the caller passes none.
        agregaDefinicion(QStringLiteral("VT_CLIENTESvs"), QString(), QStringLiteral("IVA = '   1'"));
        agregaDefinicion(QStringLiteral("V_TA_RUBROS"), QStringLiteral("|Descripcion|IdRubro|"));
    }

    // The statement the lookup listed for one call of the builder.
    QString arma(QString tabla, QString texto, bool porCodigo = false, const QString& filtro = {})
    {
        // A call can end in a notice without opening a list. Comparing the count before and after
        // tells that apart, so an empty return means no list was shown, and an earlier statement
        // is not taken for a new one.
        const std::size_t antes = ventanas.listas.size();
        QString resultado = QStringLiteral("sin tocar");
        ModGlobal::ArmaConsulta(*sesion, tabla, texto, resultado, porCodigo, filtro);
        if (ventanas.listas.size() == antes)
            return {};
        return ventanas.listas.back().sql;
    }
};

TEST_F(Armado, EachTargetBuildsItsStatementAndTheStatementRuns)
{
    // One case types this prefix alone: it must count as no text, so no LIKE condition appears.
    sesion->configuracion().gTituloClientes = QStringLiteral("1.1.3");
    const QString lista = QStringLiteral(" (v_ma_precios.Idlista = '   1' and v_ma_precios.TipoLista = 'V') ");
    // texto is what the user typed, esperada the whole statement down to its blanks, and devuelto
    // the column whose value the list returns.
    struct Caso {
        const char* nombre;
        QString tabla, texto;
        bool porCodigo;
        QString filtro, esperada, devuelto;
    };
    // The cases differ in where the text is searched and in what is added to it. Customers match
    // anywhere in the name or document and get Dada_De_Baja = 0, with or without a filter;
    // suppliers get the filter alone. Articles match from the start of the name; by code they drop
    // the price list filter and get SUSPENDIDO = 0. V_TA_RUBROS stands for tables without rules of
    // their own and searches the first column of its line, Descripcion.
    const Caso casos[] = {
        {"customers by name or document", "VT_CLIENTES", "gom", false, "",
         "SELECT top 1000 RAZON_SOCIAL,CODIGO,CONTACTO FROM VT_CLIENTES with(nolock)  WHERE (RAZON_SOCIAL LIKE '%gom%' "
         "OR NUMERO_DOCUMENTO LIKE '%gom%')  AND Dada_De_Baja = 0",
         "CODIGO"},
        {"customers without text, the filter gets the active accounts", "VT_CLIENTES", "", false, "IVA = '   1'",
         "SELECT top 1000 RAZON_SOCIAL,CODIGO,CONTACTO FROM VT_CLIENTES with(nolock)   WHERE IVA = '   1' and "
         "Dada_De_Baja = 0",
         "CODIGO"},
        {"a bare customer prefix is no text", "VT_CLIENTES", "1.1.3", false, "",
         "SELECT top 1000 RAZON_SOCIAL,CODIGO,CONTACTO FROM VT_CLIENTES with(nolock)   WHERE Dada_De_Baja = 0",
         "CODIGO"},
        {"the customer view for the load takes its own line's filter", "VT_CLIENTESvs", "", false, "",
         "SELECT top 1000 RAZON_SOCIAL,CODIGO,CONTACTO FROM VT_CLIENTESvs with(nolock)   WHERE IVA = '   1' and "
         "Dada_De_Baja = 0",
         "CODIGO"},
        {"suppliers keep a filter as given", "VT_PROVEEDORES", "sur", false, "IVA = '   1'",
         "SELECT top 1000 RAZON_SOCIAL,CODIGO FROM VT_PROVEEDORES  with(nolock) WHERE RAZON_SOCIAL LIKE '%sur%' AND "
         "IVA = '   1'",
         "CODIGO"},
        {"articles by name", "V_MA_ARTICULOS", "torn", false, "",
         "SELECT top 1000 V_MA_ARTICULOS.DESCRIPCION,V_MA_ARTICULOS.IDARTICULO FROM V_MA_ARTICULOS  with(nolock)  "
         "WHERE V_MA_ARTICULOS.DESCRIPCION LIKE 'torn%' ",
         "IDARTICULO"},
        {"articles in a price list join the prices", "V_MA_ARTICULOS", "", false, lista,
         "SELECT top 1000 V_MA_ARTICULOS.DESCRIPCION,V_MA_ARTICULOS.IDARTICULO FROM V_MA_ARTICULOS  with(nolock)  "
         "LEFT OUTER JOIN V_MA_Precios ON V_MA_ARTICULOS.IdArticulo = V_MA_Precios.IdArticulo  where "
             + lista,
         "IDARTICULO"},
        {"articles by code leave the price list aside", "V_MA_ARTICULOS", "1001", true, lista,
         "SELECT top 1000 V_MA_ARTICULOS.DESCRIPCION,V_MA_ARTICULOS.IDARTICULO FROM V_MA_ARTICULOS  with(nolock)  "
         "WHERE IdArticulo LIKE '1001%'  AND SUSPENDIDO = 0",
         "IDARTICULO"},
        {"articles with stock take the article line", "STK_MA_ARTICULOS", "caja", false, "",
         "SELECT top 1000 STK_MA_ARTICULOS.DESCRIPCION,STK_MA_ARTICULOS.IDARTICULO,Deposito FROM STK_MA_ARTICULOS  "
         "with(nolock)  WHERE STK_MA_ARTICULOS.DESCRIPCION LIKE 'caja%' ",
         "IDARTICULO"},
        {"contacts", "MA_CONTACTOS", "ana", false, "",
         "SELECT top 1000 Nombre_y_Apellido,Domicilio,Localidad,Telefono FROM MA_CONTACTOS  with(nolock) WHERE "
         "Nombre_y_Apellido LIKE '%ana%'",
         "Nombre_Y_Apellido"},
        {"accounts", "MA_CUENTAS", "caja", false, "",
         "SELECT top 1000 DESCRIPCION,CODIGO FROM MA_CUENTAS  with(nolock)   WHERE DESCRIPCION LIKE '%caja%'", "CODIGO"},
        {"streets with the default column", "VT_MAPINFO_CALLES", "mitre", false, "",
         "SELECT top 1000  STREET  FROM VT_MAPINFO_CALLES  with(nolock)   WHERE  STREET  LIKE '%mitre%'", "STREET"},
        {"localities with the default columns", "MAPINFO_LOCALIDADES", "", false, "",
         "SELECT top 1000  LOCALIDAD,PARTIDO,Cod_postal FROM MAPINFO_LOCALIDADES  with(nolock) ", "LOCALIDAD"},
        {"delivery recipients", "MA_DESTINATARIOS", "perez", false, "",
         "SELECT  Nombre, Domicilio, Cliente + Codigo + Sucursal AS Id From ma_destinatarios WHERE Nombre LIKE "
         "'%perez%'  ",
         "ID"},
        {"e-mail events", "V_MA_EMAIL", "fact", false, "",
         "SELECT top 1000 Evento FROM V_MA_EMAIL  with(nolock) WHERE Evento LIKE '%fact%'", "EVENTO"},
        {"batches search the document", "V_MV_TROPA", "12", false, "",
         "SELECT top 1000 FechaDte,Dte,IdTropa FROM V_MV_TROPA  with(nolock) WHERE DTe LIKE '%12%'", "DTE"},
        {"any other table searches its first column", "V_TA_RUBROS", "cab", false, "",
         "SELECT top 1000 Descripcion,IdRubro FROM V_TA_RUBROS with(nolock)    WHERE Descripcion LIKE '%cab%'",
         "Descripcion"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        QString devuelto;
        // Plays the user: notes which column the list would return, then closes it with an empty
        // choice.
        ventanas.usuarioLista = [&](ListaGuionada& v) {
            devuelto = v.CampoDevuelto;
            v.acepta(QString());
        };
        const QString s = arma(c.tabla, c.texto, c.porCodigo, c.filtro);
        // The request lists the article table through its lookup view.
        EXPECT_EQ(s, QString(c.esperada).replace(QStringLiteral("V_MA_ARTICULOS"), QStringLiteral("VT_MA_ARTICULOS")));
        EXPECT_EQ(devuelto, c.devuelto);
        // Running the statement catches a missing column or a broken join that comparing texts
        // cannot.
        filas(s);
    }
}

TEST_F(Armado, TypedTextMatchesAsTypedAndBlanksBecomeWildcardsOnlyWhenTheSwitchSaysSo)
{
    // Three rows that tell the patterns apart: the second has a real percent sign, the third a
    // quote, brackets and an underscore.
    ejecuta(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion) VALUES ('1', 'TORNILLO PLACA'), "
                           "('2', 'TORNILLO 50% PLACA'), ('3', 'O''HIGGINS [A]_B')"));
    const auto listados = [&](const QString& sql) { return filas(sql).size(); };

    // With the switch off the blank is an ordinary character and the pattern is anchored at the
    // start, so it finds no description.
    QString s = arma(QStringLiteral("V_MA_ARTICULOS"), QStringLiteral("tor pla"));
    EXPECT_TRUE(s.contains(QStringLiteral("LIKE 'tor pla%'"))) << s.toStdString();
    EXPECT_EQ(listados(s), 0);

    configura(QStringLiteral("UsaConsultaLIKE"), QStringLiteral("SI"));
    // Called directly, because arma takes its arguments by value and would hide the change made to
    // texto.
    QString tabla = QStringLiteral("V_MA_ARTICULOS"), texto = QStringLiteral("tor pla"), resultado;
    ModGlobal::ArmaConsulta(*sesion, tabla, texto, resultado);
    EXPECT_EQ(texto, QStringLiteral("tor%pla")) << "the caller sees the pattern";
    s = ventanas.listas.back().sql;
    EXPECT_TRUE(s.contains(QStringLiteral("LIKE '%tor%pla%'"))) << s.toStdString();
    // TORNILLO PLACA and TORNILLO 50% PLACA both fit the pattern.
    EXPECT_EQ(listados(s), 2);

    // A typed "%" is a percent sign, a quote stays inside its literal.
    s = arma(QStringLiteral("V_MA_ARTICULOS"), QStringLiteral("50%"));
    EXPECT_TRUE(s.contains(QStringLiteral("LIKE '%50[%]%'"))) << s.toStdString();
    EXPECT_EQ(listados(s), 1);
    s = arma(QStringLiteral("V_MA_ARTICULOS"), QStringLiteral("o'higgins [a]_b"));
    EXPECT_EQ(listados(s), 1) << s.toStdString();
    // In brackets the sign finds just the row with 50%; as a wildcard it would list all three.
    s = arma(QStringLiteral("V_MA_ARTICULOS"), QStringLiteral("%"));
    EXPECT_EQ(listados(s), 1) << s.toStdString();
}

TEST_F(Armado, MissingColumnsEndInTheirNotices)
{
    vaciaDefiniciones();
    agregaDefinicion(QStringLiteral("VT_CLIENTES"), QString());
    agregaDefinicion(QStringLiteral("VT_PROVEEDORES"), QString());
    agregaDefinicion(QStringLiteral("MA_CONTACTOS"), QString());
    dialogos().expectMsgBox(QStringLiteral("No hay seleccionados campos personalizados para la consulta de Clientes"),
                            mr::OK, QStringLiteral("Aviso al Operador"), mb::Critical);
    // The notice does not stop the customer lookup: it still lists all columns, and the typed x is
    // left out of the statement.
    EXPECT_EQ(arma(QStringLiteral("VT_CLIENTES"), QStringLiteral("x")),
              QStringLiteral("SELECT top 1000 * FROM VT_CLIENTES  with(nolock) "));
    filas(ventanas.listas.back().sql);

    dialogos().expectMsgBox(
        QStringLiteral("No hay seleccionados campos personalizados para la consulta de Proveedores"), mr::OK,
        QStringLiteral("Aviso al Operador"), mb::Critical);
    dialogos().expectMsgBox(contains(QStringLiteral("No hay seleccionados campos personalizados")), mr::OK,
                            QStringLiteral("Aviso al Operador"), mb::Critical);
    // Suppliers and contacts stop after their notice: no list opens and resultado keeps the value
    // it had before the call.
    const std::size_t antes = ventanas.listas.size();
    QString tabla = QStringLiteral("VT_PROVEEDORES"), texto, resultado = QStringLiteral("anterior");
    ModGlobal::ArmaConsulta(*sesion, tabla, texto, resultado);
    EXPECT_EQ(resultado, QStringLiteral("anterior"));
    tabla = QStringLiteral("MA_CONTACTOS");
    ModGlobal::ArmaConsulta(*sesion, tabla, texto, resultado);
    EXPECT_EQ(ventanas.listas.size(), antes);
}

// A shop whose definitions name no columns for the articles searches what was
// typed in the code; with the price list joined, the article table's code.
TEST_F(Armado, ArticlesWithoutColumnsSearchTheCodeOfTheArticleTableInAPriceList)
{
    vaciaDefiniciones();
    agregaDefinicion(QStringLiteral("V_MA_ARTICULOS"), QString());
    const QString lista = QStringLiteral(" (v_ma_precios.Idlista = '   1' and v_ma_precios.TipoLista = 'V') ");
    const QString s = arma(QStringLiteral("V_MA_ARTICULOS"), QStringLiteral("10"), false, lista);
    // The joined price table has an IdArticulo too, so without the table name the column would be
    // ambiguous.
    EXPECT_TRUE(s.contains(QStringLiteral("WHERE VT_MA_ARTICULOS.IdArticulo LIKE '10%'"))) << s.toStdString();
    EXPECT_TRUE(s.contains(QStringLiteral("LEFT OUTER JOIN V_MA_Precios"))) << s.toStdString();
    filas(s);
    // Unlike customers, suppliers and contacts, articles without columns raise no notice.
    EXPECT_TRUE(dialogos().shown().empty()) << s.toStdString();
}

TEST_F(Armado, ArticlesNeedAKeyWhenTheShopSaysSo)
{
    sesion->configuracion().gExigeClaveConsultaLike = true;
    dialogos().expectMsgBox(contains(QStringLiteral("se debe ingresar al menos parte de la clave")), mr::OK,
                            QStringLiteral("Aviso al Operador"), mb::Question);
    // Blanks alone do not count as a key, so the call ends in the notice and no list opens.
    EXPECT_TRUE(arma(QStringLiteral("V_MA_ARTICULOS"), QStringLiteral("  ")).isEmpty());
}

TEST_F(Armado, ARecipientComesBackInItsThreeParts)
{
    ejecuta(QStringLiteral("INSERT INTO MA_DESTINATARIOS (Cliente, Codigo, Sucursal, Nombre) VALUES "
                           "('C001', 'DEST0000000000A1', 'SUC001', 'PEREZ')"));
    // The parts are 4, 16 and 6 characters long and stand joined without a separator, just as the
    // statement's Id column builds them.
    ventanas.usuarioLista = [](ListaGuionada& v) { v.acepta(QStringLiteral("C001DEST0000000000A1SUC001")); };
    QString tabla = QStringLiteral("MA_DESTINATARIOS"), texto = QStringLiteral("per"), resultado, filtro, sucursal,
            aux = QStringLiteral("x"), cliente;
    // This longer form of the call is needed because sucursal, aux and cliente come back by
    // reference. aux starts with a text so that the test can see it emptied.
    ModGlobal::ArmaConsulta(*sesion, tabla, texto, resultado, 0, false, filtro, sucursal, aux, cliente);
    EXPECT_EQ(resultado, QStringLiteral("DEST0000000000A1"));
    EXPECT_EQ(sucursal, QStringLiteral("SUC001"));
    EXPECT_EQ(cliente, QStringLiteral("C001"));
    EXPECT_TRUE(aux.isEmpty());
    // The address was not inserted, so the field between the two bars is empty.
    EXPECT_EQ(filas(ventanas.listas.back().sql), QStringList{"PEREZ||C001DEST0000000000A1SUC001"});
}

TEST_F(Armado, ATableWithoutALineIsCreatedOnceAndSearchedAgain)
{
    // Each definition record takes 1202 bytes, so the file size gives the number of lines.
    const auto registros = [&] { return QFileInfo(consulta().gRutaMascaraConsultas).size() / 1202; };
    const qint64 antes = registros();
    // The first lookup of this table adds its missing line and searches with it in the same call;
    // 7 goes to the first column, idTropa.
    EXPECT_EQ(arma(QStringLiteral("V_MV_TROPA_STOCK"), QStringLiteral("7")),
              QStringLiteral("SELECT top 1000 idTropa,categoria,secuencia,lado,kg,comprador,fecha,idPlanilla,id FROM "
                             "V_MV_TROPA_STOCK with(nolock)    WHERE idTropa LIKE '%7%'"));
    EXPECT_EQ(registros(), antes + 1);
    filas(ventanas.listas.back().sql);

    // This table has no line and gets none: the call ends in the notice, and the count stays at
    // one more than at the start.
    dialogos().expectMsgBox(contains(QStringLiteral("No hay seleccionados campos personalizados")), mr::OK);
    EXPECT_TRUE(arma(QStringLiteral("V_TA_VENDEDORES_NUEVA"), QString()).isEmpty());
    EXPECT_EQ(registros(), antes + 1);
}

TEST(ExisteEnArreglo, IgnoresLetterCase)
{
    EXPECT_TRUE(ModGlobal::ExisteEnArreglo(QStringLiteral("tk"), {QStringLiteral("FC"), QStringLiteral("TK")}));
    // An empty list gives false rather than an error.
    EXPECT_FALSE(ModGlobal::ExisteEnArreglo(QStringLiteral("tk"), {}));
    EXPECT_FALSE(ModGlobal::ExisteEnArreglo(QStringLiteral("NC"), {QStringLiteral("FC"), QStringLiteral("TK")}));
}

} // namespace
