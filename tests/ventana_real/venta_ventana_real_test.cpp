// The README's sale made by a cashier's keystrokes on the real program: its
// start-up, the login window, the sales window and the totals screen, on a
// virtual X screen with a window manager (tests/ventana_real/bajo_x.sh). The
// keys and clicks are real X events (xdotool), so they reach whatever window
// and box the window manager and the program really give the focus to.
//
// The program runs on this test's main thread exactly as main() runs it; the
// cashier is a second thread that presses keys and looks at the screen by
// asking the main thread, between its own events, what is shown. Once the
// program is done, the same sale made through the sale's front door on a copy
// of the demo shop as it was before the program started stores the same rows.

#include "app/aplicacion_programa.h"
#include "app/principal_pdv.h"
#include "db/db_dll.h"
#include "payment/forms/frm_mv_ventas_totales.h"
#include "platform/corvprint2/maquina.h"
#include "platform/corvprint2/reportes.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/odbc_provider.h"
#include "platform/grid/widgets/flex_grid_view.h"
#include "platform/os/paths.h"
#include "platform/report/engine.h"
#include "platform/report/report_runtime.h"
#include "platform/ui/widgets/status_bar.h"
#include "platform/services.h"
#include "sales/forms/frm_mv_ventas.h"
#include "sales/save/grabacion_venta.h"
#include "sales/venta/venta.h"
#include "session/base_demo.h"
#include "session/parametros_sesion.h"
#include "session/session_state.h"
#include "support/arbol_widgets.h"
#include "support/filas_guardadas.h"
#include "support/importe_print.h"
#include "support/scripted_dialogs.h"
#include "totals/cls_totales.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAbstractButton>
#include <QPushButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDate>
#include <QFile>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QScopeGuard>
#include <QLineEdit>
#include <QLockFile>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>
#include <QToolBar>
#include <QToolButton>

#include <atomic>
#include <functional>
#include <thread>

namespace {

// ---- the cashier's side: runs on its own thread

// Runs `f` on the program's thread, inside whatever event loop it is in (the
// login's, a modal screen's, the main one), and waits for it.
void enPrograma(const std::function<void()>& f)
{
    QMetaObject::invokeMethod(qApp, f, Qt::BlockingQueuedConnection);
}

template <class T>
T leeDelPrograma(const std::function<T()>& f)
{
    T r{};
    enPrograma([&] { r = f(); });
    return r;
}

bool esperaHasta(const std::function<bool()>& condicion, int ms, int pasoMs = 20)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        if (leeDelPrograma<bool>(condicion))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(pasoMs));
    }
    return leeDelPrograma<bool>(condicion);
}

// xdotool with its arguments; the display is the test's.
void xdotool(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    p.waitForFinished(20000);
    EXPECT_EQ(p.exitCode(), 0) << "xdotool " << args.join(u' ').toStdString() << ": "
                               << p.readAllStandardError().toStdString();
}
void teclas(const QStringList& k) { xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("40")} + k); }
void escribe(const QString& texto)
{
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("25"), texto});
}
// A reader that types its codes: the digits at its pace and its Enter, right
// after whatever the cashier did last.
void escanea(const QString& codigo)
{
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("4"), codigo});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
}
void clic(QPoint global)
{
    xdotool({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()), QStringLiteral("click"),
             QStringLiteral("1")});
}

// The whole screen as the X server shows it, window manager frames included.
class Capturas {
public:
    Capturas()
    {
        const QString raiz = qEnvironmentVariable("PDV_CAPTURAS", QDir::temp().filePath(QStringLiteral("capturas_ventana_real")));
        const QSize s = leeDelPrograma<QSize>([] { return QGuiApplication::primaryScreen()->size(); });
        carpeta_ = QDir(raiz).filePath(QStringLiteral("%1x%2").arg(s.width()).arg(s.height()));
        QDir(carpeta_).removeRecursively();
        QDir().mkpath(carpeta_);
        std::printf("screenshots: %s\n", qPrintable(carpeta_));
    }
    void toma(const QString& nombre)
    {
        const QString f = QDir(carpeta_).filePath(QStringLiteral("%1-%2.png").arg(++n_, 2, 10, QChar(u'0')).arg(nombre));
        QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), f});
    }

private:
    QString carpeta_;
    int n_ = 0;
};

// What the program printed, in place of the preview: each print's title and
// the text of its pages. Used on the program's thread only.
class Impresiones : public platform::report::ReportRuntime {
public:
    struct Impresion {
        QString titulo;
        QStringList lineas;
    };
    void preview(const platform::report::Rendered& r) override { hechas.push_back({r.title, r.textLines()}); }
    void print(const platform::report::Rendered& r, const QString&, int) override { hechas.push_back({r.title, r.textLines()}); }
    std::vector<Impresion> hechas;
};

// ---- what the cashier looks at: read on the program's thread

FrmMvVentas* ventanaDeVentas()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<FrmMvVentas*>(w); f && f->isVisible())
            return f;
    return nullptr;
}

template <class T>
T* modalVisible()
{
    QWidget* m = QApplication::activeModalWidget();
    return m && m->isVisible() ? qobject_cast<T*>(m) : nullptr;
}

QString textoDeCaja(const char* campo)
{
    FrmMvVentas* f = ventanaDeVentas();
    QLineEdit* c = f ? f->caja(QString::fromLatin1(campo)) : nullptr;
    return c ? c->text().trimmed() : QString();
}

// The grid row whose code column holds `codigo`, and that row's rectangle in
// the column titled `titulo`, in screen coordinates.
std::optional<QRect> celdaDeLaGrilla(const QString& codigo, const QString& titulo)
{
    FrmMvVentas* f = ventanaDeVentas();
    if (!f)
        return std::nullopt;
    QTableView* v = f->vistaGrilla2;
    QAbstractItemModel* m = v->model();
    int col = -1;
    for (int c = 0; c < m->columnCount(); ++c)
        // The grid's fixed first row carries the column titles.
        if (m->index(0, c).data().toString().trimmed() == titulo)
            col = c;
    for (int r = 1; r < m->rowCount() && col >= 0; ++r) {
        for (int c = 0; c < m->columnCount(); ++c) {
            if (m->index(r, c).data().toString().trimmed() != codigo)
                continue;
            const QRect celda = v->visualRect(m->index(r, col));
            if (!celda.isValid() || !v->viewport()->rect().intersects(celda))
                return std::nullopt;
            return QRect(v->viewport()->mapToGlobal(celda.topLeft()), celda.size());
        }
    }
    return std::nullopt;
}

int lineasConArticulo()
{
    FrmMvVentas* f = ventanaDeVentas();
    if (!f)
        return -1;
    int n = 0;
    for (const ventas::LineaVenta& l : f->venta->lineas())
        if (!l.codigo.trimmed().isEmpty())
            ++n;
    return n;
}

// "code quantity" of every line with an article, in order.
QStringList lineasDeLaVenta()
{
    FrmMvVentas* f = ventanaDeVentas();
    QStringList r;
    for (const ventas::LineaVenta& l : f ? f->venta->lineas() : std::vector<ventas::LineaVenta>{})
        if (!l.codigo.trimmed().isEmpty())
            r << l.codigo.trimmed() + u' ' + l.cantidad.toString();
    return r;
}

// The lines with no article but a text, as an unknown code leaves them.
QStringList filasSinArticulo()
{
    FrmMvVentas* f = ventanaDeVentas();
    QStringList r;
    for (const ventas::LineaVenta& l : f ? f->venta->lineas() : std::vector<ventas::LineaVenta>{})
        if (l.codigo.trimmed().isEmpty() && !l.descripcion.trimmed().isEmpty())
            r << l.descripcion.trimmed();
    return r;
}

QString foco()
{
    QWidget* w = QApplication::focusWidget();
    return w ? w->objectName() : QString();
}

// Why the code box would not be a box the cashier can type in and see: empty when it is.
QString faltasDeLaCajaDeCodigo()
{
    FrmMvVentas* f = ventanaDeVentas();
    if (!f)
        return QStringLiteral("no sales window");
    QLineEdit* c = f->TxtAux1Caja;
    QStringList faltas;
    if (QApplication::focusWidget() != c)
        faltas << QStringLiteral("focus is in %1").arg(QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                                                    : QStringLiteral("nothing"));
    if (!c->isVisible())
        faltas << QStringLiteral("not visible");
    if (c->width() < 200)
        faltas << QStringLiteral("%1 px wide").arg(c->width());
    // Every corner and the middle of the box must show the box itself.
    const QRect r = c->rect().adjusted(2, 2, -2, -2);
    for (const QPoint p : {r.center(), r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()}) {
        QWidget* arriba = QApplication::widgetAt(c->mapToGlobal(p));
        if (arriba != c && !(arriba && c->isAncestorOf(arriba)))
            faltas << QStringLiteral("covered at (%1,%2) by %3 %4")
                          .arg(p.x())
                          .arg(p.y())
                          .arg(arriba ? QString::fromLatin1(arriba->metaObject()->className()) : QStringLiteral("nothing"),
                               arriba ? arriba->objectName() : QString());
    }
    return faltas.join(QStringLiteral("; "));
}

