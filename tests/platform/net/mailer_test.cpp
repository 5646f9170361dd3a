// The SMTP sender against a local server in each of its TLS modes: what
// arrives (envelope, headers, the MIME tree, Content-IDs, attachment bytes),
// the certificate check, and the error numbers the e-mail form tells by.

#include "platform/net/mailer.h"
#include "support/puerto_cerrado.h"
#include "support/smtp_server.h"

#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <thread>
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

// Gives every test its own temporary directory with a fresh certificate and a folder for the
// messages the server receives. The servers are locals of the test bodies, so they are gone before
// the directory is removed.
class MailerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // its directory or certificate.
        ASSERT_TRUE(dir.isValid());
        cert = pdv::test::creaCertificado(dir.path());
        ASSERT_TRUE(cert.ok);
        QDir(dir.path()).mkdir(QStringLiteral("recibidos"));
        recibidos = dir.filePath(QStringLiteral("recibidos"));
    }

    // Writes a file to attach and returns its full path. It is opened without text mode, so line
    // endings and zero bytes stay as given, and the QFile closes on return, which leaves the
    // content on disk before the mailer reads it.
    QString escribe(const QString& nombre, const QByteArray& datos)
    {
        QFile f(dir.filePath(nombre));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(datos);
        return f.fileName();
    }

    // Settings that fit the local server and its credentials. Tests that need a failure take these
    // and spoil one field, so the error can only come from that field.
    SmtpSettings ajustes(int puerto, SmtpTls tls)
    {
        SmtpSettings s;
        s.server = QStringLiteral("127.0.0.1");
        s.port = QString::number(puerto);
        s.tls = tls;
        s.user = QStringLiteral("ventas@tienda.test");
        s.password = QStringLiteral("s3creta");
        // The test certificate is trusted by name here because no system authority signed it; the
        // tests with TLS depend on this line.
        s.trustedCertificate = cert.cert;
        s.connectSeconds = 5;
        s.totalSeconds = 20;
        return s;
    }

    // A complete, valid message that tests change field by field. The sender has no space before
    // the angle bracket, which lets the first test check that the header gets one. The body points
    // at a picture by its Content-ID even in tests that attach none.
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
    // Path first, then the Content-ID, which has to match the cid: reference in the body of
    // mensaje().
    m.pictures = {{escribe(QStringLiteral("logo.png"), "PNGDATA"), QStringLiteral("logo.png0")}};
    // The length is given because the data holds a zero byte, where a plain C string would end: 8
    // characters, CR, LF, the zero and 0xff make 12.
    m.attachments = {escribe(QStringLiteral("a.pdf"), QByteArray("%PDF-1.4\r\n\0\xff", 12)), QString(),
                     escribe(QStringLiteral("nota de pedido.txt"), "uno\r\ndos")};
    const MailResult r = CurlMailer().send(m, ajustes(servidor.puerto(), SmtpTls::Implicit));
    ASSERT_TRUE(r.ok()) << r.errorNumber << " " << r.description.toStdString();

    const auto msgs = servidor.mensajes();
    // Fatal, because the next line indexes the list.
    ASSERT_EQ(msgs.size(), 1);
    const QJsonObject& x = msgs[0];
    EXPECT_TRUE(x[QStringLiteral("tls")].toBool());
    EXPECT_TRUE(x[QStringLiteral("autenticado")].toBool());
    // The envelope carries the bare address, while the From header below keeps the display name
    // with it.
    EXPECT_EQ(x[QStringLiteral("de")].toString(), QStringLiteral("ventas@tienda.test"));
    EXPECT_EQ(x[QStringLiteral("para")].toArray().at(0).toString(), QStringLiteral("cliente@example.com"));
    const QJsonObject enc = x[QStringLiteral("encabezados")].toObject();
    EXPECT_EQ(enc[QStringLiteral("From")].toString(), QStringLiteral("Tienda Demo <ventas@tienda.test>"));
    EXPECT_EQ(enc[QStringLiteral("Subject")].toString(), QStringLiteral("Factura(FC 000100000001A)"));
    EXPECT_TRUE(enc[QStringLiteral("Content-Type")].toString().startsWith(QStringLiteral("multipart/mixed")));

    // The tree: mixed, related, html, picture, then the two attachments (the empty path passed over).
    const QJsonArray partes = x[QStringLiteral("partes")].toArray();
    // The parts are listed depth first: 0 is the mixed container, 1 the related one, 2 the html, 3
    // the picture, 4 and 5 the attachments. An attachment for the empty path would make it seven.
    ASSERT_EQ(partes.size(), 6);
    EXPECT_EQ(partes[1].toObject()[QStringLiteral("tipo")].toString(), QStringLiteral("multipart/related"));
    EXPECT_EQ(partes[2].toObject()[QStringLiteral("tipo")].toString(), QStringLiteral("text/html"));
    EXPECT_EQ(pdv::test::datosDeParte(partes[2].toObject()), m.htmlBody.toUtf8());
    // The header form has angle brackets around the identifier; the cid: link in the body is
    // written without them.
    EXPECT_EQ(partes[3].toObject()[QStringLiteral("content_id")].toString(), QStringLiteral("<logo.png0>"));
    EXPECT_EQ(pdv::test::datosDeParte(partes[3].toObject()), QByteArray("PNGDATA"));
    EXPECT_EQ(partes[4].toObject()[QStringLiteral("nombre")].toString(), QStringLiteral("a.pdf"));
    EXPECT_EQ(pdv::test::datosDeParte(partes[4].toObject()), QByteArray("%PDF-1.4\r\n\0\xff", 12));
    EXPECT_EQ(partes[5].toObject()[QStringLiteral("nombre")].toString(), QStringLiteral("nota de pedido.txt"));
    // The CR LF inside the text attachment must arrive as it was on disk, neither doubled nor
    // reduced.
    EXPECT_EQ(pdv::test::datosDeParte(partes[5].toObject()), QByteArray("uno\r\ndos"));
}

