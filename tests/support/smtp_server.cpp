/*
 * Starts a Python mail server as a child process and reads back what it did from the files it
 * leaves in a folder. The constructor waits until the child prints its port, and the destructor
 * stops the child. Connections and messages are counted and parsed from the folder on every call,
 * so they reflect what is on disk at that moment. The free functions make a certificate to hand to
 * the constructor and pick parts out of a message already read.
 */
#include "smtp_server.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace pdv::test {

CertificadoPrueba creaCertificado(const QString& carpeta, const QString& nombre)
{
    CertificadoPrueba c;
    c.cert = QDir(carpeta).filePath(nombre + QStringLiteral(".crt"));
    c.key = QDir(carpeta).filePath(nombre + QStringLiteral(".key"));
    QProcess p;
    p.start(QStringLiteral("openssl"),
            {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
             QStringLiteral("-nodes"), QStringLiteral("-keyout"), c.key, QStringLiteral("-out"), c.cert,
             QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
             QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost")});
    // waitForFinished is also false when openssl could not be started, so that case leaves `ok`
    // false as well.
    c.ok = p.waitForFinished(30000) && p.exitCode() == 0 && QFile::exists(c.cert);
    return c;
}

ServidorSmtp::ServidorSmtp(const QString& carpeta, Modo modo, const CertificadoPrueba& cert, const QString& usuario,
                           const QString& clave)
    : proceso_(std::make_unique<QProcess>()), carpeta_(carpeta)
{
    // Indexed by the numeric value of Modo, so both lists must keep the same order: Ofrecido is 3
    // and gives "ofrecido".
    static const char* const modos[] = {"plano", "implicito", "starttls", "ofrecido"};
    QStringList args{QStringLiteral(PDV_SOURCE_DIR "/tests/support/servidor_smtp.py"), QStringLiteral("--modo"),
                     QString::fromLatin1(modos[static_cast<int>(modo)]), QStringLiteral("--carpeta"), carpeta};
    if (modo != Modo::Plano)
        args << QStringLiteral("--cert") << cert.cert << QStringLiteral("--key") << cert.key;
    // The password is passed only together with a user; without a user the server gets neither.
    if (!usuario.isEmpty())
        args << QStringLiteral("--usuario") << usuario << QStringLiteral("--clave") << clave;
    // Python's errors go straight to the test's own error output, while standard output stays
    // captured for the port line.
    proceso_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The system's own python3: the one the aiosmtpd package installs into.
    proceso_->start(QStringLiteral("/usr/bin/python3"), args);
    if (!proceso_->waitForStarted(30000))
        return;
    QByteArray salida;
    // Python and its modules can take many seconds to start on a loaded machine: the wait
    // ends as soon as the server tells its port, or stops.
    QDeadlineTimer plazo(60000);
    while (!plazo.hasExpired() && proceso_->state() == QProcess::Running) {
        proceso_->waitForReadyRead(200);
        salida += proceso_->readAllStandardOutput();
        const qsizetype i = salida.indexOf("PUERTO ");
        const qsizetype fin = i < 0 ? -1 : salida.indexOf('\n', i);
        // The newline is required so that a port cut in two by a read is not taken half-way. With
        // "PUERTO 8025\n", i is 0 and fin is 11, so the 4 characters from position 7 give 8025.
        if (fin > 0) {
            puerto_ = salida.mid(i + 7, fin - i - 7).trimmed().toInt();
            return;
        }
    }
}

ServidorSmtp::~ServidorSmtp()
{
    if (proceso_->state() != QProcess::NotRunning) {
        proceso_->terminate();
        if (!proceso_->waitForFinished(3000)) {
            proceso_->kill();
            proceso_->waitForFinished(3000);
        }
    }
}

int ServidorSmtp::conexiones() const
{
    QFile f(QDir(carpeta_).filePath(QStringLiteral("conexiones.log")));
    return f.open(QIODevice::ReadOnly) ? int(f.readAll().count('\n')) : 0;
}

QList<QJsonObject> ServidorSmtp::mensajes() const
{
    QList<QJsonObject> salida;
    // Messages are files numbered from 1.json, and the first number that cannot be opened ends the
    // list.
    for (int n = 1;; ++n) {
        QFile f(QDir(carpeta_).filePath(QString::number(n) + QStringLiteral(".json")));
        if (!f.open(QIODevice::ReadOnly))
            break;
        salida << QJsonDocument::fromJson(f.readAll()).object();
    }
    return salida;
}

QList<QJsonObject> partesDeTipo(const QJsonObject& mensaje, const QString& tipo)
{
    QList<QJsonObject> salida;
    for (const QJsonValue& v : mensaje.value(QStringLiteral("partes")).toArray())
        if (v.toObject().value(QStringLiteral("tipo")).toString() == tipo)
            salida << v.toObject();
    return salida;
}

QByteArray datosDeParte(const QJsonObject& parte)
{
    return QByteArray::fromBase64(parte.value(QStringLiteral("datos")).toString().toLatin1());
}

} // namespace pdv::test
