// The SMTP sender against a local server in each of its TLS modes: what
// arrives (envelope, headers, the MIME tree, Content-IDs, attachment bytes),
// the certificate check, and the error numbers the e-mail form tells by.

#include "platform/net/mailer.h"
#include "support/puerto_cerrado.h"
#include "support/smtp_server.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::net::CurlMailer;
using platform::net::MailMessage;
using platform::net::MailResult;
using platform::net::SmtpSettings;
using platform::net::SmtpTls;
namespace mailerr = platform::net::mailerr;
using pdv::test::ServidorSmtp;

namespace {

// A local port where nothing listens.
int puertoSinServidor() { return testsupport::puertoCerrado(); }

class MailerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        cert = pdv::test::creaCertificado(dir.path());
        ASSERT_TRUE(cert.ok);
        QDir(dir.path()).mkdir(QStringLiteral("recibidos"));
        recibidos = dir.filePath(QStringLiteral("recibidos"));
    }

    QString escribe(const QString& nombre, const QByteArray& datos)
    {
        QFile f(dir.filePath(nombre));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(datos);
        return f.fileName();
    }

    SmtpSettings ajustes(int puerto, SmtpTls tls)
    {
        SmtpSettings s;
        s.server = QStringLiteral("127.0.0.1");
        s.port = QString::number(puerto);
        s.tls = tls;
        s.user = QStringLiteral("ventas@tienda.test");
        s.password = QStringLiteral("s3creta");
        s.trustedCertificate = cert.cert;
        s.connectSeconds = 5;
        s.totalSeconds = 20;
        return s;
    }

    MailMessage mensaje()
    {
        MailMessage m;
        m.to = QStringLiteral("cliente@example.com");
        m.from = QStringLiteral("Tienda Demo<ventas@tienda.test>");
        m.subject = QStringLiteral("Factura(FC 000100000001A)");
        m.htmlBody = QStringLiteral("<HTML><BODY>Hola<img src=\"cid:logo.png0\"></BODY></HTML>");
        return m;
    }

    QTemporaryDir dir;
    pdv::test::CertificadoPrueba cert;
    QString recibidos;
};

TEST_F(MailerTest, ImplicitTlsCarriesTheHtmlThePicturesByContentIdAndTheAttachmentsInOrder)
{
    ServidorSmtp servidor(recibidos, ServidorSmtp::Modo::Implicito, cert, QStringLiteral("ventas@tienda.test"),
                          QStringLiteral("s3creta"));
    ASSERT_GT(servidor.puerto(), 0);
    MailMessage m = mensaje();
    m.pictures = {{escribe(QStringLiteral("logo.png"), "PNGDATA"), QStringLiteral("logo.png0")}};
    m.attachments = {escribe(QStringLiteral("a.pdf"), QByteArray("%PDF-1.4\r\n\0\xff", 12)), QString(),
                     escribe(QStringLiteral("nota de pedido.txt"), "uno\r\ndos")};
    const MailResult r = CurlMailer().send(m, ajustes(servidor.puerto(), SmtpTls::Implicit));
    ASSERT_TRUE(r.ok()) << r.errorNumber << " " << r.description.toStdString();

    const auto msgs = servidor.mensajes();
    ASSERT_EQ(msgs.size(), 1);
    const QJsonObject& x = msgs[0];
    EXPECT_TRUE(x[QStringLiteral("tls")].toBool());
    EXPECT_TRUE(x[QStringLiteral("autenticado")].toBool());
    EXPECT_EQ(x[QStringLiteral("de")].toString(), QStringLiteral("ventas@tienda.test"));
    EXPECT_EQ(x[QStringLiteral("para")].toArray().at(0).toString(), QStringLiteral("cliente@example.com"));
    const QJsonObject enc = x[QStringLiteral("encabezados")].toObject();
    EXPECT_EQ(enc[QStringLiteral("From")].toString(), QStringLiteral("Tienda Demo<ventas@tienda.test>"));
    EXPECT_EQ(enc[QStringLiteral("Subject")].toString(), QStringLiteral("Factura(FC 000100000001A)"));
    EXPECT_TRUE(enc[QStringLiteral("Content-Type")].toString().startsWith(QStringLiteral("multipart/mixed")));

    // The tree: mixed, related, html, picture, then the two attachments (the empty path passed over).
    const QJsonArray partes = x[QStringLiteral("partes")].toArray();
    ASSERT_EQ(partes.size(), 6);
    EXPECT_EQ(partes[1].toObject()[QStringLiteral("tipo")].toString(), QStringLiteral("multipart/related"));
    EXPECT_EQ(partes[2].toObject()[QStringLiteral("tipo")].toString(), QStringLiteral("text/html"));
    EXPECT_EQ(pdv::test::datosDeParte(partes[2].toObject()), m.htmlBody.toUtf8());
    EXPECT_EQ(partes[3].toObject()[QStringLiteral("content_id")].toString(), QStringLiteral("<logo.png0>"));
    EXPECT_EQ(pdv::test::datosDeParte(partes[3].toObject()), QByteArray("PNGDATA"));
    EXPECT_EQ(partes[4].toObject()[QStringLiteral("nombre")].toString(), QStringLiteral("a.pdf"));
    EXPECT_EQ(pdv::test::datosDeParte(partes[4].toObject()), QByteArray("%PDF-1.4\r\n\0\xff", 12));
    EXPECT_EQ(partes[5].toObject()[QStringLiteral("nombre")].toString(), QStringLiteral("nota de pedido.txt"));
    EXPECT_EQ(pdv::test::datosDeParte(partes[5].toObject()), QByteArray("uno\r\ndos"));
}

