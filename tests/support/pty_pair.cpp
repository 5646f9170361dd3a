/*
 * Joins two pseudo-terminals through a socat child process and points a serial port name at one of
 * them. The constructor starts socat, waits for it to relay, checks both links and only then
 * changes the port map; a failure on the way leaves ok_ false and the reason in error_. The
 * destructor puts the old mapping back before it stops socat.
 */
#include "pty_pair.h"

#include "platform/os/ini_store.h"
#include "platform/os/paths.h"
#include "platform/serial/comm_port.h"

#include <QDeadlineTimer>
#include <QFileInfo>

PtyPair::PtyPair(const QString& portName)
    : portName_(portName.trimmed().toUpper())
{
    if (!dir_.isValid()) {
        error_ = QStringLiteral("no temporary folder");
        return;
    }
    socat_ = std::make_unique<QProcess>();
    socat_->setProcessChannelMode(QProcess::SeparateChannels);
    // waitForReadyRead watches the current read channel only, and socat writes its diagnostics to
    // standard error.
    socat_->setReadChannel(QProcess::StandardError);
    // The doubled -d raises socat's verbosity to notices; without it the line awaited below is not
    // printed.
    socat_->start(QStringLiteral("socat"),
                  {QStringLiteral("-d"), QStringLiteral("-d"),
                   QStringLiteral("pty,raw,echo=0,link=%1").arg(devicePath()),
                   QStringLiteral("pty,raw,echo=0,link=%1").arg(peerPath())});
    if (!socat_->waitForStarted(30000)) {
        error_ = QStringLiteral("socat did not start: ") + socat_->errorString();
        return;
    }
    // socat says when both ends exist and it relays; its diagnostics are the
    // signal to wait on.
    QByteArray diagnostics;
    // Generous for a loaded machine: the wait ends as soon as socat relays, or stops.
    const QDeadlineTimer deadline(60000);
    while (!diagnostics.contains("starting data transfer loop")) {
        if (deadline.hasExpired() || socat_->state() != QProcess::Running) {
            error_ = QStringLiteral("socat did not connect the pair: ") + QString::fromLocal8Bit(diagnostics);
            return;
        }
        // Time can run out after the check above; the minimum of 1 ms keeps the wait valid, and
        // the next turn reports the timeout.
        socat_->waitForReadyRead(static_cast<int>(qMax<qint64>(1, deadline.remainingTime())));
        diagnostics += socat_->readAllStandardError();
    }
    if (!QFileInfo::exists(devicePath()) || !QFileInfo::exists(peerPath())) {
        error_ = QStringLiteral("socat links missing");
        return;
    }
    // Read before it is overwritten, since the destructor needs the old value.
    previousMapping_ = platform::os::IniStore(platform::os::files::Qt582xbIni)
                           .read(QStringLiteral("PuertosSerie"), portName_);
    serial::setPortMapping(portName_, devicePath());
    ok_ = true;
}

PtyPair::~PtyPair()
{
    // Without ok_ the map was not touched and previousMapping_ is empty, so writing it would wipe
    // an existing mapping.
    if (ok_)
        serial::setPortMapping(portName_, previousMapping_);
    if (socat_ && socat_->state() != QProcess::NotRunning) {
        socat_->terminate();
        if (!socat_->waitForFinished(3000)) {
            socat_->kill();
            socat_->waitForFinished(3000);
        }
    }
}

QString PtyPair::devicePath() const
{
    return dir_.path() + QStringLiteral("/dev");
}

QString PtyPair::peerPath() const
{
    return dir_.path() + QStringLiteral("/peer");
}