// Why the window would not fill the screen with its title bar on it: empty when it does.
QString faltasDeLaVentana()
{
    FrmMvVentas* f = ventanaDeVentas();
    if (!f)
        return QStringLiteral("no sales window");
    const QRect pantalla = f->screen()->availableGeometry();
    const QRect marco = f->frameGeometry();
    const QRect dentro = f->geometry();
    QStringList faltas;
    if (!pantalla.contains(marco))
        faltas << QStringLiteral("frame %1,%2 %3x%4 is not inside the screen %5x%6")
                      .arg(marco.x())
                      .arg(marco.y())
                      .arg(marco.width())
                      .arg(marco.height())
                      .arg(pantalla.width())
                      .arg(pantalla.height());
    if (marco.width() < pantalla.width() - 4 || marco.height() < pantalla.height() - 4)
        faltas << QStringLiteral("frame %1x%2 does not fill the screen %3x%4")
                      .arg(marco.width())
                      .arg(marco.height())
                      .arg(pantalla.width())
                      .arg(pantalla.height());
    if (dentro.top() - marco.top() < 10)
        faltas << QStringLiteral("no title bar above the window (frame top %1, window top %2)").arg(marco.top()).arg(dentro.top());
    return faltas.join(QStringLiteral("; "));
}

// Where the cashier's eyes go, in screen coordinates: the code box, the
// article grid and the total.
struct Lugares {
    QRect codigo, grilla, total;
    // The article grid's column widths on screen.
    QList<int> columnas;
    bool operator==(const Lugares&) const = default;
    std::string texto() const
    {
        const auto r = [](const QRect& q) {
            return QStringLiteral("%1,%2 %3x%4").arg(q.x()).arg(q.y()).arg(q.width()).arg(q.height());
        };
        QStringList anchos;
        for (int a : columnas)
            anchos << QString::number(a);
        return QStringLiteral("code box %1, grid %2, total %3, columns %4")
            .arg(r(codigo), r(grilla), r(total), anchos.join(u' '))
            .toStdString();
    }
};

Lugares lugares()
{
    FrmMvVentas* f = ventanaDeVentas();
    if (!f)
        return {};
    const auto global = [](QWidget* w) { return w ? QRect(w->mapToGlobal(QPoint(0, 0)), w->size()) : QRect(); };
    QList<int> columnas;
    for (int c = 0; c < f->vistaGrilla2->model()->columnCount(); ++c)
        columnas << f->vistaGrilla2->columnWidth(c);
    return {global(f->TxtAux1Caja), global(f->vistaGrilla2), global(f->LblTotal), columnas};
}

// Why the description beside the code box would not show its whole text: empty when it does.
QString faltasDeLaDescripcion()
{
    FrmMvVentas* f = ventanaDeVentas();
    QLabel* d = f ? f->LblDescAux : nullptr;
    if (!d || d->text().isEmpty())
        return QStringLiteral("no description beside the code box");
    const QRect dentro = d->contentsRect();
    const QFontMetrics m(d->font());
    const QRect texto = m.boundingRect(QRect(0, 0, dentro.width(), 10000), d->wordWrap() ? Qt::TextWordWrap : 0, d->text());
    if (texto.width() > dentro.width() || texto.height() > dentro.height())
        return QStringLiteral("\"%1\" takes %2x%3 in a box of %4x%5")
            .arg(d->text())
            .arg(texto.width())
            .arg(texto.height())
            .arg(dentro.width())
            .arg(dentro.height());
    return {};
}

// The customer lookup's first search box, when it holds the focus.
bool focoEnLaBusqueda()
{
    QWidget* m = QApplication::activeModalWidget();
    QWidget* w = QApplication::focusWidget();
    if (!m || !w || !m->isAncestorOf(w))
        return false;
    auto* caja = qobject_cast<QComboBox*>(w) ? qobject_cast<QComboBox*>(w) : qobject_cast<QComboBox*>(w->parentWidget());
    return caja && caja->objectName() == QLatin1String("CmbSearch") && caja->property("indice").toInt() == 0;
}

// The text of the lookup's selected row, empty when none.
QString filaElegidaDelModal()
{
    QWidget* m = QApplication::activeModalWidget();
    auto* lista = m ? m->findChild<QAbstractItemView*>(QStringLiteral("ListView1")) : nullptr;
    if (!lista || !lista->selectionModel())
        return {};
    const QModelIndexList filas = lista->selectionModel()->selectedRows();
    return filas.isEmpty() ? QString() : filas.first().data().toString().trimmed();
}

// The payment screen's quick buttons whose code covers their picture.
QString faltasDeLosBotonesDePago()
{
    auto* t = modalVisible<ventanas::FrmMvVentasTotales>();
    if (!t)
        return QStringLiteral("no totals screen");
    QStringList faltas;
    for (int i = 0; i < 10; ++i) {
        QLabel* img = t->ImgMP[std::size_t(i)];
        QLabel* cod = t->LblCod[std::size_t(i)];
        if (!img || !cod || !img->isVisible() || img->pixmap().isNull())
            continue;
        if (cod->geometry().intersects(img->contentsRect()))
            faltas << QStringLiteral("%1 over its picture").arg(cod->text());
    }
    return faltas.join(QStringLiteral("; "));
}

// The preview's print button, the last of its toolbar, when it is on screen
// (not behind the toolbar's overflow arrow).
std::optional<QPoint> botonImprimirDeLaVista()
{
    auto* vista = modalVisible<QPrintPreviewDialog>();
    auto* barra = vista ? vista->findChild<QToolBar*>() : nullptr;
    if (!barra || barra->actions().isEmpty())
        return std::nullopt;
    QWidget* boton = barra->widgetForAction(barra->actions().last());
    if (!boton || !boton->isVisible() || !boton->isEnabled())
        return std::nullopt;
    if (!barra->rect().contains(QRect(boton->mapTo(barra, QPoint(0, 0)), boton->size())))
        return std::nullopt;
    return boton->mapToGlobal(boton->rect().center());
}

// The class of the modal window on screen, empty when none.
QString claseModal()
{
    QWidget* m = QApplication::activeModalWidget();
    return m && m->isVisible() ? QString::fromLatin1(m->metaObject()->className()) : QString();
}

// The centre on screen of the modal window's list row that begins with
// `texto`, or of its button captioned `boton`.
std::optional<QPoint> filaDelModal(const QString& texto)
{
    QWidget* m = QApplication::activeModalWidget();
    auto* lista = m ? m->findChild<QAbstractItemView*>(QStringLiteral("ListView1")) : nullptr;
    if (!lista)
        return std::nullopt;
    QAbstractItemModel* modelo = lista->model();
    for (int r = 0; r < modelo->rowCount(); ++r) {
        const QModelIndex i = modelo->index(r, 0);
        if (i.data().toString().trimmed().startsWith(texto)) {
            lista->scrollTo(i);
            return lista->viewport()->mapToGlobal(lista->visualRect(i).center());
        }
    }
    return std::nullopt;
}

std::optional<QPoint> botonDelModal(const QString& boton)
{
    QWidget* m = QApplication::activeModalWidget();
    if (!m)
        return std::nullopt;
    for (QAbstractButton* b : m->findChildren<QAbstractButton*>())
        if (b->isVisible() && b->text().remove(u'&') == boton)
            return b->mapToGlobal(b->rect().center());
    return std::nullopt;
}

QString textoDelMensaje()
{
    auto* m = modalVisible<QMessageBox>();
    return m ? m->text() : QString();
}

// ---- the cashier

void compruebaDisposicion(const QString& que, QString (*faltas)())
{
    const QString f = leeDelPrograma<QString>(faltas);
    EXPECT_TRUE(f.isEmpty()) << que.toStdString() << ": " << f.toStdString();
}

// Every visible widget of the window inside its parent, no two siblings
// covering each other, as the window manager and the screen left them.
template <class Ventana>
void compruebaArbol(const QString& que, Ventana* (*ventana)())
{
    const QStringList f = leeDelPrograma<QStringList>([ventana] {
        Ventana* v = ventana();
        return v ? pdv::test::revisaArbolWidgets(*v) : QStringList{QStringLiteral("no window")};
    });
    EXPECT_TRUE(f.isEmpty()) << que.toStdString() << ":\n" << f.join(u'\n').toStdString();
}