TEST_F(MailerTest, RequiredStartTlsWithTheTrustedCertificateSendsAndAnUntrustedOneIsRefused)
{
    ServidorSmtp servidor(recibidos, ServidorSmtp::Modo::StartTls, cert, QStringLiteral("ventas@tienda.test"),
                          QStringLiteral("s3creta"));
    ASSERT_GT(servidor.puerto(), 0);
    MailMessage m = mensaje();
    m.subject = QStringLiteral("Recibo de señal");
    ASSERT_TRUE(CurlMailer().send(m, ajustes(servidor.puerto(), SmtpTls::Required)).ok());
    ASSERT_EQ(servidor.mensajes().size(), 1);
    EXPECT_TRUE(servidor.mensajes()[0][QStringLiteral("tls")].toBool());
    EXPECT_TRUE(servidor.mensajes()[0][QStringLiteral("encabezados")].toObject()[QStringLiteral("Subject")]
                    .toString()
                    .startsWith(QStringLiteral("=?UTF-8?B?")));

    // Another certificate trusted: the server's is not, nothing leaves.
    const auto otro = pdv::test::creaCertificado(dir.path(), QStringLiteral("otro"));
    ASSERT_TRUE(otro.ok);
    SmtpSettings s = ajustes(servidor.puerto(), SmtpTls::Required);
    s.trustedCertificate = otro.cert;
    const MailResult r = CurlMailer().send(m, s);
    EXPECT_EQ(r.errorNumber, mailerr::Otro);
    EXPECT_FALSE(r.description.isEmpty());
    EXPECT_EQ(servidor.mensajes().size(), 1);
}

TEST_F(MailerTest, NotSecureTakesStartTlsWhenOfferedAndSendsInClearOnlyWhenNothingIsOffered)
{
    {
        ServidorSmtp servidor(recibidos, ServidorSmtp::Modo::Ofrecido, cert, QStringLiteral("ventas@tienda.test"),
                              QStringLiteral("s3creta"));
        ASSERT_GT(servidor.puerto(), 0);
        ASSERT_TRUE(CurlMailer().send(mensaje(), ajustes(servidor.puerto(), SmtpTls::IfOffered)).ok());
        ASSERT_EQ(servidor.mensajes().size(), 1);
        EXPECT_TRUE(servidor.mensajes()[0][QStringLiteral("tls")].toBool());
        EXPECT_TRUE(servidor.mensajes()[0][QStringLiteral("autenticado")].toBool());
    }
    QFile::remove(recibidos + QStringLiteral("/1.json"));
    ServidorSmtp plano(recibidos, ServidorSmtp::Modo::Plano, {}, QStringLiteral("ventas@tienda.test"),
                       QStringLiteral("s3creta"));
    ASSERT_GT(plano.puerto(), 0);
    ASSERT_TRUE(CurlMailer().send(mensaje(), ajustes(plano.puerto(), SmtpTls::IfOffered)).ok());
    ASSERT_EQ(plano.mensajes().size(), 1);
    EXPECT_FALSE(plano.mensajes()[0][QStringLiteral("tls")].toBool());
    // Required TLS from a server that offers none: refused, nothing sent.
    EXPECT_EQ(CurlMailer().send(mensaje(), ajustes(plano.puerto(), SmtpTls::Required)).errorNumber, mailerr::Otro);
    EXPECT_EQ(plano.mensajes().size(), 1);
}

