#include "platform/ui/timer.h"

#include <QPointer>

namespace platform::ui {

Timer::Timer(QObject* parent) : QObject(parent)
{
    qtimer_.setSingleShot(false);
    connect(&qtimer_, &QTimer::timeout, this, [this] { tick(); });
}

void Timer::setInterval(int milisegundos)
{
    interval_ = milisegundos < 0 ? 0 : milisegundos;
    reprograma();
}

void Timer::setEnabled(bool activo)
{
    if (activo == enabled_)
        return;
    enabled_ = activo;
    reprograma();
}

void Timer::reprograma()
{
    if (enabled_ && interval_ > 0)
        qtimer_.start(interval_);
    else
        qtimer_.stop();
}

bool Timer::fire()
{
    if (!enabled_ || interval_ <= 0)
        return false;
    qtimer_.start(interval_);
    tick();
    return true;
}

void Timer::tick()
{
    // A handler may destroy the form that owns this timer (a window that unloads itself).
    // The handler is copied so that it outlives such a destruction while it runs.
    const QPointer<Timer> vivo(this);
    if (const auto manejador = handler_)
        manejador();
    if (vivo)
        emit Tick();
}

} // namespace platform::ui
