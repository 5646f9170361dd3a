// The lookup list window driven as a cashier drives it: on ten thousand
// articles it opens, finds rows as the operator types, narrows with F5, sorts,
// and hands back the chosen row or the ticked rows with their quantities.

#include "lista_fixture.h"

#include "lookup/forms/lib_frmcons3.h"
#include "lookup/lista_consulta_anchos.h"
#include "platform/basic/locale_profile.h"
#include "platform/corvprint2/progreso.h"
#include "platform/ui/control_info.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTreeView>

using namespace comuntest;

namespace {

void tecla(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& texto = {})
{
    QKeyEvent press(QEvent::KeyPress, key, mods, texto);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, texto);
    QCoreApplication::sendEvent(w, &release);
}

void teclea(QWidget* w, const QString& texto)
{
    for (const QChar c : texto)
        tecla(w, c.toUpper().unicode(), Qt::NoModifier, QString(c));
}

class ListaConsulta : public listatest::SesionLista {
protected:
    ListaConsulta()
    {
        creaArticulos(10000);
        qputenv("PDV_DATA_DIR", datos.path().toUtf8());
    }

    // A list window on the statement, loaded and on screen, as the request leaves it.
    std::unique_ptr<Lib_FrmCons3> abre(const QString& sql, bool checks = false)
    {
        auto f = std::make_unique<Lib_FrmCons3>();
        f->rutaAnchos = datos.filePath(QStringLiteral("CONSULTASLEN.QVX"));
        f->sql = sql;
        f->CheckBoxes = checks;
        f->Cargar();
        f->show();
        QApplication::setActiveWindow(f.get());
        QApplication::processEvents();
        return f;
    }
    static QLineEdit* caja(Lib_FrmCons3& f, int i) { return f.CmbSearch[static_cast<std::size_t>(i)]->lineEdit(); }
    static QString celda(const Lib_FrmCons3& f, int fila, int col) { return f.filas().texto(fila, col); }

    QTemporaryDir datos;
};

const QString Articulos = QStringLiteral("SELECT IDARTICULO, DESCRIPCION, PRECIO1, Stock FROM LST_ARTICULOS ORDER BY IDARTICULO");

TEST_F(ListaConsulta, AbreConUnaColumnaYUnaCajaDeBusquedaPorCampoYTodasLasFilas)
{
    auto f = abre(Articulos);
    ASSERT_EQ(f->filas().columnCount(), 4);
    EXPECT_EQ(f->filas().rowCount(), 10000);
    ASSERT_GE(f->CmbSearch.size(), 4u);
    const QStringList campos{QStringLiteral("IDARTICULO"), QStringLiteral("DESCRIPCION"), QStringLiteral("PRECIO1"),
                             QStringLiteral("Stock")};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(platform::ui::controlInfo(f->CmbSearch[static_cast<std::size_t>(i)]).DataField, campos[i]);
        EXPECT_EQ(f->ListView1->model()->headerData(i, Qt::Horizontal).toString(), campos[i]);
    }
    EXPECT_EQ(f->tabla(), QStringLiteral("LST_ARTICULOS"));
    // The item text is trimmed; sub-items are shown in the stored key form (digits right-aligned in 4).
    EXPECT_EQ(celda(*f, 0, 0), QStringLiteral("10001"));
    EXPECT_EQ(celda(*f, 0, 1), QStringLiteral("CAJA AZUL 1"));
    EXPECT_EQ(celda(*f, 0, 3), QStringLiteral("   1"));
    // A money column is 12 letters wide, a 200-letter text 60.
    EXPECT_EQ(f->filas().columnas()[2].letras, 12);
    EXPECT_EQ(f->filas().columnas()[1].letras, 60);
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(ListaConsulta, LoQueSeTecleaSeleccionaLaPrimeraFilaQueEmpiezaAsiYLasTeclasDeLaListaVanAlBuscador)
{
    auto f = abre(Articulos);
    QLineEdit* desc = caja(*f, 1);
    desc->setFocus();
    teclea(desc, QStringLiteral("taza"));
    ASSERT_GE(f->filaSeleccionada(), 0);
    EXPECT_EQ(celda(*f, f->filaSeleccionada(), 1), QStringLiteral("TAZA BLANCA 2"));
    teclea(desc, QStringLiteral(" blanca 13"));
    EXPECT_EQ(celda(*f, f->filaSeleccionada(), 1), QStringLiteral("TAZA BLANCA 132"));
    // Nothing begins with it: the selection stays where it was.
    teclea(desc, QStringLiteral("x"));
    EXPECT_EQ(celda(*f, f->filaSeleccionada(), 1), QStringLiteral("TAZA BLANCA 132"));

    // Down goes to the list; a letter typed there lands in the box that had the focus last.
    desc->clear();
    tecla(desc, Qt::Key_Down);
    EXPECT_EQ(f->indiceBusqueda(), 1);
    tecla(f->ListView1, Qt::Key_V, Qt::NoModifier, QStringLiteral("v"));
    EXPECT_EQ(f->CmbSearch[1]->currentText(), QStringLiteral("V"));
    EXPECT_EQ(celda(*f, f->filaSeleccionada(), 1), QStringLiteral("VASO ROJO 3"));
}