TEST_F(MailerTest, RequiredStartTlsWithTheTrustedCertificateSendsAndAnUntrustedOneIsRefused)
{
    ServidorSmtp servidor(recibidos, ServidorSmtp::Modo::StartTls, cert, QStringLiteral("ventas@tienda.test"),
                          QStringLiteral("s3creta"));
    ASSERT_GT(servidor.puerto(), 0);
    MailMessage m = mensaje();
    // The ñ cannot stand in a header as it is, so the subject has to come out as a Base64 encoded
    // word, whose prefix is checked below.
    m.subject = QStringLiteral("Recibo de señal");
    ASSERT_TRUE(CurlMailer().send(m, ajustes(servidor.puerto(), SmtpTls::Required)).ok());
    ASSERT_EQ(servidor.mensajes().size(), 1);
    EXPECT_TRUE(servidor.mensajes()[0][QStringLiteral("tls")].toBool());
    EXPECT_TRUE(servidor.mensajes()[0][QStringLiteral("encabezados")].toObject()[QStringLiteral("Subject")]
                    .toString()
                    .startsWith(QStringLiteral("=?UTF-8?B?")));

    // Another certificate trusted: the server's is not, nothing leaves.
    const auto otro = pdv::test::creaCertificado(dir.path(), QStringLiteral("otro"));
    // Made under another name in the same directory, so it lies beside the fixture's certificate
    // that the server goes on using.
    ASSERT_TRUE(otro.ok);
    SmtpSettings s = ajustes(servidor.puerto(), SmtpTls::Required);
    s.trustedCertificate = otro.cert;
    const MailResult r = CurlMailer().send(m, s);
    // A failed certificate check has no number of its own and is told apart by its description.
    EXPECT_EQ(r.errorNumber, mailerr::Otro);
    EXPECT_FALSE(r.description.isEmpty());
    // Still the one message from the first send, so the refused attempt delivered nothing.
    EXPECT_EQ(servidor.mensajes().size(), 1);
}

