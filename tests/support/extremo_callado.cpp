/*
 * Collects serial bytes as text, cuts them into requests and logs one field of each, writing
 * nothing back.
 */
#include "support/extremo_callado.h"

#include "platform/fiscal/serial_link.h"

#include <QDeadlineTimer>

namespace testsupport {

ExtremoCallado::ExtremoCallado(const QString& ruta)
{
    puerto_.setPortName(ruta);
    abierto_ = puerto_.open(QIODevice::ReadWrite);
    QObject::connect(&puerto_, &QSerialPort::readyRead, [this] { lee(); });
}

void ExtremoCallado::lee()
{
    // The buffer outlives the call, so a request split across two reads can still be completed.
    buffer_ += QString::fromLatin1(puerto_.readAll());
    for (const QStringList& pedido : fiscal::link::takeFrames(buffer_))
        oidas_ << pedido.value(2);
}

bool ExtremoCallado::esperaOir(qsizetype cuantas)
{
    const QDeadlineTimer plazo(30000);
    while (oidas_.size() < cuantas && !plazo.hasExpired()) {
        // This wait emits readyRead itself, so lee may already have run.
        puerto_.waitForReadyRead(20);
        lee();
    }
    return oidas_.size() >= cuantas;
}

} // namespace testsupport