TEST_F(ListaConsulta, F5AgregaCondicionesQueSeSumanYNuevaBusquedaVuelveALaSentenciaDeOrigen)
{
    auto f = abre(Articulos);
    QLineEdit* desc = caja(*f, 1);
    desc->setFocus();
    teclea(desc, QStringLiteral("caja"));
    tecla(desc, Qt::Key_F5);
    EXPECT_EQ(f->filas().rowCount(), 4000);
    EXPECT_EQ(f->CmbSearch[1]->currentText(), QString());
    EXPECT_EQ(f->sql, QStringLiteral("SELECT IDARTICULO, DESCRIPCION, PRECIO1, Stock FROM LST_ARTICULOS  where "
                                     "DESCRIPCION like 'caja%' ORDER BY IDARTICULO  "));
    // The second search narrows what the first left; "*" stands for any run of characters.
    teclea(desc, QStringLiteral("caja*77"));
    tecla(desc, Qt::Key_F5);
    for (int i = 0; i < f->filas().rowCount(); ++i) {
        EXPECT_TRUE(celda(*f, i, 1).startsWith(QStringLiteral("CAJA")));
        EXPECT_TRUE(celda(*f, i, 1).contains(QStringLiteral("77")));
    }
    EXPECT_GT(f->filas().rowCount(), 10);
    EXPECT_TRUE(f->sql.contains(QStringLiteral(" and DESCRIPCION like 'caja%77%' ")));
    // The list keeps the statement's order.
    EXPECT_LT(celda(*f, 0, 0).toInt(), celda(*f, 1, 0).toInt());

    f->CmdNueva_Click();
    EXPECT_EQ(f->filas().rowCount(), 10000);
    // Every load appends its blank to the statement it lists.
    EXPECT_EQ(f->sql, f->sqlOriginal() + QStringLiteral(" "));
}

