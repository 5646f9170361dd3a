#pragma once
// Fakes of the workstation services for tests: a clock that stands still until
// told (and runs the timed calls that fall due when it is moved), a machine with settable names, and a process launcher that records
// what it was asked to start and answers from a script.

#include "platform/services.h"
#include "scripted_dialogs.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace testsupport {

class FakeClock : public platform::Clock {
public:
    // 15/03/2024 10:30:00 unless told otherwise.
    FakeClock();
    explicit FakeClock(const QDateTime& now) : now_(now) {}

    QDateTime now() const override { return now_; }
    // Moves the wall clock only: a wait measured on the steady count is not shortened.
    void setNow(const QDateTime& now) { now_ = now; }
    // Moves both clocks and runs, in their order, the calls that fall due.
    void advanceSeconds(qint64 seconds) { advanceMs(seconds * 1000); }
    void advanceMs(qint64 ms);

    qint64 steadyMs() const override { return steady_; }
    // Due when advance* reaches it; nothing runs by itself.
    void callAfter(qint64 ms, QObject* context, std::function<void()> action) override;
    // Calls waiting for the clock to move.
    std::size_t pendingCalls() const;

private:
    struct Pending {
        qint64 due;
        std::uint64_t order;
        QPointer<QObject> context;
        std::function<void()> action;
    };
    QDateTime now_;
    qint64 steady_ = 0;
    std::uint64_t next_ = 0;
    std::vector<Pending> pending_;
};

class FakeMachineInfo : public platform::MachineInfo {
public:
    FakeMachineInfo(QString computerName = QStringLiteral("CAJA01"), QString userName = QStringLiteral("cajero"))
        : computer_(std::move(computerName)), user_(std::move(userName)) {}

    QString computerName() const override { return computer_; }
    QString userName() const override { return user_; }
    void setComputerName(const QString& name) { computer_ = name; }
    void setUserName(const QString& name) { user_ = name; }

private:
    QString computer_;
    QString user_;
};

class RecordingProcessLauncher : public platform::ProcessLauncher {
public:
    enum class Kind { StartDetached, RunAndWait, OpenDocument };
    struct Call {
        Kind kind;
        QString program;        // the document or URL for OpenDocument
        QStringList arguments;
        QString workingFolder;
    };

    qint64 startDetached(const QString& program, const QStringList& arguments,
                         const QString& workingFolder = {}) override;
    RunResult runAndWait(const QString& program, const QStringList& arguments,
                         const QString& workingFolder = {}) override;
    bool openDocument(const QString& pathOrUrl) override;

    // Answers, taken in order; when a queue is empty the default answer is given
    // (pid 4242, a run that started and ended with 0, a document that opened).
    void queueStartResult(qint64 pid) { startResults_.push_back(pid); }
    void queueRunResult(RunResult result) { runResults_.push_back(std::move(result)); }
    void queueOpenResult(bool opened) { openResults_.push_back(opened); }

    const std::vector<Call>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }

private:
    std::vector<Call> calls_;
    std::deque<qint64> startResults_;
    std::deque<RunResult> runResults_;
    std::deque<bool> openResults_;
};

// platform::Services filled with the fakes above and a ScriptedDialogs, with
// typed handles on each so a test can script and inspect them.
struct TestServices : platform::Services {
    std::shared_ptr<ScriptedDialogs> scripted;
    std::shared_ptr<FakeClock> fakeClock;
    std::shared_ptr<FakeMachineInfo> fakeMachine;
    std::shared_ptr<RecordingProcessLauncher> launcher;
};

TestServices makeTestServices();

} // namespace testsupport
