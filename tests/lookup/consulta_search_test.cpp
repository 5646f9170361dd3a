/*
 * Checks how a lookup request becomes a SELECT statement, and how the window that shows it gets
 * its settings and hands back the choice. One group of tests calls the statement step alone and
 * compares the text, the condition and the search column it writes back. The other runs
 * ConsultaSearch from end to end against scripted list and tree windows, which record what they
 * were given and play the user's part. The request object lives in the session and keeps its
 * result between requests, so several tests first plant old values to see them cleared.
 */
#include "sesion_consultas.h"

namespace {

using namespace consultatest;

TEST(LimiteFilas, LeadingNumberRoundedHalvesToEvenAndZeroMeansAThousand)
{
    // The number is read from the start of the text up to the first character that does not fit:
    // "300 filas" gives 300, and the comma in "12,7" ends it at 12. Text without a leading number
    // falls back to 1000, as zero does.
    const std::pair<QString, int> casos[] = {
        {" ", 1000}, {"", 1000}, {"abc", 1000}, {"0", 1000}, {"250", 250},
        {"12.5", 12}, {"13.5", 14}, {"300 filas", 300}, {"12,7", 12},
    };
    for (const auto& [valor, n] : casos)
        EXPECT_EQ(Lib_ClsCons3::LimiteFilas(valor), n) << valor.toStdString();
}

// Gives the tests the statement step without a window. The search column and the condition are
// passed by reference and written back, so a test that makes several requests must reset them
// itself. A refused request counts as a failure here.
class Consulta : public SesionConsultas {
protected:
    // Runs the request's statement step as ConsultaSearch does.
    QString sentencia(const QString& sql, QString& campoBusqueda, QString& where, const QString& opcional = {})
    {
        bool rechazada = false;
        const QString s = consulta().SentenciaConsulta(sql, campoBusqueda, where, opcional, rechazada);
        EXPECT_FALSE(rechazada) << sql.toStdString();
        return s;
    }
};

TEST_F(Consulta, EachRouteBuildsItsStatementWritesBackAndTheStatementRuns)
{
    // Column discovery is to leave out ID and FECHAHORA_GRABACION and list the others from last to
    // first, hence PRECIO,DESCRIPCION,CODIGO in the cases below.
    ejecuta(QStringLiteral("CREATE TABLE PRUEBA_CAMPOS (CODIGO varchar(4), DESCRIPCION varchar(50), ID int, "
                           "FECHAHORA_GRABACION datetime, PRECIO money)"));
    // One request: what goes in, whether the definitions file is used (mascaras), and what the
    // statement, the condition and the search column must be afterwards.
    struct Caso {
        const char* nombre;
        QString sql;
        QString where;
        QString campoBusqueda;
        QString opcional;
        bool mascaras;
        QString esperada;
        QString whereDespues;
        QString campoDespues;
    };
    const QString rubro = QStringLiteral("IdRubro = '   3'");
    const QString envuelto = QStringLiteral(" (IdRubro = '   3') ");
    // A text that is already a SELECT keeps its columns and gets the condition appended; a table
    // name is built into a statement from its line in the definitions file or, failing that, from
    // its columns. A condition from the caller takes the place of the default one, as SUSPENDIDO =
    // 0 shows for the articles. The condition written back includes the word WHERE only for ready
    // statements.
    const Caso casos[] = {
        {"ready statement with a condition", "SELECT IdRubro, Descripcion FROM V_TA_RUBROS", rubro, "", "", true,
         "SELECT IdRubro, Descripcion FROM V_TA_RUBROS WHERE " + envuelto, " WHERE " + envuelto, ""},
        {"ready statement naming the article table", "select IdArticulo from v_ma_articulos", "", "", "", true,
         "select IdArticulo from VT_MA_ARTICULOS", "", ""},
        {"articles by their default line", "V_MA_ARTICULOS", "", "", "", true,
         "SELECT TOP 1000 DESCRIPCION,IDARTICULO FROM VT_MA_ARTICULOS  with(nolock)  WHERE SUSPENDIDO = 0 ORDER BY "
         "DESCRIPCION",
         "", "DESCRIPCION"},
        {"articles with the caller's condition", "v_ma_articulos", rubro, "", "", true,
         "SELECT TOP 1000 DESCRIPCION,IDARTICULO FROM VT_MA_ARTICULOS  with(nolock)  WHERE " + envuelto
             + " ORDER BY DESCRIPCION",
         envuelto, "DESCRIPCION"},
        {"customers keep only active accounts", "VT_CLIENTES", "", "CODIGO", "", true,
         "SELECT TOP 1000 RAZON_SOCIAL,CODIGO,CONTACTO FROM VT_CLIENTES  with(nolock)  WHERE Dada_De_Baja = 0 "
         "ORDER BY CODIGO",
         "", "CODIGO"},
        {"tasks line written with trailing blanks", "V_TA_Tareas", "", "", "", true,
         "SELECT TOP 1000 Descripcion,IdTarea FROM V_TA_Tareas  with(nolock)  ORDER BY Descripcion", "",
         "Descripcion"},
        {"column discovery", "PRUEBA_CAMPOS", "", "", "", false,
         "SELECT TOP 1000 PRECIO,DESCRIPCION,CODIGO FROM PRUEBA_CAMPOS  ORDER BY DESCRIPCION", "", "DESCRIPCION"},
        {"column discovery with a condition", "PRUEBA_CAMPOS", "PRECIO > 0", "", "", false,
         "SELECT TOP 1000 PRECIO,DESCRIPCION,CODIGO FROM PRUEBA_CAMPOS WHERE   (PRECIO > 0)  ORDER BY DESCRIPCION",
         " (PRECIO > 0) ", "DESCRIPCION"},
        {"column discovery of the batch stock lists its row number", "V_MV_TROPA_STOCK", "", "", "", false,
         "SELECT TOP 1000 idPlanilla,fecha,comprador,kg,lado,secuencia,categoria,idTropa,id FROM V_MV_TROPA_STOCK  "
         "ORDER BY id",
         "", "id"},
        {"warehouses without a probe", "V_TA_DEPOSITO", "", "", "", false,
         "SELECT TOP 1000 Descripcion,IdDeposito,UnidadNegocio FROM V_TA_DEPOSITO  ORDER BY IDDEPOSITO", "",
         "IDDEPOSITO"},
        {"a table without a line goes to column discovery", "V_TA_VENDEDORES", "", "", "", true,
         "SELECT TOP 1000 IdDeposito,NOMBRE,IdVendedor FROM V_TA_VENDEDORES  ORDER BY NOMBRE", "", "NOMBRE"},
        {"optional statement listed unchanged", "V_TA_RUBROS", rubro, "", "SELECT Descripcion FROM V_TA_RUBROS",
         false, "SELECT Descripcion FROM V_TA_RUBROS", envuelto, ""},
    };
    // The definitions file has no line for the sellers: drop the default one.
    vaciaDefiniciones();
    // This load has to come before the edit below, which works on the default lines in the file
    // and would find no sellers line to rename in an empty one.
    ModGlobal::CargaDefinicionTablas(*sesion);
    {
        // The inner block closes the file at its end, so the changed bytes are written out before
        // the first request reads it.
        QFile f(consulta().gRutaMascaraConsultas);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray todo = f.readAll();
        // Both names have 15 characters, so the content keeps its length and writing it back from
        // position 0 covers the old bytes exactly, with no need to cut the file.
        todo.replace("V_TA_VENDEDORES", "V_TA_XXXXXXXXXX");
        f.seek(0);
        f.write(todo);
    }
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Set anew for each case, since the request object is the same throughout the loop.
        consulta().gUsarMascarasConsultas = c.mascaras;
        QString where = c.where, campo = c.campoBusqueda;
        const QString s = sentencia(c.sql, campo, where, c.opcional);
        EXPECT_EQ(s, c.esperada);
        EXPECT_EQ(where, c.whereDespues);
        EXPECT_EQ(campo, c.campoDespues);
        // The text can match and still name a column that does not exist, so the statement is also
        // run.
        filas(s);
    }
}