TEST_F(MailerTest, NotSecureTakesStartTlsWhenOfferedAndSendsInClearOnlyWhenNothingIsOffered)
{
    {
        // The inner block ends this server before the second one starts on the same folder.
        ServidorSmtp servidor(recibidos, ServidorSmtp::Modo::Ofrecido, cert, QStringLiteral("ventas@tienda.test"),
                              QStringLiteral("s3creta"));
        ASSERT_GT(servidor.puerto(), 0);
        ASSERT_TRUE(CurlMailer().send(mensaje(), ajustes(servidor.puerto(), SmtpTls::IfOffered)).ok());
        ASSERT_EQ(servidor.mensajes().size(), 1);
        // With IfOffered the connection is upgraded when the server offers it, even though nothing
        // demanded it.
        EXPECT_TRUE(servidor.mensajes()[0][QStringLiteral("tls")].toBool());
        EXPECT_TRUE(servidor.mensajes()[0][QStringLiteral("autenticado")].toBool());
    }
    // Both servers get the same folder. The first one's message is removed so that the count of
    // one below can only be the second server's.
    QFile::remove(recibidos + QStringLiteral("/1.json"));
    // No certificate is passed, since this server speaks without TLS.
    ServidorSmtp plano(recibidos, ServidorSmtp::Modo::Plano, {}, QStringLiteral("ventas@tienda.test"),
                       QStringLiteral("s3creta"));
    ASSERT_GT(plano.puerto(), 0);
    ASSERT_TRUE(CurlMailer().send(mensaje(), ajustes(plano.puerto(), SmtpTls::IfOffered)).ok());
    ASSERT_EQ(plano.mensajes().size(), 1);
    // The same IfOffered setting as before now goes through in clear, so the server's offer alone
    // makes the difference.
    EXPECT_FALSE(plano.mensajes()[0][QStringLiteral("tls")].toBool());
    // Required TLS from a server that offers none: refused, nothing sent.
    EXPECT_EQ(CurlMailer().send(mensaje(), ajustes(plano.puerto(), SmtpTls::Required)).errorNumber, mailerr::Otro);
    EXPECT_EQ(plano.mensajes().size(), 1);
}

TEST_F(MailerTest, EachFailureComesBackWithTheNumberTheFormTellsBy)
{
    // This server has to be up for the login and attachment cases; the final check on it proves
    // that none of the attempts left a message.
    ServidorSmtp servidor(recibidos, ServidorSmtp::Modo::Plano, {}, QStringLiteral("ventas@tienda.test"),
                          QStringLiteral("s3creta"));
    ASSERT_GT(servidor.puerto(), 0);
    SmtpSettings mala = ajustes(servidor.puerto(), SmtpTls::IfOffered);
    // The server expects the fixture's password, so the login is the one thing wrong.
    mala.password = QStringLiteral("otra");
    const MailResult login = CurlMailer().send(mensaje(), mala);
    EXPECT_EQ(login.errorNumber, mailerr::LoginRechazado);
    // The description is shown to the user, so the password that was tried must not appear in it.
    EXPECT_FALSE(login.description.contains(QStringLiteral("otra")));

    // A port where nothing listens.
    const int cerrado = puertoSinServidor();
    EXPECT_EQ(CurlMailer().send(mensaje(), ajustes(cerrado, SmtpTls::IfOffered)).errorNumber, mailerr::SinConexion);

    // The first three rows have bad account data: no server, a port above 65535 and a port that is
    // no number. The last two have good account data but no usable address: a recipient list with
    // only a separator, and a sender with a name and nothing between the brackets.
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
        // Starts from working settings and a working message, then replaces the four fields of the
        // row, so everything else stays valid.
        SmtpSettings s = ajustes(servidor.puerto(), SmtpTls::IfOffered);
        s.server = QString::fromLatin1(c.servidor);
        s.port = QString::fromLatin1(c.puerto);
        MailMessage m = mensaje();
        m.to = QString::fromLatin1(c.para);
        m.from = QString::fromLatin1(c.de);
        EXPECT_EQ(CurlMailer().send(m, s).errorNumber, c.numero) << c.servidor << "|" << c.puerto << "|" << c.para;
    }
    MailMessage falta = mensaje();
    // A missing file makes the whole send fail with its name in the description; the message does
    // not go out without the attachment.
    falta.attachments = {dir.filePath(QStringLiteral("no-existe.pdf"))};
    const MailResult r = CurlMailer().send(falta, ajustes(servidor.puerto(), SmtpTls::IfOffered));
    EXPECT_EQ(r.errorNumber, mailerr::Otro);
    EXPECT_TRUE(r.description.contains(QStringLiteral("no-existe.pdf")));
    EXPECT_TRUE(servidor.mensajes().isEmpty());
}