TEST_F(MailerTest, EachFailureComesBackWithTheNumberTheFormTellsBy)
{
    ServidorSmtp servidor(recibidos, ServidorSmtp::Modo::Plano, {}, QStringLiteral("ventas@tienda.test"),
                          QStringLiteral("s3creta"));
    ASSERT_GT(servidor.puerto(), 0);
    SmtpSettings mala = ajustes(servidor.puerto(), SmtpTls::IfOffered);
    mala.password = QStringLiteral("otra");
    const MailResult login = CurlMailer().send(mensaje(), mala);
    EXPECT_EQ(login.errorNumber, mailerr::LoginRechazado);
    EXPECT_FALSE(login.description.contains(QStringLiteral("otra")));

    // A port where nothing listens.
    const int cerrado = puertoSinServidor();
    EXPECT_EQ(CurlMailer().send(mensaje(), ajustes(cerrado, SmtpTls::IfOffered)).errorNumber, mailerr::SinConexion);

    struct Caso {
        const char* servidor;
        const char* puerto;
        const char* para;
        const char* de;
        int numero;
    } casos[] = {
        {"", "25", "a@b.c", "x@y.z", mailerr::DatosCuenta},
        {"127.0.0.1", "99999", "a@b.c", "x@y.z", mailerr::DatosCuenta},
        {"127.0.0.1", "abc", "a@b.c", "x@y.z", mailerr::DatosCuenta},
        {"127.0.0.1", "25", " ; ", "x@y.z", mailerr::FaltanDatos},
        {"127.0.0.1", "25", "a@b.c", "Nadie<>", mailerr::FaltanDatos},
    };
    for (const Caso& c : casos) {
        SmtpSettings s = ajustes(servidor.puerto(), SmtpTls::IfOffered);
        s.server = QString::fromLatin1(c.servidor);
        s.port = QString::fromLatin1(c.puerto);
        MailMessage m = mensaje();
        m.to = QString::fromLatin1(c.para);
        m.from = QString::fromLatin1(c.de);
        EXPECT_EQ(CurlMailer().send(m, s).errorNumber, c.numero) << c.servidor << "|" << c.puerto << "|" << c.para;
    }
    MailMessage falta = mensaje();
    falta.attachments = {dir.filePath(QStringLiteral("no-existe.pdf"))};
    const MailResult r = CurlMailer().send(falta, ajustes(servidor.puerto(), SmtpTls::IfOffered));
    EXPECT_EQ(r.errorNumber, mailerr::Otro);
    EXPECT_TRUE(r.description.contains(QStringLiteral("no-existe.pdf")));
    EXPECT_TRUE(servidor.mensajes().isEmpty());
}

TEST(MailerReglas, PortAndSecureChoiceGiveTheEncryptionAndAddressListsGiveBareAddresses)
{
    EXPECT_EQ(platform::net::tlsParaPuerto(QStringLiteral("465"), true), SmtpTls::Implicit);
    EXPECT_EQ(platform::net::tlsParaPuerto(QStringLiteral(" 465 "), false), SmtpTls::Implicit);
    EXPECT_EQ(platform::net::tlsParaPuerto(QStringLiteral("25"), true), SmtpTls::Required);
    EXPECT_EQ(platform::net::tlsParaPuerto(QStringLiteral("25"), false), SmtpTls::IfOffered);
    EXPECT_EQ(platform::net::direccionesDeCorreo(QStringLiteral("Ana <ana@x.com>; b@y.com,, c@z.com ;")),
              (QStringList{QStringLiteral("ana@x.com"), QStringLiteral("b@y.com"), QStringLiteral("c@z.com")}));
}

} // namespace