// A condition that already starts with a parenthesis is not wrapped again, and one as short as "x"
// or two blanks is returned as it came. The optional statement is used so that only the handling
// of the condition matters.
TEST_F(Consulta, ConditionIsWrappedOnceAndShortConditionsStayAsGiven)
{
    const std::pair<QString, QString> casos[] = {
        {"IdRubro = 3", " (IdRubro = 3) "}, {"(IdRubro = 3)", "(IdRubro = 3)"}, {"x", "x"}, {"  ", "  "},
    };
    for (const auto& [antes, despues] : casos) {
        QString where = antes, campo;
        consulta().gUsarMascarasConsultas = false;
        sentencia(QStringLiteral("V_TA_RUBROS"), campo, where, QStringLiteral("SELECT 1"));
        EXPECT_EQ(where, despues) << antes.toStdString();
    }
}

TEST_F(Consulta, RowLimitComesFromTheSettingAtEveryRequest)
{
    configura(QStringLiteral("TopConsArt"), QStringLiteral("250"));
    QString where, campo;
    EXPECT_TRUE(sentencia(QStringLiteral("V_MA_ARTICULOS"), campo, where).startsWith(QStringLiteral("SELECT TOP 250 ")));
    configura(QStringLiteral("TopConsArt"), QStringLiteral("13.5"));
    // The first request wrote DESCRIPCION into the search column. It is cleared so that the second
    // one starts from the same input and differs only in the limit.
    campo.clear();
    EXPECT_TRUE(sentencia(QStringLiteral("V_MA_ARTICULOS"), campo, where).startsWith(QStringLiteral("SELECT TOP 14 ")));
}