TEST_F(MailerTest, AnAddressWithALineBreakOrThatIsNoAddressIsRefusedNamingItAndNothingReachesTheServer)
{
    ServidorSmtp servidor(recibidos, ServidorSmtp::Modo::Plano, {}, QStringLiteral("ventas@tienda.test"),
                          QStringLiteral("s3creta"));
    ASSERT_GT(servidor.puerto(), 0);
    struct Caso {
        QString para;
        QString de;        // empty: the usual sender
        QString nombrado;  // how the message names the address
    };
    // Reads the literal as UTF-8 up to its first zero byte. That is why the row with a zero
    // character appends it as a QChar.
    const auto u = [](const char* t) { return QString::fromUtf8(t); };
    const Caso casos[] = {
        {u("Juan <cliente@example.com>\r\nX-Inyectado: si"), {}, u("Juan <cliente@example.com>\\r\\nX-Inyectado: si")},
        {u("cliente@example.com\r\nBcc: espia@evil.test"), {}, u("cliente@example.com\\r\\nBcc: espia@evil.test")},
        {u("bien@example.com; mal@@example.com"), {}, u("mal@@example.com")},
        {u("sin-arroba"), {}, u("sin-arroba")},
        {u("dos palabras@example.com"), {}, u("dos palabras@example.com")},
        {u("cliente@example.com>"), {}, u("cliente@example.com>")},
        {u("Ana <ana@example.com> extra"), {}, u("Ana <ana@example.com> extra")},
        {u("ana@example"), {}, u("ana@example")},
        {u("a@b.c"), u("Tienda\nBcc: espia@evil.test <ventas@tienda.test>"),
         u("Tienda\\nBcc: espia@evil.test <ventas@tienda.test>")},
        {u("a@b.c"), u("ventas@tienda.test") + QChar(0), u("ventas@tienda.test\\u0000")},
    };
    for (const Caso& c : casos) {
        MailMessage m = mensaje();
        m.to = c.para;
        // Rows without a sender keep the good one from mensaje(), so the recipient is what gets
        // refused.
        if (!c.de.isEmpty())
            m.from = c.de;
        const MailResult r = CurlMailer().send(m, ajustes(servidor.puerto(), SmtpTls::IfOffered));
        EXPECT_EQ(r.errorNumber, mailerr::Otro) << c.para.toStdString();
        EXPECT_TRUE(r.description.contains(QStringLiteral("no es válida"))) << r.description.toStdString();
        // For the list with one good and one bad address, only the bad one is expected here, and
        // the good one receives nothing either.
        EXPECT_TRUE(r.description.contains(c.nombrado)) << r.description.toStdString();
    }
    // Counting connections is stricter than counting messages: the addresses have to be checked
    // before the mailer opens a socket.
    EXPECT_EQ(servidor.conexiones(), 0);
    EXPECT_TRUE(servidor.mensajes().isEmpty());
    // The same server takes a good message: it was there all along.
    ASSERT_TRUE(CurlMailer().send(mensaje(), ajustes(servidor.puerto(), SmtpTls::IfOffered)).ok());
    // One connection for one good message, which also shows that the counter works and the zero
    // above meant something.
    EXPECT_EQ(servidor.conexiones(), 1);
}

