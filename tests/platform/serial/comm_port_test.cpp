/*
 * Checks a serial port object from its names and settings to the bytes that travel through it. The
 * naming and settings tests open nothing; the transfer tests put the port on one end of a
 * pseudo-terminal pair and Peer on the other. Errors come as VbError, which errorOf turns into a
 * number to compare. Received data needs the Qt event loop, so the tests wait in pumpUntil before
 * they look at a buffer. Port mappings belong to the process and not to one port object.
 */
#include "platform/basic/error.h"
#include "platform/serial/comm_port.h"
#include "support/pty_pair.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSerialPort>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Processes events until done holds or the time runs out. The condition is tested before the
// deadline, so one that already holds gives true even with ms at 0. The 20 ms limit on a round
// keeps a steady stream of events from hiding the deadline.
bool pumpUntil(const std::function<bool()>& done, int ms = 30000)
{
    const QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

// Gives the number of the VbError that action throws, or 0 when it returns normally. Any other
// exception passes through and fails the test.
std::int32_t errorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const platform::VbError& e) {
        return e.Number();
    }
    return 0;
}

// The far end of the cable, as a device double sees it.
struct Peer {
    QSerialPort port;
    QByteArray received;
    explicit Peer(const QString& path)
    {
        port.setPortName(path);
        // The connection is made only if the open succeeds, so a test checks isOpen first.
        // received grows only while events are processed.
        if (port.open(QIODevice::ReadWrite))
            QObject::connect(&port, &QSerialPort::readyRead, [this] { received += port.readAll(); });
    }
};

} // namespace

TEST(PortMap, MapsComNumbersAndUsbThroughTheMachineIniWithWindowsDefaults)
{
    // An empty path takes a mapping away, so the defaults are seen whatever was set before.
    serial::setPortMapping(QStringLiteral("COM7"), {});
    serial::setPortMapping(QStringLiteral("USB"), {});
    // Without a mapping, COM n is /dev/ttyS(n-1), in either letter case: COM1 gives ttyS0 and
    // com10 gives ttyS9.
    EXPECT_EQ(serial::devicePathFor(QStringLiteral("COM1")), QStringLiteral("/dev/ttyS0"));
    EXPECT_EQ(serial::devicePathFor(QStringLiteral("com10")), QStringLiteral("/dev/ttyS9"));
    EXPECT_EQ(serial::devicePathFor(QStringLiteral("USB")), QStringLiteral("/dev/ttyUSB0"));
    // Numbering starts at 1, so COM0 is as unknown as COMX, and both give an empty path.
    for (const char* none : {"", "COM0", "COMX", "LPT1"})
        EXPECT_EQ(serial::devicePathFor(QString::fromLatin1(none)), QString()) << none;
    serial::setPortMapping(QStringLiteral("COM7"), QStringLiteral("/dev/ttyACM2"));
    serial::setPortMapping(QStringLiteral("USB"), QStringLiteral("/dev/ttyUSB3"));
    EXPECT_EQ(serial::devicePathFor(QStringLiteral("COM7")), QStringLiteral("/dev/ttyACM2"));
    EXPECT_EQ(serial::devicePathFor(QStringLiteral("usb")), QStringLiteral("/dev/ttyUSB3"));
}

TEST(CommPortSettings, RefusesTextsTheLineCannotTakeWithError380)
{
    serial::CommPort port;
    // The parts are speed, parity, data bits and stop bits. With nothing open only the text is
    // judged, so 1.5 stop bits and 4 data bits pass here.
    for (const char* good : {"9600,n,8,1", "19200,E,7,1.5", "4800,o,5,2", "9600,M,8,1", "9600,s,4,1"}) {
        EXPECT_EQ(errorOf([&] { port.setSettings(QString::fromLatin1(good)); }), 0) << good;
        // The text is kept as it was given, letter case included.
        EXPECT_EQ(port.Settings(), QString::fromLatin1(good));
    }
    for (const char* bad : {"", "9600", "9600,n,8", "abc,n,8,1", "9600,x,8,1", "9600,n,9,1", "9600,n,3,1",
                            "9600,n,8,3", "-9600,n,8,1"})
        EXPECT_EQ(errorOf([&] { port.setSettings(QString::fromLatin1(bad)); }), 380) << bad;
    EXPECT_EQ(errorOf([&] { port.setHandshaking(4); }), 380);
    // A bad port number has its own error and not 380.
    EXPECT_EQ(errorOf([&] { port.setCommPort(0); }), serial::err::PuertoInvalido);
}