// The code box at a cashier's pace, on a voucher dropped with "Cancelar"
// afterwards: a scale label scanned right after a weighed quantity, a
// quantity of thirteen digits, an unknown code, a weight no scale weighs,
// each followed at once by the next scan.
void ritmoDelCajero(Capturas& fotos)
{
    const auto lineas = [](std::initializer_list<const char*> l) {
        QStringList r;
        for (const char* x : l)
            r << QString::fromLatin1(x);
        return r;
    };
    const auto mensajeCerrado = [] { return esperaHasta([] { return claseModal().isEmpty(); }, 10000); };

    // The voucher after a save opens as the window did: the customer box
    // greyed on the final consumer. A scan right after a click on it is not lost.
    std::optional<QPoint> cuentaGris;
    esperaHasta(
        [&cuentaGris] {
            QLineEdit* c = ventanaDeVentas()->caja(QStringLiteral("CUENTA"));
            if (c && c->isVisible() && !c->isEnabled())
                cuentaGris = c->mapToGlobal(c->rect().center());
            return cuentaGris.has_value();
        },
        5000);
    EXPECT_TRUE(cuentaGris.has_value()) << "the customer box is open after the save";
    if (cuentaGris) {
        clic(*cuentaGris);
        escanea(QStringLiteral("7798000100013"));
        EXPECT_TRUE(esperaHasta([&] { return lineasDeLaVenta() == lineas({"101 1"}); }, 30000))
            << "a scan after a click on the greyed customer box: " << leeDelPrograma<QStringList>(lineasDeLaVenta).join(u',').toStdString();
        EXPECT_TRUE(esperaHasta([] { return faltasDeLaCajaDeCodigo().isEmpty(); }, 3000))
            << "after a scan following a click on the greyed box: " << leeDelPrograma<QString>(faltasDeLaCajaDeCodigo).toStdString();
        fotos.toma(QStringLiteral("escaneo_tras_clic_gris"));
    }
    const QStringList antes = leeDelPrograma<QStringList>(lineasDeLaVenta);
    const auto mas = [&](std::initializer_list<const char*> l) { return antes + lineas(l); };

    // A weighed article given with its quantity asks its price; the scale
    // label scanned at once goes in after it, nothing lands in "Precio".
    escribe(QStringLiteral("0,750*00501"));
    teclas({QStringLiteral("Return")});
    escanea(QStringLiteral("2000501012500"));
    EXPECT_TRUE(esperaHasta([&] { return lineasDeLaVenta() == mas({"00501 0.75", "00501 1.25"}); }, 30000))
        << leeDelPrograma<QStringList>(lineasDeLaVenta).join(u',').toStdString() << "; on screen: "
        << leeDelPrograma<QString>(textoDelMensaje).toStdString();
    EXPECT_TRUE(esperaHasta([] { return foco() == QLatin1String("TxtAux1") && ventanaDeVentas()->TxtAux1Caja->text().isEmpty(); }, 5000))
        << "focus in " << leeDelPrograma<QString>(foco).toStdString() << ", code box \""
        << leeDelPrograma<QString>([] { return ventanaDeVentas()->TxtAux1Caja->text(); }).toStdString() << "\"";
    EXPECT_TRUE(leeDelPrograma<QString>(textoDelMensaje).isEmpty()) << leeDelPrograma<QString>(textoDelMensaje).toStdString();
    fotos.toma(QStringLiteral("pesable_y_etiqueta"));
    // An Enter in the emptied code box adds nothing.
    teclas({QStringLiteral("Return")});
    escanea(QStringLiteral("7798000100013"));
    EXPECT_TRUE(esperaHasta([&] { return lineasDeLaVenta() == mas({"00501 0.75", "00501 1.25", "101 1"}); }, 30000))
        << leeDelPrograma<QStringList>(lineasDeLaVenta).join(u',').toStdString();

    // Thirteen digits of quantity: refused in Spanish before they make a line;
    // the text stays selected and the next scan replaces it.
    escribe(QStringLiteral("1000000000000*101"));
    teclas({QStringLiteral("Return")});
    EXPECT_TRUE(esperaHasta([] { return textoDelMensaje().contains(QLatin1String("Cantidad Incorrecta!")); }, 10000))
        << "on screen: " << leeDelPrograma<QString>(claseModal).toStdString() << " "
        << leeDelPrograma<QString>(textoDelMensaje).toStdString();
    fotos.toma(QStringLiteral("cantidad_trece_cifras"));
    teclas({QStringLiteral("Return")});
    EXPECT_TRUE(mensajeCerrado());
    EXPECT_TRUE(esperaHasta([] { return foco() == QLatin1String("TxtAux1")
                                        && ventanaDeVentas()->TxtAux1Caja->selectedText() == QLatin1String("1000000000000*101"); },
                            5000))
        << "focus in " << leeDelPrograma<QString>(foco).toStdString() << ", selected \""
        << leeDelPrograma<QString>([] { return ventanaDeVentas()->TxtAux1Caja->selectedText(); }).toStdString() << "\"";
    escanea(QStringLiteral("7798000100013"));
    EXPECT_TRUE(esperaHasta([&] { return lineasDeLaVenta() == mas({"00501 0.75", "00501 1.25", "101 1", "101 1"}); }, 30000))
        << leeDelPrograma<QStringList>(lineasDeLaVenta).join(u',').toStdString() << "; on screen: "
        << leeDelPrograma<QString>(textoDelMensaje).toStdString();
    EXPECT_TRUE(leeDelPrograma<QString>(textoDelMensaje).isEmpty()) << leeDelPrograma<QString>(textoDelMensaje).toStdString();

    // An unknown code: told, left selected; the next scan replaces it.
    escanea(QStringLiteral("7790000000001"));
    EXPECT_TRUE(esperaHasta([] { return !textoDelMensaje().isEmpty(); }, 10000)) << "no message for an unknown code";
    const QString desconocido = leeDelPrograma<QString>(textoDelMensaje);
    EXPECT_TRUE(desconocido.contains(QLatin1String("7790000000001")) || desconocido.contains(QLatin1String("no es Correcto")))
        << desconocido.toStdString();
    fotos.toma(QStringLiteral("codigo_desconocido"));
    teclas({QStringLiteral("Return")});
    EXPECT_TRUE(mensajeCerrado());
    EXPECT_TRUE(esperaHasta([] { return foco() == QLatin1String("TxtAux1")
                                        && ventanaDeVentas()->TxtAux1Caja->selectedText() == QLatin1String("7790000000001"); },
                            5000))
        << "focus in " << leeDelPrograma<QString>(foco).toStdString() << ", code box \""
        << leeDelPrograma<QString>([] { return ventanaDeVentas()->TxtAux1Caja->text(); }).toStdString() << "\"";
    escanea(QStringLiteral("7798000100020"));
    EXPECT_TRUE(esperaHasta([&] { return lineasDeLaVenta().size() == antes.size() + 5 && lineasDeLaVenta().last() == QLatin1String("102 1"); },
                            30000))
        << leeDelPrograma<QStringList>(lineasDeLaVenta).join(u',').toStdString() << "; on screen: "
        << leeDelPrograma<QString>(textoDelMensaje).toStdString();
    for (const QString& f : leeDelPrograma<QStringList>(filasSinArticulo))
        EXPECT_FALSE(f.contains(QLatin1String("77900000000017798"))) << "the scan was appended to the unknown code: " << f.toStdString();

    // A weight no scale weighs is asked; Enter answers No and nothing is sold.
    escribe(QStringLiteral("005010,750*00501"));
    teclas({QStringLiteral("Return")});
    EXPECT_TRUE(esperaHasta([] { return textoDelMensaje().contains(QStringLiteral("¿Confirma la cantidad?")); }, 10000))
        << "on screen: " << leeDelPrograma<QString>(textoDelMensaje).toStdString();
    fotos.toma(QStringLiteral("peso_increible"));
    teclas({QStringLiteral("Return")});
    EXPECT_TRUE(mensajeCerrado());
    EXPECT_EQ(leeDelPrograma<QStringList>(lineasDeLaVenta).size(), antes.size() + 5) << leeDelPrograma<QStringList>(lineasDeLaVenta).join(u',').toStdString();
    EXPECT_TRUE(esperaHasta([] { return foco() == QLatin1String("TxtAux1"); }, 5000)) << leeDelPrograma<QString>(foco).toStdString();

    // Dropped with "Cancelar" and "Sí".
    const auto botonCancelar = leeDelPrograma<std::optional<QPoint>>([]() -> std::optional<QPoint> {
        QWidget* b = ventanaDeVentas()->Image1[12];
        if (!b || !b->isVisible() || !b->isEnabled())
            return std::nullopt;
        return b->mapToGlobal(b->rect().center());
    });
    ASSERT_TRUE(botonCancelar.has_value());
    clic(*botonCancelar);
    ASSERT_TRUE(esperaHasta([] { return textoDelMensaje().contains(QStringLiteral("¿Realmente desea abandonar la carga de datos?")); }, 10000));
    clic(*leeDelPrograma<std::optional<QPoint>>([] { return botonDelModal(QStringLiteral("Sí")); }));
    EXPECT_TRUE(esperaHasta([] { return !modalVisible<QWidget>() && lineasConArticulo() == 0; }, 10000));
    // The next invoice stands with its row of load shortcuts, the question's
    // box gone from over the window.
    EXPECT_TRUE(esperaHasta([] { return ventanaDeVentas()->TbrCargaCpte->isVisible(); }, 5000))
        << "the row of load shortcuts is blank after Cancelar";
    clic(leeDelPrograma<QPoint>([] {
        QLineEdit* c = ventanaDeVentas()->TxtAux1Caja;
        return c->mapToGlobal(c->rect().center());
    }));
}

// Rows of a statement run on the program's connection, each its columns
// joined by "|".
QStringList filasDe(const QString& sql)
{
    return leeDelPrograma<QStringList>([sql] {
        const auto res = Session::actual().gDB().gCnn.Execute(sql);
        QStringList r;
        for (; res.ok && res.recordset && !res.recordset->Eof(); res.recordset->MoveNext()) {
            QStringList c;
            for (int i = 0; i < res.recordset->FieldCount(); ++i)
                c << res.recordset->Fields(i).Value().toText().trimmed();
            r << c.join(u'|');
        }
        return r;
    });
}

// The voucher query's row the cursor stands on: its "COMPROBANTE" column,
// empty unless that row is also the selected one.
QString comprobanteBajoElCursor()
{
    QWidget* m = QApplication::activeModalWidget();
    auto* lista = m ? m->findChild<QAbstractItemView*>(QStringLiteral("ListView1")) : nullptr;
    if (!lista || !lista->selectionModel())
        return {};
    const QModelIndex actual = lista->currentIndex();
    if (!actual.isValid() || !lista->selectionModel()->isRowSelected(actual.row(), actual.parent()))
        return {};
    QAbstractItemModel* modelo = lista->model();
    for (int c = 0; c < modelo->columnCount(); ++c)
        if (modelo->headerData(c, Qt::Horizontal).toString() == QLatin1String("COMPROBANTE"))
            return modelo->index(actual.row(), c).data().toString().trimmed();
    return {};
}

// The amount a box of the window shows, as the shop writes amounts.
platform::Currency importeMostrado(const QString& texto)
{
    return Session::actual().gObjUtil().ValorMoneda(QString(texto).remove(u'$').trimmed());
}

// The amount in the first column of the first row of a statement.
std::optional<platform::Currency> importeGuardado(const QString& sql)
{
    return leeDelPrograma<std::optional<platform::Currency>>([sql]() -> std::optional<platform::Currency> {
        const auto res = Session::actual().gDB().gCnn.Execute(sql);
        if (!res.ok || !res.recordset || res.recordset->Eof())
            return std::nullopt;
        return res.recordset->Fields(0).Value().toCurrency();
    });
}