TEST_F(MailerTest, NamesBeyondAsciiGoOutAsTheStandardsWriteThemWithAMessageId)
{
    ServidorSmtp servidor(recibidos, ServidorSmtp::Modo::Plano, {}, QStringLiteral("ventas@tienda.test"),
                          QStringLiteral("s3creta"));
    ASSERT_GT(servidor.puerto(), 0);
    MailMessage m = mensaje();
    m.from = QStringLiteral("Tienda Año<ventas@tienda.test>");
    m.to = QStringLiteral("José Pérez <jose@example.com>; b@example.com");
    // 21 characters twelve times make 252, far more than one encoded word can hold, so the mailer
    // has to split the subject.
    m.subject = QString(QStringLiteral("Presupuesto de señas ")).repeated(12);
    // Forty ñ take six characters each once percent-encoded, 240 for them alone, so this name
    // checks that a long parameter comes back whole.
    const QString largo = QStringLiteral("Presupuesto año ") + QString(QStringLiteral("ñ")).repeated(40) + QStringLiteral(".txt");
    // The third name holds double quotes, which also delimit a file name in the header and so must
    // be escaped there.
    m.attachments = {escribe(QStringLiteral("Presupuesto año.txt"), "uno"), escribe(largo, "dos"),
                     escribe(QStringLiteral("nota \"b\".txt"), "tres")};
    const MailResult r = CurlMailer().send(m, ajustes(servidor.puerto(), SmtpTls::IfOffered));
    ASSERT_TRUE(r.ok()) << r.description.toStdString();
    ASSERT_EQ(servidor.mensajes().size(), 1);
    const QJsonObject x = servidor.mensajes()[0];
    // The accented name and the bare address in one list still make two envelope recipients.
    EXPECT_EQ(x[QStringLiteral("para")].toArray().size(), 2);
    const QJsonObject enc = x[QStringLiteral("encabezados")].toObject();
    // The encoded name stands apart from the "<".
    const QString de = enc[QStringLiteral("From")].toString();
    EXPECT_TRUE(de.startsWith(QStringLiteral("=?UTF-8?B?")) && de.endsWith(QStringLiteral("?= <ventas@tienda.test>")))
        << de.toStdString();
    EXPECT_TRUE(enc[QStringLiteral("To")].toString().contains(QStringLiteral("?= <jose@example.com>")));
    // 32 hexadecimal digits, a dot, more digits, and then the domain of the sender's address.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^<[0-9a-f]{32}\\.[0-9]+@tienda\\.test>$"))
                    .match(enc[QStringLiteral("Message-ID")].toString())
                    .hasMatch())
        << enc[QStringLiteral("Message-ID")].toString().toStdString();
    // Each encoded word of a long subject within the standard's 75 characters.
    for (const QString& palabra : enc[QStringLiteral("Subject")].toString().split(QRegularExpression(QStringLiteral("\\s+"))))
        EXPECT_LE(palabra.size(), 75);

    const QJsonArray partes = x[QStringLiteral("partes")].toArray();
    // There are no pictures in this message, so the attachments begin at index 3, where the first
    // test had its picture.
    ASSERT_EQ(partes.size(), 6);
    EXPECT_EQ(partes[3].toObject()[QStringLiteral("nombre")].toString(), QStringLiteral("Presupuesto año.txt"));
    // In the extended form the name is UTF-8 with percent escapes: the space becomes %20 and ñ its
    // two bytes, %C3%B1.
    EXPECT_TRUE(partes[3].toObject()[QStringLiteral("disposicion")].toString().contains(
        QStringLiteral("filename*=UTF-8''Presupuesto%20a%C3%B1o.txt")));
    EXPECT_EQ(partes[4].toObject()[QStringLiteral("nombre")].toString(), largo);
    EXPECT_EQ(pdv::test::datosDeParte(partes[4].toObject()), QByteArray("dos"));
    EXPECT_EQ(partes[5].toObject()[QStringLiteral("nombre")].toString(), QStringLiteral("nota \"b\".txt"));
}

