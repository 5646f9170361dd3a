#pragma once
// The forms' timer control: an interval in milliseconds, an on/off switch and a
// handler run on every tick. Ticks keep arriving while another window is modal
// (the nested event loop delivers them). Tests call fire() to get a tick at
// once instead of waiting for the interval.

#include <QDeadlineTimer>
#include <QObject>
#include <functional>

namespace platform::ui {

class Timer : public QObject {
    Q_OBJECT
public:
    // Off, with an interval of 0, like a timer control freshly placed on a form.
    explicit Timer(QObject* parent = nullptr);

    // Milliseconds between ticks; 0 stops the ticks even while enabled. A new value
    // starts the count again from now.
    int Interval() const { return interval_; }
    void setInterval(int milisegundos);

    // Ticks run only while enabled. Turning it on starts a full interval; turning
    // on a timer that already runs changes nothing.
    bool Enabled() const { return enabled_; }
    void setEnabled(bool activo);

    // The handler run on each tick, before the tick signal.
    void onTimer(std::function<void()> manejador) { handler_ = std::move(manejador); }

    // A tick now, as if the interval had just run out: nothing when the timer is
    // off or has no interval. The next tick is again a full interval away.
    // Returns whether the tick ran.
    bool fire();

    // True while a real tick is due.
    bool isRunning() const { return id_ != 0; }
    // Milliseconds until the next real tick; -1 when none is due.
    int remainingTime() const { return id_ ? int(proximo_.remainingTime()) : -1; }

signals:
    void Tick();

protected:
    // The ticks come to the control itself, so that an error that escapes its
    // handler is reported as the form's timer ("FrmMvVentas.Timer1").
    void timerEvent(QTimerEvent* evento) override;

private:
    void reprograma();
    void tick();

    int id_ = 0;
    QDeadlineTimer proximo_;
    int interval_ = 0;
    bool enabled_ = false;
    std::function<void()> handler_;
};

} // namespace platform::ui
