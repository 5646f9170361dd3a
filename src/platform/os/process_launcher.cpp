#include "platform/os/process_launcher.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace platform::os {

namespace {

// Why a program could not start, in the texts the callers show.
QString startFailureText(const QString& program)
{
    const QString resolved = program.contains(QLatin1Char('/')) ? program
                                                                : QStandardPaths::findExecutable(program);
    if (resolved.isEmpty())
        return QStringLiteral("Archivo no encontrado");
    const QFileInfo fi(resolved);
    if (!fi.exists())
        return QStringLiteral("Archivo no encontrado");
    if (fi.isDir() || !fi.isExecutable())
        return QStringLiteral("Acceso denegado");
    return QStringLiteral("Error desconocido");
}

// Program and arguments as a list, never a command line for a shell; no input.
void prepare(QProcess& p, const QString& program, const QStringList& arguments, const QString& workingFolder)
{
    p.setProgram(program);
    p.setArguments(arguments);
    if (!workingFolder.isEmpty())
        p.setWorkingDirectory(workingFolder);
    p.setStandardInputFile(QProcess::nullDevice());
}

} // namespace

qint64 QtProcessLauncher::startDetached(const QString& program, const QStringList& arguments,
                                        const QString& workingFolder)
{
    if (program.isEmpty())
        return 0;
    QProcess p;
    prepare(p, program, arguments, workingFolder);
    qint64 pid = 0;
    if (!p.startDetached(&pid))
        return 0;
    return pid > 0 ? pid : 0;
}

ProcessLauncher::RunResult QtProcessLauncher::runAndWait(const QString& program, const QStringList& arguments,
                                                         const QString& workingFolder)
{
    RunResult result;
    if (program.isEmpty()) {
        result.errorText = QStringLiteral("Archivo no encontrado");
        return result;
    }
    QProcess p;
    prepare(p, program, arguments, workingFolder);
    // Output is not read by anyone; discarding it keeps a talkative program from
    // filling a pipe buffer.
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());

    QEventLoop loop;
    bool failedToStart = false;
    QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&p, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) {
            failedToStart = true;
            loop.quit();
        }
    });
    p.start();
    if (!failedToStart && p.state() != QProcess::NotRunning)
        loop.exec(QEventLoop::AllEvents);
    if (failedToStart || p.error() == QProcess::FailedToStart) {
        result.errorText = startFailureText(program);
        return result;
    }
    result.started = true;
    result.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return result;
}

bool QtProcessLauncher::openDocument(const QString& pathOrUrl)
{
    if (pathOrUrl.isEmpty())
        return false;
    // A URL our code built ("https://…", "mailto:…") goes as it is; anything else is
    // a file, made absolute so that it never starts with "-" and passes for an option.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    const bool isUrl = scheme.match(pathOrUrl).hasMatch() && !QFileInfo::exists(pathOrUrl);
    const QString target = isUrl ? pathOrUrl : QFileInfo(pathOrUrl).absoluteFilePath();
    return startDetached(QStringLiteral("xdg-open"), {target}) != 0;
}

} // namespace platform::os
