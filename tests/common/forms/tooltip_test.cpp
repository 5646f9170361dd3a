/*
 * Checks a small note window that shows an account's active alert beside the mouse pointer and
 * removes itself after five seconds. A call looks the account up in MV_ALERTA, takes the first
 * active message and puts it in a single shared window, which is created when needed and reused
 * while it lives. The tests supply the pointer position through a reader function and reach the
 * window with frmToolTip::existente, which gives null when there is none. Because the window is
 * shared, the fixture has to clear it away after each test.
 */
#include "common/forms/tooltip.h"
#include "common/sesion_comun.h"

#include "platform/ui/timer.h"
#include "support/vb_error_of.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QThread>
#include <QVBoxLayout>

using namespace comuntest;

namespace {

TEST(PosicionDeLaNota, BesideThePointerUnlessItWouldLeaveTheScreen)
{
    const QRect pantalla(0, 0, 1024, 768);
    const QSize nota(80, 17);
    struct Caso {
        const char* que;
        QPoint puntero;
        QRect pantalla;
        QPoint esquina;
    };
    // The corner is the pointer plus 2 across and 20 down while the note fits: 942 + 2 + 80 = 1024
    // just does. Otherwise it goes to the other side, 2 pixels off: 1000 - 2 - 80 = 918 and 750 -
    // 2 - 17 = 731. The last case must be measured against that screen's right edge at 2048, not
    // its width of 1024.
    const Caso casos[] = {
        {"beside", {100, 100}, pantalla, {102, 120}},
        {"just fits right", {942, 100}, pantalla, {944, 120}},
        {"right edge", {1000, 100}, pantalla, {918, 120}},
        {"just fits below", {100, 731}, pantalla, {100 + 2, 751}},
        {"bottom edge", {100, 750}, pantalla, {102, 731}},
        {"corner", {1000, 750}, pantalla, {918, 731}},
        {"second screen", {1100, 100}, QRect(1024, 0, 1024, 768), {1102, 120}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(Tooltip::PosicionNota(c.puntero, nota, c.pantalla), c.esquina) << c.que;
}

class AlertaCuenta : public SesionComun {
protected:
    AlertaCuenta()
    {
        // The reader looks at the puntero member on each call, so a test moves the pointer just by
        // assigning to it.
        Tooltip::setLectorPuntero([this] { return puntero; });
        alerta(QStringLiteral("A1"), 1, QStringLiteral("'   Debe cuotas   '"));
        alerta(QStringLiteral("A1"), 1, QStringLiteral("'Segunda alerta'"));
        alerta(QStringLiteral("C1"), 0, QStringLiteral("'Alerta vieja'"));
        // The doubled apostrophe is SQL quoting; the stored account is O'Higgins.
        alerta(QStringLiteral("O''Higgins"), 1, QStringLiteral("'Con apostrofe'"));
        alerta(QStringLiteral("N1"), 1, QStringLiteral("NULL"));
    }
    ~AlertaCuenta() override
    {
        // The window outlives a single call, so it is unloaded here and its deferred deletion
        // delivered at once; otherwise the next test could find it. The reader is cleared last
        // because it captures this fixture.
        if (frmToolTip* f = frmToolTip::existente())
            f->Form_Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Tooltip::setLectorPuntero({});
    }

    // The message goes into the statement as raw SQL, so callers write the quotes themselves and
    // can also pass NULL.
    void alerta(const QString& cuenta, int activo, const QString& mensaje)
    {
        ejecuta(QStringLiteral("INSERT INTO MV_ALERTA (CUENTA, ACTIVO, mensaje) VALUES ('%1', %2, %3)")
                    .arg(cuenta)
                    .arg(activo)
                    .arg(mensaje));
    }

    QPoint puntero{100, 100};
};

TEST_F(AlertaCuenta, ShowsTheFirstActiveMessageTrimmedWithABlankOnEachSide)
{
    Tooltip::MuestraAlertaCuenta(QStringLiteral("A1"));
    frmToolTip* f = frmToolTip::existente();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->lblTip->text(), QStringLiteral(" Debe cuotas "));
    EXPECT_EQ(f->pos(), QPoint(102, 120));
    EXPECT_EQ(f->size(), f->lblTip->size());
    // The label stands one pixel taller than its text needs.
    EXPECT_EQ(f->lblTip->height(), f->lblTip->sizeHint().height() + 1);
    EXPECT_EQ(f->lblTip->pos(), QPoint(0, 0));
    EXPECT_EQ(f->lblTip->palette().color(QPalette::Window), QColor(255, 255, 192));
    // The point remembered is the pointer's position, not the corner of the note.
    EXPECT_EQ(Tooltip::PuntoUltimaAlerta(), QPoint(100, 100));

    // A code holding an apostrophe is looked up as typed.
    puntero = QPoint(300, 200);
    Tooltip::MuestraAlertaCuenta(QStringLiteral("O'Higgins"));
    EXPECT_EQ(frmToolTip::existente(), f) << "one shared window";
    EXPECT_EQ(f->lblTip->text(), QStringLiteral(" Con apostrofe "));
    EXPECT_EQ(f->pos(), QPoint(302, 220));
}

TEST_F(AlertaCuenta, WithoutAnActiveAlertItShowsNothingAndLeavesThePreviousNote)
{
    // C1 has only an inactive alert and Z9 has no row at all; neither creates a window.
    Tooltip::MuestraAlertaCuenta(QStringLiteral("C1"));
    Tooltip::MuestraAlertaCuenta(QStringLiteral("Z9"));
    EXPECT_EQ(frmToolTip::existente(), nullptr);

    Tooltip::MuestraAlertaCuenta(QStringLiteral("A1"));
    frmToolTip* f = frmToolTip::existente();
    ASSERT_NE(f, nullptr);
    // The pointer is moved so that a call which wrongly repositioned the note or stored a new
    // point would show up below.
    puntero = QPoint(500, 500);
    Tooltip::MuestraAlertaCuenta(QStringLiteral("C1"));
    Tooltip::MuestraAlertaCuenta(QStringLiteral("Z9"));
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->lblTip->text(), QStringLiteral(" Debe cuotas "));
    EXPECT_EQ(f->pos(), QPoint(102, 120));
    EXPECT_EQ(Tooltip::PuntoUltimaAlerta(), QPoint(100, 100));
}

TEST_F(AlertaCuenta, ANullMessageReachesTheCallerAsAnError)
{
    // The NULL message raises error 94 before any window has been created.
    EXPECT_EQ(testsupport::vbErrorOf([] { Tooltip::MuestraAlertaCuenta(QStringLiteral("N1")); }), 94);
    EXPECT_EQ(frmToolTip::existente(), nullptr);
}

TEST_F(AlertaCuenta, TheNoteDoesNotTakeTheFocus)
{
    QWidget ventana;
    auto* cuenta = new QLineEdit(&ventana);
    (new QVBoxLayout(&ventana))->addWidget(cuenta);
    ventana.show();
    QApplication::setActiveWindow(&ventana);
    cuenta->setFocus();
    // Activation and focus must have settled before the note appears, or the last check would
    // prove nothing.
    QCoreApplication::processEvents();

    Tooltip::MuestraAlertaCuenta(QStringLiteral("A1"));
    QCoreApplication::processEvents();
    frmToolTip* f = frmToolTip::existente();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->windowType(), Qt::ToolTip);
    EXPECT_TRUE(f->windowFlags() & Qt::WindowDoesNotAcceptFocus);
    EXPECT_TRUE(f->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(f->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_FALSE(f->isActiveWindow());
    EXPECT_EQ(QApplication::focusWidget(), cuenta);
}

TEST_F(AlertaCuenta, LivesFiveSecondsFromItsCreationEvenWhenRefreshed)
{
    Tooltip::MuestraAlertaCuenta(QStringLiteral("A1"));
    // A QPointer, so that the test can see the window being destroyed later on.
    QPointer<frmToolTip> primera = frmToolTip::existente();
    ASSERT_FALSE(primera.isNull());
    EXPECT_EQ(primera->Timer1->Interval(), 5000);
    EXPECT_TRUE(primera->Timer1->Enabled());

    // A refresh a moment later keeps the period counted from the window's creation:
    // what is left of it only goes down.
    const int quedaba = primera->Timer1->remainingTime();
    // Real time has to pass here. A restarted timer would have close to 5000 ms left again, more
    // than quedaba.
    QThread::msleep(40);
    Tooltip::MuestraAlertaCuenta(QStringLiteral("O'Higgins"));
    EXPECT_EQ(frmToolTip::existente(), primera.data());
    EXPECT_LT(primera->Timer1->remainingTime(), quedaba);

    // Firing the timer by hand spares the five seconds. The window stops being the shared one at
    // once, but the object is destroyed only when its deferred deletion is delivered.
    ASSERT_TRUE(primera->Timer1->fire());
    EXPECT_EQ(frmToolTip::existente(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(primera.isNull());

    // The next alert creates a new window with a full period.
    Tooltip::MuestraAlertaCuenta(QStringLiteral("A1"));
    frmToolTip* nueva = frmToolTip::existente();
    ASSERT_NE(nueva, nullptr);
    EXPECT_NE(nueva, primera.data());
    EXPECT_TRUE(nueva->isVisible());
    EXPECT_TRUE(nueva->Timer1->Enabled());
    EXPECT_TRUE(nueva->Timer1->isRunning());
}

} // namespace
