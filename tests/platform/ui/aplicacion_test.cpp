// The last-resort trap of the programs' event dispatch: what a handler lets
// out reaches the error handler named after its window and control, and the
// window goes on taking events.

#include "platform/ui/widgets/aplicacion.h"
#include "platform/ui/timer.h"
#include "platform/ui/widgets/screen_placement.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QShowEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

namespace {

using platform::VbError;

struct Escapado {
    std::int32_t numero;
    QString descripcion;
    QString rutina;
};

// A click on the button, each event passed through the trap as the programs'
// application object passes it.
void clicAtrapado(QPushButton& boton, const platform::ui::ErrorEscapado& alEscapar)
{
    const QPointF centro(boton.width() / 2.0, boton.height() / 2.0);
    const QPointF global = boton.mapToGlobal(centro);
    for (const QEvent::Type tipo : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(tipo, centro, global, Qt::LeftButton,
                      tipo == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        platform::ui::despachaSinEscape(
            &boton, &e, [&] { return qApp->notify(&boton, &e); }, alEscapar);
    }
}

TEST(UltimoRecurso, AnErrorLeavingASlotReachesTheHandlerWithItsRoutineAndTheWindowGoesOn)
{
    QDialog ventana;
    ventana.setObjectName(QStringLiteral("FrmPrueba"));
    auto* boton = new QPushButton(QStringLiteral("AGREGAR"), &ventana);
    boton->setObjectName(QStringLiteral("CmdAgregar"));
    (new QVBoxLayout(&ventana))->addWidget(boton);
    ventana.show();
    QApplication::processEvents();

    int clics = 0;
    std::function<void()> accion = [] { throw VbError(6, QStringLiteral("Desbordamiento"), QStringLiteral("ValorMoneda")); };
    QObject::connect(boton, &QPushButton::clicked, [&] {
        ++clics;
        accion();
    });
    std::vector<Escapado> escapados;
    const platform::ui::ErrorEscapado anota = [&](const VbError& e, const QString& rutina) {
        escapados.push_back({e.Number(), e.Description(), rutina});
    };

    clicAtrapado(*boton, anota);
    ASSERT_EQ(escapados.size(), 1u);
    EXPECT_EQ(escapados[0].numero, 6);
    EXPECT_EQ(escapados[0].descripcion, QStringLiteral("Desbordamiento"));
    EXPECT_EQ(escapados[0].rutina, QStringLiteral("FrmPrueba.CmdAgregar"));

    // Standard exceptions by the trap's numbers; anything else is an internal error.
    accion = [] { throw std::overflow_error("demasiado grande"); };
    clicAtrapado(*boton, anota);
    accion = [] { throw 42; };
    clicAtrapado(*boton, anota);
    ASSERT_EQ(escapados.size(), 3u);
    EXPECT_EQ(escapados[1].numero, 6);
    EXPECT_EQ(escapados[1].descripcion, QStringLiteral("demasiado grande"));
    EXPECT_EQ(escapados[2].numero, 51);

    // A handler that fails itself lets nothing out either, and the window keeps working.
    clicAtrapado(*boton, [](const VbError&, const QString&) { throw std::runtime_error("sin caja"); });
    accion = [] {};
    clicAtrapado(*boton, anota);
    EXPECT_EQ(clics, 5);
    EXPECT_EQ(escapados.size(), 3u);
    EXPECT_TRUE(ventana.isVisible());
}

TEST(UltimoRecurso, TheRoutineNamesTheWindowAndTheReceiverOrItsClass)
{
    QDialog ventana;
    ventana.setObjectName(QStringLiteral("FrmPesaje"));
    auto* sinNombre = new QPushButton(&ventana);
    QObject suelto;
    QObject hijo(&suelto);
    suelto.setObjectName(QStringLiteral("MSComm1"));
    QEvent e(QEvent::None);
    EXPECT_EQ(platform::ui::rutinaDeEvento(&ventana, &e), QStringLiteral("FrmPesaje"));
    EXPECT_EQ(platform::ui::rutinaDeEvento(sinNombre, &e), QStringLiteral("FrmPesaje.QPushButton"));
    EXPECT_EQ(platform::ui::rutinaDeEvento(&hijo, &e), QStringLiteral("MSComm1.QObject"));
    EXPECT_EQ(platform::ui::rutinaDeEvento(nullptr, &e), QStringLiteral("(sin destinatario)"));
}

// A form's timer control: its ticks are events of the control itself, so what escapes
// its handler is told as the form's timer, not as a nameless QTimer.
TEST(UltimoRecurso, ATimersTickNamesTheWindowAndTheTimer)
{
    QDialog ventana;
    ventana.setObjectName(QStringLiteral("FrmMvVentas"));
    auto* timer = new platform::ui::Timer(&ventana);
    timer->setObjectName(QStringLiteral("Timer1"));

    // Who receives each timer event, as the application's dispatch sees it.
    struct Receptores : QObject {
        QObject* ultimo = nullptr;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::Timer)
                ultimo = o;
            return false;
        }
    } receptores;
    qApp->installEventFilter(&receptores);
    QString rutina;
    timer->onTimer([&] {
        if (rutina.isEmpty())
            rutina = platform::ui::rutinaDeEvento(receptores.ultimo, nullptr);
    });
    timer->setInterval(5);
    timer->setEnabled(true);
    const QDeadlineTimer plazo(30000);
    while (rutina.isEmpty() && !plazo.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    qApp->removeEventFilter(&receptores);
    EXPECT_EQ(rutina, QStringLiteral("FrmMvVentas.Timer1"));
}

} // namespace

namespace {

// A message box Qt shows itself (the print dialog's question whether to
// overwrite the file) is widened for its title as it shows, as the program's
// own boxes are: the window manager draws the title and the program's name
// over it, and a box as narrow as its text has them cut.
TEST(AlMostrarse, AQuestionQtShowsItselfIsAsWideAsItsTitle)
{
    const QString antes = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Terminal Punto de Venta"));
    const auto restaura = qScopeGuard([&] { QGuiApplication::setApplicationDisplayName(antes); });
    QMessageBox caja(QMessageBox::Question, QStringLiteral("Imprimir"),
                     QStringLiteral("/root/print.pdf ya existe.\n¿Desea sobrescribirlo?"), QMessageBox::Yes | QMessageBox::No);
    // As the programs' application object passes the box's show event.
    QShowEvent mostrar;
    platform::ui::alMostrarse(&caja, &mostrar);
    caja.show();
    QApplication::processEvents();
    QFont negrita = caja.font();
    negrita.setBold(true);
    const int titulo = QFontMetrics(negrita).horizontalAdvance(QStringLiteral("Imprimir \u2014 Terminal Punto de Venta"));
    EXPECT_GE(caja.width(), titulo + 100);
    // A second show adds no more room.
    const int ancho = caja.width();
    caja.hide();
    platform::ui::alMostrarse(&caja, &mostrar);
    caja.show();
    QApplication::processEvents();
    EXPECT_EQ(caja.width(), ancho);
}

} // namespace
