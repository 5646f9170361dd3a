/*
 * Measures elapsed milliseconds from a start point shared by all Clock objects and runs an action
 * once after a delay.
 */
#include "platform/services.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <chrono>

namespace platform {

qint64 Clock::steadyMs() const
{
    // QElapsedTimer runs on the monotonic clock.
    static const QElapsedTimer origen = [] {
        // Started by the first call, so only differences between two readings mean anything.
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return origen.elapsed();
}

void Clock::callAfter(qint64 ms, QObject* context, std::function<void()> action)
{
    QTimer::singleShot(std::chrono::milliseconds(std::max<qint64>(0, ms)), Qt::PreciseTimer, context,
                       std::move(action));
}

} // namespace platform