// The caller's condition on IVA does not enter the statement, because the line brings its own
// filter. Of the two lines for the table the first decides the column order and with it the sort
// column. The name is matched regardless of case and written as the line has it.
TEST_F(Consulta, ALineWithAFilterOfItsOwnKeepsItAndTheFirstLineWins)
{
    vaciaDefiniciones();
    agregaDefinicion(QStringLiteral("VT_CLIENTES"), QStringLiteral("|RAZON_SOCIAL|CODIGO|"),
                     QStringLiteral("BLOQUEO = 0"), QByteArray(1, '\0'));
    agregaDefinicion(QStringLiteral("VT_CLIENTES"), QStringLiteral("|CODIGO|RAZON_SOCIAL|"));
    QString where = QStringLiteral("IVA = '   1'"), campo;
    const QString s = sentencia(QStringLiteral("vt_clientes"), campo, where);
    EXPECT_EQ(s, QStringLiteral("SELECT TOP 1000 RAZON_SOCIAL,CODIGO FROM VT_CLIENTES  with(nolock)  WHERE BLOQUEO = 0 "
                                "ORDER BY RAZON_SOCIAL"));
    filas(s);
}

TEST_F(Consulta, ALineOfOneColumnNeedsTheSearchColumnFromTheCaller)
{
    vaciaDefiniciones();
    agregaDefinicion(QStringLiteral("V_TA_RUBROS"), QStringLiteral("|IdRubro|"));
    // The message has to be expected before the request, which ends there without opening a
    // window.
    dialogos().expectMsgBox(QStringLiteral("Debe configurar la consulta para esta tabla"), mr::OK,
                            QStringLiteral("Aviso al operador"), mb::Information);
    // An old value and a set Checks flag are planted to show that the failed request clears both.
    consulta().ValorDevuelto = QStringLiteral("viejo");
    consulta().Checks = true;
    consulta().ConsultaSearch(QStringLiteral("V_TA_RUBROS"));
    EXPECT_TRUE(ventanas.listas.empty());
    EXPECT_EQ(consulta().ValorDevuelto.toText(), QString());
    EXPECT_EQ(consulta().Valores, nullptr);
    EXPECT_FALSE(consulta().Checks);

    // The same line is enough once the caller names the search column: the request then has
    // something to sort by and opens one list window.
    QString clave, campo = QStringLiteral("IdRubro"), where, opcional, defecto;
    bool arbol = false;
    consulta().ConsultaSearch(QStringLiteral("V_TA_RUBROS"), nullptr, clave, campo, where, opcional, arbol, defecto);
    ASSERT_EQ(ventanas.listas.size(), 1u);
    EXPECT_EQ(ventanas.listas[0].sql,
              QStringLiteral("SELECT TOP 1000 IdRubro FROM V_TA_RUBROS  with(nolock)  ORDER BY IdRubro"));
    filas(ventanas.listas[0].sql);
}

