#include "platform/ui/ui_pump.h"

#include <QCoreApplication>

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

UiPump::Handler UiPump::replace(Handler handler)
{
    Handler previous = std::move(actual());
    actual() = std::move(handler);
    return previous;
}

} // namespace platform::ui
