/*
 * Checks a message box that closes itself after a given number of seconds, timed by a fake clock
 * so that the tests need not wait in real time. The call under test blocks while its box is open,
 * so a test that makes it with the real Qt dialogs first queues a callback with cuandoAparezca;
 * the callback runs inside the blocked call's event loop and plays the operator. Locals captured
 * by reference carry back what the callback saw. The last tests use a scripted dialog service
 * instead, or no session at all.
 */
#include "common/forms/msgbox_temporal.h"
#include "common/sesion_comun.h"
#include "platform/ui/widgets/qt_dialog_service.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <functional>

namespace {

// Hands the timed box to `accion` as soon as it is the active modal window. A box
// that never shows fails the test; one left open is closed so no test can hang.
void cuandoAparezca(std::function<void(FrmMsgBox&)> accion, int intentos = 400)
{
    // A try is made every 5 ms, so 400 retries give the box about two seconds to show. The lambda
    // is mutable so that accion can be moved on to the next try.
    QTimer::singleShot(5, [accion = std::move(accion), intentos]() mutable {
        if (auto* caja = qobject_cast<FrmMsgBox*>(QApplication::activeModalWidget())) {
            // This pointer goes null when the box is destroyed, so the late check below can still
            // run after the call has returned and released the box.
            QPointer<FrmMsgBox> guarda(caja);
            accion(*caja);
            QTimer::singleShot(8000, [guarda] {
                if (guarda && guarda->isVisible()) {
                    ADD_FAILURE() << "the box was still open";
                    // Ending the dialog ends its modal loop, which lets the blocked call return to
                    // the test.
                    guarda->done(0);
                }
            });
        } else if (intentos > 0) {
            cuandoAparezca(std::move(accion), intentos - 1);
        } else {
            ADD_FAILURE() << "the box never showed";
        }
    });
}

// A session whose dialogs are the real Qt ones, shown offscreen.
class MsgBoxReal : public ::testing::Test {
protected:
    MsgBoxReal() : services(testsupport::makeTestServices())
    {
        // The dialog service is replaced before the Session is built from services; the other way
        // round the session could start with the test default.
        services.dialogs = std::make_shared<platform::ui::QtDialogService>();
        Session::instalar(std::make_unique<Session>(services));
    }
    // The destructor body runs before services is destroyed, so the session is uninstalled while
    // the services it was built from still exist.
    ~MsgBoxReal() override { Session::instalar(nullptr); }

    testsupport::TestServices services;
};

TEST_F(MsgBoxReal, TimedBoxClosesWhenItsTimeHasRunOutOnTheClockNotOnTheWallClock)
{
    auto& reloj = *services.fakeClock;
    // One second before midnight: the later jump to 00:00:05 changes the date and moves the wall
    // clock by six seconds, well past the one second asked for.
    reloj.setNow(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)));
    QPointer<FrmMsgBox> vista;
    bool aparecio = false;
    cuandoAparezca([&](FrmMsgBox& caja) {
        aparecio = true;
        vista = &caja;
        EXPECT_EQ(caja.windowTitle(), QStringLiteral("ATENCION"));
        EXPECT_EQ(caja.LblMensaje->text(), QStringLiteral("El articulo no existe"));
        EXPECT_TRUE(caja.CmdAceptar->isDefault());
        // Midnight, or a wall clock set forward, is no time waited.
        reloj.setNow(QDateTime(QDate(2027, 1, 1), QTime(0, 0, 5)));
        reloj.advanceMs(999);
        // Only 999 of the 1000 ms have been counted, so the box must still be open; the next
        // millisecond closes it.
        EXPECT_TRUE(caja.isVisible());
        reloj.advanceMs(1);
        EXPECT_FALSE(caja.isVisible());
    });
    MsgBoxTemporal::MuestraMsgBoxTemporal(QStringLiteral("El articulo no existe"), QStringLiteral("ATENCION"), 1);
    // The expectations inside the callback count only if it ran, and this flag proves that it did.
    EXPECT_TRUE(aparecio);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(vista.isNull()) << "the box is released after the call";
    EXPECT_EQ(reloj.pendingCalls(), 0u);
}

TEST_F(MsgBoxReal, AceptarClosesTheBoxAtOnceAndTheCallStillWaitsTheRest)
{
    auto& reloj = *services.fakeClock;
    const qint64 inicio = reloj.steadyMs();
    bool cerrada = false;
    cuandoAparezca([&](FrmMsgBox& caja) {
        reloj.advanceMs(300);
        caja.CmdAceptar->click();
        EXPECT_FALSE(caja.isVisible());
        cerrada = true;
    });
    // Once the box is closed the clock moves on in steps, from the event loop the call waits in.
    QTimer pasos;
    pasos.setInterval(1);
    QObject::connect(&pasos, &QTimer::timeout, [&] {
        // The clock stands still here until Aceptar has been pressed. By then 300 ms are gone, and
        // seven steps of 100 ms bring the total to the 1000 ms the call has to last.
        if (cerrada)
            reloj.advanceMs(100);
    });
    pasos.start();
    MsgBoxTemporal::MuestraMsgBoxTemporal(QStringLiteral("El articulo elegido no es pesable"),
                                          QStringLiteral("ATENCION"), 1);
    pasos.stop();
    ASSERT_TRUE(cerrada);
    // A lower bound, because the steps may carry the clock beyond 1000 ms before the call gets to
    // return.
    EXPECT_GE(reloj.steadyMs() - inicio, 1000) << "the call came back before its time";
    EXPECT_EQ(reloj.pendingCalls(), 0u);
}