TEST_F(Consulta, TheListWindowGetsTheRequestAndTheChoiceComesBack)
{
    configura(QStringLiteral("Stk_Nivel2"), QStringLiteral("255"));
    configura(QStringLiteral("MostrarStockenConsultas"), QStringLiteral("si"));
    configura(QStringLiteral("UsaConsultaLike"), QStringLiteral("Si"));
    // A new instance: the settings above are read once, when it is made.
    sesion->objeto<Lib_ClsCons3>() = Lib_ClsCons3(*sesion);
    Lib_ClsCons3& c = consulta();
    // Plays the user: it accepts the row with key 3 and hands over that key with the two values of
    // the row.
    ventanas.usuarioLista = [](ListaGuionada& v) {
        v.acepta(QStringLiteral("   3"), {QStringLiteral("   3"), QStringLiteral("CABLE")});
    };
    // Keeps a second reference to the collection, to see later that the request empties it in
    // place and does not replace it with a new one.
    Coleccion pedidos = c.CmpsDevueltos;
    pedidos->append({QStringLiteral("IdRubro"), QStringLiteral("Descripcion")});
    c.CampoDevuelto = QStringLiteral("IdRubro");
    c.UsaCantidades = true;
    QString clave = QStringLiteral("CA"), campo = QStringLiteral("Descripcion"), where, opcional,
            defecto = QStringLiteral("@10");
    bool arbol = false;
    c.ConsultaSearch(QStringLiteral("SELECT IdRubro, Descripcion FROM V_TA_RUBROS ORDER BY Descripcion"),
                     c.CmpsDevueltos, clave, campo, where, opcional, arbol, defecto);

    ASSERT_EQ(ventanas.listas.size(), 1u);
    const ListaGuionada& v = ventanas.listas[0];
    // Without check boxes the window is only shown and unloaded. The check list in the next test
    // needs two more steps before it is shown.
    EXPECT_EQ(v.pasos, (QStringList{"MostrarModal", "Descargar"}));
    EXPECT_EQ(v.sql, QStringLiteral("SELECT IdRubro, Descripcion FROM V_TA_RUBROS ORDER BY Descripcion"));
    // This statement has an ORDER BY of its own. The check list below has none, and there the flag
    // is set.
    EXPECT_FALSE(v.OrdenarPorLwv);
    EXPECT_EQ(v.CampoDevuelto, QStringLiteral("IdRubro"));
    EXPECT_EQ(v.FiltroInicial, QStringLiteral("CA"));
    EXPECT_EQ(v.CampoBusqueda, QStringLiteral("Descripcion"));
    EXPECT_EQ(v.ValoresDefault, QStringLiteral("@10"));
    EXPECT_TRUE(v.UsaCantidades);
    EXPECT_FALSE(v.CheckBoxes);
    EXPECT_TRUE(v.CfgUsaConsultaLIKE);
    EXPECT_EQ(v.MuestraStock, QStringLiteral("si"));
    EXPECT_EQ(v.StkNivel2.toText(), QStringLiteral("255"));
    EXPECT_EQ(v.StkNivel1.toText(), QStringLiteral(" ")) << "a key without a row reads as one blank";
    EXPECT_FALSE(v.GrabarCfg);
    EXPECT_FALSE(v.gConnString.isEmpty());
    EXPECT_EQ(v.gConnString, sesion->gDB().gConnString);

    EXPECT_EQ(c.ValorDevuelto.toText(), QStringLiteral("   3"));
    ASSERT_NE(c.Valores, nullptr);
    EXPECT_EQ(*c.Valores, (QStringList{"   3", "CABLE"}));
    ASSERT_NE(c.Cantidades, nullptr);
    EXPECT_TRUE(c.Cantidades->isEmpty());
    // What every request resets, and what it keeps.
    EXPECT_TRUE(c.CampoDevuelto.isEmpty());
    EXPECT_FALSE(c.Checks);
    EXPECT_TRUE(c.UsaCantidades);
    // A caller that holds this collection sees it emptied after the request, so the requested
    // fields must be added again before the next one.
    EXPECT_EQ(c.CmpsDevueltos, pedidos) << "the instance keeps its own collection";
    EXPECT_TRUE(c.CmpsDevueltos->isEmpty());
    filas(v.sql);
}