// A pending delivery note billed by keys alone, as the README tells it: the
// customer 1103010 from its lookup, paying cash; F8; Enter as the list
// opens takes the row the cursor stands on. The note's lines come into the
// grid, "RM" and its key stand in the applied-voucher boxes and the TOTAL
// box shows the note's total before F2; F2, cash and F2 store an invoice of
// that total with the note's lines.
void remitoConF8(Capturas& fotos, const std::function<void(const char*)>& mismoLugar)
{
    teclas({QStringLiteral("ctrl+d")});
    ASSERT_TRUE(esperaHasta(focoEnLaBusqueda, 5000)) << "no customer lookup with the focus in its search box";
    escribe(QStringLiteral("FERR"));
    ASSERT_TRUE(esperaHasta([] { return filaElegidaDelModal().startsWith(QLatin1String("FERRETERIA LOS ANDES")); }, 3000))
        << "typed FERR, the row chosen is \"" << leeDelPrograma<QString>(filaElegidaDelModal).toStdString() << "\"";
    teclas({QStringLiteral("Return")});
    ASSERT_TRUE(esperaHasta([] { return filaDelModal(QStringLiteral("C O N T A D O")).has_value(); }, 5000))
        << "no sale-condition question; on screen: " << leeDelPrograma<QString>(claseModal).toStdString();
    // The question opens standing on its first answer: Enter takes it.
    EXPECT_TRUE(esperaHasta([] { return filaElegidaDelModal().startsWith(QLatin1String("C O N T A D O")); }, 3000))
        << "the sale condition stands on \"" << leeDelPrograma<QString>(filaElegidaDelModal).toStdString() << "\"";
    fotos.toma(QStringLiteral("f8_condicion"));
    teclas({QStringLiteral("Return")});
    ASSERT_TRUE(esperaHasta(
        [] { return claseModal().isEmpty() && textoDeCaja("CUENTA") == QLatin1String("1103010"); }, 5000))
        << "the customer is " << leeDelPrograma<QString>([] { return textoDeCaja("CUENTA"); }).toStdString() << "; on screen: "
        << leeDelPrograma<QString>(claseModal).toStdString() << " " << leeDelPrograma<QString>(textoDelMensaje).toStdString();
    EXPECT_TRUE(esperaHasta([] { return faltasDeLaCajaDeCodigo().isEmpty(); }, 3000))
        << "after the customer lookup: " << leeDelPrograma<QString>(faltasDeLaCajaDeCodigo).toStdString();

    // The customer's boxes the note's header carries as well.
    const auto delCliente = [] {
        return QStringList{textoDeCaja("DOMICILIO"), textoDeCaja("LOCALIDAD"), textoDeCaja("CODIGOPOSTAL"), textoDeCaja("IDPROVINCIA"),
                           textoDeCaja("TELEFONO")};
    };
    const QStringList clienteAntes = leeDelPrograma<QStringList>(delCliente);

    teclas({QStringLiteral("F8")});
    ASSERT_TRUE(esperaHasta([] { return claseModal() == QLatin1String("FrmConsComprobantes"); }, 5000))
        << "F8 opened " << leeDelPrograma<QString>(claseModal).toStdString();
    const QString nota = [] {
        QString n;
        esperaHasta([&n] { return !(n = comprobanteBajoElCursor()).isEmpty(); }, 3000);
        return n;
    }();
    fotos.toma(QStringLiteral("f8_lista"));
    ASSERT_EQ(nota.size(), 13) << "the delivery-note list opens with no row current and selected";
    const std::optional<platform::Currency> delRemito
        = importeGuardado(QStringLiteral("SELECT Importe FROM V_MV_CPTE WHERE TC = 'RM' AND IdComprobante = '%1'").arg(nota));
    ASSERT_TRUE(delRemito.has_value()) << nota.toStdString();
    const platform::Currency totalDelRemito = *delRemito;
    const auto articulos = [](const QString& tc, const QString& id) {
        return filasDe(QStringLiteral("SELECT LTRIM(RTRIM(IdArticulo)), Cantidad FROM V_MV_CPTEINSUMOS WHERE LTRIM(TC) = '%1' "
                                      "AND IdComprobante = '%2' ORDER BY Secuencia")
                           .arg(tc, id));
    };
    const auto tareas = [](const QString& tc, const QString& id) {
        return filasDe(QStringLiteral("SELECT LTRIM(RTRIM(IdTarea)), Horas FROM V_MV_CPTETAREAS WHERE LTRIM(TC) = '%1' AND "
                                      "IdComprobante = '%2' ORDER BY Secuencia")
                           .arg(tc, id));
    };
    const QStringList lineasDelRemito = articulos(QStringLiteral("RM"), nota);
    ASSERT_FALSE(lineasDelRemito.isEmpty()) << nota.toStdString();

    teclas({QStringLiteral("Return")});
    const auto enGrilla = [] {
        QStringList r;
        for (const QString& l : lineasDeLaVenta()) {
            const qsizetype blanco = l.indexOf(u' ');
            r << l.left(blanco) + u'|' + l.mid(blanco + 1);
        }
        return r;
    };
    const auto comoNumeros = [](QStringList filas) {
        // "70020|2" and "70020|2.0" are the same line.
        for (QString& f : filas) {
            const qsizetype barra = f.indexOf(u'|');
            f = f.left(barra) + u'|' + QString::number(f.mid(barra + 1).toDouble());
        }
        return filas;
    };
    EXPECT_TRUE(esperaHasta([&] { return claseModal().isEmpty() && comoNumeros(enGrilla()) == comoNumeros(lineasDelRemito); }, 30000))
        << "after Enter on " << nota.toStdString() << " the grid holds "
        << leeDelPrograma<QStringList>(enGrilla).join(u',').toStdString() << ", the note "
        << lineasDelRemito.join(u',').toStdString() << "; on screen: " << leeDelPrograma<QString>(claseModal).toStdString() << " "
        << leeDelPrograma<QString>(textoDelMensaje).toStdString();
    // The TOTAL box follows the load, before any F2.
    const auto totalMostrado = [] { return importeMostrado(ventanaDeVentas()->LblTotal->text()); };
    EXPECT_TRUE(esperaHasta([&] { return totalMostrado() == totalDelRemito; }, 5000))
        << "TOTAL shows \"" << leeDelPrograma<QString>([] { return ventanaDeVentas()->LblTotal->text(); }).toStdString()
        << "\", the note's total is " << totalDelRemito.toString().toStdString();
    EXPECT_TRUE(leeDelPrograma<bool>([] {
        QLabel* rm = ventanaDeVentas()->lblTC;
        return rm && rm->isVisible() && rm->text() == QLatin1String("RM");
    })) << "no \"RM\" beside the applied-voucher boxes";
    EXPECT_EQ(leeDelPrograma<QString>([] { return textoDeCaja("AP_SUCURSAL") + textoDeCaja("AP_NUMERO") + textoDeCaja("AP_LETRA"); }),
              nota);
    EXPECT_EQ(leeDelPrograma<QStringList>(delCliente), clienteAntes) << "the customer's boxes after the load";
    fotos.toma(QStringLiteral("f8_remito_cargado"));
    mismoLugar("the delivery note's load");
    const platform::Currency totalVisto = leeDelPrograma<platform::Currency>(totalMostrado);

    // F2, cash for the total, F2: the invoice is stored and the next voucher comes.
    const QString numero = leeDelPrograma<QString>([] { return textoDeCaja("NUMERO"); });
    teclas({QStringLiteral("F2")});
    ASSERT_TRUE(esperaHasta([] { return modalVisible<ventanas::FrmMvVentasTotales>() != nullptr; }, 30000))
        << "no totals screen; on screen: " << leeDelPrograma<QString>(claseModal).toStdString() << " "
        << leeDelPrograma<QString>(textoDelMensaje).toStdString();
    teclas({QStringLiteral("Return")});
    teclas({QStringLiteral("Return")});
    fotos.toma(QStringLiteral("f8_cobro"));
    teclas({QStringLiteral("F2")});
    ASSERT_TRUE(esperaHasta(
        [&] { return !modalVisible<QWidget>() && textoDeCaja("NUMERO") != numero && lineasConArticulo() == 0; }, 30000))
        << "the invoice of the note was not saved; on screen: " << leeDelPrograma<QString>(claseModal).toStdString() << " "
        << leeDelPrograma<QString>(textoDelMensaje).toStdString();
    fotos.toma(QStringLiteral("f8_grabado"));
    const QString factura = leeDelPrograma<QString>([] { return ventanaDeVentas()->venta->ultimoComprobante(); });
    const std::optional<platform::Currency> importe
        = importeGuardado(QStringLiteral("SELECT Importe FROM V_MV_CPTE WHERE LTRIM(TC) = 'FC' AND IdComprobante = '%1'").arg(factura));
    ASSERT_TRUE(importe.has_value()) << "no invoice " << factura.toStdString();
    EXPECT_EQ(*importe, totalVisto) << "the stored invoice " << factura.toStdString() << " against the TOTAL shown";
    EXPECT_EQ(filasDe(QStringLiteral("SELECT LTRIM(RTRIM(Cuenta)) FROM V_MV_CPTE WHERE LTRIM(TC) = 'FC' AND IdComprobante = '%1'")
                          .arg(factura)),
              QStringList{QStringLiteral("1103010")});
    EXPECT_EQ(comoNumeros(articulos(QStringLiteral("FC"), factura)), comoNumeros(lineasDelRemito)) << "the invoice's lines";
    EXPECT_EQ(comoNumeros(tareas(QStringLiteral("FC"), factura)), comoNumeros(tareas(QStringLiteral("RM"), nota)))
        << "the invoice's tasks";
    EXPECT_EQ(filasDe(QStringLiteral("SELECT LTRIM(TCO_ORIGEN), SUCURSAL_ORIGEN + NUMERO_ORIGEN + LETRA_ORIGEN FROM MV_APLICACION "
                                     "WHERE LTRIM(TC) = 'FC' AND SUCURSAL + NUMERO + LETRA = '%1'")
                          .arg(factura)),
              QStringList{QStringLiteral("RM|") + nota})
        << "the invoice is not tied to the note";
    const QStringList observaciones
        = filasDe(QStringLiteral("SELECT Observaciones FROM V_MV_CPTE WHERE LTRIM(TC) = 'FC' AND IdComprobante = '%1'").arg(factura));
    EXPECT_TRUE(observaciones.size() == 1 && observaciones.first().contains(QStringLiteral("RM ") + nota))
        << "the invoice's observations: " << observaciones.join(u',').toStdString();
}

