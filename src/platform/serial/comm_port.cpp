/*
 * Drives a serial device through a QSerialPort, under COM-style port names and with text converted
 * to and from cp1252. Settings and handshaking are checked when set, then reach the device at once
 * if it is open, or else when setPortOpen opens it. Received data, written bytes and a lost device
 * each store a code in commEvent_ before OnComm is emitted, so a listener can tell them apart. The
 * port's name and number can change only while it is closed.
 */
#include "platform/serial/comm_port.h"

#include "platform/basic/cp1252.h"
#include "platform/basic/error.h"
#include "platform/os/ini_store.h"
#include "platform/os/paths.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QSerialPort>
#include <algorithm>
#include <optional>

namespace serial {

namespace {

const QString kSeccion = QStringLiteral("PuertosSerie");

struct LineSettings {
    qint32 baud = 9600;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    int dataBits = 8;
    QString stop = QStringLiteral("1");
};

// Reads "baud,parity,data,stop": "9600,n,8,1" gives 9600 baud, no parity, 8 data bits and 1 stop
// bit. All four parts are required. A bad text yields nullopt instead of an exception, leaving the
// choice of error to the caller.
std::optional<LineSettings> parseSettings(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return std::nullopt;
    LineSettings s;
    bool ok = false;
    s.baud = parts[0].trimmed().toInt(&ok);
    if (!ok || s.baud <= 0)
        return std::nullopt;
    const QString parity = parts[1].trimmed().toLower();
    if (parity == QLatin1String("n")) s.parity = QSerialPort::NoParity;
    else if (parity == QLatin1String("e")) s.parity = QSerialPort::EvenParity;
    else if (parity == QLatin1String("o")) s.parity = QSerialPort::OddParity;
    else if (parity == QLatin1String("m")) s.parity = QSerialPort::MarkParity;
    else if (parity == QLatin1String("s")) s.parity = QSerialPort::SpaceParity;
    else return std::nullopt;
    s.dataBits = parts[2].trimmed().toInt(&ok);
    // Accepts 4 data bits, and 1.5 stop bits below, as valid text; applySettings refuses them once
    // a device is involved.
    if (!ok || s.dataBits < 4 || s.dataBits > 8)
        return std::nullopt;
    s.stop = parts[3].trimmed();
    if (s.stop != QLatin1String("1") && s.stop != QLatin1String("1.5") && s.stop != QLatin1String("2"))
        return std::nullopt;
    return s;
}

// Numbers without a text of their own here take the general description, and a detail is appended
// after a colon.
[[noreturn]] void raise(std::int32_t number, const QString& detail = {})
{
    QString text;
    switch (number) {
    case err::PuertoInvalido: text = QStringLiteral("Número de puerto no válido"); break;
    case err::PuertoYaAbierto: text = QStringLiteral("El puerto ya está abierto"); break;
    case err::DispositivoNoDisponible:
        text = QStringLiteral("El hardware no está disponible (bloqueado por otro dispositivo)");
        break;
    default: text = platform::errorDescription(number); break;
    }
    if (!detail.isEmpty())
        text += QStringLiteral(": ") + detail;
    throw platform::VbError(number, text, QStringLiteral("MSComm"));
}

} // namespace

// Looks for a mapping in the ini file first, so an entry there overrides the built-in names.
// Without one, COM3 becomes /dev/ttyS2, as Linux counts from zero. An empty result means that the
// name leads to no device.
QString devicePathFor(const QString& portName)
{
    const QString name = portName.trimmed().toUpper();
    if (name.isEmpty())
        return {};
    const QString mapped =
        platform::os::IniStore(platform::os::files::Qt582xbIni).read(kSeccion, name).trimmed();
    if (!mapped.isEmpty())
        return mapped;
    static const QRegularExpression com(QStringLiteral("^COM([0-9]+)$"));
    const auto m = com.match(name);
    if (m.hasMatch()) {
        // toInt gives 0 when the digits overflow, so such a name ends in an empty path just as
        // COM0 does.
        const int n = m.captured(1).toInt();
        return n >= 1 ? QStringLiteral("/dev/ttyS%1").arg(n - 1) : QString();
    }
    if (name == QLatin1String("USB"))
        return QStringLiteral("/dev/ttyUSB0");
    return {};
}

void setPortMapping(const QString& portName, const QString& devicePath)
{
    // The key is trimmed and upper-cased exactly as devicePathFor does it; otherwise the lookup
    // would miss the entry.
    platform::os::IniStore(platform::os::files::Qt582xbIni)
        .write(kSeccion, portName.trimmed().toUpper(), devicePath);
}

CommPort::CommPort(QObject* parent)
    : QObject(parent), serial_(std::make_unique<QSerialPort>())
{
    connect(serial_.get(), &QSerialPort::readyRead, this, &CommPort::onReadyRead);
    connect(serial_.get(), &QSerialPort::bytesWritten, this, [this](qint64) {
        // The code must be stored before the signal, because a directly connected listener runs
        // inside the emit.
        commEvent_ = evento::Envio;
        emit OnComm();
    });
    connect(serial_.get(), &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
        // Only a resource error, such as an unplugged adapter, becomes an event. Failures to open
        // or write are raised by setPortOpen and Output themselves.
        if (e == QSerialPort::ResourceError) {
            commEvent_ = evento::ErrorDispositivo;
            emit OnComm();
        }
    });
}