TEST_F(ListaConsulta, LaBusquedaQueContieneUsaLosBlancosComoComodinYUnApostrofeEncuentraSuArticulo)
{
    auto f = abre(Articulos);
    f->CfgUsaConsultaLIKE = true;
    QLineEdit* desc = caja(*f, 1);
    teclea(desc, QStringLiteral("d'ang"));
    tecla(desc, Qt::Key_F5);
    ASSERT_EQ(f->filas().rowCount(), 1);
    EXPECT_EQ(celda(*f, 0, 1), QStringLiteral("GALLETITAS D'ANGELO"));

    f->CmdNueva_Click();
    teclea(desc, QStringLiteral("roja 12"));
    tecla(desc, Qt::Key_F5);
    EXPECT_GT(f->filas().rowCount(), 0);
    for (int i = 0; i < f->filas().rowCount(); ++i)
        EXPECT_TRUE(celda(*f, i, 1).contains(QRegularExpression(QStringLiteral("ROJA.*12")))) << celda(*f, i, 1).toStdString();

    // Pattern characters typed are matched as typed: nothing holds a percent sign.
    f->CmdNueva_Click();
    teclea(desc, QStringLiteral("%"));
    tecla(desc, Qt::Key_F5);
    EXPECT_EQ(f->filas().rowCount(), 0);
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(ListaConsulta, CadaClicEnUnTituloInvierteElOrden)
{
    auto f = abre(Articulos);
    f->ListView1_ColumnClick(2);
    EXPECT_EQ(celda(*f, 0, 1), QStringLiteral("CAJA AZUL 1"));
    EXPECT_EQ(celda(*f, 9999, 1), QStringLiteral("VASO ROJO 9998"));
    f->ListView1_ColumnClick(2);
    EXPECT_EQ(celda(*f, 0, 1), QStringLiteral("VASO ROJO 9998"));
    // Another column flips the order again: ascending by code text.
    f->ListView1_ColumnClick(1);
    EXPECT_EQ(celda(*f, 0, 0), QStringLiteral("10001"));
    EXPECT_EQ(celda(*f, 1, 0), QStringLiteral("10002"));
}

TEST_F(ListaConsulta, EnterDevuelveLaFilaElegidaConLasColumnasPedidas)
{
    auto f = abre(Articulos);
    f->CampoDevuelto = QStringLiteral("IDARTICULO");
    f->CmpsDevueltos = std::make_shared<QStringList>(
        QStringList{QStringLiteral("IDARTICULO"), QStringLiteral("no existe"), QStringLiteral("descripcion")});
    QLineEdit* codigo = caja(*f, 0);
    teclea(codigo, QStringLiteral("14242"));
    tecla(codigo, Qt::Key_Down);
    tecla(f->ListView1, Qt::Key_Return);
    EXPECT_EQ(f->result(), QDialog::Accepted);
    EXPECT_EQ(f->ValorDevuelto.toText(), QStringLiteral("14242"));
    ASSERT_TRUE(f->Valores);
    EXPECT_EQ(*f->Valores, (QStringList{QStringLiteral("14242"), QStringLiteral("14242"),
                                        QStringLiteral("GALLETITAS D'ANGELO")}));
}

TEST_F(ListaConsulta, CancelarNoDevuelveNada)
{
    auto f = abre(Articulos);
    f->CmpsDevueltos = std::make_shared<QStringList>(QStringList{QStringLiteral("IDARTICULO")});
    f->seleccionaFila(3);
    tecla(f->ListView1, Qt::Key_Escape);
    EXPECT_EQ(f->result(), QDialog::Rejected);
    EXPECT_EQ(f->ValorDevuelto.toText(), QString());
    EXPECT_FALSE(f->Valores);
    EXPECT_FALSE(f->CmpsDevueltos);
}

TEST_F(ListaConsulta, VariasFilasTildadasConSusCantidades)
{
    platform::LocaleProfile::setCurrent(platform::LocaleProfile::argentina());
    auto f = abre(QStringLiteral("SELECT IDARTICULO, DESCRIPCION, Stock AS [**Cantidad**] FROM LST_ARTICULOS "
                                 "WHERE IDARTICULO IN ('10001','10002','10003','10004','10005') ORDER BY IDARTICULO"),
                  true);
    // As the request opens a check list: no row ticked, whatever the load ticked.
    f->DesmarcaFilas();
    f->UsaCantidades = true;
    f->CampoDevuelto = QStringLiteral("IDARTICULO");
    f->ListView1->setFocus();

    f->seleccionaFila(1);
    dialogos().expectInput(QStringLiteral("Ingrese la Cantidad del Articulo..."), QStringLiteral("3"),
                           QStringLiteral("Carga de Datos"));
    tecla(f->ListView1, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(celda(*f, 1, 2), QStringLiteral("3,00"));
    tecla(f->ListView1, Qt::Key_Insert);
    EXPECT_EQ(celda(*f, 1, 2), QStringLiteral("4,0"));
    EXPECT_TRUE(f->filas().marcada(1));

    f->seleccionaFila(3);
    tecla(f->ListView1, Qt::Key_Insert);   // stock 4 → 5
    EXPECT_EQ(celda(*f, 3, 2), QStringLiteral("5,0"));

    // Delete down to nothing clears the tick.
    f->seleccionaFila(0);
    tecla(f->ListView1, Qt::Key_Space);
    ASSERT_TRUE(f->filas().marcada(0));
    tecla(f->ListView1, Qt::Key_Delete);   // stock 1 → 0
    EXPECT_EQ(celda(*f, 0, 2), QStringLiteral("0.00"));
    EXPECT_FALSE(f->filas().marcada(0));

    f->CmdAceptar_Click();
    ASSERT_TRUE(f->Valores);
    EXPECT_EQ(*f->Valores, (QStringList{QStringLiteral("10002"), QStringLiteral("10004")}));
    // The quantities stay in the list's quantity column; the collection stays empty.
    ASSERT_TRUE(f->Cantidades);
    EXPECT_TRUE(f->Cantidades->isEmpty());

    // "&Marcar" inverts every tick.
    f->CmdTodos_Click();
    EXPECT_TRUE(f->filas().marcada(0));
    EXPECT_FALSE(f->filas().marcada(1));
}

TEST_F(ListaConsulta, LosValoresPorDefectoTildanSusFilasYLaListaDeTildesSinCampoDevuelveLaPrimeraColumna)
{
    auto f = std::make_unique<Lib_FrmCons3>();
    f->sql = QStringLiteral("SELECT IDARTICULO, DESCRIPCION FROM LST_ARTICULOS WHERE IDARTICULO IN ('10007','10008','10009')");
    f->CheckBoxes = true;
    f->CampoDevuelto = QStringLiteral("IDARTICULO");
    f->ValoresDefault = QStringLiteral("|10007|10009|");
    f->Cargar();
    EXPECT_TRUE(f->filas().marcada(0));
    EXPECT_FALSE(f->filas().marcada(1));
    EXPECT_TRUE(f->filas().marcada(2));
    f->CampoDevuelto.clear();
    f->CmdAceptar_Click();
    EXPECT_EQ(*f->Valores, (QStringList{QStringLiteral("10007"), QStringLiteral("10009")}));
    EXPECT_EQ(f->CampoDevuelto, QStringLiteral("IDARTICULO"));
}

TEST_F(ListaConsulta, F12InformaElFaltanteDeLaFilaElegidaYSoloEnListasDeArticulos)
{
    ejecuta(QStringLiteral("CREATE TABLE LST_FALTANTES (FechaHora varchar(30))"));
    if (!gDB().ExisteTablaDB(QStringLiteral("V_MV_FALTANTES")))
        ejecuta(QStringLiteral("CREATE TABLE V_MV_FALTANTES (FechaHora varchar(30), IdArticulo varchar(25), "
                               "Descripcion varchar(200), Usuario varchar(30))"));
    auto f = abre(QStringLiteral("SELECT IDARTICULO, DESCRIPCION FROM LST_ARTICULOS ORDER BY IDARTICULO"));
    f->seleccionaFila(f->Busqueda(0, QStringLiteral("14242")) - 1);
    dialogos().expectMsgBox(QStringLiteral("Desea informar el articulo 14242 GALLETITAS D'ANGELO\r\ncomo un faltante de stock?"),
                            mr::Yes, QStringLiteral("Atención!"), mb::Question + mb::YesNo);
    tecla(f->ListView1, Qt::Key_F12);
    // The code goes in the stored key form, 25 wide.
    EXPECT_EQ(filas(QStringLiteral("SELECT LTRIM(IdArticulo), LEN(IdArticulo), Descripcion, Usuario FROM V_MV_FALTANTES")),
              QStringList{QStringLiteral("14242|25|GALLETITAS D'ANGELO|sa")});

    // Not an article list: the key does nothing.
    auto g = abre(QStringLiteral("SELECT FechaHora FROM LST_FALTANTES"));
    g->seleccionaFila(0);
    tecla(g->ListView1, Qt::Key_F12);
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM V_MV_FALTANTES")), QStringList{QStringLiteral("1")});
}

TEST_F(ListaConsulta, LosAnchosSeGuardanAlDescargarYSeAplicanEnLaProximaCarga)
{
    {
        auto f = abre(Articulos);
        f->GrabarCfg = true;
        f->ListView1->header()->resizeSection(1, 300);
        f->Descargar();
    }
    QFile archivo(datos.filePath(QStringLiteral("CONSULTASLEN.QVX")));
    ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
    const QByteArray linea = archivo.readAll();
    EXPECT_TRUE(linea.startsWith("\"LST_ARTICULOS\",\"")) << linea.constData();
    EXPECT_TRUE(linea.endsWith("|\"\r\n"));
    auto g = abre(Articulos);
    EXPECT_EQ(g->ListView1->header()->sectionSize(1), 300);
}

TEST_F(ListaConsulta, UnaSentenciaQueLaBaseRechazaDejaLaListaSinFilasHastaUnaNuevaBusqueda)
{
    auto f = abre(Articulos);
    QLineEdit* desc = caja(*f, 2);
    f->CmbSearch[2]->setEditText(QStringLiteral("1"));
    // The database layer reports the refused statement; nothing else is shown.
    platform::ui::setControlInfo(f->CmbSearch[2], {QStringLiteral("CmbSearch"), 2, QStringLiteral("NOEXISTE")});
    dialogos().expectMsgBox(contains(QStringLiteral("NOEXISTE")), mr::OK);
    tecla(desc, Qt::Key_F5);
    EXPECT_EQ(f->filas().rowCount(), 0);
    f->CmdNueva_Click();
    EXPECT_EQ(f->filas().rowCount(), 10000);
}

class GrabaProgreso : public CorvPrint2::VentanaProgreso {
public:
    void abrir(const QString& titulo) override { llamadas << QStringLiteral("abrir ") + titulo; }
    void mostrar(int valor, const QStringList&) override { llamadas << QStringLiteral("mostrar ") + QString::number(valor); }
    void setVisible(bool) override {}
    void cerrar() override { llamadas << QStringLiteral("cerrar"); }
    QStringList llamadas;
};

TEST_F(ListaConsulta, UnaCargaLargaMuestraLaVentanaDeProgresoYLaCierra)
{
    auto grabador = std::make_shared<GrabaProgreso>();
    sesion->objeto<CorvPrint2::Progreso>().setVentana(grabador);
    ejecuta(QStringLiteral("CREATE TABLE LST_MUCHOS (N int)"));
    ejecuta(QStringLiteral("INSERT INTO LST_MUCHOS SELECT a.IDARTICULO FROM LST_ARTICULOS a, "
                           "(SELECT IDARTICULO FROM LST_ARTICULOS WHERE IDARTICULO IN ('10001','10002','10003')) b"));
    auto f = abre(QStringLiteral("SELECT N FROM LST_MUCHOS"));
    EXPECT_EQ(f->filas().rowCount(), 30000);
    ASSERT_FALSE(grabador->llamadas.isEmpty());
    EXPECT_EQ(grabador->llamadas.front(), QStringLiteral("abrir Consulta..."));
    EXPECT_TRUE(grabador->llamadas.contains(QStringLiteral("mostrar 33")));
    EXPECT_EQ(grabador->llamadas.back(), QStringLiteral("cerrar"));
    EXPECT_FALSE(sesion->objeto<CorvPrint2::Progreso>().abierto());

    // A short list opens no progress window.
    grabador->llamadas.clear();
    abre(QStringLiteral("SELECT IDARTICULO FROM LST_ARTICULOS"));
    EXPECT_TRUE(grabador->llamadas.isEmpty());
}

TEST_F(ListaConsulta, LaFabricaInstaladaHaceLaVentanaQueSeMuestraModalYNuevoLanzaSinClave)
{
    QStringList lanzados;
    InstalaVentanasConsulta(*sesion, [&](const QString& p, const QString& a, std::int32_t& r) {
        lanzados << p + QStringLiteral("|") + a;
        r = 1;
    });
    auto v = sesion->objeto<FabricaVentanasConsulta>().Lista();
    ASSERT_TRUE(v);
    v->sql = QStringLiteral("SELECT Codigo, Descripcion FROM VT_CLIENTES_LST");
    ejecuta(QStringLiteral("CREATE TABLE VT_CLIENTES_LST (Codigo varchar(10), Descripcion varchar(50))"));
    ejecuta(QStringLiteral("INSERT INTO VT_CLIENTES_LST VALUES ('1', 'UNO'), ('2', 'DOS')"));
    v->CampoDevuelto = QStringLiteral("Codigo");
    dialogos().onModal<Lib_FrmCons3>([](Lib_FrmCons3& f) {
        f.CmdNuevo_Click();
        f.seleccionaFila(1);
        f.CmdAceptar_Click();
        return int(f.result());
    });
    v->MostrarModal();
    EXPECT_EQ(v->ValorDevuelto.toText(), QStringLiteral("2"));
    // Any other table goes to the program for small tables with its name.
    EXPECT_EQ(lanzados, QStringList{QStringLiteral("SHELL:MaestroTablas|VT_CLIENTES_LST")});
    v->Descargar();
    sesion->objeto<CorvPrint2::Progreso>().setVentana(nullptr);
}

} // namespace
