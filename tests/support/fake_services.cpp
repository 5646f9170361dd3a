/*
 * Time moves here only by hand, and processes are recorded instead of started. Calls queued with
 * callAfter wait on the steady count until advanceMs reaches them, then run inside it. The
 * launcher logs each request before taking its scripted answer. makeTestServices exposes the same
 * objects as interfaces and as typed handles.
 */
#include "fake_services.h"

#include <algorithm>
#include <tuple>

namespace testsupport {

namespace {

template <class T>
T takeOr(std::deque<T>& queue, T fallback)
{
    if (queue.empty())
        return fallback;
    T v = std::move(queue.front());
    queue.pop_front();
    return v;
}

} // namespace

FakeClock::FakeClock() : now_(QDate(2024, 3, 15), QTime(10, 30, 0)) {}

void FakeClock::advanceMs(qint64 ms)
{
    now_ = now_.addMSecs(ms);
    // Both clocks reach the end before anything runs: in advanceMs(100), a call due at 30 that
    // asks for 50 more falls due at 150 and waits.
    steady_ += ms;
    // A call may schedule another that is already due: run until none is.
    for (;;) {
        auto first = pending_.end();
        for (auto it = pending_.begin(); it != pending_.end(); ++it)
            if (it->due <= steady_ && (first == pending_.end() || std::tie(it->due, it->order) < std::tie(first->due, first->order)))
                first = it;
        if (first == pending_.end())
            return;
        // Taken out before it runs, since the action may call callAfter and reallocate pending_.
        Pending p = std::move(*first);
        pending_.erase(first);
        // A call whose context was destroyed, or was null from the start, is dropped unrun.
        if (p.context)
            p.action();
    }
}

void FakeClock::callAfter(qint64 ms, QObject* context, std::function<void()> action)
{
    // A negative delay counts as zero, and even zero waits for the next advance.
    pending_.push_back({steady_ + std::max<qint64>(0, ms), next_++, context, std::move(action)});
}

std::size_t FakeClock::pendingCalls() const
{
    std::size_t n = 0;
    // Entries with a dead context stay queued until due but are not counted.
    for (const auto& p : pending_)
        n += p.context ? 1 : 0;
    return n;
}

qint64 RecordingProcessLauncher::startDetached(const QString& program, const QStringList& arguments,
                                               const QString& workingFolder)
{
    calls_.push_back({Kind::StartDetached, program, arguments, workingFolder});
    return takeOr<qint64>(startResults_, 4242);
}

platform::ProcessLauncher::RunResult RecordingProcessLauncher::runAndWait(const QString& program,
                                                                          const QStringList& arguments,
                                                                          const QString& workingFolder)
{
    calls_.push_back({Kind::RunAndWait, program, arguments, workingFolder});
    return takeOr<RunResult>(runResults_, RunResult{true, 0, {}});
}

bool RecordingProcessLauncher::openDocument(const QString& pathOrUrl)
{
    calls_.push_back({Kind::OpenDocument, pathOrUrl, {}, {}});
    return takeOr<bool>(openResults_, true);
}

TestServices makeTestServices()
{
    TestServices t;
    t.scripted = std::make_shared<ScriptedDialogs>();
    t.fakeClock = std::make_shared<FakeClock>();
    t.fakeMachine = std::make_shared<FakeMachineInfo>();
    t.launcher = std::make_shared<RecordingProcessLauncher>();
    t.dialogs = t.scripted;
    t.clock = t.fakeClock;
    t.machine = t.fakeMachine;
    t.processes = t.launcher;
    return t;
}

} // namespace testsupport
