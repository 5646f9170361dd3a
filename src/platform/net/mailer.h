#pragma once
// Sending one e-mail over SMTP, synchronously on the caller's thread as the
// e-mail form expects. The message is HTML with its pictures as related parts
// (each by Content-ID) and the attachments after it. Failures come back as the
// error numbers the form tells the operator by, with a Spanish description;
// the password is never written to any log or message.

#include "platform/net/mail_headers.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace platform::net {

struct MailPicture {
    QString path;        // local file
    QString contentId;   // without angle brackets
};

struct MailMessage {
    QString to;          // addresses separated by ";" or ","; a display name may wrap one in "<…>"
    QString from;        // "Name<address>" or a bare address
    QString subject;
    QString htmlBody;
    QList<MailPicture> pictures;
    QStringList attachments; // paths; empty elements are passed over
};

enum class SmtpTls {
    Implicit,   // TLS from the first byte (smtps)
    Required,   // STARTTLS, refused when the server does not offer it
    IfOffered,  // STARTTLS when offered, else in clear
};

struct SmtpSettings {
    QString server;
    QString port;              // text as the settings hold it
    SmtpTls tls = SmtpTls::IfOffered;
    bool authenticate = true;  // log in with user and password when a user is set
    QString user;
    QString password;          // a secret: never logged nor shown
    // A certificate file trusted besides the system's (a shop's own relay, the tests).
    QString trustedCertificate;
    int connectSeconds = 15;
    int totalSeconds = 120;
};

// The encryption the provider rules give: port 465 is TLS from the start, a
// secure choice on another port needs STARTTLS, and a choice that is not
// secure still takes STARTTLS when the server offers it.
SmtpTls tlsParaPuerto(const QString& port, bool secure);

struct MailResult {
    int errorNumber = 0;       // 0 when the server accepted the message
    QString description;       // Spanish, for the operator
    QString detail;            // the transport's own words when they were put in Spanish, for the log
    bool ok() const { return errorNumber == 0; }
};

// The error numbers the e-mail form branches on.
namespace mailerr {
inline constexpr int DatosCuenta = 3749;                 // no server or a port that is no port
inline constexpr int SinConexion = -2147220973;          // cannot resolve, connect, or timed out
inline constexpr int FaltanDatos = -2147220979;          // no sender or no recipient
inline constexpr int LoginRechazado = -2147220975;       // the server refused the login
inline constexpr int Otro = -2147467259;                 // anything else: the description says what
} // namespace mailerr

class Mailer {
public:
    virtual ~Mailer() = default;
    virtual MailResult send(const MailMessage& message, const SmtpSettings& settings) = 0;
};

// libcurl with certificates verified.
class CurlMailer : public Mailer {
public:
    // `certificadoConfiable`: a certificate file trusted for every send whose
    // settings name none (a shop's own relay, the tests' server).
    explicit CurlMailer(QString certificadoConfiable = {}) : certificado_(std::move(certificadoConfiable)) {}
    MailResult send(const MailMessage& message, const SmtpSettings& settings) override;

private:
    QString certificado_;
};

} // namespace platform::net
