#pragma once
// A pair of connected pseudo-terminals made by socat, standing for a serial
// cable: the program opens a port mapped to one end ("COM3" by default) and a
// device double works the other end (the peer). Ptys have no modem lines, so
// tests use handshaking 0.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

class PtyPair {
public:
    // Starts socat, waits until both links exist, and maps `portName` to the
    // device end in the port map. ok() tells whether it worked.
    explicit PtyPair(const QString& portName = QStringLiteral("COM3"));
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool ok() const { return ok_; }
    QString error() const { return error_; }
    QString portName() const { return portName_; }
    // The end the program opens through the port map, and the far end.
    QString devicePath() const;
    QString peerPath() const;

private:
    QTemporaryDir dir_;
    std::unique_ptr<QProcess> socat_;
    QString portName_;
    QString previousMapping_;
    bool ok_ = false;
    QString error_;
};
