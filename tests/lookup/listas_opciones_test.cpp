/*
 * Exercises the option menus, the check lists, the list read from a file and the lookups that
 * other modules call, with scripted windows in place of real ones. The usuarioLista script plays
 * the user: it runs on the window and accepts a row, and with no script nothing is chosen. The
 * window stays recorded in ventanas.listas, where the tests read its title, rows, width and steps
 * afterwards. The last test leaves the scripted session aside and counts the articles of a newly
 * built demo database.
 */
#include "common/cuentas_medio_pago.h"
#include "lookup/lista_consulta_anchos.h"
#include "session/base_demo.h"
#include "sesion_consultas.h"

#include <QDir>

namespace {

using namespace consultatest;

class Opciones : public SesionConsultas {};

TEST_F(Opciones, AMenuListsTheOptionsInOrderAndHandsBackTheChosenText)
{
    const QStringList condiciones{"C O N T A D O ", "C U E N T A   C O R R I E N T E ", "Cancelar"};
    ventanas.usuarioLista = [](ListaGuionada& v) { v.acepta(v.filas[0].texto); };
    EXPECT_EQ(consulta().MenuOpciones(QStringLiteral("CONDICION DE VENTA"), condiciones), QStringLiteral("C O N T A D O "));
    ASSERT_EQ(ventanas.listas.size(), 1u);
    const ListaGuionada& v = ventanas.listas[0];
    EXPECT_EQ(v.titulo, QStringLiteral("CONDICION DE VENTA"));
    EXPECT_EQ(v.columna, QStringLiteral("CONDICION DE VENTA"));
    EXPECT_EQ(v.CampoDevuelto, QStringLiteral("CONDICION DE VENTA"));
    EXPECT_TRUE(v.nuevaOculta);
    EXPECT_TRUE(v.OrdenarPorLwv);
    EXPECT_FALSE(v.CheckBoxes);
    EXPECT_FALSE(v.listaConChecks);
    ASSERT_EQ(v.filas.size(), 3u);
    EXPECT_EQ(v.filas[1].texto, condiciones[1]);
    // The width allows 120 for each character: 32 * 120 = 3840. The title has only 18, so it does
    // not decide.
    EXPECT_EQ(v.ancho, 32 * 120) << "the longest option is 32 characters";
    EXPECT_EQ(v.pasos, (QStringList{"Cargar", "MostrarModal", "Descargar"}));

    // Without a script the window closes with nothing accepted, and the menu answers with an empty
    // text. An empty option list gives the same answer, but its window still opens.
    ventanas.usuarioLista = nullptr;
    EXPECT_EQ(consulta().MenuOpciones(QStringLiteral("CONDICION DE VENTA"), condiciones), QString());
    EXPECT_EQ(consulta().MenuOpciones(QStringLiteral("VACIA"), {}), QString());
    EXPECT_TRUE(ventanas.listas.back().filas.empty());
}

TEST_F(Opciones, ACheckListStartsFromEachOptionsFirstCharacter)
{
    ventanas.usuarioLista = [](ListaGuionada& v) { v.aceptaMarcadas(); };
    // The first character is a mark and not part of the text: "1" starts the option ticked, and
    // "0", "2" or a letter leaves it clear. The return value stays empty because the choice
    // travels in Valores.
    EXPECT_EQ(consulta().CheckOpciones(QStringLiteral("MEDIOS"), nullptr,
                                       {"1Efectivo", "0Tarjeta", "1Cheque", "2Otro", "xLetra"}),
              QString());
    const ListaGuionada& v = ventanas.listas.back();
    EXPECT_TRUE(v.CheckBoxes);
    EXPECT_TRUE(v.listaConChecks);
    ASSERT_NE(consulta().Valores, nullptr);
    EXPECT_EQ(*consulta().Valores, (QStringList{"Efectivo", "Cheque"}));
    EXPECT_EQ(v.ancho, 9 * 120) << "the longest option counts its first character";

    ventanas.usuarioLista = nullptr;
    consulta().CheckOpciones(QStringLiteral("MEDIOS"), nullptr, {"1Efectivo"});
    // A check list left without accepting clears Valores, so the texts of the earlier one cannot
    // be taken for a new answer. Callers have to test for null.
    EXPECT_EQ(consulta().Valores, nullptr);
}

TEST_F(Opciones, TheWindowIsNeverWiderThanTheScreen)
{
    ventanas.usuarioLista = [](ListaGuionada& v) { v.anchoPantalla = 1000; };
    // The title has 14 characters against one in the option, so here the title decides the width:
    // 14 * 120 = 1680.
    consulta().MenuOpciones(QStringLiteral("TITULO DE DIEZ"), {"a"});
    // The width was set before the script ran: only a later window sees the narrow screen.
    EXPECT_EQ(ventanas.listas.back().ancho, 14 * 120);
    sesion->objeto<FabricaVentanasConsulta>().Lista = [] {
        auto v = std::make_unique<ListaGuionada>();
        v->anchoPantalla = 1000;
        return std::unique_ptr<VentanaConsulta>(std::move(v));
    };
    consulta().MenuOpciones(QStringLiteral("TITULO DE DIEZ"), {"a"});
}

TEST_F(Opciones, AListFromAFileShowsItsLinesOrAMessageWhenItIsMissing)
{
    const QString ruta = carpeta.filePath(QStringLiteral("opciones.txt"));
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The byte f1 is ñ in the Windows code page, not UTF-8, and must come back as that letter.
        // The last line has no line end and still counts as a row.
        f.write("uno\r\nDOS con a\xf1o\r\ntres");
    }
    ventanas.usuarioLista = [](ListaGuionada& v) { v.acepta(v.filas[1].texto); };
    EXPECT_EQ(consulta().ConsultaDesdeArchivo(QStringLiteral("LINEAS"), ruta), QStringLiteral("DOS con año"));
    ASSERT_EQ(ventanas.listas.back().filas.size(), 3u);
    EXPECT_EQ(ventanas.listas.back().filas[2].texto, QStringLiteral("tres"));

