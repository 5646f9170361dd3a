#pragma once
// The serial-port control of the original (one object per control on a form)
// over QSerialPort. Ports are numbered as on Windows ("COM3" is 3); the number
// reaches a device through the port map, section "PuertosSerie" of the
// machine's QT582xb.INI ("COM3=/dev/ttyUSB0"), and /dev/ttyS(n-1) when the map
// has no entry. OnComm is raised on the thread that owns the object (a
// form's port: the user-interface thread; the fiscal link's: its own thread).

#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>

class QSerialPort;

namespace serial {

// Error numbers the control raises.
namespace err {
inline constexpr std::int32_t PuertoInvalido = 8002;
inline constexpr std::int32_t PuertoYaAbierto = 8005;
inline constexpr std::int32_t DispositivoNoDisponible = 8010;
} // namespace err

// CommEvent codes.
namespace evento {
inline constexpr int Envio = 1;        // after a write
inline constexpr int Recepcion = 2;    // data arrived
inline constexpr int ErrorDispositivo = 1011;
} // namespace evento

// The device path of a port name of the map ("COM3", "USB"): the map's entry,
// else /dev/ttyS(n-1) for "COMn" and /dev/ttyUSB0 for "USB"; "" for a name
// that is neither ("COM0", "LPT1", "COMX").
QString devicePathFor(const QString& portName);
// Writes the map's entry (the installer's set-up, and tests pointing a port at a pty).
void setPortMapping(const QString& portName, const QString& devicePath);

class CommPort : public QObject {
    Q_OBJECT
public:
    explicit CommPort(QObject* parent = nullptr);
    ~CommPort() override;

    // The port number ("COMn" → n). Raises 8005 while the port is open and 8002
    // for a number below 1.
    std::int16_t commPort() const { return port_; }
    void setCommPort(std::int16_t port);
    // The port by its map name: "COMn" or another entry of the map ("USB").
    QString portName() const { return portName_; }
    void setPortName(const QString& name);

    // "baud,parity,data,stop", e.g. "9600,n,8,1". Raises 380 for a text that
    // does not parse, a parity other than n/e/o/m/s, data bits outside 4-8 or
    // stop bits other than 1, 1.5 and 2.
    QString Settings() const { return settings_; }
    void setSettings(const QString& settings);
    // 0 none, 1 XON/XOFF, 2 RTS/CTS, 3 both. Raises 380 outside 0-3.
    int Handshaking() const { return handshaking_; }
    void setHandshaking(int handshaking);

    bool PortOpen() const;
    // Opening raises 8002 for a port without a device path or whose device
    // does not exist, 8005 when already open, 8010 when the device is busy or
    // refused, and 380 for line settings the device cannot take (4 data bits,
    // 1.5 stop bits).
    void setPortOpen(bool open);

    int InputLen() const { return inputLen_; }
    void setInputLen(int n) { inputLen_ = n; }
    int InBufferSize() const { return inBufferSize_; }
    void setInBufferSize(int n) { inBufferSize_ = n; }
    int RThreshold() const { return rThreshold_; }
    void setRThreshold(int n) { rThreshold_ = n; }
    int InputMode() const { return inputMode_; }
    void setInputMode(int n) { inputMode_ = n; }

    // Every waiting byte (at most InputLen when it is above 0) as cp1252 text;
    // what is read leaves the buffer. "" when closed.
    QString Input();
    // Writes the text as cp1252 bytes; control bytes pass unchanged. Returns
    // once the bytes have left. Raises 8010 when the port is closed (the
    // control's "port not open") and when the device takes nothing.
    void Output(const QString& text);

    int InBufferCount() const;
    // 0 discards what is waiting.
    void setInBufferCount(int n);

    bool Break() const { return break_; }
    void setBreak(bool on);

    int CommEvent() const { return commEvent_; }
    // Raises OnComm with any code (the device conditions Qt does not report).
    void injectEvent(int code);

signals:
    void OnComm();

private:
    void applySettings(bool opening);
    void onReadyRead();

    std::unique_ptr<QSerialPort> serial_;
    std::int16_t port_ = 1;
    QString portName_ = QStringLiteral("COM1");
    QString settings_ = QStringLiteral("9600,n,8,1");
    int handshaking_ = 0;
    int inputLen_ = 0;
    int inBufferSize_ = 1024;
    int rThreshold_ = 0;
    int inputMode_ = 0;
    bool break_ = false;
    int commEvent_ = 0;
};

} // namespace serial
