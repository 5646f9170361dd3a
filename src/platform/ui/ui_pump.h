#pragma once
// Lets the window events already queued run before a long step (a connection
// attempt, a device wait), so input typed meanwhile is handled at that point.
// Tests replace what it does to count or script the calls.

#include <QDeadlineTimer>
#include <functional>

namespace platform { class Clock; }

namespace platform::ui {

class UiPump {
public:
    using Handler = std::function<void()>;

    // QCoreApplication::processEvents, or the replacement in place.
    static void processPending();

    // Waits until the deadline with the event loop running, so other windows keep
    // working meanwhile; no busy loop. Returns at once when it has already passed.
    static void waitUntil(const QDeadlineTimer& deadline);
    // The same until the clock's steady count reaches `steadyDeadline` (Clock::steadyMs).
    static void waitUntil(Clock& clock, qint64 steadyDeadline);

    // Puts a replacement in place and returns the one it displaced; an empty
    // handler brings back the event loop's own processing.
    static Handler replace(Handler handler);

    // A replacement for the lifetime of the object; the previous one comes back after.
    class Replacement {
    public:
        explicit Replacement(Handler handler) : previous_(replace(std::move(handler))) {}
        ~Replacement() { replace(std::move(previous_)); }
        Replacement(const Replacement&) = delete;
        Replacement& operator=(const Replacement&) = delete;

    private:
        Handler previous_;
    };
};

} // namespace platform::ui