CommPort::~CommPort()
{
    // The port closes with its object; no event is raised on the way out.
    serial_->disconnect(this);
    if (serial_->isOpen())
        serial_->close();
}

void CommPort::setCommPort(std::int16_t port)
{
    // Both checks throw before anything is assigned, so a refused number leaves the earlier port
    // in place.
    if (serial_->isOpen())
        raise(err::PuertoYaAbierto);
    if (port < 1)
        raise(err::PuertoInvalido);
    port_ = port;
    portName_ = QStringLiteral("COM%1").arg(port);
}

void CommPort::setPortName(const QString& name)
{
    if (serial_->isOpen())
        raise(err::PuertoYaAbierto);
    static const QRegularExpression com(QStringLiteral("^COM([0-9]+)$"),
                                        QRegularExpression::CaseInsensitiveOption);
    const QString n = name.trimmed().toUpper();
    const auto m = com.match(n);
    if (m.hasMatch()) {
        const int number = m.captured(1).toInt();
        // The upper limit is the largest value that port_, a 16-bit integer, can hold. Digits too
        // long for an int convert to 0 and are refused too.
        if (number < 1 || number > 32767)
            raise(err::PuertoInvalido);
        port_ = static_cast<std::int16_t>(number);
    } else if (n.isEmpty()) {
        raise(err::PuertoInvalido);
    }
    // A name that is not COMn, such as USB, is accepted without checking that it leads anywhere;
    // port_ then keeps its earlier number, and setPortOpen reports a name with no device.
    portName_ = n;
}

void CommPort::setSettings(const QString& settings)
{
    if (!parseSettings(settings))
        platform::raiseError(platform::vberr::InvalidProperty, QStringLiteral("MSComm"));
    // The text is kept as the caller wrote it, and applySettings parses it again when needed.
    settings_ = settings;
    if (serial_->isOpen())
        applySettings(false);
}

void CommPort::setHandshaking(int handshaking)
{
    if (handshaking < 0 || handshaking > 3)
        platform::raiseError(platform::vberr::InvalidProperty, QStringLiteral("MSComm"));
    handshaking_ = handshaking;
    if (serial_->isOpen())
        applySettings(false);
}

// `opening` tells whether setPortOpen has just opened the device. In that case a failure closes it
// again, so a failed open does not leave the port open; a change made on a port already in use
// leaves it open.
void CommPort::applySettings(bool opening)
{
    const auto s = parseSettings(settings_);
    // 1.5 stop bits go only with 5 data bits on a UART, and Linux offers neither
    // 1.5 nor 4: the device cannot take them.
    if (!s || s->dataBits < 5 || s->stop == QLatin1String("1.5")) {
        if (opening)
            serial_->close();
        platform::raiseError(platform::vberr::InvalidProperty, QStringLiteral("MSComm"));
    }
    bool ok = serial_->setBaudRate(s->baud);
    // The setter stands before "&& ok" so that it runs even when an earlier one failed.
    ok = serial_->setParity(s->parity) && ok;
    ok = serial_->setDataBits(static_cast<QSerialPort::DataBits>(s->dataBits)) && ok;
    ok = serial_->setStopBits(s->stop == QLatin1String("2") ? QSerialPort::TwoStop : QSerialPort::OneStop) && ok;
    // "Both" has no Qt form; RTS/CTS carries it, XON/XOFF bytes being data on a
    // binary line.
    const QSerialPort::FlowControl flow = handshaking_ == 0 ? QSerialPort::NoFlowControl
                                        : handshaking_ == 1 ? QSerialPort::SoftwareControl
                                                            : QSerialPort::HardwareControl;
    ok = serial_->setFlowControl(flow) && ok;
    if (!ok) {
        if (opening)
            serial_->close();
        platform::raiseError(platform::vberr::InvalidProperty, QStringLiteral("MSComm"));
    }
}