// What the program stored of the README's sale, read while its session is
// open, and how that session reached its database.
struct LoGuardado {
    QStringList filas;
    QString base, usuario, clave;
};

void cajero(Capturas& fotos, LoGuardado& guardado)
{
    // Sign in as DEMO; the user box proposes another name.
    ASSERT_TRUE(esperaHasta([] { return QApplication::activeModalWidget() && QApplication::activeModalWidget()->isVisible(); }, 20000))
        << "no login window";
    fotos.toma(QStringLiteral("login"));
    teclas({QStringLiteral("ctrl+a")});
    escribe(QStringLiteral("DEMO"));
    teclas({QStringLiteral("Return")});
    escribe(QStringLiteral("demo"));
    teclas({QStringLiteral("Return")});

    ASSERT_TRUE(esperaHasta([] { return ventanaDeVentas() && ventanaDeVentas()->isActiveWindow(); }, 30000))
        << "the sales window did not open";
    // The program finds its reports beside itself; this test's, in the
    // session the sign-in opened, are the shipped ones.
    enPrograma([] {
        Session::actual().gObjReportes().RutaReportes(QDir(QStringLiteral(PDV_SOURCE_DIR)).filePath(QStringLiteral("reports"))
                                                      + u'/');
    });
    // Let the window manager place and frame it.
    esperaHasta([] { return faltasDeLaVentana().isEmpty(); }, 30000);
    fotos.toma(QStringLiteral("ventas"));
    compruebaArbol(QStringLiteral("the sales window as opened"), ventanaDeVentas);
    compruebaDisposicion(QStringLiteral("the sales window as opened"), faltasDeLaVentana);
    compruebaDisposicion(QStringLiteral("the code box as the window opens"), faltasDeLaCajaDeCodigo);

    const Lugares inicio = leeDelPrograma<Lugares>(lugares);
    const auto mismoLugar = [&](const char* despues) {
        const Lugares ahora = leeDelPrograma<Lugares>(lugares);
        EXPECT_EQ(ahora, inicio) << "after " << despues << ": " << ahora.texto() << "; at the start: " << inicio.texto();
        // The grid's columns fit it: no scroll bar the lines do not need.
        EXPECT_FALSE(leeDelPrograma<bool>([] { return ventanaDeVentas()->vistaGrilla2->horizontalScrollBar()->isVisible(); }))
            << "a horizontal scroll bar on the article grid after " << despues;
    };

    // Factura Contado is the type the window opens on without a fiscal printer.
    EXPECT_TRUE(leeDelPrograma<bool>([] { return ventanaDeVentas()->CmbTC->currentText().contains(QLatin1String("FC-C")); }))
        << leeDelPrograma<QString>([] { return ventanaDeVentas()->CmbTC->currentText(); }).toStdString();

    // The customer: the counter's final consumer, typed in its box.
    const auto cuenta = leeDelPrograma<std::optional<QPoint>>([]() -> std::optional<QPoint> {
        QLineEdit* c = ventanaDeVentas()->caja(QStringLiteral("CUENTA"));
        if (!c || !c->isVisible() || !c->isEnabled())
            return std::nullopt;
        return c->mapToGlobal(c->rect().center());
    });
    if (cuenta) {
        clic(*cuenta);
        teclas({QStringLiteral("ctrl+a")});
        escribe(QStringLiteral("1103000"));
        teclas({QStringLiteral("Return")});
        EXPECT_TRUE(esperaHasta([] { return textoDeCaja("CUENTA") == QLatin1String("1103000"); }, 30000));
        // Back to the code box, as the cashier clicks it.
        const QPoint codigo = leeDelPrograma<QPoint>([] {
            QLineEdit* c = ventanaDeVentas()->TxtAux1Caja;
            return c->mapToGlobal(c->rect().center());
        });
        clic(codigo);
    } else {
        // The box is shown greyed with the counter's account already in it.
        EXPECT_EQ(leeDelPrograma<QString>([] { return textoDeCaja("CUENTA"); }).toStdString(), "1103000");
        // A customer typed after a click on the greyed box makes no article line;
        // the status bar says how the customer is changed.
        const QPoint gris = leeDelPrograma<QPoint>([] {
            QLineEdit* c = ventanaDeVentas()->caja(QStringLiteral("CUENTA"));
            return c->mapToGlobal(c->rect().center());
        });
        clic(gris);
        escribe(QStringLiteral("1103010"));
        teclas({QStringLiteral("Return")});
        EXPECT_TRUE(esperaHasta([] { return ventanaDeVentas()->sbStatusBar->Text(QStringLiteral("MENSAJE")).contains(QLatin1String("Ctrl+D")); }, 2000));
        fotos.toma(QStringLiteral("clic_cuenta_gris"));
        EXPECT_EQ(leeDelPrograma<int>(lineasConArticulo), 0) << "digits typed after a click on the greyed box made a line";
        EXPECT_TRUE(leeDelPrograma<bool>([] {
            for (const ventas::LineaVenta& l : ventanaDeVentas()->venta->lineas())
                if (!l.descripcion.trimmed().isEmpty())
                    return false;
            return true;
        })) << "the digits made a line";
        EXPECT_TRUE(leeDelPrograma<QString>([] { return ventanaDeVentas()->TxtAux1Caja->text(); }).isEmpty());
        mismoLugar("a click on the greyed customer box");

        // Ctrl+D opens the customer lookup, captioned from the definitions,
        // with the focus in its search box: what is typed searches the list.
        // Escape comes back to the code box.
        teclas({QStringLiteral("ctrl+d")});
        EXPECT_TRUE(esperaHasta([] { return claseModal() == QLatin1String("Lib_FrmCons3"); }, 5000)) << "no customer lookup";
        EXPECT_TRUE(esperaHasta(focoEnLaBusqueda, 3000))
            << "the focus is in " << leeDelPrograma<QString>([] {
                   QWidget* w = QApplication::focusWidget();
                   return w ? QString::fromLatin1(w->metaObject()->className()) + u' ' + w->objectName() : QString();
               }).toStdString();
        escribe(QStringLiteral("FERR"));
        EXPECT_TRUE(esperaHasta([] { return filaElegidaDelModal().startsWith(QLatin1String("FERRETERIA LOS ANDES")); }, 3000))
            << "typed FERR, the row chosen is \"" << leeDelPrograma<QString>(filaElegidaDelModal).toStdString() << "\"";
        fotos.toma(QStringLiteral("buscar_cliente"));
        teclas({QStringLiteral("Escape")});
        EXPECT_TRUE(esperaHasta([] { return claseModal().isEmpty(); }, 3000));
        EXPECT_TRUE(esperaHasta([] { return textoDeCaja("CUENTA") == QLatin1String("1103000"); }, 2000));
        EXPECT_TRUE(esperaHasta([] { return faltasDeLaCajaDeCodigo().isEmpty(); }, 3000))
            << "after Escape out of the customer lookup: " << leeDelPrograma<QString>(faltasDeLaCajaDeCodigo).toStdString();
        mismoLugar("the customer lookup");

        // A mistyped customer in the box, now open: a click selects its text,
        // the digits replace it, and Enter opens the occasional-customer form,
        // which says the text is no valid CUIT. Escape leaves the final
        // consumer with the typed text in "Nro. Doc.", which is then cleared.
        const QPoint abierta = leeDelPrograma<QPoint>([] {
            QLineEdit* c = ventanaDeVentas()->caja(QStringLiteral("CUENTA"));
            return c->mapToGlobal(c->rect().center());
        });
        clic(abierta);
        escribe(QStringLiteral("110301"));
        teclas({QStringLiteral("Return")});
        EXPECT_TRUE(esperaHasta([] { return claseModal() == QLatin1String("FrmCliEventual"); }, 5000))
            << "no occasional-customer form; on screen: " << leeDelPrograma<QString>(claseModal).toStdString();
        EXPECT_TRUE(esperaHasta(
            [] {
                QWidget* m = QApplication::activeModalWidget();
                for (QLabel* l : m ? m->findChildren<QLabel*>() : QList<QLabel*>{})
                    if (l->isVisible() && l->text().contains(QStringLiteral("El Cuit Informado no es válido!")))
                        return true;
                return false;
            },
            3000));
        fotos.toma(QStringLiteral("cliente_mal_tecleado"));
        teclas({QStringLiteral("Escape")});
        EXPECT_TRUE(esperaHasta([] { return claseModal().isEmpty(); }, 3000));
        EXPECT_TRUE(esperaHasta([] { return textoDeCaja("CUENTA") == QLatin1String("1103000"); }, 3000));
        EXPECT_EQ(leeDelPrograma<QString>([] { return textoDeCaja("DOCUMENTONUMERO"); }).toStdString(), "110301");
        mismoLugar("the occasional-customer form");
        clic(leeDelPrograma<QPoint>([] {
            QLineEdit* c = ventanaDeVentas()->caja(QStringLiteral("DOCUMENTONUMERO"));
            return c->mapToGlobal(c->rect().center());
        }));
        teclas({QStringLiteral("ctrl+a"), QStringLiteral("BackSpace")});
        EXPECT_TRUE(esperaHasta([] { return textoDeCaja("DOCUMENTONUMERO").isEmpty(); }, 3000));
        clic(leeDelPrograma<QPoint>([] {
            QLineEdit* c = ventanaDeVentas()->TxtAux1Caja;
            return c->mapToGlobal(c->rect().center());
        }));
        EXPECT_TRUE(esperaHasta([] { return faltasDeLaCajaDeCodigo().isEmpty(); }, 3000))
            << "after the occasional-customer form: " << leeDelPrograma<QString>(faltasDeLaCajaDeCodigo).toStdString();

        // F8 offers the customer's delivery notes; Escape comes back.
        teclas({QStringLiteral("F8")});
        EXPECT_TRUE(esperaHasta([] { return !claseModal().isEmpty(); }, 5000)) << "F8 opened nothing";
        fotos.toma(QStringLiteral("f8"));
        teclas({QStringLiteral("Escape")});
        EXPECT_TRUE(esperaHasta([] { return claseModal().isEmpty(); }, 3000));
        fotos.toma(QStringLiteral("tras_f8"));
        mismoLugar("F8");
        const QPoint codigo = leeDelPrograma<QPoint>([] {
            QLineEdit* c = ventanaDeVentas()->TxtAux1Caja;
            return c->mapToGlobal(c->rect().center());
        });
        clic(codigo);
    }

    // The articles, by keys alone in the code box.
    const char* const articulos[] = {"7798000100013", "7798000100020", "7798000100037", "2000501012500", "104"};
    int n = 0;
    for (const char* a : articulos) {
        escribe(QString::fromLatin1(a));
        teclas({QStringLiteral("Return")});
        ++n;
        EXPECT_TRUE(esperaHasta([n] { return lineasConArticulo() >= n; }, 30000)) << "no line for " << a;
        EXPECT_TRUE(esperaHasta([] { return faltasDeLaDescripcion().isEmpty(); }, 3000))
            << a << ": " << leeDelPrograma<QString>(faltasDeLaDescripcion).toStdString();
    }
    fotos.toma(QStringLiteral("articulos"));
    mismoLugar("the articles");

    // Two yerbas: a click on the first line's quantity cell, 2 and Enter.
    const auto cantidad = leeDelPrograma<std::optional<QRect>>(
        [] { return celdaDeLaGrilla(QStringLiteral("101"), QStringLiteral("Cant.")); });
    ASSERT_TRUE(cantidad.has_value()) << "the first line's quantity cell is not on screen";
    clic(cantidad->center());
    escribe(QStringLiteral("2"));
    teclas({QStringLiteral("Return")});
    const auto total = [] {
        FrmMvVentas* f = ventanaDeVentas();
        return f && f->LblTotal ? f->LblTotal->text().trimmed() : QString();
    };
    const bool totalVisto = esperaHasta(
        [&] { return total().contains(QLatin1String("25630,00")) && ventanaDeVentas()->LblTotal->isVisible(); }, 30000);
    fotos.toma(QStringLiteral("dos_yerbas"));
    EXPECT_TRUE(totalVisto) << "LblTotal shows \"" << leeDelPrograma<QString>(total).toStdString() << "\"";
    compruebaArbol(QStringLiteral("the sales window with the sale's lines"), ventanaDeVentas);

    // F2: the totals screen proposes cash for the total; Enter on code and amount, F2.
    const QString numero = leeDelPrograma<QString>([] { return textoDeCaja("NUMERO"); });
    teclas({QStringLiteral("F2")});
    ASSERT_TRUE(esperaHasta([] { return modalVisible<ventanas::FrmMvVentasTotales>() != nullptr; }, 30000))
        << "no totals screen";
    fotos.toma(QStringLiteral("totales"));
    compruebaArbol(QStringLiteral("the totals screen"), +[] { return modalVisible<ventanas::FrmMvVentasTotales>(); });
    compruebaDisposicion(QStringLiteral("the payment screen's quick buttons"), faltasDeLosBotonesDePago);
    teclas({QStringLiteral("Return")});
    teclas({QStringLiteral("Return")});
    fotos.toma(QStringLiteral("efectivo"));
    teclas({QStringLiteral("F2")});

    // The workstation prints its invoices: the B invoice comes up in the
    // preview, whose printer button, at the right end of its toolbar, opens
    // the print dialog; without a printer it writes print.pdf in the home
    // folder at a click on its print button.
    ASSERT_TRUE(esperaHasta([] { return modalVisible<QPrintPreviewDialog>() != nullptr; }, 30000))
        << "no preview of the invoice; on screen: " << leeDelPrograma<QString>(claseModal).toStdString() << " "
        << leeDelPrograma<QString>(textoDelMensaje).toStdString();
    EXPECT_EQ(leeDelPrograma<QString>([] { return modalVisible<QPrintPreviewDialog>()->windowTitle(); }).toStdString(), "Factura B");
    // The preview widens itself to its toolbar once shown, and the window
    // manager places it: the button is clicked where it stays, and clicked
    // again if a slow machine moved the preview under the first click.
    std::optional<QPoint> imprimir;
    std::optional<QPoint> antes;
    esperaHasta(
        [&imprimir, &antes] {
            antes = imprimir;
            imprimir = botonImprimirDeLaVista();
            return imprimir.has_value() && antes == imprimir;
        },
        10000, 250);
    fotos.toma(QStringLiteral("vista_previa"));
    ASSERT_TRUE(imprimir.has_value()) << "the preview's print button is not on screen";
    bool dialogo = false;
    for (int intento = 0; intento < 3 && !dialogo; ++intento) {
        if (intento > 0) {
            imprimir = leeDelPrograma<std::optional<QPoint>>(botonImprimirDeLaVista);
            if (!imprimir)
                break;
        }
        clic(*imprimir);
        dialogo = esperaHasta([] { return modalVisible<QPrintDialog>() != nullptr; }, 10000);
    }
    ASSERT_TRUE(dialogo) << "no print dialog";
    const QString pdf = QDir::home().filePath(QStringLiteral("print.pdf"));
    const QString archivo = leeDelPrograma<QString>([] {
        auto* c = modalVisible<QPrintDialog>()->findChild<QLineEdit*>(QStringLiteral("filename"));
        return c ? c->text() : QString();
    });
    EXPECT_EQ(archivo.toStdString(), pdf.toStdString());
    fotos.toma(QStringLiteral("dialogo_impresion"));
    const auto aceptar = leeDelPrograma<std::optional<QPoint>>([]() -> std::optional<QPoint> {
        auto* botones = modalVisible<QPrintDialog>()->findChild<QDialogButtonBox*>();
        QAbstractButton* b = botones ? botones->button(QDialogButtonBox::Ok) : nullptr;
        if (!b || !b->isVisible())
            return std::nullopt;
        return b->mapToGlobal(b->rect().center());
    });
    ASSERT_TRUE(aceptar.has_value()) << "no print button in the print dialog";
    clic(*aceptar);
    const auto pdfEscrito = [&pdf] {
        QFile f(pdf);
        return f.open(QIODevice::ReadOnly) && f.read(5) == "%PDF-" && f.size() > 1000;
    };
    EXPECT_TRUE(esperaHasta([&] { return modalVisible<QPrintDialog>() == nullptr && pdfEscrito(); }, 30000))
        << pdf.toStdString() << " was not written";
    // The preview closes once it has printed.
    EXPECT_TRUE(esperaHasta([] { return modalVisible<QPrintPreviewDialog>() == nullptr; }, 5000))
        << "the preview stays open after printing";
    QElapsedTimer reloj;
    reloj.start();
    // The next voucher: a new number, no line, the code box ready.
    const bool siguiente = esperaHasta(
        [&] {
            return !modalVisible<QWidget>() && textoDeCaja("NUMERO") != numero && lineasConArticulo() == 0
                && QApplication::focusWidget() == ventanaDeVentas()->TxtAux1Caja;
        },
        15000, 5);
    const qint64 msGrabacion = reloj.elapsed();
    fotos.toma(QStringLiteral("siguiente"));
    mismoLugar("the totals screen and the save");
    ASSERT_TRUE(siguiente) << "no next voucher; on screen: " << leeDelPrograma<QString>(textoDelMensaje).toStdString();
    // Its customer box is greyed as when the window opened, also once the
    // preview and the print dialog gave the window the front back.
    const auto cuentaAbierta = [] {
        QLineEdit* c = ventanaDeVentas()->caja(QStringLiteral("CUENTA"));
        return c && c->isEnabled();
    };
    EXPECT_TRUE(esperaHasta([] { return ventanaDeVentas()->isActiveWindow(); }, 5000));
    EXPECT_FALSE(leeDelPrograma<bool>(cuentaAbierta)) << "the customer box is open after the save that printed";
    enPrograma([&guardado] {
        DB_Dll& d = Session::actual().gDB();
        guardado.filas = pdv::test::filasGuardadas(d.gCnn, QStringLiteral("FC"), ventanaDeVentas()->venta->ultimoComprobante());
        guardado.base = d.gDBName;
        guardado.usuario = d.gUsuario;
        guardado.clave = d.gUserPassWord;
    });
    // Told, not asserted: the time depends on the machine's load (bench/ measures the save).
    std::printf("F2 to the next voucher: %lld ms\n", static_cast<long long>(msGrabacion));

    // Another customer for the next voucher: Ctrl+D, a click on the row and
    // "Aceptar", then the sale condition, cash.
    teclas({QStringLiteral("ctrl+d")});
    ASSERT_TRUE(esperaHasta([] { return filaDelModal(QStringLiteral("FERRETERIA LOS ANDES")).has_value(); }, 5000))
        << "no customer lookup";
    clic(*leeDelPrograma<std::optional<QPoint>>([] { return filaDelModal(QStringLiteral("FERRETERIA LOS ANDES")); }));
    clic(*leeDelPrograma<std::optional<QPoint>>([] { return botonDelModal(QStringLiteral("Aceptar")); }));
    ASSERT_TRUE(esperaHasta([] { return filaDelModal(QStringLiteral("C O N T A D O")).has_value(); }, 5000))
        << "no sale-condition question";
    fotos.toma(QStringLiteral("condicion_de_venta"));
    clic(*leeDelPrograma<std::optional<QPoint>>([] { return filaDelModal(QStringLiteral("C O N T A D O")); }));
    clic(*leeDelPrograma<std::optional<QPoint>>([] { return botonDelModal(QStringLiteral("Aceptar")); }));
    EXPECT_TRUE(esperaHasta(
        [] { return claseModal().isEmpty() && textoDeCaja("Nombre") == QLatin1String("FERRETERIA LOS ANDES S.A."); }, 5000))
        << "the customer is " << leeDelPrograma<QString>([] { return textoDeCaja("Nombre"); }).toStdString();
    EXPECT_EQ(leeDelPrograma<QString>([] { return textoDeCaja("CUENTA"); }).toStdString(), "1103010");
    fotos.toma(QStringLiteral("otro_cliente"));
    mismoLugar("the change of customer");
    clic(leeDelPrograma<QPoint>([] {
        QLineEdit* c = ventanaDeVentas()->TxtAux1Caja;
        return c->mapToGlobal(c->rect().center());
    }));

    // The customer picked, an article, then the side button "Cancelar" and
    // "Sí": the voucher after it is the counter's final consumer again, and
    // is stored and printed so. Its print is read instead of previewed.
    auto impresiones = std::make_shared<Impresiones>();
    enPrograma([impresiones] { Session::actual().gObjReportes().Dispositivos(impresiones); });
    escribe(QStringLiteral("104"));
    teclas({QStringLiteral("Return")});
    ASSERT_TRUE(esperaHasta([] { return lineasConArticulo() == 1; }, 30000));
    const auto botonCancelar = leeDelPrograma<std::optional<QPoint>>([]() -> std::optional<QPoint> {
        QWidget* b = ventanaDeVentas()->Image1[12];
        if (!b || !b->isVisible() || !b->isEnabled())
            return std::nullopt;
        return b->mapToGlobal(b->rect().center());
    });
    ASSERT_TRUE(botonCancelar.has_value()) << "the side button \"Cancelar\" is not on screen";
    clic(*botonCancelar);
    ASSERT_TRUE(esperaHasta([] { return textoDelMensaje().contains(QStringLiteral("¿Realmente desea abandonar la carga de datos?")); }, 10000))
        << "no question after \"Cancelar\"; on screen: " << leeDelPrograma<QString>(claseModal).toStdString() << " "
        << leeDelPrograma<QString>(textoDelMensaje).toStdString();
    fotos.toma(QStringLiteral("pregunta_cancelar"));
    const auto si = leeDelPrograma<std::optional<QPoint>>([] { return botonDelModal(QStringLiteral("Sí")); });
    ASSERT_TRUE(si.has_value()) << "no \"Sí\" in the question";
    clic(*si);
    EXPECT_TRUE(esperaHasta(
        [] {
            return !modalVisible<QWidget>() && lineasConArticulo() == 0 && textoDeCaja("CUENTA") == QLatin1String("1103000")
                   && textoDeCaja("Nombre") == QLatin1String("CONSUMIDOR FINAL");
        },
        10000))
        << "after \"Cancelar\" the customer is " << leeDelPrograma<QString>([] { return textoDeCaja("CUENTA"); }).toStdString()
        << " " << leeDelPrograma<QString>([] { return textoDeCaja("Nombre"); }).toStdString();
    fotos.toma(QStringLiteral("tras_cancelar"));
    EXPECT_TRUE(esperaHasta([] { return ventanaDeVentas()->isActiveWindow(); }, 5000));
    EXPECT_FALSE(leeDelPrograma<bool>(cuentaAbierta)) << "the customer box is open after \"Cancelar\"";
    mismoLugar("the side button \"Cancelar\"");
    clic(leeDelPrograma<QPoint>([] {
        QLineEdit* c = ventanaDeVentas()->TxtAux1Caja;
        return c->mapToGlobal(c->rect().center());
    }));
    escribe(QStringLiteral("104"));
    teclas({QStringLiteral("Return")});
    ASSERT_TRUE(esperaHasta([] { return lineasConArticulo() == 1; }, 30000));
    // The voucher after "Cancelar" is the window of a fresh sale: its line's
    // quantity cell opens at a click and takes 2.
    EXPECT_TRUE(leeDelPrograma<bool>([] { return ventanaDeVentas()->vistaGrilla2->isEnabled(); }))
        << "the article grid is disabled after \"Cancelar\"";
    const auto cantidadTrasCancelar = leeDelPrograma<std::optional<QRect>>(
        [] { return celdaDeLaGrilla(QStringLiteral("104"), QStringLiteral("Cant.")); });
    ASSERT_TRUE(cantidadTrasCancelar.has_value()) << "the line's quantity cell is not on screen";
    clic(cantidadTrasCancelar->center());
    escribe(QStringLiteral("2"));
    teclas({QStringLiteral("Return")});
    EXPECT_TRUE(esperaHasta([] { return lineasDeLaVenta() == QStringList{QStringLiteral("104 2")}; }, 30000))
        << "after \"Cancelar\", a click on the quantity cell and 2: " << leeDelPrograma<QStringList>(lineasDeLaVenta).join(u',').toStdString()
        << "; rows without article: " << leeDelPrograma<QStringList>(filasSinArticulo).join(u',').toStdString();
    EXPECT_TRUE(leeDelPrograma<QStringList>(filasSinArticulo).isEmpty())
        << leeDelPrograma<QStringList>(filasSinArticulo).join(u',').toStdString();
    fotos.toma(QStringLiteral("celda_tras_cancelar"));
    clic(leeDelPrograma<QPoint>([] {
        QLineEdit* c = ventanaDeVentas()->TxtAux1Caja;
        return c->mapToGlobal(c->rect().center());
    }));
    const QString numeroTrasCancelar = leeDelPrograma<QString>([] { return textoDeCaja("NUMERO"); });
    teclas({QStringLiteral("F2")});
    ASSERT_TRUE(esperaHasta([] { return modalVisible<ventanas::FrmMvVentasTotales>() != nullptr; }, 30000));
    teclas({QStringLiteral("Return")});
    teclas({QStringLiteral("Return")});
    teclas({QStringLiteral("F2")});
    ASSERT_TRUE(esperaHasta(
        [&] { return !modalVisible<QWidget>() && textoDeCaja("NUMERO") != numeroTrasCancelar && lineasConArticulo() == 0; },
        30000))
        << "the voucher after \"Cancelar\" was not saved; on screen: " << leeDelPrograma<QString>(textoDelMensaje).toStdString();
    fotos.toma(QStringLiteral("grabado_tras_cancelar"));
    const QStringList cabecera = leeDelPrograma<QStringList>([] {
        const QString id = ventanaDeVentas()->venta->ultimoComprobante();
        const auto res = Session::actual().gDB().gCnn.Execute(
            QStringLiteral("SELECT LTRIM(RTRIM(Cuenta)), LTRIM(RTRIM(Nombre)), LTRIM(RTRIM(ISNULL(DOCUMENTONUMERO, ''))), "
                           "LTRIM(RTRIM(CONDICIONIVA)), LETRA FROM V_MV_CPTE WHERE LTRIM(TC) = 'FC' AND IdComprobante = '%1'")
                .arg(id));
        QStringList r;
        for (; res.ok && res.recordset && !res.recordset->Eof(); res.recordset->MoveNext()) {
            QStringList c;
            for (int i = 0; i < res.recordset->FieldCount(); ++i)
                c << res.recordset->Fields(i).Value().toText();
            r << c.join(u'|');
        }
        return r;
    });
    EXPECT_EQ(cabecera, QStringList{QStringLiteral("1103000|CONSUMIDOR FINAL||3|B")}) << "the header stored after \"Cancelar\"";
    const QStringList lineasGuardadas = leeDelPrograma<QStringList>([] {
        const QString id = ventanaDeVentas()->venta->ultimoComprobante();
        const auto res = Session::actual().gDB().gCnn.Execute(
            QStringLiteral("SELECT LTRIM(RTRIM(IdArticulo)), Cantidad FROM V_MV_CPTEINSUMOS WHERE LTRIM(TC) = 'FC' AND "
                           "IdComprobante = '%1' ORDER BY Secuencia")
                .arg(id));
        QStringList r;
        for (; res.ok && res.recordset && !res.recordset->Eof(); res.recordset->MoveNext())
            r << res.recordset->Fields(0).Value().toText() + u'|' + res.recordset->Fields(1).Value().toText();
        return r;
    });
    EXPECT_EQ(lineasGuardadas, QStringList{QStringLiteral("104|2")}) << "the lines stored after \"Cancelar\"";
    const std::vector<Impresiones::Impresion> impresas
        = leeDelPrograma<std::vector<Impresiones::Impresion>>([impresiones] { return impresiones->hechas; });
    ASSERT_EQ(impresas.size(), 1u) << "prints of the voucher after \"Cancelar\"";
    EXPECT_EQ(impresas[0].titulo.toStdString(), "Factura B");
    const QString impreso = impresas[0].lineas.join(u'\n');
    EXPECT_TRUE(impreso.contains(QStringLiteral("Señor(es): CONSUMIDOR FINAL"))) << impreso.toStdString();
    EXPECT_TRUE(impreso.contains(QStringLiteral("Cuenta 1103000"))) << impreso.toStdString();
    EXPECT_FALSE(impreso.contains(QStringLiteral("FERRETERIA LOS ANDES"))) << impreso.toStdString();
    EXPECT_FALSE(impreso.contains(QStringLiteral("30-71555555-3"))) << impreso.toStdString();

    ritmoDelCajero(fotos);
    remitoConF8(fotos, mismoLugar);

    // A short payment: one article, 1,00 in cash, refused at once.
    escribe(QStringLiteral("104"));
    teclas({QStringLiteral("Return")});
    ASSERT_TRUE(esperaHasta([] { return lineasConArticulo() == 1; }, 30000));
    teclas({QStringLiteral("F2")});
    ASSERT_TRUE(esperaHasta([] { return modalVisible<ventanas::FrmMvVentasTotales>() != nullptr; }, 30000));
    teclas({QStringLiteral("Return")});
    teclas({QStringLiteral("ctrl+a")});
    escribe(QStringLiteral("1"));
    teclas({QStringLiteral("Return")});
    fotos.toma(QStringLiteral("pago_corto"));
    reloj.restart();
    teclas({QStringLiteral("F2")});
    const bool rechazo
        = esperaHasta([] { return textoDelMensaje().contains(QLatin1String("Total Cobrado incorrecto")); }, 15000, 5);
    const qint64 msRechazo = reloj.elapsed();
    fotos.toma(QStringLiteral("rechazo"));
    ASSERT_TRUE(rechazo) << "no refusal; on screen: " << leeDelPrograma<QString>(textoDelMensaje).toStdString();
    std::printf("F2 to the refusal: %lld ms\n", static_cast<long long>(msRechazo));
    teclas({QStringLiteral("Return")});
    EXPECT_TRUE(esperaHasta([] { return !modalVisible<QWidget>(); }, 30000));
    EXPECT_EQ(leeDelPrograma<int>(lineasConArticulo), 1) << "the refused voucher stays on screen";

    // Closing with a line on screen asks first; No keeps the voucher.
    {
        teclas({QStringLiteral("alt+F4")});
        EXPECT_TRUE(esperaHasta([] { return textoDelMensaje().contains(QStringLiteral("¿Descarta el comprobante en curso?")); }, 30000));
        fotos.toma(QStringLiteral("pregunta_cierre"));
        // No is the box's default: Enter keeps the voucher.
        teclas({QStringLiteral("Return")});
        EXPECT_TRUE(esperaHasta([] { return !modalVisible<QWidget>() && ventanaDeVentas(); }, 30000));
        EXPECT_EQ(leeDelPrograma<int>(lineasConArticulo), 1) << "No keeps the voucher";
        teclas({QStringLiteral("alt+F4")});
        EXPECT_TRUE(esperaHasta([] { return textoDelMensaje().contains(QStringLiteral("¿Descarta el comprobante en curso?")); }, 30000));
        // Back to Sí and Enter: the voucher is dropped and the window closes.
        teclas({QStringLiteral("shift+Tab"), QStringLiteral("Return")});
    }
}

