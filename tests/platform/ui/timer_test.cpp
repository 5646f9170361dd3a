/*
 * Checks the timer control both by firing it by hand and by letting the event loop deliver real
 * ticks.
 */
#include "platform/ui/timer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

namespace {

using platform::ui::Timer;

TEST(TimerControl, TicksOnlyWhileEnabledWithAnInterval)
{
    Timer t;
    int ticks = 0;
    int senales = 0;
    t.onTimer([&] { ++ticks; });
    // Every tick must both call the handler and emit the signal, hence the two counters. The 1000
    // ms interval plays no part in them, because fire() ticks at once.
    QObject::connect(&t, &Timer::Tick, [&] { ++senales; });

    EXPECT_FALSE(t.fire()) << "a new timer is off";
    t.setEnabled(true);
    EXPECT_FALSE(t.fire()) << "enabled without an interval";
    EXPECT_FALSE(t.isRunning());
    t.setInterval(1000);
    EXPECT_TRUE(t.isRunning());
    EXPECT_GT(t.remainingTime(), 0);
    EXPECT_TRUE(t.fire());
    EXPECT_TRUE(t.fire());
    t.setEnabled(false);
    EXPECT_FALSE(t.fire());
    EXPECT_FALSE(t.isRunning());
    EXPECT_EQ(t.remainingTime(), -1);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(senales, 2);
    EXPECT_EQ(t.Interval(), 1000);
}

TEST(TimerControl, RealTicksArriveThroughTheEventLoop)
{
    Timer t;
    int ticks = 0;
    t.onTimer([&] { ++ticks; });
    t.setInterval(5);
    t.setEnabled(true);
    QElapsedTimer reloj;
    reloj.start();
    // The five-second limit ends the loop if no ticks arrive, so the check below fails instead of
    // the test hanging.
    while (ticks < 2 && reloj.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_GE(ticks, 2);
}

TEST(TimerControl, AHandlerMayDestroyItsOwnTimer)
{
    auto* t = new Timer;
    bool corrio = false;
    t->onTimer([&] {
        corrio = true;
        // The timer is gone when the handler returns, so fire() may touch no member afterwards and
        // must still return true.
        delete t;
    });
    t->setInterval(10);
    t->setEnabled(true);
    EXPECT_TRUE(t->fire());
    EXPECT_TRUE(corrio);
}

} // namespace