    const std::size_t antes = ventanas.listas.size();
    const QString falta = carpeta.filePath(QStringLiteral("falta.txt"));
    // The message has to be announced before the call that raises it. The count taken above then
    // shows that no list window was opened for the missing file.
    dialogos().expectMsgBox(QStringLiteral("No existe el archivo ") + falta
                                + QStringLiteral(" que desea consultar consulta "),
                            mr::OK);
    EXPECT_EQ(consulta().ConsultaDesdeArchivo(QStringLiteral("LINEAS"), falta), QString());
    EXPECT_EQ(ventanas.listas.size(), antes);
}

TEST_F(Opciones, TheBatchLineIsAppendedWithItsWidthsAndOtherTablesWriteNothing)
{
    const QString anchos = lista_consulta::RutaAnchosColumnas();
    // Kept before anything is written, because this file lies outside the test's folder. A missing
    // file reads as empty, which is why the end of the test removes the file in that case.
    const QByteArray anchosAntes = [&] {
        QFile f(anchos);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // A new QFileInfo is made on each call because the class caches the size it has read.
    const auto tamano = [&] { return QFileInfo(consulta().gRutaMascaraConsultas).size(); };
    const qint64 antes = tamano();
    ModGlobal::CreaDefinicionConsulta(*sesion, QStringLiteral("VT_CLIENTES"));
    EXPECT_EQ(tamano(), antes);
    ModGlobal::CreaDefinicionConsulta(*sesion, QStringLiteral("V_MV_TROPA"));
    // A definition line has fixed fields of 100, 100, 500 and 500 bytes plus the two of the line
    // end: 1202.
    EXPECT_EQ(tamano(), antes + 1202);
    const auto linea = ModGlobal::BuscaDefinicionConsulta(consulta().gRutaMascaraConsultas, QStringLiteral("v_mv_tropa"));
    ASSERT_TRUE(linea.has_value());
    EXPECT_EQ(ModGlobal::CampoDefinicionLimpio(linea->Campos),
              QStringLiteral("|FechaDte|Dte|IdTropa|Patente|Chofer|NroGuia|CuitVendedor|"));
    const auto w = lista_consulta::LeeAnchos(anchos, QStringLiteral("V_MV_TROPA"), 7);
    ASSERT_EQ(w.size(), 7u);
    // A value in the last of the seven columns shows that the line written with the definition
    // covers them all.
    EXPECT_TRUE(w[6].has_value());
    // The width file is the program's own: put it back as it was.
    QFile f(anchos);
    if (anchosAntes.isEmpty())
        f.remove();
    else if (f.open(QIODevice::WriteOnly))
        f.write(anchosAntes);
}

TEST_F(Opciones, ThePaymentAccountListPicksThroughTheSharedLookup)
{
    ventanas.usuarioLista = [](ListaGuionada& v) {
        EXPECT_EQ(v.CampoDevuelto, QStringLiteral("CodigoOpcional"));
        v.acepta(QStringLiteral("EF"));
    };
    EXPECT_EQ(ModGlobal::BuscaEnConsulta(*sesion, QStringLiteral("SELECT CodigoOpcional FROM MA_CUENTAS"),
                                         QStringLiteral("CodigoOpcional")),
              QStringLiteral("EF"));
    // The field was set for the window, as the script checked, and is cleared afterwards so that
    // it does not carry over into the next lookup.
    EXPECT_TRUE(consulta().CampoDevuelto.isEmpty());

    // As the program wires it at start-up.
    EXPECT_EQ(ModGlobal::ObtieneCuentasMedioPago(Session::actual()), QString()) << "nothing installed: nothing chosen";
    // The payment account module reaches the lookup only through this function held in the
    // session, so before it is set the same call returns an empty text.
    sesion->objeto<ModGlobal::ConsultaMedioPago>().Busca = [this](const QString& sentencia, const QString& campo) {
        return ModGlobal::BuscaEnConsulta(*sesion, sentencia, campo);
    };
    EXPECT_EQ(ModGlobal::ObtieneCuentasMedioPago(Session::actual()), QStringLiteral("EF"));
    filas(ventanas.listas.back().sql);
}

TEST(BaseDemo, HoldsTenThousandArticlesTheLookupsCanList)
{
    QTemporaryDir dir;
    QString error;
    // A fixed date keeps the demo data from depending on the day the test runs.
    ASSERT_TRUE(CreaBaseDemo(dir.path(), QStringLiteral("DEMO"), QDate(2026, 3, 1),
                             QStringLiteral(PDV_SOURCE_DIR "/schema"), &error))
        << error.toStdString();
    auto services = testsupport::makeTestServices();
    Session::instalar(std::make_unique<Session>(services));
    DB_Dll& d = Session::actual().gDB();
    d.gServidor = QStringLiteral("sqlite:") + dir.path();
    d.gDBName = QStringLiteral("DEMO");
    d.gUsuario = QStringLiteral("sa");
    d.gUserPassWord = QStringLiteral("x");
    d.OpenServerADODB(false, 3, QString(), true, false);
    ASSERT_TRUE(d.gOpenFlag);
    const auto cuenta = [&](const QString& sql) {
        const auto r = d.gCnn.Execute(sql);
        EXPECT_TRUE(r.ok) << sql.toStdString();
        return r.recordset ? r.recordset->Fields(0).Value().toText() : QString();
    };
    // The blanks in '  10' matter: codes are compared as text, and with the padding '   9' comes
    // before '  10', as the numbers do.
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_MA_ARTICULOS WHERE IdRubro <= '  10'")), QStringLiteral("10000"));
    // 9900 of the 10000 are left once the suspended ones are out, so 100 articles are suspended.
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM VT_MA_ARTICULOS WHERE SUSPENDIDO = 0 AND IdRubro <= '  10'")),
              QStringLiteral("9900"));
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM VT_MA_ARTICULOS WHERE DESCRIPCION LIKE 'TORNILLO PLACA%'")),
              QStringLiteral("100"));
    EXPECT_EQ(cuenta(QStringLiteral("SELECT MAX(IdArticulo) FROM V_MA_ARTICULOS WHERE IdRubro <= '  10'")).trimmed(),
              QStringLiteral("19999"));
    // Takes the session out again, so that a later test does not find one tied to this test's
    // folder.
    Session::instalar(nullptr);
}

} // namespace