TEST_F(Consulta, ACheckListOpensUntickedAndACancelHandsBackNothing)
{
    // Runs while the window is being shown, so it sees the rows as the user would. It then ends as
    // a cancel does, with an empty value and no collection.
    ventanas.usuarioLista = [](ListaGuionada& v) {
        for (const Fila& f : v.filas)
            EXPECT_FALSE(f.marcada);
        v.ValorDevuelto = QString();
        v.Valores = nullptr;
    };
    consulta().Checks = true;
    consulta().CampoDevuelto = QStringLiteral("IdRubro");
    QString clave, campo, where, opcional, defecto = QStringLiteral("   1");
    bool arbol = false;
    consulta().ConsultaSearch(QStringLiteral("SELECT IdRubro FROM V_TA_RUBROS"), nullptr, clave, campo, where,
                              opcional, arbol, defecto);
    ASSERT_EQ(ventanas.listas.size(), 1u);
    // The rows must be loaded before their ticks can be removed, and both have to happen before
    // the window is shown.
    EXPECT_EQ(ventanas.listas[0].pasos, (QStringList{"Cargar", "DesmarcaFilas", "MostrarModal", "Descargar"}));
    EXPECT_TRUE(ventanas.listas[0].checkBoxesAlMostrar);
    EXPECT_TRUE(ventanas.listas[0].OrdenarPorLwv);
    EXPECT_EQ(consulta().Valores, nullptr);
    EXPECT_FALSE(consulta().Checks);
}

TEST_F(Consulta, TheTreeWindowLeavesTheQuantitiesOfTheLastList)
{
    // An ordinary list request comes first, so that there is a collection of quantities for the
    // tree request to leave alone.
    consulta().ConsultaSearch(QStringLiteral("SELECT IdRubro FROM V_TA_RUBROS"));
    const Coleccion cantidades = consulta().Cantidades;
    ASSERT_NE(cantidades, nullptr);

    ventanas.usuarioArbol = [](ArbolGuionado& a) {
        a.ValorDevuelto = QStringLiteral("0102");
        a.Valores->append(QStringLiteral("0102"));
    };
    consulta().CampoDevuelto = QStringLiteral("IDFAMILIA");
    consulta().Checks = true;
    QString clave, campo, where, opcional, defecto;
    bool arbol = true;
    consulta().ConsultaSearch(QStringLiteral("SELECT IdFamilia, Descripcion FROM V_TA_FAMILIAS"), nullptr, clave,
                              campo, where, opcional, arbol, defecto);
    ASSERT_EQ(ventanas.arboles.size(), 1u);
    const ArbolGuionado& a = ventanas.arboles[0];
    EXPECT_EQ(a.sql, QStringLiteral("SELECT IdFamilia, Descripcion FROM V_TA_FAMILIAS"));
    EXPECT_EQ(a.CampoDevuelto, QStringLiteral("IDFAMILIA"));
    EXPECT_TRUE(a.CheckBoxes);
    EXPECT_EQ(a.pasos, (QStringList{"MostrarModal", "Cerrar"}));
    // The one list counted is that of the first request.
    EXPECT_EQ(ventanas.listas.size(), 1u) << "no list window for a tree request";
    EXPECT_EQ(consulta().ValorDevuelto.toText(), QStringLiteral("0102"));
    EXPECT_EQ(*consulta().Valores, QStringList{"0102"});
    // Value and choices now come from the tree, but the quantities are still those of the earlier
    // list. After a tree request they do not belong to the choice.
    EXPECT_EQ(consulta().Cantidades, cantidades);
    EXPECT_FALSE(consulta().Checks);
    EXPECT_TRUE(consulta().CampoDevuelto.isEmpty());
}

TEST_F(Consulta, WithoutWindowsARequestEndsAsACancel)
{
    // An empty factory replaces the scripted one, so there is nothing to open. The old value and
    // the flag must still be cleared, or a caller would take "viejo" for a new choice.
    sesion->objeto<FabricaVentanasConsulta>() = {};
    consulta().ValorDevuelto = QStringLiteral("viejo");
    consulta().Checks = true;
    consulta().ConsultaSearch(QStringLiteral("V_MA_ARTICULOS"));
    EXPECT_EQ(consulta().ValorDevuelto.toText(), QString());
    EXPECT_EQ(consulta().Valores, nullptr);
    EXPECT_FALSE(consulta().Checks);
}

} // namespace