TEST(CommPortOpening, ReportsAMissingDeviceAnUnmappedPortAndASecondOpen)
{
    serial::setPortMapping(QStringLiteral("COM9"), QStringLiteral("/nonexistent/ttyNone"));
    serial::CommPort port;
    port.setCommPort(9);
    // A plain try instead of errorOf, because the description is checked as well as the number.
    try {
        port.setPortOpen(true);
        FAIL() << "opened a missing device";
    } catch (const platform::VbError& e) {
        // Told as missing, not as held by another device.
        EXPECT_EQ(e.Number(), serial::err::PuertoInvalido);
        EXPECT_EQ(e.Description(), QStringLiteral("Número de puerto no válido: no existe el dispositivo /nonexistent/ttyNone"));
    }
    EXPECT_FALSE(port.PortOpen());
    // LPT1 has no device path at all, yet it gives the same number as a path whose device is
    // missing.
    port.setPortName(QStringLiteral("LPT1"));
    EXPECT_EQ(errorOf([&] { port.setPortOpen(true); }), serial::err::PuertoInvalido);

    PtyPair pty;
    ASSERT_TRUE(pty.ok()) << pty.error().toStdString();
    // The pair must have pointed COM3 at its own end by now; by the default rule it would be
    // /dev/ttyS2.
    port.setCommPort(3);
    port.setPortOpen(true);
    EXPECT_TRUE(port.PortOpen());
    EXPECT_EQ(errorOf([&] { port.setPortOpen(true); }), serial::err::PuertoYaAbierto);
    // The port number is locked while the port is open, with the same error as a second open.
    EXPECT_EQ(errorOf([&] { port.setCommPort(4); }), serial::err::PuertoYaAbierto);
    port.setPortOpen(false);
    port.setSettings(QStringLiteral("19200,n,8,2"));
    port.setHandshaking(1);
    EXPECT_EQ(errorOf([&] { port.setPortOpen(true); }), 0);
    port.setPortOpen(false);
    // A pseudo-terminal keeps 8 bits without parity: what the device cannot take is 380.
    port.setSettings(QStringLiteral("9600,e,7,1"));
    EXPECT_EQ(errorOf([&] { port.setPortOpen(true); }), 380);
    // A failed open must leave the port closed, so that the settings can be changed and the open
    // tried again.
    EXPECT_FALSE(port.PortOpen());
    // Linux offers neither 4 data bits nor 1.5 stop bits: refused when the port opens.
    port.setSettings(QStringLiteral("9600,n,8,1.5"));
    EXPECT_EQ(errorOf([&] { port.setPortOpen(true); }), 380);
    EXPECT_FALSE(port.PortOpen());
}

TEST(CommPortTransfer, DataFromTheDeviceRaisesOnCommAndInputEmptiesTheBuffer)
{
    PtyPair pty;
    ASSERT_TRUE(pty.ok()) << pty.error().toStdString();
    serial::CommPort port;
    port.setCommPort(3);
    port.setSettings(QStringLiteral("9600,n,8,1"));
    port.setHandshaking(0);
    // One received byte is enough to raise OnComm. The handler filters on Recepcion because the
    // same signal carries other codes.
    port.setRThreshold(1);
    port.setPortOpen(true);
    int arrivals = 0;
    QObject::connect(&port, &serial::CommPort::OnComm, [&] {
        if (port.CommEvent() == serial::evento::Recepcion)
            ++arrivals;
    });
    Peer peer(pty.peerPath());
    ASSERT_TRUE(peer.port.isOpen());

    // A scale's reply with a cp1252 byte in it.
    peer.port.write(QByteArray("\x02" "0001234\xD1\r"));
    // Ten bytes: the 0x02, seven digits, 0xD1 and the carriage return.
    ASSERT_TRUE(pumpUntil([&] { return port.InBufferCount() >= 10; }));
    // The bytes may arrive in one piece or several, so the number of events has only a lower
    // bound.
    EXPECT_GE(arrivals, 1);
    EXPECT_EQ(port.Input(), QStringLiteral("\x02" "0001234Ñ\r"));
    EXPECT_EQ(port.InBufferCount(), 0);

    // InputLen limits one read; writing 0 to the count discards the rest.
    peer.port.write("ABCDEF");
    ASSERT_TRUE(pumpUntil([&] { return port.InBufferCount() >= 6; }));
    port.setInputLen(2);
    // Takes AB and leaves CDEF, the four characters that the next line throws away.
    EXPECT_EQ(port.Input(), QStringLiteral("AB"));
    port.setInBufferCount(0);
    EXPECT_EQ(port.InBufferCount(), 0);
    EXPECT_EQ(port.Input(), QString());
}

TEST(CommPortTransfer, OutputSendsEscPosAndNulBytesUnchanged)
{
    PtyPair pty;
    ASSERT_TRUE(pty.ok()) << pty.error().toStdString();
    serial::CommPort port;
    port.setCommPort(3);
    port.setPortOpen(true);
    Peer peer(pty.peerPath());
    ASSERT_TRUE(peer.port.isOpen());
    // The explicit length keeps the final NUL: 7 command bytes, 4 of text and 4 at the end make
    // 15. The literal is split before the A because the hex escape would otherwise take it as a
    // digit.
    const QByteArray expected("\x1B\x21\x08\x0D\x1B\x61\x01" "A\xF1o\xA6\x0A\x1D\x56\x00", 15);
    // The NUL is added as a QChar because fromLatin1 on a plain literal stops at the first NUL.
    port.Output(QString::fromLatin1("\x1B\x21\x08\x0D\x1B\x61\x01") + QStringLiteral("Año")
                + QChar(0xA6) + QString::fromLatin1("\x0A\x1D\x56") + QChar(0));
    ASSERT_TRUE(pumpUntil([&] { return peer.received.size() >= expected.size(); }));
    EXPECT_EQ(peer.received, expected);
    port.setPortOpen(false);
    EXPECT_EQ(errorOf([&] { port.Output(QStringLiteral("x")); }), serial::err::DispositivoNoDisponible);
}

TEST(CommPortEvents, AnInjectedCodeReachesTheHandlerAsCommEvent)
{
    serial::CommPort port;
    int seen = 0;
    QObject::connect(&port, &serial::CommPort::OnComm, [&] { seen = port.CommEvent(); });
    // No port is open here: the injected code alone must raise the signal, and CommEvent must
    // already hold it when the handler reads it.
    port.injectEvent(1004);
    EXPECT_EQ(seen, 1004);
}
