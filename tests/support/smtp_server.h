#pragma once
// A local SMTP server for tests: aiosmtpd under the system's python3 on
// 127.0.0.1 at a free port, in one of its TLS modes, writing what it receives
// into a folder as one JSON file per message (see servidor_smtp.py).

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <memory>

namespace pdv::test {

// A self-signed certificate for 127.0.0.1 and localhost, made by openssl.
struct CertificadoPrueba {
    QString cert, key;
    bool ok = false;
};
CertificadoPrueba creaCertificado(const QString& carpeta, const QString& nombre = QStringLiteral("servidor"));

class ServidorSmtp {
public:
    enum class Modo { Plano, Implicito, StartTls, Ofrecido };
    ServidorSmtp(const QString& carpeta, Modo modo, const CertificadoPrueba& cert = {}, const QString& usuario = {},
                 const QString& clave = {});
    ~ServidorSmtp();
    // 0 when the server did not start.
    int puerto() const { return puerto_; }
    // The messages received so far, in their order.
    QList<QJsonObject> mensajes() const;
    // The connections made to it so far.
    int conexiones() const;

private:
    std::unique_ptr<QProcess> proceso_;
    QString carpeta_;
    int puerto_ = 0;
};

// The leaf parts of a received message with that content type.
QList<QJsonObject> partesDeTipo(const QJsonObject& mensaje, const QString& tipo);
// A leaf part's decoded bytes.
QByteArray datosDeParte(const QJsonObject& parte);

} // namespace pdv::test
