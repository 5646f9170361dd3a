// The lookup list window driven as a cashier drives it, on the demo shop's ten
// thousand articles: it opens, finds rows as the operator types, narrows with
// F5, sorts, and hands back the chosen row or the ticked rows with their
// quantities, alone and through the shared lookup request.

#include "lista_fixture.h"

#include "lookup/definicion_consultas.h"
#include "lookup/forms/lib_frmcons3.h"
#include "lookup/lib_clscons3.h"
#include "lookup/lista_consulta.h"
#include "lookup/lista_consulta_anchos.h"
#include "platform/basic/locale_profile.h"
#include "platform/corvprint2/progreso.h"
#include "platform/os/paths.h"
#include "platform/ui/control_info.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QScrollBar>
#include <QFile>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTreeView>

using namespace comuntest;

namespace {

void teclaConModificadores(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& texto = {})
{
    QKeyEvent press(QEvent::KeyPress, key, mods, texto);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, texto);
    QCoreApplication::sendEvent(w, &release);
}

void clic(QWidget* w)
{
    const QPointF punto(2, 2);
    QMouseEvent press(QEvent::MouseButtonPress, punto, w->mapToGlobal(punto), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, punto, w->mapToGlobal(punto), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &release);
}

void teclea(QWidget* w, const QString& texto)
{
    for (const QChar c : texto)
        teclaConModificadores(w, c.toUpper().unicode(), Qt::NoModifier, QString(c));
}

// The list window on the demo shop's articles.
class ListaConsulta : public listatest::SesionDemo {
protected:
    ListaConsulta() { qputenv("PDV_DATA_DIR", datos.path().toUtf8()); }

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
    static QString seleccionada(const Lib_FrmCons3& f, int col)
    {
        return f.filaSeleccionada() < 0 ? QStringLiteral("(ninguna)") : celda(f, f.filaSeleccionada(), col);
    }

    QTemporaryDir datos;
};

// Every demo article in the warehouse, in code order: 10000 … 19999.
const QString ConsultaArticulos =
    QStringLiteral("SELECT IdArticulo, Descripcion, PRECIO1, PuntoPedido, Stock FROM STK_MA_ARTICULOS ORDER BY IdArticulo");
const QString Apostrofe = QStringLiteral("CINTA AISLANTE D'ALESSANDRO N555");