// The README's sale made again through the sale's front door, on the
// program's own session once its window is gone, its database now the demo
// shop in `carpeta`, reached as the program reached its own.
QStringList laMismaVentaPorLaPuerta(const QString& carpeta, const LoGuardado& programa)
{
    DB_Dll& d = Session::actual().gDB();
    if (d.gCnn.State() != platform::db::ado::adStateClosed)
        d.gCnn.Close();
    d.gServidor = QStringLiteral("sqlite:") + carpeta;
    d.gDBName = programa.base;
    d.gUsuario = programa.usuario;
    d.gUserPassWord = programa.clave;
    d.OpenServerADODB(false, 3, QString(), true, false);
    EXPECT_TRUE(d.gOpenFlag);
    if (!d.gOpenFlag)
        return {};
    // A message nobody expected fails the test instead of waiting for a click:
    // the session speaks through scripted dialogs while this sale runs.
    auto dialogos = std::make_shared<testsupport::ScriptedDialogs>();
    std::shared_ptr<platform::ui::DialogService> delPrograma = std::exchange(Session::actual().services.dialogs, dialogos);
    const auto restaura = qScopeGuard([&] { Session::actual().services.dialogs = delPrograma; });
    ventas::PuertosVenta puertos;
    puertos.preparaGrabacion = [](ventas::GrabacionVenta& g) { g.ImprimeReporte = [](const QString&, const QString&) {}; };
    ventas::Venta venta(Session::actual(), std::move(puertos));
    const auto paso = [](const ventas::Resultado& r, const char* que) {
        EXPECT_TRUE(r) << que << ": " << r.mensaje().toStdString();
        return bool(r);
    };
    if (!paso(venta.eligeTipo(QStringLiteral("FC-C")), "FC-C") || !paso(venta.ponCliente(QStringLiteral("1103000")), "1103000"))
        return {};
    for (const char* a : {"7798000100013", "7798000100020", "7798000100037", "2000501012500", "104"})
        if (!paso(venta.agregaArticulo(QString::fromLatin1(a)), a))
            return {};
    if (!paso(venta.cambiaCantidad(1, QStringLiteral("2")), "quantity 2") || !paso(venta.agregaPago(ventas::PagoVenta::Efectivo()), "cash")
        || !paso(venta.graba(), "save"))
        return {};
    return pdv::test::filasGuardadas(d.gCnn, QStringLiteral("FC"), venta.ultimoComprobante());
}

