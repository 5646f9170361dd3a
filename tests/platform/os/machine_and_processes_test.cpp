/*
 * Checks the names reported for the machine and its user, and the starting of other programs. The
 * launcher tests run real tools found on the search path and judge by their effects: an exit code,
 * timer ticks during the wait, or a copied file. A waited run reports whether it started, its exit
 * code and an error text, while a detached one gives just a number, 0 on failure. Scratch files go
 * in the data folder.
 */
#include "platform/os/host_machine_info.h"
#include "platform/os/process_launcher.h"
#include "platform/os/paths.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

using platform::os::HostMachineInfo;
using platform::os::QtProcessLauncher;

TEST(HostMachineInfo, ComputerNameIsTheHostNameUpToTheFirstDotAndAtMost31Characters)
{
    // The last host name has 36 characters and keeps its first 31: the 26 letters and "01234".
    const struct { const char* host; const char* name; } cases[] = {
        {"caja01", "caja01"},
        {"Caja01.local", "Caja01"},
        {"pos.shop.example.com", "pos"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HostMachineInfo::computerNameFromHostName(QString::fromLatin1(c.host)), QString::fromLatin1(c.name))
            << c.host;
}

TEST(HostMachineInfo, OverrideReplacesTheHostNameAndUserIsTheLoginName)
{
    const HostMachineInfo overridden(QStringLiteral("CAJA-07"));
    EXPECT_EQ(overridden.computerName(), QStringLiteral("CAJA-07"));

    // Real names depend on the machine, so only their form is checked: not empty, and no dot in
    // the computer name.
    const HostMachineInfo host;
    EXPECT_FALSE(host.computerName().isEmpty());
    EXPECT_FALSE(host.computerName().contains(u'.'));
    EXPECT_FALSE(host.userName().isEmpty());
}

namespace {

// A text a shell would split, expand or unquote.
const QString Awkward = QStringLiteral(" ;@server=a b \"c\" 'd' $HOME *;| ");

// The tool compares two texts and answers by exit code, 0 for equal and 1 for different. The path
// is empty if the tool is not found, so callers check it first.
QString testProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("test"));
}

} // namespace

TEST(QtProcessLauncher, RunAndWaitPassesEachArgumentWholeAndReturnsTheExitCode)
{
    const QString test = testProgram();
    ASSERT_FALSE(test.isEmpty());
    QtProcessLauncher launcher;

    // If the text were split at its blanks, the tool would receive more than three arguments and
    // fail with a syntax error instead of 0.
    auto same = launcher.runAndWait(test, {Awkward, QStringLiteral("="), Awkward});
    EXPECT_TRUE(same.started);
    EXPECT_EQ(same.exitCode, 0);

    // A result of 1 shows that the program's own code comes through, and that a nonzero code still
    // counts as started.
    auto differ = launcher.runAndWait(test, {Awkward, QStringLiteral("="), QStringLiteral("a")});
    EXPECT_TRUE(differ.started);
    EXPECT_EQ(differ.exitCode, 1);
}

TEST(QtProcessLauncher, RunAndWaitKeepsTheEventLoopRunning)
{
    const QString sleep = QStandardPaths::findExecutable(QStringLiteral("sleep"));
    ASSERT_FALSE(sleep.isEmpty());
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(10);

    QtProcessLauncher launcher;
    const auto r = launcher.runAndWait(sleep, {QStringLiteral("0.3")});
    EXPECT_TRUE(r.started);
    EXPECT_EQ(r.exitCode, 0);
    // The timer fires only while this thread handles events, so a blocking wait would leave the
    // count at 0. In 0.3 seconds a 10 ms timer could tick about 30 times; asking for more than 3
    // leaves room for a busy machine.
    EXPECT_GT(ticks, 3);
}

TEST(QtProcessLauncher, ProgramsThatCannotStartSayWhy)
{
    QtProcessLauncher launcher;
    const auto missing = launcher.runAndWait(platform::os::dataFolder() + QStringLiteral("/no-such-program"), {});
    EXPECT_FALSE(missing.started);
    EXPECT_EQ(missing.errorText, QStringLiteral("Archivo no encontrado"));

    const QString notExecutable = platform::os::dataFolder() + QStringLiteral("/not-executable.sh");
    {
        // The new file gets no execute permission, which is what makes the start fail. The inner
        // block closes it before the launch.
        QFile f(notExecutable);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("exit 0\n");
    }
    const auto denied = launcher.runAndWait(notExecutable, {});
    EXPECT_FALSE(denied.started);
    EXPECT_EQ(denied.errorText, QStringLiteral("Acceso denegado"));

    EXPECT_EQ(launcher.startDetached(platform::os::dataFolder() + QStringLiteral("/no-such-program"), {}), 0);
}

TEST(QtProcessLauncher, StartDetachedPassesTheParameterTextAsOneArgument)
{
    const QString cp = QStandardPaths::findExecutable(QStringLiteral("cp"));
    ASSERT_FALSE(cp.isEmpty());
    const QString folder = platform::os::dataFolder();
    const QString source = folder + QStringLiteral("/source.txt");
    {
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    // The name holds blanks, quotes, a variable and a semicolon. Split or expanded, it would not
    // produce a file of exactly this name.
    const QString target = folder + QStringLiteral("/copy a b \"c\" 'd' $HOME;.txt");

    QtProcessLauncher launcher;
    // A positive result means only that the copy was started, not that it has finished.
    EXPECT_GT(launcher.startDetached(cp, {source, target}, folder), 0);

    // Looks for the copy at 20 ms intervals and stops as soon as it exists. The minute is a
    // ceiling for slow machines, and the last check decides the result.
    QDeadlineTimer deadline(60000);
    while (!QFileInfo::exists(target) && !deadline.hasExpired())
        QThread::msleep(20);
    EXPECT_TRUE(QFileInfo::exists(target));
}
