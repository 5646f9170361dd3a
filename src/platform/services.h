#pragma once
// One object, built once at start-up by the program entry and handed to the
// session, through which the code reaches every platform service. Tests build
// one with fakes from tests/support/. No stand-in keeps a global of its own.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QObject;

namespace platform::ui { class DialogService; }
namespace platform::report { class ReportRuntime; }
namespace platform::net {
class HttpClient;
class Mailer;
} // namespace platform::net

namespace platform {

// Clock of the workstation: the wall clock, and the steady count that waits are
// measured on. Tests set the one and advance the other.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    QDate today() const { return now().date(); }

    // Milliseconds from an arbitrary origin on a count that only moves forward:
    // what a wait measures, untouched by midnight or a change of the wall clock.
    virtual qint64 steadyMs() const;
    // Calls `action` from the event loop once `ms` milliseconds of the steady count
    // have passed; never once `context` is gone.
    virtual void callAfter(qint64 ms, QObject* context, std::function<void()> action);
};

// Identity of this workstation.
class MachineInfo {
public:
    virtual ~MachineInfo() = default;
    // Host name up to its first ".", at most 31 characters; stable for the whole run.
    virtual QString computerName() const = 0;
    // The operating-system login name.
    virtual QString userName() const = 0;
};

// Starts outside programs with an argument list, never through a shell.
class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;
    // Starts the program and returns its process id, 0 when it could not start.
    virtual qint64 startDetached(const QString& program, const QStringList& arguments,
                                 const QString& workingFolder = {}) = 0;
    // Runs the program to its end while the user interface keeps repainting.
    struct RunResult { bool started = false; int exitCode = -1; QString errorText; };
    virtual RunResult runAndWait(const QString& program, const QStringList& arguments,
                                 const QString& workingFolder = {}) = 0;
    // Opens a document or URL with the program the desktop associates with it.
    virtual bool openDocument(const QString& pathOrUrl) = 0;
};

struct Services {
    std::shared_ptr<ui::DialogService> dialogs;
    std::shared_ptr<Clock> clock;
    std::shared_ptr<MachineInfo> machine;
    std::shared_ptr<ProcessLauncher> processes;
    // The report preview and printer; without one, only exports to files work.
    std::shared_ptr<report::ReportRuntime> reports;
    // HTTP questions to outside servers (the article picture server); without
    // one, nothing is asked.
    std::shared_ptr<net::HttpClient> http;
    // Sending e-mail over SMTP (the e-mail form); without one, a send fails
    // with its message and nothing leaves.
    std::shared_ptr<net::Mailer> mailer;

    // The production set: Qt dialogs, the system clock, this host, QProcess.
    // Built by the program (src/app), the one place that may know them all.
    static Services real();
};

} // namespace platform
