#include "common/forms/msgbox_temporal.h"
#include "common/sesion_comun.h"
#include "platform/ui/widgets/qt_dialog_service.h"

#include <QApplication>
#include <QElapsedTimer>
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
    QTimer::singleShot(5, [accion = std::move(accion), intentos]() mutable {
        if (auto* caja = qobject_cast<FrmMsgBox*>(QApplication::activeModalWidget())) {
            QPointer<FrmMsgBox> guarda(caja);
            accion(*caja);
            QTimer::singleShot(8000, [guarda] {
                if (guarda && guarda->isVisible()) {
                    ADD_FAILURE() << "the box was still open";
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
        services.dialogs = std::make_shared<platform::ui::QtDialogService>();
        Session::instalar(std::make_unique<Session>(services));
    }
    ~MsgBoxReal() override { Session::instalar(nullptr); }

    testsupport::TestServices services;
};

TEST_F(MsgBoxReal, TimedBoxClosesByItselfAndTheCallReturnsWhenTheTimeHasRunOut)
{
    // A wall clock one second before midnight changes nothing: the wait does not read it.
    services.fakeClock->setNow(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)));
    QPointer<FrmMsgBox> vista;
    bool aparecio = false;
    cuandoAparezca([&](FrmMsgBox& caja) {
        aparecio = true;
        vista = &caja;
        EXPECT_EQ(caja.windowTitle(), QStringLiteral("ATENCION"));
        EXPECT_EQ(caja.LblMensaje->text(), QStringLiteral("El articulo no existe"));
        EXPECT_TRUE(caja.CmdAceptar->isDefault());
    });
    QElapsedTimer reloj;
    reloj.start();
    MsgBoxTemporal::MuestraMsgBoxTemporal(QStringLiteral("El articulo no existe"), QStringLiteral("ATENCION"), 1);
    EXPECT_TRUE(aparecio);
    EXPECT_GE(reloj.elapsed(), 1000);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(vista.isNull()) << "the box is released after the call";
}

TEST_F(MsgBoxReal, AceptarClosesTheBoxAtOnceAndTheCallStillWaitsTheRest)
{
    QElapsedTimer reloj;
    qint64 cerradaA = -1;
    cuandoAparezca([&](FrmMsgBox& caja) {
        caja.CmdAceptar->click();
        EXPECT_FALSE(caja.isVisible());
        cerradaA = reloj.elapsed();
    });
    reloj.start();
    MsgBoxTemporal::MuestraMsgBoxTemporal(QStringLiteral("El articulo elegido no es pesable"),
                                          QStringLiteral("ATENCION"), 1);
    ASSERT_GE(cerradaA, 0);
    EXPECT_GE(reloj.elapsed(), 1000) << "closed at " << cerradaA << " ms";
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
             QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
             QApplication::sendEvent(c.CmdAceptar, &enter);
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.como);
        bool seguiaAbierta = false;
        cuandoAparezca([&](FrmMsgBox& caja) {
            QPointer<FrmMsgBox> guarda(&caja);
            QTimer::singleShot(1200, [&, guarda] {
                ASSERT_TRUE(guarda);
                seguiaAbierta = guarda->isVisible();
                // Esc is no way out of this box.
                QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(guarda.data(), &esc);
                EXPECT_TRUE(guarda->isVisible());
                c.cierra(*guarda);
                EXPECT_FALSE(guarda->isVisible());
            });
        });
        QElapsedTimer reloj;
        reloj.start();
        MsgBoxTemporal::MuestraMsgBoxTemporal(QStringLiteral("Aviso"), QStringLiteral("ATENCION"), c.espera);
        EXPECT_TRUE(seguiaAbierta);
        EXPECT_GE(reloj.elapsed(), 1200);
    }
}

TEST_F(MsgBoxReal, LoadCentresTheBoxAndShowsTitleAndMessageWhichCanBeChangedWhileOpen)
{
    FrmMsgBox caja;
    caja.Titulo = QStringLiteral("Aviso al Operador");
    caja.mensaje = QStringLiteral("Primera linea\r\nSegunda linea");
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
    QElapsedTimer reloj;
    reloj.start();
    MsgBoxTemporal::MuestraMsgBoxTemporal(QStringLiteral("El articulo elegido no es pesable"),
                                          QStringLiteral("ATENCION"), 5);
    MsgBoxTemporal::MuestraMsgBoxTemporal(QStringLiteral("El articulo elegido no es pesable"),
                                          QStringLiteral("ATENCION"), 5);
    // A box the script never showed starts no wait.
    EXPECT_LT(reloj.elapsed(), 5000);
    ASSERT_EQ(dialogos().shown().size(), 2u);
    for (const auto& s : dialogos().shown()) {
        EXPECT_EQ(s.kind, QStringLiteral("modal"));
        EXPECT_EQ(s.text, QStringLiteral("FrmMsgBox"));
    }
}

TEST(MsgBoxSinSesion, WithoutASessionTheCallPassesOverTheShow)
{
    MsgBoxTemporal::MuestraMsgBoxTemporal(QStringLiteral("x"), QStringLiteral("y"), 1);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