// An address-book name holding a comma goes out as one recipient with its name, and a
// refused address is named between angle quotes, its own quotes left as they are.
TEST_F(MailerTest, AQuotedNameWithACommaIsSentToItsAddress)
{
    ServidorSmtp servidor(recibidos, ServidorSmtp::Modo::Plano, {}, QStringLiteral("ventas@tienda.test"),
                          QStringLiteral("s3creta"));
    ASSERT_GT(servidor.puerto(), 0);
    MailMessage m = mensaje();
    // Each quoted name has a comma inside and a semicolon parts the two entries. Splitting at the
    // commas would give broken pieces instead of two recipients.
    m.to = QStringLiteral("\"Pérez, Juan\" <juan@example.com>; \"Gomez, Ana\" <ana@example.com>");
    const MailResult r = CurlMailer().send(m, ajustes(servidor.puerto(), SmtpTls::IfOffered));
    ASSERT_TRUE(r.ok()) << r.description.toStdString();
    ASSERT_EQ(servidor.mensajes().size(), 1);
    const QJsonObject x = servidor.mensajes()[0];
    EXPECT_EQ(x[QStringLiteral("para")].toArray(),
              (QJsonArray{QStringLiteral("juan@example.com"), QStringLiteral("ana@example.com")}));
    const QString para = x[QStringLiteral("encabezados")].toObject()[QStringLiteral("To")].toString();
    // The accent forces an encoded word, which takes the place of the quotes. The second name is
    // plain ASCII and keeps its quotes, as a bare comma would part the header's list.
    EXPECT_TRUE(para.contains(QStringLiteral("?= <juan@example.com>"))) << para.toStdString();
    EXPECT_TRUE(para.contains(QStringLiteral("\"Gomez, Ana\" <ana@example.com>"))) << para.toStdString();

    // The doubled @ spoils the address while the quoted name stays valid, so the whole element is
    // what the error quotes.
    m.to = QStringLiteral("\"Pérez, Juan\" <juan@@example.com>");
    const MailResult mala = CurlMailer().send(m, ajustes(servidor.puerto(), SmtpTls::IfOffered));
    EXPECT_EQ(mala.errorNumber, mailerr::Otro);
    EXPECT_EQ(mala.description, QStringLiteral("La dirección de correo «\"Pérez, Juan\" <juan@@example.com>» no es válida."));
    EXPECT_EQ(servidor.mensajes().size(), 1);
}