TEST_F(ListaConsulta, OpensWithAColumnAndASearchBoxPerFieldAndEveryRow)
{
    configura(QStringLiteral("NOM_PCLASE1"), QStringLiteral("Lista 1"));
    auto f = abre(ConsultaArticulos);
    ASSERT_EQ(f->filas().columnCount(), 5);
    EXPECT_GE(f->filas().rowCount(), 10000);
    EXPECT_EQ(f->filas().rowCount(), cuenta(QStringLiteral("SELECT COUNT(*) FROM STK_MA_ARTICULOS")));
    ASSERT_GE(f->CmbSearch.size(), 5u);
    const QStringList campos{QStringLiteral("IdArticulo"), QStringLiteral("Descripcion"), QStringLiteral("PRECIO1"),
                             QStringLiteral("PuntoPedido"), QStringLiteral("Stock")};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(platform::ui::controlInfo(f->CmbSearch[static_cast<std::size_t>(i)]).DataField, campos[i]);
    // An article list titles its price columns with the shop's price-list names.
    EXPECT_EQ(f->ListView1->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Descripción"));
    EXPECT_EQ(f->ListView1->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Lista 1"));
    EXPECT_EQ(f->tabla(), QStringLiteral("STK_MA_ARTICULOS"));
    // The item text is the trimmed code; the description as stored; in the statement's order.
    const int fila = f->Busqueda(0, QStringLiteral("10000")) - 1;
    ASSERT_GE(fila, 0);
    EXPECT_EQ(celda(*f, fila, 1), QStringLiteral("MANGUERA MANGUERA N000"));
    EXPECT_EQ(celda(*f, fila + 9999, 0), QStringLiteral("19999"));
    EXPECT_EQ(celda(*f, fila + 9999, 1), QStringLiteral("PINTURA PINTURA N999"));
    // A money column is 12 letters wide; a text of 150 letters 60.
    EXPECT_EQ(f->filas().columnas()[2].letras, 12);
    EXPECT_EQ(f->filas().columnas()[1].letras, 60);
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(ListaConsulta, WhatIsTypedSelectsTheFirstRowThatStartsSoAndTheListsKeysGoToTheSearchBox)
{
    auto f = abre(ConsultaArticulos);
    QLineEdit* desc = caja(*f, 1);
    desc->setFocus();
    teclea(desc, QStringLiteral("llave"));
    EXPECT_EQ(seleccionada(*f, 1), QStringLiteral("LLAVE MANGUERA N000"));
    teclea(desc, QStringLiteral(" tubo n1"));
    EXPECT_EQ(seleccionada(*f, 1), QStringLiteral("LLAVE TUBO N104"));
    // Nothing begins with it: the selection stays where it was.
    teclea(desc, QStringLiteral("x"));
    EXPECT_EQ(seleccionada(*f, 1), QStringLiteral("LLAVE TUBO N104"));
    // A click in the box finds again.
    teclaConModificadores(desc, Qt::Key_Backspace);
    f->seleccionaFila(0);
    clic(desc);
    EXPECT_EQ(seleccionada(*f, 1), QStringLiteral("LLAVE TUBO N104"));

    // Down goes to the list; a letter typed there lands in the box that had the focus last.
    desc->clear();
    teclaConModificadores(desc, Qt::Key_Down);
    EXPECT_EQ(f->indiceBusqueda(), 1);
    teclaConModificadores(f->ListView1, Qt::Key_C, Qt::NoModifier, QStringLiteral("c"));
    EXPECT_EQ(f->CmbSearch[1]->currentText(), QStringLiteral("C"));
    EXPECT_EQ(seleccionada(*f, 1), QStringLiteral("CABLE MANGUERA N000"));
    // Backspace takes the last character back.
    teclaConModificadores(f->ListView1, Qt::Key_Backspace);
    EXPECT_EQ(f->CmbSearch[1]->currentText(), QString());
}

TEST_F(ListaConsulta, F5AddsConditionsThatAccumulateAndANewSearchGoesBackToTheOriginalStatement)
{
    auto f = abre(ConsultaArticulos);
    QLineEdit* desc = caja(*f, 1);
    desc->setFocus();
    teclea(desc, QStringLiteral("caja"));
    teclaConModificadores(desc, Qt::Key_F5);
    EXPECT_GE(f->filas().rowCount(), 1000);
    EXPECT_EQ(f->filas().rowCount(), cuenta(QStringLiteral("SELECT COUNT(*) FROM STK_MA_ARTICULOS WHERE Descripcion LIKE 'CAJA%'")));
    EXPECT_EQ(f->CmbSearch[1]->currentText(), QString());
    EXPECT_EQ(f->sql, QStringLiteral("SELECT IdArticulo, Descripcion, PRECIO1, PuntoPedido, Stock FROM STK_MA_ARTICULOS  "
                                     "where Descripcion like 'caja%' ORDER BY IdArticulo  "));
    // The second search narrows what the first left; "*" stands for any run of characters.
    teclea(desc, QStringLiteral("caja*n55"));
    teclaConModificadores(desc, Qt::Key_F5);
    ASSERT_EQ(f->filas().rowCount(), 10);
    for (int i = 0; i < f->filas().rowCount(); ++i) {
        EXPECT_TRUE(celda(*f, i, 1).startsWith(QStringLiteral("CAJA ")));
        EXPECT_TRUE(celda(*f, i, 1).contains(QStringLiteral(" N55")));
    }
    EXPECT_TRUE(f->sql.contains(QStringLiteral(" and Descripcion like 'caja%n55%' ")));
    // The list keeps the statement's order.
    EXPECT_EQ(celda(*f, 0, 0), QStringLiteral("18550"));
    EXPECT_EQ(celda(*f, 9, 0), QStringLiteral("18559"));

    f->CmdNueva_Click();
    EXPECT_EQ(f->filas().rowCount(), cuenta(QStringLiteral("SELECT COUNT(*) FROM STK_MA_ARTICULOS")));
    // Every load appends its blank to the statement it lists.
    EXPECT_EQ(f->sql, f->sqlOriginal() + QStringLiteral(" "));
}

TEST_F(ListaConsulta, TheContainsSearchUsesBlanksAsWildcardsAndAnApostropheFindsItsArticle)
{
    auto f = abre(ConsultaArticulos);
    f->CfgUsaConsultaLIKE = true;
    QLineEdit* desc = caja(*f, 1);
    teclea(desc, QStringLiteral("d'ales"));
    teclaConModificadores(desc, Qt::Key_F5);
    ASSERT_EQ(f->filas().rowCount(), 1);
    EXPECT_EQ(celda(*f, 0, 0), QStringLiteral("15555"));
    EXPECT_EQ(celda(*f, 0, 1), Apostrofe);

    // The same text as a beginning, without the contains-search.
    f->CmdNueva_Click();
    f->CfgUsaConsultaLIKE = false;
    teclea(desc, QStringLiteral("cinta aislante d'a"));
    teclaConModificadores(desc, Qt::Key_F5);
    ASSERT_EQ(f->filas().rowCount(), 1);
    EXPECT_EQ(celda(*f, 0, 1), Apostrofe);
    f->CfgUsaConsultaLIKE = true;

    // Each blank stands for any run of characters: PLACA … TUBO.
    f->CmdNueva_Click();
    teclea(desc, QStringLiteral("placa tubo"));
    teclaConModificadores(desc, Qt::Key_F5);
    EXPECT_EQ(f->filas().rowCount(), 100);
    for (int i = 0; i < f->filas().rowCount(); ++i)
        EXPECT_TRUE(celda(*f, i, 1).contains(QRegularExpression(QStringLiteral("^PLACA TUBO N")))) << celda(*f, i, 1).toStdString();

    // Pattern characters typed are matched as typed: no description holds a percent sign or an underscore.
    for (const char* comodin : {"%", "_", "[a-z]"}) {
        f->CmdNueva_Click();
        teclea(desc, QString::fromLatin1(comodin));
        teclaConModificadores(desc, Qt::Key_F5);
        EXPECT_EQ(f->filas().rowCount(), 0) << comodin;
    }
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(ListaConsulta, EachClickOnATitleReversesTheOrder)
{
    auto f = abre(ConsultaArticulos);
    const auto enOrden = [&](int col, bool descendente) {
        for (int i = 1; i < f->filas().rowCount(); ++i) {
            const int r = celda(*f, i - 1, col).compare(celda(*f, i, col), Qt::CaseInsensitive);
            if (descendente ? r < 0 : r > 0)
                return ::testing::AssertionFailure() << "row " << i << ": " << celda(*f, i, col).toStdString();
        }
        return ::testing::AssertionSuccess();
    };
    // The list opens in ascending order: the first click turns it round.
    f->ListView1_ColumnClick(2);
    EXPECT_TRUE(enOrden(1, true));
    EXPECT_EQ(celda(*f, 0, 1), filas(QStringLiteral("SELECT MAX(Descripcion) FROM STK_MA_ARTICULOS")).value(0));
    f->ListView1_ColumnClick(2);
    EXPECT_TRUE(enOrden(1, false));
    EXPECT_EQ(celda(*f, 0, 1), filas(QStringLiteral("SELECT MIN(Descripcion) FROM STK_MA_ARTICULOS")).value(0));
    // Another column flips the order again; rows that compare equal keep their order.
    f->ListView1_ColumnClick(1);
    EXPECT_TRUE(enOrden(0, true));
    EXPECT_EQ(celda(*f, 0, 0), filas(QStringLiteral("SELECT LTRIM(MAX(IdArticulo)) FROM STK_MA_ARTICULOS")).value(0));
    f->ListView1_ColumnClick(1);
    EXPECT_TRUE(enOrden(0, false));
    const int fila = f->Busqueda(0, QStringLiteral("10000")) - 1;
    ASSERT_GE(fila, 0);
    EXPECT_EQ(celda(*f, fila + 1, 0), QStringLiteral("10001"));
}

// A list the request sorts itself (its statement has no ORDER BY) opens in
// ascending order.
TEST_F(ListaConsulta, AListSortedAtTheLoadOpensAscending)
{
    auto f = std::make_unique<Lib_FrmCons3>();
    f->rutaAnchos = datos.filePath(QStringLiteral("CONSULTASLEN.QVX"));
    f->sql = QStringLiteral("SELECT IdArticulo, Descripcion FROM STK_MA_ARTICULOS");
    f->OrdenarPorLwv = true;
    f->Cargar();
    ASSERT_GT(f->filas().rowCount(), 1);
    EXPECT_EQ(celda(*f, 0, 0), filas(QStringLiteral("SELECT MIN(LTRIM(IdArticulo)) FROM STK_MA_ARTICULOS")).value(0));
    for (int i = 1; i < f->filas().rowCount(); ++i)
        ASSERT_LE(celda(*f, i - 1, 0).compare(celda(*f, i, 0), Qt::CaseInsensitive), 0) << i;
}

// The option lists (the sale condition, a check list) show their title, their
// column and their rows whole, without buttons they have no use for and
// without a sideways scroll bar.
struct CasoOpciones {
    const char* titulo;
    std::vector<const char*> opciones;
    bool checks;
};

class ListaDeOpciones : public ListaConsulta, public ::testing::WithParamInterface<CasoOpciones> {};

TEST_P(ListaDeOpciones, ShowsItsTitleAndRowsWhole)
{
    const CasoOpciones& caso = GetParam();
    InstalaVentanasConsulta(*sesion, {});
    QStringList opciones;
    for (const char* o : caso.opciones)
        opciones << QString::fromUtf8(o);
    bool vista = false;
    dialogos().onModal<Lib_FrmCons3>([&](Lib_FrmCons3& v) {
        vista = true;
        v.show();
        QApplication::processEvents();
        const QString titulo = QString::fromUtf8(caso.titulo);
        EXPECT_EQ(v.windowTitle(), titulo);
        QFont negrita = v.font();
        negrita.setBold(true);
        EXPECT_GE(v.width(), QFontMetrics(negrita).horizontalAdvance(titulo)) << "the title is cut";
        EXPECT_TRUE(v.CmdNuevo->isHidden());
        EXPECT_EQ(v.CmdTodos->isHidden(), !caso.checks);
        EXPECT_GE(v.Label1->width(), v.Label1->fontMetrics().horizontalAdvance(v.Label1->text()));
        EXPECT_FALSE(v.ListView1->horizontalScrollBar()->isVisible());
        const int columna = v.ListView1->header()->sectionSize(0);
        EXPECT_LE(columna, v.ListView1->viewport()->width());
        EXPECT_GE(columna, v.ListView1->header()->fontMetrics().horizontalAdvance(titulo));
        for (const QString& o : opciones)
            EXPECT_GE(columna, QFontMetrics(v.ListView1->font()).horizontalAdvance(o.mid(caso.checks ? 1 : 0)))
                << o.toStdString();
        return int(QDialog::Rejected);
    });
    Lib_ClsCons3& consulta = ModGlobal::gConsulta(*sesion);
    if (caso.checks)
        consulta.CheckOpciones(QString::fromUtf8(caso.titulo), nullptr, opciones);
    else
        consulta.MenuOpciones(QString::fromUtf8(caso.titulo), opciones);
    EXPECT_TRUE(vista);
    EXPECT_TRUE(dialogos().allConsumed());
}

INSTANTIATE_TEST_SUITE_P(
    Opciones, ListaDeOpciones,
    ::testing::Values(CasoOpciones{"CONDICION DE VENTA", {"C O N T A D O ", "C U E N T A   C O R R I E N T E ", "Cancelar"}, false},
                      CasoOpciones{"MEDIOS", {"1Efectivo", "0Tarjeta de crédito en cuotas", "1Cheque"}, true}));

// Enter as the option list opens, the focus in its empty search box: the
// first option, which the list opens standing on, is the answer.
TEST_F(ListaConsulta, EnterAsTheOptionListOpensTakesTheFirstOption)
{
    InstalaVentanasConsulta(*sesion, {});
    dialogos().onModal<Lib_FrmCons3>([](Lib_FrmCons3& v) {
        v.show();
        QApplication::processEvents();
        EXPECT_EQ(v.filaSeleccionada(), 0);
        QWidget* foco = QApplication::focusWidget();
        EXPECT_TRUE(foco && v.CmbSearch[0]->isAncestorOf(foco)) << (foco ? foco->objectName().toStdString() : "no focus");
        teclaConModificadores(foco ? foco : v.ListView1, Qt::Key_Return);
        return v.result();
    });
    EXPECT_EQ(ModGlobal::gConsulta(*sesion).MenuOpciones(
                  QStringLiteral("CONDICION DE VENTA"),
                  {QStringLiteral("C O N T A D O "), QStringLiteral("C U E N T A   C O R R I E N T E "), QStringLiteral("Cancelar")}),
              QStringLiteral("C O N T A D O "));
    EXPECT_TRUE(dialogos().allConsumed());
}

TEST_F(ListaConsulta, EnterReturnsTheChosenRowWithTheRequestedColumns)
{
    auto f = abre(ConsultaArticulos);
    f->CampoDevuelto = QStringLiteral("IdArticulo");
    f->CmpsDevueltos = std::make_shared<QStringList>(
        QStringList{QStringLiteral("IDARTICULO"), QStringLiteral("no existe"), QStringLiteral("descripcion")});
    QLineEdit* codigo = caja(*f, 0);
    teclea(codigo, QStringLiteral("15555"));
    teclaConModificadores(codigo, Qt::Key_Down);
    teclaConModificadores(f->ListView1, Qt::Key_Return);
    EXPECT_EQ(f->result(), QDialog::Accepted);
    EXPECT_EQ(f->ValorDevuelto.toText(), QStringLiteral("15555"));
    ASSERT_TRUE(f->Valores);
    EXPECT_EQ(*f->Valores, (QStringList{QStringLiteral("15555"), QStringLiteral("15555"), Apostrofe}));
}

TEST_F(ListaConsulta, CancelarReturnsNothing)
{
    auto f = abre(ConsultaArticulos);
    f->CmpsDevueltos = std::make_shared<QStringList>(QStringList{QStringLiteral("IdArticulo")});
    f->seleccionaFila(3);
    teclaConModificadores(f->ListView1, Qt::Key_Escape);
    EXPECT_EQ(f->result(), QDialog::Rejected);
    EXPECT_EQ(f->ValorDevuelto.toText(), QString());
    EXPECT_FALSE(f->Valores);
    EXPECT_FALSE(f->CmpsDevueltos);
}

TEST_F(ListaConsulta, SeveralTickedRowsWithTheirQuantities)
{
    platform::LocaleProfile::setCurrent(platform::LocaleProfile::argentina());
    // LLAVE TUBO N104, N114 … N194, each with stock 0.
    auto f = abre(QStringLiteral("SELECT IdArticulo, Descripcion, Stock AS [**Cantidad**] FROM STK_MA_ARTICULOS "
                                 "WHERE Descripcion LIKE 'LLAVE TUBO N1%' ORDER BY IdArticulo"),
                  true);
    ASSERT_EQ(f->filas().rowCount(), 10);
    // As the request opens a check list: no row ticked, whatever the load ticked.
    f->DesmarcaFilas();
    f->UsaCantidades = true;
    f->CampoDevuelto = QStringLiteral("IdArticulo");
    f->ListView1->setFocus();

    f->seleccionaFila(1);
    dialogos().expectInput(QStringLiteral("Ingrese la Cantidad del Articulo..."), QStringLiteral("3"),
                           QStringLiteral("Carga de Datos"));
    teclaConModificadores(f->ListView1, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(celda(*f, 1, 2), QStringLiteral("3,00"));
    teclaConModificadores(f->ListView1, Qt::Key_Insert);
    EXPECT_EQ(celda(*f, 1, 2), QStringLiteral("4,0"));
    EXPECT_TRUE(f->filas().marcada(1));

    f->seleccionaFila(3);
    teclaConModificadores(f->ListView1, Qt::Key_Insert);   // 0 → 1
    EXPECT_EQ(celda(*f, 3, 2), QStringLiteral("1,0"));
    teclaConModificadores(f->ListView1, Qt::Key_Insert);   // 1 → 2
    teclaConModificadores(f->ListView1, Qt::Key_Delete);   // 2 → 1
    EXPECT_EQ(celda(*f, 3, 2), QStringLiteral("1,0"));
    EXPECT_TRUE(f->filas().marcada(3));

    // Delete down to nothing clears the tick.
    f->seleccionaFila(0);
    teclaConModificadores(f->ListView1, Qt::Key_Space);
    ASSERT_TRUE(f->filas().marcada(0));
    teclaConModificadores(f->ListView1, Qt::Key_Delete);
    EXPECT_EQ(celda(*f, 0, 2), QStringLiteral("0.00"));
    EXPECT_FALSE(f->filas().marcada(0));

    f->CmdAceptar_Click();
    ASSERT_TRUE(f->Valores);
    EXPECT_EQ(*f->Valores, (QStringList{QStringLiteral("17114"), QStringLiteral("17134")}));
    // The quantities stay in the list's quantity column; the collection stays empty.
    ASSERT_TRUE(f->Cantidades);
    EXPECT_TRUE(f->Cantidades->isEmpty());
    EXPECT_EQ(celda(*f, 1, 2), QStringLiteral("4,0"));
}

TEST_F(ListaConsulta, MarcarInvertsTheMarkOfEachRowFromTheButtonAndFromItsKey)
{
    auto f = abre(QStringLiteral("SELECT IdArticulo, Descripcion FROM VT_MA_ARTICULOS WHERE Descripcion LIKE 'PINTURA CAJA N0%' "
                                 "ORDER BY IdArticulo"),
                  true);
    ASSERT_EQ(f->filas().rowCount(), 10);
    f->DesmarcaFilas();
    f->seleccionaFila(2);
    f->ListView1->setFocus();
    teclaConModificadores(f->ListView1, Qt::Key_Space);
    f->CmdTodos->click();
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(f->filas().marcada(i), i != 2) << i;
    // Again: back to the one row ticked by hand; what is handed back follows the ticks.
    f->CmdTodos->click();
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(f->filas().marcada(i), i == 2) << i;
    EXPECT_EQ(f->CmdTodos->text(), QStringLiteral("&Marcar"));
    f->CampoDevuelto = QStringLiteral("IdArticulo");
    f->CmdAceptar_Click();
    EXPECT_EQ(*f->Valores, QStringList{celda(*f, 2, 0)});
}

TEST_F(ListaConsulta, DefaultValuesTickTheirRowsAndATickListWithoutAFieldReturnsTheFirstColumn)
{
    auto f = std::make_unique<Lib_FrmCons3>();
    f->sql = QStringLiteral("SELECT LTRIM(IdArticulo) AS Codigo, Descripcion FROM VT_MA_ARTICULOS "
                            "WHERE Descripcion LIKE 'LLAVE TUBO N10%' ORDER BY IdArticulo");
    f->CheckBoxes = true;
    f->CampoDevuelto = QStringLiteral("Codigo");
    f->ValoresDefault = QStringLiteral("|17104|17124|");
    f->Cargar();
    ASSERT_EQ(f->filas().rowCount(), 1);
    EXPECT_TRUE(f->filas().marcada(0));
    f->sql = QStringLiteral("SELECT LTRIM(IdArticulo) AS Codigo, Descripcion FROM VT_MA_ARTICULOS "
                            "WHERE Descripcion LIKE 'LLAVE TUBO N1_4' ORDER BY IdArticulo");
    f->Form_Load();
    ASSERT_EQ(f->filas().rowCount(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(f->filas().marcada(i), i == 0 || i == 2) << i;
    f->CampoDevuelto.clear();
    f->CmdAceptar_Click();
    EXPECT_EQ(*f->Valores, (QStringList{QStringLiteral("17104"), QStringLiteral("17124")}));
    EXPECT_EQ(f->CampoDevuelto, QStringLiteral("Codigo"));
}

TEST_F(ListaConsulta, F12ReportsTheShortageOfTheChosenRowAndOnlyInArticleLists)
{
    auto f = abre(QStringLiteral("SELECT IdArticulo, Descripcion FROM VT_MA_ARTICULOS ORDER BY IdArticulo"));
    // An article list with no row chosen has nothing to report.
    teclaConModificadores(f->ListView1, Qt::Key_F12);
    EXPECT_TRUE(dialogos().shown().empty());

    f->seleccionaFila(f->Busqueda(0, QStringLiteral("15555")) - 1);
    dialogos().expectMsgBox(QStringLiteral("Desea informar el articulo 15555 ") + Apostrofe
                                + QStringLiteral("\r\ncomo un faltante de stock?"),
                            mr::No, QStringLiteral("Atención!"), mb::Question + mb::YesNo);
    teclaConModificadores(f->ListView1, Qt::Key_F12);
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM V_MV_FALTANTES")), QStringList{QStringLiteral("0")});
    dialogos().expectMsgBox(contains(QStringLiteral("15555")), mr::Yes);
    teclaConModificadores(f->CmbSearch[0]->lineEdit(), Qt::Key_F12);
    // The code goes in the stored key form, 25 wide; the apostrophe stays in the description.
    EXPECT_EQ(filas(QStringLiteral("SELECT LTRIM(IdArticulo), LEN(IdArticulo), Descripcion, Usuario FROM V_MV_FALTANTES")),
              QStringList{QStringLiteral("15555|25|") + Apostrofe + QStringLiteral("|sa")});

    // Not an article list: the key does nothing.
    auto g = abre(QStringLiteral("SELECT IdRubro, Descripcion FROM V_TA_RUBROS"));
    g->seleccionaFila(0);
    teclaConModificadores(g->ListView1, Qt::Key_F12);
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM V_MV_FALTANTES")), QStringList{QStringLiteral("1")});
    EXPECT_TRUE(dialogos().allConsumed());
}

TEST_F(ListaConsulta, WidthsAreSavedOnUnloadAndTheStockListUsesThoseOfTheArticles)
{
    const QString articulos = QStringLiteral("SELECT IdArticulo, Descripcion, PRECIO1 FROM VT_MA_ARTICULOS ORDER BY IdArticulo");
    {
        auto f = abre(articulos);
        f->GrabarCfg = true;
        f->ListView1->header()->resizeSection(1, 300);
        f->Descargar();
    }
    QFile archivo(datos.filePath(QStringLiteral("CONSULTASLEN.QVX")));
    ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
    const QByteArray linea = archivo.readAll();
    EXPECT_TRUE(linea.startsWith("\"VT_MA_ARTICULOS\",\"")) << linea.constData();
    EXPECT_TRUE(linea.endsWith("|\"\r\n"));
    EXPECT_EQ(linea.count('|'), 3);
    // The lookups leave GrabarCfg off: an unload then writes nothing.
    {
        auto f = abre(articulos);
        EXPECT_EQ(f->ListView1->header()->sectionSize(1), 300);
        f->ListView1->header()->resizeSection(1, 200);
        f->Descargar();
    }
    // The stock view's article list takes the widths of the article view.
    auto g = abre(QStringLiteral("SELECT IdArticulo, Descripcion, Stock FROM STK_MA_ARTICULOS ORDER BY IdArticulo"));
    EXPECT_EQ(g->ListView1->header()->sectionSize(1), 300);
    EXPECT_EQ(g->tabla(), QStringLiteral("VT_MA_ARTICULOS"));
}

TEST_F(ListaConsulta, AStatementTheDatabaseRefusesLeavesTheListWithoutRowsUntilANewSearch)
{
    auto f = abre(ConsultaArticulos);
    QLineEdit* desc = caja(*f, 2);
    f->CmbSearch[2]->setEditText(QStringLiteral("1"));
    // The database layer reports the refused statement; nothing else is shown.
    platform::ui::setControlInfo(f->CmbSearch[2], {QStringLiteral("CmbSearch"), 2, QStringLiteral("NOEXISTE")});
    dialogos().expectMsgBox(contains(QStringLiteral("NOEXISTE")), mr::OK);
    teclaConModificadores(desc, Qt::Key_F5);
    EXPECT_EQ(f->filas().rowCount(), 0);
    f->CmdNueva_Click();
    EXPECT_EQ(f->filas().rowCount(), cuenta(QStringLiteral("SELECT COUNT(*) FROM STK_MA_ARTICULOS")));
}

TEST_F(ListaConsulta, WithThumbnailsTheArticleListShowsEachArticlesPictureAndOpensMaximised)
{
    configura(QStringLiteral("ConsultaArticuloConImagen"), QStringLiteral("SI"));
    configura(QStringLiteral("ConsultaArtPCompleta"), QStringLiteral("si"));
    // The picture folder is taken below the data folder when it is relative, and as it
    // stands when it is absolute; both must reach the same pictures wherever the
    // program and the data folder lie.
    const QString datos = platform::os::dataFolder();
    QTemporaryDir fuera;
    struct Caso {
        const char* nombre;
        QString carpeta;     // where the pictures are
        QString configurada; // what the setting says
    };
    const Caso casos[] = {
        {"relative to the data folder", QDir(datos).filePath(QStringLiteral("imagenes art")),
         QStringLiteral("imagenes art/")},
        {"absolute", fuera.path() + QStringLiteral("/con punto.y blanco"),
         fuera.path() + QStringLiteral("/con punto.y blanco/")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ASSERT_TRUE(QDir().mkpath(QDir(c.carpeta).filePath(QStringLiteral("thumbs0"))));
        QImage imagen(16, 16, QImage::Format_RGB32);
        imagen.fill(Qt::red);
        ASSERT_TRUE(imagen.save(QDir(c.carpeta).filePath(QStringLiteral("thumbs0/15555.bmp")), "BMP"));
        configura(QStringLiteral("RUTAIMAGENES"), c.configurada);

        auto f = abre(QStringLiteral("SELECT IdArticulo, Descripcion, RutaImagen FROM VT_MA_ARTICULOS ORDER BY IdArticulo"));
        // The picture's path has neither column nor search box.
        ASSERT_EQ(f->filas().columnCount(), 2);
        EXPECT_EQ(f->filas().rowCount(), cuenta(QStringLiteral("SELECT COUNT(*) FROM VT_MA_ARTICULOS")));
        const int fila = f->Busqueda(0, QStringLiteral("15555")) - 1;
        ASSERT_GE(fila, 0);
        const QVariant icono = f->ListView1->model()->data(f->ListView1->model()->index(fila, 0), Qt::DecorationRole);
        ASSERT_TRUE(icono.canConvert<QIcon>());
        EXPECT_FALSE(icono.value<QIcon>().isNull());
        EXPECT_FALSE(
            f->ListView1->model()->data(f->ListView1->model()->index(fila + 1, 0), Qt::DecorationRole).isValid());
        EXPECT_TRUE(f->windowState().testFlag(Qt::WindowMaximized));
        QDir(c.carpeta).removeRecursively();
    }

    // Any other list opens in its normal size.
    auto g = abre(QStringLiteral("SELECT IdRubro, Descripcion FROM V_TA_RUBROS"));
    EXPECT_FALSE(g->windowState().testFlag(Qt::WindowMaximized));
    EXPECT_TRUE(dialogos().shown().empty());
}

// A list longer than a batch: the rows come from the statement as the view and the
// operator need them, and what the list shows and hands back is the statement's.
class ListaLarga : public ListaConsulta {
protected:
    // The item texts of the article list in the statement's order, as the statement gives them.
    QStringList codigosEnOrden()
    {
        return filas(QStringLiteral("SELECT LTRIM(IdArticulo) FROM STK_MA_ARTICULOS ORDER BY IdArticulo"));
    }
    static QStringList columnaMostrada(QAbstractItemModel* m, int col)
    {
        QStringList out;
        for (int i = 0; i < m->rowCount(); ++i)
            out << m->data(m->index(i, col)).toString();
        return out;
    }
};

TEST_F(ListaLarga, OpensWithItsFirstRowsAndScrollingToTheEndReachesTheLast)
{
    const QStringList codigos = codigosEnOrden();
    ASSERT_GT(codigos.size(), 4 * lista_consulta::ModeloLista::FilasPorTanda);
    auto f = abre(ConsultaArticulos);
    QAbstractItemModel* m = f->ListView1->model();
    // Open and shown with a batch or two read, not the list.
    EXPECT_GE(m->rowCount(), lista_consulta::ModeloLista::FilasPorTanda);
    EXPECT_LE(m->rowCount(), 2 * lista_consulta::ModeloLista::FilasPorTanda);
    EXPECT_EQ(f->filas().filasLeidas(), m->rowCount());
    ASSERT_TRUE(m->canFetchMore({}));

    // The cashier drags the list to its end, again and again while there is more.
    int vueltas = 0;
    while (m->canFetchMore({}) && vueltas++ < 1000) {
        f->ListView1->scrollToBottom();
        QApplication::processEvents();
    }
    EXPECT_FALSE(m->canFetchMore({}));
    // Every row once, in the statement's order, the last one last.
    EXPECT_EQ(columnaMostrada(m, 0), codigos);
    EXPECT_EQ(m->data(m->index(m->rowCount() - 1, 0)).toString(), codigos.back());
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(ListaLarga, ASearchAfterAPartialReadFindsUnreadRowsAndARowBeyondTheFirstBatchIsChosen)
{
    const QStringList codigos = codigosEnOrden();
    auto f = abre(ConsultaArticulos);
    QAbstractItemModel* m = f->ListView1->model();
    const int leidas = f->filas().filasLeidas();
    ASSERT_GT(codigos.indexOf(QStringLiteral("18550")), leidas);
    f->CampoDevuelto = QStringLiteral("IdArticulo");
    f->CmpsDevueltos = std::make_shared<QStringList>(QStringList{QStringLiteral("Descripcion")});

    // Typed in the code box, the list reads on until it finds the row, no further.
    QLineEdit* codigo = caja(*f, 0);
    codigo->setFocus();
    teclea(codigo, QStringLiteral("18550"));
    ASSERT_EQ(seleccionada(*f, 0), QStringLiteral("18550"));
    const int fila = f->filaSeleccionada();
    EXPECT_EQ(fila, codigos.indexOf(QStringLiteral("18550")));
    EXPECT_LT(f->filas().filasLeidas(), codigos.size());
    // The view was told of every row read: it shows the one selected.
    EXPECT_EQ(m->rowCount(), f->filas().filasLeidas());
    EXPECT_EQ(m->data(m->index(fila, 0)).toString(), QStringLiteral("18550"));
    EXPECT_TRUE(f->ListView1->selectionModel()->isRowSelected(fila, {}));

    // A text no row begins with reads to the end and leaves the selection where it was.
    teclea(codigo, QStringLiteral("9"));
    EXPECT_EQ(seleccionada(*f, 0), QStringLiteral("18550"));
    EXPECT_EQ(m->rowCount(), codigos.size());
    EXPECT_FALSE(m->canFetchMore({}));

    // The cashier goes to the list and accepts: the row found is the one handed back.
    teclaConModificadores(codigo, Qt::Key_Backspace);
    teclaConModificadores(codigo, Qt::Key_Down);
    teclaConModificadores(f->ListView1, Qt::Key_Return);
    EXPECT_EQ(f->result(), QDialog::Accepted);
    EXPECT_EQ(f->ValorDevuelto.toText(), QStringLiteral("18550"));
    ASSERT_TRUE(f->Valores);
    EXPECT_EQ(*f->Valores, QStringList{filas(QStringLiteral("SELECT Descripcion FROM V_MA_ARTICULOS "
                                                            "WHERE LTRIM(IdArticulo) = '18550'")).value(0)});
}

TEST_F(ListaLarga, ARowAskedForByNumberAnOrderAndANewSearchAfterAPartialReadSeeEveryRow)
{
    const QStringList codigos = codigosEnOrden();
    auto f = abre(ConsultaArticulos);
    QAbstractItemModel* m = f->ListView1->model();
    // A row chosen by its number, past those read, is read and shown with the rows before it.
    f->seleccionaFila(5000);
    EXPECT_EQ(seleccionada(*f, 0), codigos.value(5000));
    EXPECT_EQ(m->rowCount(), f->filas().filasLeidas());
    EXPECT_GT(m->rowCount(), 5000);
    EXPECT_LT(m->rowCount(), codigos.size());

    // A sort orders every row of the statement, not those read.
    f->ListView1_ColumnClick(1);
    QStringList esperados = codigos;
    std::stable_sort(esperados.begin(), esperados.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) > 0; });
    EXPECT_EQ(columnaMostrada(m, 0), esperados);

    // A new search starts again from the first batch of its statement, and counting reads the rest.
    f->CmdNueva_Click();
    EXPECT_LE(m->rowCount(), 2 * lista_consulta::ModeloLista::FilasPorTanda);
    EXPECT_EQ(m->data(m->index(0, 0)).toString(), codigos.front());
    EXPECT_TRUE(m->canFetchMore({}));
    EXPECT_EQ(f->filas().rowCount(), codigos.size());
    EXPECT_EQ(columnaMostrada(m, 0), codigos);
}

// The road of one lookup: the shared request builds the statement from the
// definitions, the installed factory makes the real window, the cashier types
// and chooses, and the request hands the choice back.
class ConsultaDemo : public ListaConsulta {
protected:
    ConsultaDemo()
    {
        InstalaVentanasConsulta(*sesion, [this](const QString& p, const QString& a, std::int32_t& r) {
            lanzados << p + QStringLiteral("|") + a;
            r = 1;
        });
        configura(QStringLiteral("TopConsArt"), QStringLiteral("20000"));
        consulta().gRutaMascaraConsultas = datos.filePath(QStringLiteral("consultas.qvx"));
        consulta().gUsarMascarasConsultas = true;
        ModGlobal::CargaDefinicionTablas(Session::actual());
    }
    ~ConsultaDemo() override { sesion->objeto<CorvPrint2::Progreso>().setVentana(nullptr); }
    static Lib_ClsCons3& consulta() { return ModGlobal::gConsulta(Session::actual()); }

    QStringList lanzados;
};

TEST_F(ConsultaDemo, TheCashierSearchesForAnArticleInTheListAndPicksIt)
{
    int filasMostradas = -1;
    QString sentencia;
    dialogos().onModal<Lib_FrmCons3>([&](Lib_FrmCons3& f) {
        filasMostradas = f.filas().rowCount();
        sentencia = f.sql;
        QLineEdit* desc = f.CmbSearch[0]->lineEdit();
        teclea(desc, QStringLiteral("cinta aislante"));
        teclaConModificadores(desc, Qt::Key_Down);
        teclaConModificadores(f.ListView1, Qt::Key_Return);
        return int(f.result());
    });
    consulta().CampoDevuelto = QStringLiteral("IDARTICULO");
    Coleccion pedidos = consulta().CmpsDevueltos;
    pedidos->append(QStringLiteral("DESCRIPCION"));
    consulta().ConsultaSearch(QStringLiteral("V_MA_ARTICULOS"), pedidos);
    // Suspended articles are left out.
    EXPECT_GE(filasMostradas, 9900);
    EXPECT_EQ(filasMostradas, cuenta(QStringLiteral("SELECT COUNT(*) FROM V_MA_ARTICULOS WHERE Suspendido = 0")));
    EXPECT_TRUE(sentencia.startsWith(QStringLiteral("SELECT TOP 20000 DESCRIPCION,IDARTICULO FROM VT_MA_ARTICULOS")))
        << sentencia.toStdString();
    EXPECT_EQ(consulta().ValorDevuelto.toText(), QStringLiteral("15555"));
    ASSERT_TRUE(consulta().Valores);
    EXPECT_EQ(*consulta().Valores, QStringList{Apostrofe});
    EXPECT_TRUE(consulta().CmpsDevueltos->isEmpty());
    EXPECT_TRUE(dialogos().allConsumed());
}

// The article and customer lookups caption the definitions' columns in words;
// the pick still goes by the field's name.
TEST_F(ConsultaDemo, ArticleAndCustomerListsCaptionTheDefinitionsColumnsInWords)
{
    struct Caso {
        const char* tabla;
        const char* devuelto;
        QStringList rotulos;
        const char* nombre;
    };
    const Caso casos[] = {
        {"V_MA_ARTICULOS", "IDARTICULO", {QStringLiteral("Descripción"), QStringLiteral("Código")}, "ARROZ"},
        {"VT_CLIENTES", "CODIGO", {QStringLiteral("Razón Social"), QStringLiteral("Código"), QStringLiteral("Contacto")},
         "FERRETERIA LOS ANDES"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tabla);
        QStringList vistos;
        QString elegido;
        dialogos().onModal<Lib_FrmCons3>([&](Lib_FrmCons3& f) {
            for (int i = 0; i < f.ListView1->model()->columnCount(); ++i)
                vistos << f.ListView1->model()->headerData(i, Qt::Horizontal).toString();
            // The list reads its rows in batches: the row is looked for among the first.
            int fila = 0;
            while (fila < f.filas().rowCount() && !f.filas().texto(fila, 0).startsWith(QString::fromLatin1(c.nombre)))
                ++fila;
            if (fila == f.filas().rowCount())
                fila = 0;
            elegido = f.filas().texto(fila, 1).trimmed();
            f.seleccionaFila(fila);
            teclaConModificadores(f.ListView1, Qt::Key_Return);
            return int(f.result());
        });
        consulta().CampoDevuelto = QString::fromLatin1(c.devuelto);
        Coleccion pedidos = consulta().CmpsDevueltos;
        consulta().ConsultaSearch(QString::fromLatin1(c.tabla), pedidos);
        EXPECT_EQ(vistos.mid(0, c.rotulos.size()), c.rotulos) << vistos.join(u'|').toStdString();
        EXPECT_EQ(consulta().ValorDevuelto.toText().trimmed(), elegido);
        EXPECT_FALSE(elegido.isEmpty());
        EXPECT_TRUE(dialogos().allConsumed());
    }
    // Field names the definitions spell other ways.
    EXPECT_EQ(lista_consulta::RotuloColumna(QStringLiteral("Nombre_y_Apellido")), QStringLiteral("Nombre y Apellido"));
    EXPECT_EQ(lista_consulta::RotuloColumna(QStringLiteral("PuntoPedido")), QStringLiteral("Punto Pedido"));
    EXPECT_EQ(lista_consulta::RotuloColumna(QStringLiteral("IdVendedor")), QStringLiteral("Código"));
}

// The customer lookup as Ctrl+D opens it: its columns fit the window, on the
// screen it opens on and at the widths it takes on 1024- and 1366-pixel
// screens, so the list never scrolls sideways; every column still shows its
// title and its rows whole.
TEST_F(ConsultaDemo, TheCustomerListsColumnsFitTheWindowWithoutASidewaysScrollBar)
{
    bool vista = false;
    dialogos().onModal<Lib_FrmCons3>([&](Lib_FrmCons3& f) {
        vista = true;
        f.show();
        QApplication::processEvents();
        for (const int ancho : {0, 1366 - 32, 1024 - 32}) {
            SCOPED_TRACE(ancho);
            if (ancho > 0) {
                f.resize(ancho, f.height());
                QApplication::processEvents();
            }
            EXPECT_FALSE(f.ListView1->horizontalScrollBar()->isVisible());
            const QHeaderView* h = f.ListView1->header();
            int total = 0;
            for (int i = 0; i < h->count(); ++i) {
                total += h->sectionSize(i);
                EXPECT_GE(h->sectionSize(i), h->sectionSizeHint(i)) << "title cut in column " << i;
                const int filas = static_cast<const QAbstractItemView*>(f.ListView1)->sizeHintForColumn(i);
                EXPECT_GE(h->sectionSize(i), filas) << "rows cut in column " << i;
            }
            EXPECT_LE(total, f.ListView1->viewport()->width());
        }
        return int(QDialog::Rejected);
    });
    consulta().CampoDevuelto = QStringLiteral("CODIGO");
    Coleccion pedidos = consulta().CmpsDevueltos;
    consulta().ConsultaSearch(QStringLiteral("VT_CLIENTES"), pedidos);
    EXPECT_TRUE(vista);
    EXPECT_TRUE(dialogos().allConsumed());
}

TEST_F(ConsultaDemo, ATickListOpensWithoutMarksAndReturnsTheTickedRows)
{
    dialogos().onModal<Lib_FrmCons3>([&](Lib_FrmCons3& f) {
        EXPECT_FALSE(f.filas().marcada(0));
        QLineEdit* desc = f.CmbSearch[0]->lineEdit();
        teclea(desc, QStringLiteral("pintura"));
        teclaConModificadores(desc, Qt::Key_F5);
        EXPECT_EQ(f.filas().rowCount(),
                  cuenta(QStringLiteral("SELECT COUNT(*) FROM V_MA_ARTICULOS WHERE Suspendido = 0 AND Descripcion LIKE 'PINTURA%'")));
        for (int i = 0; i < 3; ++i) {
            f.seleccionaFila(i);
            teclaConModificadores(f.ListView1, Qt::Key_Space);
        }
        f.CmdAceptar->click();
        return int(f.result());
    });
    consulta().Checks = true;
    consulta().CampoDevuelto = QStringLiteral("IDARTICULO");
    QString clave, campo, where, opcional, valores = QStringLiteral("|10001|");
    bool arbol = false;
    consulta().ConsultaSearch(QStringLiteral("V_MA_ARTICULOS"), nullptr, clave, campo, where, opcional, arbol, valores);
    ASSERT_TRUE(consulta().Valores);
    ASSERT_EQ(consulta().Valores->size(), 3);
    for (const QString& v : *consulta().Valores)
        EXPECT_TRUE(filas(QStringLiteral("SELECT Descripcion FROM V_MA_ARTICULOS WHERE LTRIM(IdArticulo) = ")
                          + DB_Dll::SQLValue(v))
                        .value(0)
                        .startsWith(QStringLiteral("PINTURA ")))
            << v.toStdString();
    EXPECT_FALSE(consulta().Checks);
}

TEST_F(ConsultaDemo, NuevoLaunchesTheArticleMasterAndCancelarReturnsNothing)
{
    dialogos().onModal<Lib_FrmCons3>([&](Lib_FrmCons3& f) {
        f.CmdNuevo->click();
        f.cmdCancelar->click();
        return int(f.result());
    });
    consulta().CampoDevuelto = QStringLiteral("IDARTICULO");
    consulta().ConsultaSearch(QStringLiteral("V_MA_ARTICULOS"));
    EXPECT_EQ(lanzados, QStringList{QStringLiteral("SHELL:MaestroArticulos|")});
    EXPECT_EQ(consulta().ValorDevuelto.toText(), QString());
    EXPECT_FALSE(consulta().Valores);
}

class GrabaProgreso : public CorvPrint2::VentanaProgreso {
public:
    void abrir(const QString& titulo) override { llamadas << QStringLiteral("abrir ") + titulo; }
    void mostrar(int valor, const QStringList&) override { llamadas << QStringLiteral("mostrar ") + QString::number(valor); }
    void setVisible(bool) override {}
    void cerrar() override { llamadas << QStringLiteral("cerrar"); }
    QStringList llamadas;
};

TEST_F(ListaConsulta, ALongLoadShowsTheProgressWindowAndClosesIt)
{
    auto grabador = std::make_shared<GrabaProgreso>();
    sesion->objeto<CorvPrint2::Progreso>().setVentana(grabador);
    // Every article three times over.
    auto f = abre(QStringLiteral("SELECT a.IdArticulo, r.Descripcion FROM V_MA_ARTICULOS a CROSS JOIN V_TA_RUBROS r "
                                 "WHERE r.IdRubro IN ('   1', '   2', '   3')"));
    const long total = 3 * cuenta(QStringLiteral("SELECT COUNT(*) FROM V_MA_ARTICULOS"));
    EXPECT_EQ(f->filas().rowCount(), total);
    ASSERT_FALSE(grabador->llamadas.isEmpty());
    EXPECT_EQ(grabador->llamadas.front(), QStringLiteral("abrir Consulta..."));
    // Told every ten thousand rows, as a share of the rows to read.
    EXPECT_TRUE(grabador->llamadas.contains(QStringLiteral("mostrar ") + QString::number(100 * 10000 / total)))
        << grabador->llamadas.join(u',').toStdString();
    EXPECT_EQ(grabador->llamadas.back(), QStringLiteral("cerrar"));
    EXPECT_FALSE(sesion->objeto<CorvPrint2::Progreso>().abierto());

    // A short list opens no progress window.
    grabador->llamadas.clear();
    abre(QStringLiteral("SELECT IdRubro, Descripcion FROM V_TA_RUBROS"));
    EXPECT_TRUE(grabador->llamadas.isEmpty());
}

TEST_F(ListaConsulta, TheInstalledFactoryMakesTheWindowThatIsShownModalAndNuevoLaunchesWithoutAKey)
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
