/*
 * Runs a Python FTP server as a child process and learns from its printed output which port it was
 * given. The constructor blocks until the port is announced, the process ends or the wait runs
 * out, and the destructor stops the process. No failure is thrown: on each path that reads no
 * port, puerto_ keeps its initial 0.
 */
#include "ftp_server.h"

#include <QDeadlineTimer>
#include <QRegularExpression>

namespace pdv::test {

ServidorFtp::ServidorFtp(const QString& carpeta, const QString& usuario, const QString& clave, bool mitad)
    : proceso_(std::make_unique<QProcess>())
{
    // One stream for both outputs, so the announcement is found whether the server prints it as
    // output or as a diagnostic.
    proceso_->setProcessChannelMode(QProcess::MergedChannels);
    if (mitad)
        proceso_->start(QStringLiteral("/usr/bin/python3"),
                        {QStringLiteral(PDV_SOURCE_DIR "/tests/support/servidor_ftp_corto.py"), QStringLiteral("--carpeta"),
                         carpeta, QStringLiteral("--usuario"), usuario, QStringLiteral("--clave"), clave});
    else
        proceso_->start(QStringLiteral("/usr/bin/python3"),
                        {QStringLiteral("-m"), QStringLiteral("pyftpdlib"), QStringLiteral("-i"), QStringLiteral("127.0.0.1"),
                         QStringLiteral("-p"), QStringLiteral("0"), QStringLiteral("-d"), carpeta, QStringLiteral("-u"), usuario,
                         QStringLiteral("-P"), clave});
    if (!proceso_->waitForStarted(30000))
        return;
    static const QRegularExpression inicio(QStringLiteral("starting FTP server on 127\\.0\\.0\\.1:(\\d+)"));
    QByteArray salida;
    // Python and its modules can take many seconds to start on a loaded machine: the wait
    // ends as soon as the server tells its port, or stops.
    QDeadlineTimer plazo(60000);
    while (!plazo.hasExpired() && proceso_->state() == QProcess::Running) {
        // Short waits, so a stopped process or a spent deadline is noticed even when nothing is
        // printed.
        proceso_->waitForReadyRead(200);
        salida += proceso_->readAll();
        const auto m = inicio.match(QString::fromUtf8(salida));
        if (m.hasMatch()) {
            puerto_ = m.captured(1).toInt();
            return;
        }
    }
}

ServidorFtp::~ServidorFtp()
{
    if (proceso_->state() != QProcess::NotRunning) {
        proceso_->terminate();
        if (!proceso_->waitForFinished(3000)) {
            proceso_->kill();
            // Waits again after the kill, so the process has ended before its QProcess is
            // destroyed.
            proceso_->waitForFinished(3000);
        }
    }
}

} // namespace pdv::test
