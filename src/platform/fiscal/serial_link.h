#pragma once
// Our serial link to a fiscal device (not any printer maker's protocol): each
// call of either fiscal interface goes as one framed cp1252 line over
// serial::CommPort, and the device's answer comes back as one line. No answer
// within the set time is a device failure (library code SinRespuesta, control
// False), never a hang.
//
// Frame: STX, fields separated by "|", ETX, LF. A field escapes "\", "|" and
// every byte below 0x20 as "\xHH". Request: sequence number, "L" (library) or
// "C" (control), function name, arguments. Answer: sequence number, then the
// library code and buffer text, or the control's Boolean ("1"/"0"), printer
// status, fiscal status and answer fields 1 to 17.

#include "platform/fiscal/fiscal_interfaces.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QIODevice;

namespace fiscal {

class SimulatedDevice;

// The clients of a device served on a serial port. A device path can be open
// only once, so every back end that may use the same port comes from one
// SerialLink: its clients share each port they open. The library opens its
// port on Conectar (the port of ConfigurarPuerto) and lets it go on
// Desconectar; a control opens its port (setPortNumber, COM1 until set) on its
// first call. Ports map to devices through the port map of the machine's INI
// (serial::CommPort).
//
// All port work of a link (open, close, each exchange) runs on one thread of
// the link's own, in the order the calls were made: a call that needs its
// answer waits for it as before (running the caller's events, no user input),
// while runIgnoringAnswers hands its commands over and returns at once, each
// of them waiting at most 300 ms for its answer on the link's thread.
class SerialLink {
public:
    explicit SerialLink(int timeoutMs = 3000);
    ~SerialLink();
    // Both interfaces; each call gives a new library and a new control (with
    // the control's own defaults), sharing this link's ports.
    FiscalBackEnd backEnd();

    struct Ports;
private:
    std::shared_ptr<Ports> ports_;
};

// One back end over a link of its own.
FiscalBackEnd serialLinkBackEnd(int timeoutMs = 3000);

// Encoding shared by both ends, on text (the port converts it to cp1252 bytes).
namespace link {
QString frame(const QStringList& fields);
// Takes the complete frames out of `buffer`; characters outside STX…ETX are dropped.
QList<QStringList> takeFrames(QString& buffer);
} // namespace link

// Serves a device on an open I/O device (the far end of a port): every
// complete request is answered through the device's in-process back end, in
// order. A silence the device is told of (SimulatedDevice::stallAfter) holds
// the answer of the call it follows and every request behind it until it ends.
class SerialLinkServer : public QObject {
    Q_OBJECT
public:
    SerialLinkServer(SimulatedDevice& device, QIODevice* io, QObject* parent = nullptr);
    ~SerialLinkServer() override;
    // The answer fields of one request (also used by tests without a port).
    QStringList answer(const QStringList& request);
    // A file of rehearsal orders (SimulatedDevice::applyOrder, one a line),
    // read and removed before each request, so that orders given while the
    // device serves take effect at the next call. Refused orders go to
    // `rejected`, when given.
    void setOrdersFile(const QString& path, std::function<void(const QString&)> rejected = {});

signals:
    // A silence begins: `function` was carried out and its answer is held.
    void silenceBegan(const QString& function);

private:
    void onReadyRead();
    void serve();
    void readOrders();

    SimulatedDevice& device_;
    FiscalBackEnd backEnd_;
    QIODevice* io_;
    QString buffer_;
    QList<QStringList> pending_;
    bool silent_ = false;
    QString ordersFile_;
    std::function<void(const QString&)> rejected_;
};

} // namespace fiscal