bool CommPort::PortOpen() const
{
    return serial_->isOpen();
}

// Closing a port that is already closed is accepted quietly, while opening an open one is an
// error.
void CommPort::setPortOpen(bool open)
{
    if (!open) {
        if (serial_->isOpen())
            serial_->close();
        break_ = false;
        return;
    }
    if (serial_->isOpen())
        raise(err::PuertoYaAbierto);
    const QString path = devicePathFor(portName_);
    if (path.isEmpty())
        raise(err::PuertoInvalido);
    serial_->setPortName(path);
    if (!serial_->open(QIODevice::ReadWrite)) {
        // A device that is not there is told as such: the operator looks for a
        // cable or a mapping, not for another program holding the port.
        switch (serial_->error()) {
        // raise does not return, so these cases need no break.
        case QSerialPort::DeviceNotFoundError:
            raise(err::PuertoInvalido, QStringLiteral("no existe el dispositivo ") + path);
        case QSerialPort::PermissionError:
            throw platform::VbError(err::DispositivoNoDisponible,
                                    QStringLiteral("Sin permiso para usar el dispositivo ") + path
                                        + QStringLiteral(" (o lo usa otro programa)"),
                                    QStringLiteral("MSComm"));
        default: raise(err::DispositivoNoDisponible, path);
        }
    }
    // Runs after the open so that a setting the device rejects shows up here, as an error of this
    // call.
    applySettings(true);
}

QString CommPort::Input()
{
    // Reading from a closed port gives an empty text, unlike Output, which raises an error.
    if (!serial_->isOpen())
        return {};
    // A length of zero or less means everything received so far; a positive one is a maximum, and
    // fewer bytes may come back.
    const QByteArray bytes = inputLen_ > 0 ? serial_->read(inputLen_) : serial_->readAll();
    return platform::cp1252::decode(bytes);
}

void CommPort::Output(const QString& text)
{
    if (!serial_->isOpen())
        raise(err::DispositivoNoDisponible, QStringLiteral("el puerto no está abierto"));
    const QByteArray bytes = platform::cp1252::encode(text);
    // write only queues the bytes; the loop below waits for them to go out.
    if (serial_->write(bytes) != bytes.size())
        raise(err::DispositivoNoDisponible, serial_->errorString());
    // The bytes leave before the call returns, as the control's did: a caller
    // that closes the port right after writing (the order printer) would
    // otherwise drop what was still queued, and a device that takes nothing
    // within a generous time is told as a failed write.
    QDeadlineTimer plazo(2000 + bytes.size() * 2);
    while (serial_->bytesToWrite() > 0) {
        // The allowance is 2 seconds plus 2 ms per byte, so 500 bytes get 3000 ms. A wait that
        // ends early is no failure by itself: the loop tries again until the deadline has passed.
        if (!serial_->waitForBytesWritten(int(std::max<qint64>(plazo.remainingTime(), 1))) && plazo.hasExpired())
            raise(err::DispositivoNoDisponible, QStringLiteral("no se pudo escribir en el puerto"));
        // A timeout is tolerated here because the deadline above decides when to give up; any
        // other error ends the write at once.
        if (serial_->error() != QSerialPort::NoError && serial_->error() != QSerialPort::TimeoutError)
            raise(err::DispositivoNoDisponible, serial_->errorString());
    }
}

int CommPort::InBufferCount() const
{
    return serial_->isOpen() ? static_cast<int>(serial_->bytesAvailable()) : 0;
}

void CommPort::setInBufferCount(int n)
{
    // Only zero has an effect, emptying the input; other values are ignored.
    if (n == 0 && serial_->isOpen()) {
        serial_->clear(QSerialPort::Input);
        // Takes out whatever is still held in the QSerialPort object after the clear.
        serial_->readAll();
    }
}

void CommPort::setBreak(bool on)
{
    break_ = on;
    if (serial_->isOpen())
        serial_->setBreakEnabled(on);
}

// Raises an event without any device, whatever the receive threshold is and even with the port
// closed.
void CommPort::injectEvent(int code)
{
    commEvent_ = code;
    emit OnComm();
}

void CommPort::onReadyRead()
{
    // A threshold of zero or less turns receive events off; the bytes stay buffered, and the
    // caller polls InBufferCount and Input instead.
    if (rThreshold_ <= 0)
        return;
    commEvent_ = evento::Recepcion;
    emit OnComm();
}

} // namespace serial