// A server that answers with the bytes given and then closes, for one connection.
class ServidorCrudo {
public:
    // Listens on a loopback port picked by the system and answers from a thread. The socket is
    // already listening when the constructor returns, so a client can connect at once, even if the
    // thread has not reached accept yet.
    explicit ServidorCrudo(QByteArray respuesta) : respuesta_(std::move(respuesta))
    {
        s_ = ::socket(AF_INET, SOCK_STREAM, 0);
        // Zeroed, so the port stays 0 and bind picks a free one; getsockname then writes the
        // chosen port back into the same structure.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // getsockname both reads and writes this length, so it needs a variable of its own.
        socklen_t largo = sizeof a;
        ::bind(s_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(s_, 1);
        ::getsockname(s_, reinterpret_cast<sockaddr*>(&a), &largo);
        puerto_ = ntohs(a.sin_port);
        hilo_ = std::thread([this] {
            // Blocks until a client comes or the destructor shuts the socket down; in the second
            // case accept fails and the thread ends.
            const int c = ::accept(s_, nullptr, nullptr);
            if (c < 0)
                return;
            // With an empty answer the connection is accepted and closed without a byte, which is
            // the second case of the test below.
            if (!respuesta_.isEmpty())
                (void)::write(c, respuesta_.constData(), size_t(respuesta_.size()));
            ::close(c);
        });
    }
    ~ServidorCrudo()
    {
        ::shutdown(s_, SHUT_RDWR);
        // The shutdown above wakes a thread still waiting in accept, or this join would not
        // return. The socket is closed only after the join, so the thread cannot touch a
        // descriptor number that was given out again.
        hilo_.join();
        ::close(s_);
    }
    int puerto() const { return puerto_; }

private:
    QByteArray respuesta_;
    int s_ = -1;
    int puerto_ = 0;
    // Has to be joined before it is destroyed, or the program terminates; the destructor does
    // that.
    std::thread hilo_;
};

TEST_F(MailerTest, TheTransportsEnglishIsToldInSpanishAndKeptAsDetail)
{
    // The answer the server gives, and a piece of the transport's own English text that it leads
    // to. The first is no valid SMTP greeting; the second is a connection closed in silence.
    struct Caso {
        QByteArray respuesta;
        const char* original;
    } casos[] = {
        {"999 hola, no soy un servidor de correo\r\n", "unexpected"},
        {"", "response reading failed"},
    };
    for (const Caso& c : casos) {
        // A new server for each case, since one instance serves a single connection.
        ServidorCrudo crudo(c.respuesta);
        const MailResult r = CurlMailer().send(mensaje(), ajustes(crudo.puerto(), SmtpTls::IfOffered));
        EXPECT_EQ(r.errorNumber, mailerr::Otro);
        EXPECT_TRUE(r.description.contains(QStringLiteral("servidor de correo"))) << r.description.toStdString();
        // The same English piece must be absent from the description and present in detail, so the
        // user reads Spanish and the original wording is still kept.
        EXPECT_FALSE(r.description.contains(QString::fromLatin1(c.original))) << r.description.toStdString();
        EXPECT_TRUE(r.detail.contains(QString::fromLatin1(c.original))) << r.detail.toStdString();
    }
}

TEST(MailerReglas, AnAddressIsADotAtomAtAHostName)
{
    // Accepted are dots, a plus sign and an apostrophe in the local part, and a host in punycode
    // or with accents. Refused are an accented or quoted local part, a host without a dot, empty
    // labels, a label starting with a hyphen, an address literal, and spaces or line breaks
    // anywhere.
    const std::pair<const char*, bool> casos[] = {
        {"ana@example.com", true},       {"ana.maria+ventas@mail.example.com.ar", true},
        {"o'neil@example.com", true},    {"ana@xn--espaa-rta.com", true},
        {"ana@españa.com", true},        {"a@b.c", true},
        {"", false},                     {"@example.com", false},
        {"ana@", false},                 {"ana@example", false},
        {".ana@example.com", false},     {"ana.@example.com", false},
        {"an..a@example.com", false},    {"ana@-example.com", false},
        {"ana@example..com", false},     {"an a@example.com", false},
        {"ana@exa mple.com", false},     {"ana@example.com\r\n", false},
        {"ñandú@example.com", false},    {"\"ana\"@example.com", false},
        {"ana@[127.0.0.1]", false},      {"ana<@example.com", false},
    };
    for (const auto& [d, valida] : casos)
        EXPECT_EQ(platform::net::esDireccionDeCorreo(QString::fromUtf8(d)), valida) << d;
    // The standard allows 64 characters before the @, so 65 is the first length refused.
    EXPECT_FALSE(platform::net::esDireccionDeCorreo(QString(65, u'a') + QStringLiteral("@example.com")));

    QString error;
    // A comma or semicolon inside a quoted name belongs to the name, as address books write it.
    const struct {
        // Empty elements are skipped: the first list has one between its semicolons and another
        // after the last, yet gives two entries. A bare address has an empty name, and an escaped
        // quote inside a quoted name comes out as a plain quote.
        const char* lista;
        std::vector<std::pair<const char*, const char*>> leidas;   // name, address
    } listas[] = {
        {"\"Pérez J\" <j@example.com>; ; b@example.com;", {{"Pérez J", "j@example.com"}, {"", "b@example.com"}}},
        {"\"Pérez, Juan\" <j@example.com>; ; b@example.com", {{"Pérez, Juan", "j@example.com"}, {"", "b@example.com"}}},
        {"\"Caja; 2\" <c@example.com>, \"Gómez, Ana\" <a@example.com>",
         {{"Caja; 2", "c@example.com"}, {"Gómez, Ana", "a@example.com"}}},
        {"\"Pérez, \\\"Juan\\\"\" <j@example.com>", {{"Pérez, \"Juan\"", "j@example.com"}}},
        {"Ana <ana@example.com>, b@example.com", {{"Ana", "ana@example.com"}, {"", "b@example.com"}}},
    };
    for (const auto& l : listas) {
        // Adds the list to any failure message in this pass, since the checks below would
        // otherwise not tell which row failed.
        SCOPED_TRACE(l.lista);
        const auto leida = platform::net::leeListaDeCorreo(QString::fromUtf8(l.lista), error);
        ASSERT_TRUE(leida) << error.toStdString();
        // Fatal, so that the loop below does not index past a shorter result.
        ASSERT_EQ(leida->size(), qsizetype(l.leidas.size()));
        for (size_t i = 0; i < l.leidas.size(); ++i) {
            EXPECT_EQ(leida->at(i).nombre, QString::fromUtf8(l.leidas[i].first));
            EXPECT_EQ(leida->at(i).direccion, QString::fromUtf8(l.leidas[i].second));
        }
    }
    // The shorter route to the addresses alone has to respect quoted commas as the full reader
    // does.
    EXPECT_EQ(platform::net::direccionesDeCorreo(QStringLiteral("\"Pérez, Juan\" <j@example.com>; b@example.com")),
              (QStringList{QStringLiteral("j@example.com"), QStringLiteral("b@example.com")}));
    // A quote never closed does not swallow the next address unseen: the element is refused.
    EXPECT_FALSE(platform::net::leeListaDeCorreo(QStringLiteral("\"Pérez, Juan <j@example.com>; b@example.com"), error));
    EXPECT_TRUE(error.contains(QStringLiteral("no es válida"))) << error.toStdString();
}

TEST(MailerReglas, PortAndSecureChoiceGiveTheEncryptionAndAddressListsGiveBareAddresses)
{
    // Port 465 gives implicit TLS whatever the second argument says, and spaces around the number
    // do not matter. On port 25 the argument decides: true demands STARTTLS, false takes it only
    // when offered.
    EXPECT_EQ(platform::net::tlsParaPuerto(QStringLiteral("465"), true), SmtpTls::Implicit);
    EXPECT_EQ(platform::net::tlsParaPuerto(QStringLiteral(" 465 "), false), SmtpTls::Implicit);
    EXPECT_EQ(platform::net::tlsParaPuerto(QStringLiteral("25"), true), SmtpTls::Required);
    EXPECT_EQ(platform::net::tlsParaPuerto(QStringLiteral("25"), false), SmtpTls::IfOffered);
    // Commas and semicolons can be mixed in one list, and the doubled comma and the trailing
    // semicolon add no empty address.
    EXPECT_EQ(platform::net::direccionesDeCorreo(QStringLiteral("Ana <ana@x.com>; b@y.com,, c@z.com ;")),
              (QStringList{QStringLiteral("ana@x.com"), QStringLiteral("b@y.com"), QStringLiteral("c@z.com")}));
}

} // namespace
