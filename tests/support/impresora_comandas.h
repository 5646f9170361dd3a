#pragma once
// An order printer double on the far end of a PtyPair: it keeps every byte the
// program sends and tells when a ticket is complete (it ends with the paper cut).

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSerialPort>
#include <QString>
#include <utility>

namespace testsupport {

class ImpresoraComandas {
public:
    explicit ImpresoraComandas(const QString& peerPath)
    {
        puerto_.setPortName(peerPath);
        abierta_ = puerto_.open(QIODevice::ReadWrite);
    }
    bool abierta() const { return abierta_; }

    // What arrived up to the first cut that had not been taken yet (the cut
    // included), waiting at most `ms` (generous: it ends as soon as the cut comes); what
    // arrived so far when no cut came.
    QByteArray ticket(int ms = 30000)
    {
        static const QByteArray corte("\x1D\x56\x00", 3);
        QDeadlineTimer plazo(ms);
        while (!recibido_.contains(corte) && !plazo.hasExpired()) {
            QCoreApplication::processEvents();
            puerto_.waitForReadyRead(50);
            recibido_ += puerto_.readAll();   // also what an event already brought in
        }
        const qsizetype fin = recibido_.indexOf(corte);
        const qsizetype largo = fin < 0 ? recibido_.size() : fin + corte.size();
        const QByteArray t = recibido_.left(largo);
        recibido_.remove(0, largo);
        return t;
    }

    // Whatever reaches the printer within `ms` (a ticket that should not come).
    QByteArray nada(int ms = 300)
    {
        QDeadlineTimer plazo(ms);
        while (!plazo.hasExpired()) {
            puerto_.waitForReadyRead(50);
            recibido_ += puerto_.readAll();
        }
        return std::exchange(recibido_, QByteArray());
    }

private:
    QSerialPort puerto_;
    bool abierta_ = false;
    QByteArray recibido_;
};

} // namespace testsupport
