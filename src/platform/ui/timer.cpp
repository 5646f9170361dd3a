#include "platform/ui/timer.h"

#include <QPointer>
#include <QTimerEvent>

namespace platform::ui {

Timer::Timer(QObject* parent) : QObject(parent) {}

void Timer::timerEvent(QTimerEvent* evento)
{
    if (evento->timerId() != id_)
        return QObject::timerEvent(evento);
    proximo_.setRemainingTime(interval_);
    tick();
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
    if (id_)
        killTimer(id_);
    id_ = 0;
    if (enabled_ && interval_ > 0) {
        id_ = startTimer(interval_);
        proximo_.setRemainingTime(interval_);
    }
}

bool Timer::fire()
{
    if (!enabled_ || interval_ <= 0)
        return false;
    reprograma();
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