TEST_F(MsgBoxReal, WithoutWaitingTimeTheBoxStaysUntilTheOperatorClosesIt)
{
    struct Caso {
        const char* como;
        std::int16_t espera;
        std::function<void(FrmMsgBox&)> cierra;
    };
    const Caso casos[] = {
        {"Aceptar, no wait", 0, [](FrmMsgBox& c) { c.CmdAceptar->click(); }},
        {"Enter, negative wait", -3,
         [](FrmMsgBox& c) {
             // The key is sent straight to the button, so the case does not depend on which widget
             // has the focus.
             QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
             QApplication::sendEvent(c.CmdAceptar, &enter);
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.como);
        bool seguiaAbierta = false;
        cuandoAparezca([&](FrmMsgBox& caja) {
            // An hour would run out any short wait made from 0 or -3, for instance three seconds
            // after a dropped sign.
            services.fakeClock->advanceSeconds(3600);
            seguiaAbierta = caja.isVisible();
            // Esc is no way out of this box.
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(&caja, &esc);
            EXPECT_TRUE(caja.isVisible());
            c.cierra(caja);
            EXPECT_FALSE(caja.isVisible());
        });
        MsgBoxTemporal::MuestraMsgBoxTemporal(QStringLiteral("Aviso"), QStringLiteral("ATENCION"), c.espera);
        EXPECT_TRUE(seguiaAbierta);
        EXPECT_EQ(services.fakeClock->pendingCalls(), 0u) << "nothing was timed";
    }
}

TEST_F(MsgBoxReal, LoadCentresTheBoxAndShowsTitleAndMessageWhichCanBeChangedWhileOpen)
{
    FrmMsgBox caja;
    caja.Titulo = QStringLiteral("Aviso al Operador");
    caja.mensaje = QStringLiteral("Primera linea\r\nSegunda linea");
    // Shown directly and not through the dialog service, so nothing blocks and the widgets can be
    // read between the steps.
    caja.show();
    EXPECT_EQ(caja.windowTitle(), QStringLiteral("Aviso al Operador"));
    EXPECT_EQ(caja.LblMensaje->text(), QStringLiteral("Primera linea\nSegunda linea"));
    const QRect r = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(caja.x(), r.x() + (r.width() - caja.width()) / 2);
    EXPECT_EQ(caja.y(), r.y() + (r.height() - caja.height()) / 2);

    caja.Titulo = QStringLiteral("ATENCION");
    caja.mensaje = QStringLiteral("Otro texto");
    caja.ActualizarLeyenda();
    EXPECT_EQ(caja.windowTitle(), QStringLiteral("ATENCION"));
    EXPECT_EQ(caja.LblMensaje->text(), QStringLiteral("Otro texto"));
    caja.CmdAceptar_Click();
    EXPECT_FALSE(caja.isVisible());
}

class MsgBoxGuionado : public comuntest::SesionComun {};

TEST_F(MsgBoxGuionado, EveryCallShowsAFreshFrmMsgBoxThroughTheDialogService)
{
    QPointer<FrmMsgBox> primera;
    // Both handlers are queued before either call is made. They take i by copy because they run
    // after this loop has ended.
    for (int i = 0; i < 2; ++i)
        dialogos().onModal<FrmMsgBox>([&, i](FrmMsgBox& f) {
            EXPECT_EQ(f.mensaje, QStringLiteral("El articulo elegido no es pesable"));
            EXPECT_EQ(f.Titulo, QStringLiteral("ATENCION"));
            EXPECT_EQ(f.Espera, 5);
            if (i == 0)
                primera = &f;
            else
                EXPECT_TRUE(primera.isNull()) << "the first box is released when its call returns";
            return 0;
        });
    MsgBoxTemporal::MuestraMsgBoxTemporal(QStringLiteral("El articulo elegido no es pesable"),
                                          QStringLiteral("ATENCION"), 5);
    MsgBoxTemporal::MuestraMsgBoxTemporal(QStringLiteral("El articulo elegido no es pesable"),
                                          QStringLiteral("ATENCION"), 5);
    // A box the script never showed starts no wait.
    EXPECT_EQ(services.fakeClock->pendingCalls(), 0u);
    ASSERT_EQ(dialogos().shown().size(), 2u);
    for (const auto& s : dialogos().shown()) {
        EXPECT_EQ(s.kind, QStringLiteral("modal"));
        EXPECT_EQ(s.text, QStringLiteral("FrmMsgBox"));
    }
}

// A plain TEST has no fixture to install a session, and MsgBoxReal takes its own out again. The
// call must simply return and leave no modal window behind.
TEST(MsgBoxSinSesion, WithoutASessionTheCallPassesOverTheShow)
{
    MsgBoxTemporal::MuestraMsgBoxTemporal(QStringLiteral("x"), QStringLiteral("y"), 1);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
