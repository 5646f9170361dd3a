/*
 * Runs an external simulator process on the far end of a pty pair and watches it through its
 * output. Starting it launches the program and then reads its standard output until it says it is
 * ready, while later reads keep adding to the same buffers, so each returns all the text gathered
 * so far. The program's stored state is read from a JSON file in the temporary folder, not asked
 * of the process.
 */
#include "support/simulador_en_pty.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>

namespace testsupport {

SimuladorEnPty::SimuladorEnPty(const QString& puerto) : pty_(puerto) {}

SimuladorEnPty::~SimuladorEnPty() { detiene(); }

bool SimuladorEnPty::arranca(const QString& programa, const QStringList& opciones, std::string& motivo)
{
    if (!pty_.ok()) {
        motivo = "socat: " + pty_.error().toStdString();
        return false;
    }
    salida_.clear();
    proceso_.start(programa, opciones + QStringList{pty_.peerPath(), memoria_.path()});
    if (!proceso_.waitForStarted(30000)) {
        motivo = "simulador_fiscal no arrancó: " + proceso_.errorString().toStdString();
        return false;
    }
    const QDeadlineTimer plazo(60000);
    // The search runs over the accumulated text, so a "listo" split between two reads is still
    // found.
    while (!salida_.contains("listo")) {
        // A program that exits early ends the wait at once instead of using up the 60 seconds.
        if (plazo.hasExpired() || proceso_.state() != QProcess::Running) {
            motivo = "simulador_fiscal no quedó listo: " + errores().toStdString();
            return false;
        }
        proceso_.waitForReadyRead(200);
        salida_ += proceso_.readAllStandardOutput();
    }
    return true;
}

void SimuladorEnPty::detiene()
{
    if (proceso_.state() == QProcess::NotRunning)
        return;
    proceso_.terminate();
    if (!proceso_.waitForFinished(10000)) {
        proceso_.kill();
        proceso_.waitForFinished(5000);
    }
}

QJsonObject SimuladorEnPty::memoria() const
{
    QFile f(memoria_.path() + QStringLiteral("/memoria_fiscal.json"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

QString SimuladorEnPty::salida(int esperaMs)
{
    if (proceso_.state() == QProcess::Running)
        proceso_.waitForReadyRead(esperaMs);
    salida_ += proceso_.readAllStandardOutput();
    return QString::fromLocal8Bit(salida_);
}

QString SimuladorEnPty::errores()
{
    errores_ += QString::fromLocal8Bit(proceso_.readAllStandardError());
    return errores_;
}

} // namespace testsupport