TEST(VentanaReal, TheReadmeSaleByKeyboard)
{
    qputenv("PDV_SCHEMA_DIR", QByteArrayLiteral(PDV_SOURCE_DIR "/schema"));
    platform::db::registerOdbcProvider();
    Session::instalar(std::make_unique<Session>(platform::Services::real()));

    // The demo shop the program starts on, built here as its first start
    // would build it, and a copy of it for the same sale by the front door.
    const QString carpetaDemo = QDir(platform::os::dataFolder()).filePath(QStringLiteral("demo"));
    QString error;
    ASSERT_TRUE(QDir().mkpath(carpetaDemo)
                && CreaBaseDemo(carpetaDemo, QStringLiteral("DEMO"), QDate::currentDate(), CarpetaEsquema(), &error))
        << error.toStdString();
    QTemporaryDir intacta;
    for (const QString& n : QDir(carpetaDemo).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(QDir(carpetaDemo).filePath(n), QDir(intacta.path()).filePath(n)));

    // This workstation prints its invoices, as the README sets it: the
    // section of the computer and user, key FC. The print dialog proposes
    // print.pdf in the home folder, a folder of this test's own; its captions
    // are the program's, in Spanish.
    {
        const CorvPrint2::Maquina& m = Session::actual().gObjMaquina();
        QFile ini(QDir(platform::os::dataFolder()).filePath(platform::os::files::Qt582xbIni));
        ASSERT_TRUE(ini.open(QIODevice::Append | QIODevice::Text));
        ini.write(QStringLiteral("\n[%1ImpresionVentas]\nFC=1\n").arg(ModGlobal::ArmaClaveMaquina(m.NombrePC(), m.NombreUsuario())).toUtf8());
    }
    QTemporaryDir casa;
    qputenv("HOME", QFile::encodeName(casa.path()));
    PrincipalPDV::CargaTraduccionesQt(*qApp);

    // The cashier starts on the running program: signs in, sells, closes the window.
    std::atomic<bool> terminoCajero{false};
    std::atomic<bool> hiloTerminado{false};
    LoGuardado guardado;
    std::thread hilo([&] {
        Capturas fotos;
        cajero(fotos, guardado);
        terminoCajero = true;
        // A cashier that stopped halfway leaves the program to be closed here:
        // its open boxes one by one (a message box ignores a plain close),
        // then the window.
        for (int i = 0; i < 20 && leeDelPrograma<bool>([] { return QApplication::activeModalWidget() != nullptr; }); ++i) {
            enPrograma([] {
                QWidget* m = QApplication::activeModalWidget();
                if (auto* d = qobject_cast<QDialog*>(m))
                    d->done(QDialog::Rejected);
                else if (m)
                    m->close();
            });
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        enPrograma([] {
            if (FrmMvVentas* f = ventanaDeVentas())
                f->close();
            QCoreApplication::exit(0);
        });
        hiloTerminado = true;
    });

    QApplication::setQuitOnLastWindowClosed(false);
    PrincipalPDV::Arranque arranque = PrincipalPDV::Main();
    if (arranque.ventas) {
        QApplication::setQuitOnLastWindowClosed(true);
        QApplication::exec();
    }
    // The cashier may still be asking the program what it shows.
    while (!hiloTerminado)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    hilo.join();
    EXPECT_TRUE(terminoCajero);
    arranque.ventas.reset();

    // What the program stored equals what the sale's front door stores.
    EXPECT_FALSE(guardado.filas.isEmpty()) << "nothing was read of the program's voucher";
    if (!guardado.filas.isEmpty()) {
        const QStringList porLaPuerta = laMismaVentaPorLaPuerta(intacta.path(), guardado);
        pdv::test::comparaFilasGuardadas(guardado.filas, "program", porLaPuerta, "door");
    }
    Session::actual().cierraSesion();
    Session::instalar(nullptr);
}

} // namespace
