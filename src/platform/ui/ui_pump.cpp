/*
 * Runs the Qt event loop for the caller, either over what is queued or in a nested loop until a
 * time is reached. One process-wide handler, held in actual(), can stand in for the first; the two
 * waits do not consult it.
 */
#include "platform/ui/ui_pump.h"

#include "platform/services.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <chrono>

namespace platform::ui {

namespace {

UiPump::Handler& actual()
{
    static UiPump::Handler handler;
    return handler;
}

} // namespace

void UiPump::processPending()
{
    // A copy, so a handler that replaces itself finishes on the one that started.
    const Handler h = actual();
    if (h) {
        h();
        return;
    }
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

void UiPump::waitUntil(const QDeadlineTimer& deadline)
{
    // A deadline that never expires would leave the nested loop with nothing to end it.
    if (deadline.isForever())
        return;
    const qint64 resto = deadline.remainingTime();
    if (resto <= 0)
        return;
    QEventLoop bucle;
    QTimer::singleShot(std::chrono::milliseconds(resto), Qt::PreciseTimer, &bucle, &QEventLoop::quit);
    bucle.exec();
}

void UiPump::waitUntil(Clock& clock, qint64 steadyDeadline)
{
    const qint64 resto = steadyDeadline - clock.steadyMs();
    if (resto <= 0)
        return;
    QEventLoop bucle;
    clock.callAfter(resto, &bucle, [&bucle] { bucle.quit(); });
    bucle.exec();
}

UiPump::Handler UiPump::replace(Handler handler)
{
    // Handed back to the caller, so that nested replacements can be undone in reverse order.
    Handler previous = std::move(actual());
    actual() = std::move(handler);
    return previous;
}

} // namespace platform::ui
