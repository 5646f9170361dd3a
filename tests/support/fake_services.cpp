#include "fake_services.h"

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
