/*
 * Checks a message and its server settings, builds a MIME tree from them and hands it to libcurl
 * in one blocking SMTP transfer. Validation comes first and returns early, so no curl handle
 * exists until the addresses, subject, Content-IDs and files have passed. CurlCorreo then owns the
 * handle, the lists and the tree until send returns, because libcurl reads them during
 * curl_easy_perform. The envelope addresses and the visible From and To headers are set separately
 * but come from the same parsed lists. The transfer's outcome is turned into a MailResult.
 */
#include "platform/net/mailer.h"
#include "platform/net/textos_transporte.h"
#include "platform/net/mail_headers.h"

#include <QDateTime>
#include <QFileInfo>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrl>
#include <curl/curl.h>
#include <cctype>
#include <memory>
#include <mutex>

namespace platform::net {

namespace {

void iniciaCurlCorreoUnaVez()
{
    // The once_flag makes concurrent first sends wait for a single curl_global_init, which must
    // finish before a handle is made.
    static std::once_flag hecho;
    std::call_once(hecho, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A Message-ID unique to this message, on the sender's host.
QByteArray identificadorDeMensaje(const QString& remitente)
{
    QByteArray azar(16, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(azar.data()), azar.size() / 4);
    // toAce gives an empty result for a host it cannot convert, and localhost then keeps the part
    // after the @ from being empty.
    const QByteArray host = QUrl::toAce(remitente.mid(remitente.lastIndexOf(u'@') + 1));
    return '<' + azar.toHex() + '.' + QByteArray::number(QDateTime::currentMSecsSinceEpoch()) + '@'
           + (host.isEmpty() ? QByteArrayLiteral("localhost") : host) + '>';
}

const char* tipoMimeDeArchivo(const QString& ruta)
{
    const QString ext = QFileInfo(ruta).suffix().toLower();
    if (ext == QLatin1String("png"))
        return "image/png";
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg"))
        return "image/jpeg";
    if (ext == QLatin1String("gif"))
        return "image/gif";
    if (ext == QLatin1String("bmp"))
        return "image/bmp";
    if (ext == QLatin1String("pdf"))
        return "application/pdf";
    if (ext == QLatin1String("htm") || ext == QLatin1String("html"))
        return "text/html";
    if (ext == QLatin1String("css"))
        return "text/css";
    if (ext == QLatin1String("txt"))
        return "text/plain";
    if (ext == QLatin1String("xls"))
        return "application/vnd.ms-excel";
    if (ext == QLatin1String("rtf"))
        return "application/rtf";
    return "application/octet-stream";
}

MailResult errorDeCorreo(int numero, const QString& descripcion)
{
    return MailResult{numero, descripcion, {}};
}

// Holds what libcurl points to without copying, so the return paths in send need no cleanup of
// their own. The MIME tree is released before the handle it was made for.
struct CurlCorreo {
    CURL* h = curl_easy_init();
    curl_mime* mime = nullptr;
    curl_slist* destinatarios = nullptr;
    curl_slist* encabezados = nullptr;
    ~CurlCorreo()
    {
        if (mime)
            curl_mime_free(mime);
        curl_slist_free_all(destinatarios);
        curl_slist_free_all(encabezados);
        if (h)
            curl_easy_cleanup(h);
    }
};

} // namespace

// Port 465 wins over the flag: (" 465 ", false) gives Implicit, ("587", true) gives Required and
// ("25", false) gives IfOffered.
SmtpTls tlsParaPuerto(const QString& port, bool secure)
{
    if (port.trimmed() == QLatin1String("465"))
        return SmtpTls::Implicit;
    return secure ? SmtpTls::Required : SmtpTls::IfOffered;
}

MailResult CurlMailer::send(const MailMessage& m, const SmtpSettings& s)
{
    const QString servidor = s.server.trimmed();
    if (servidor.isEmpty())
        return errorDeCorreo(mailerr::DatosCuenta, QStringLiteral("No hay servidor de correo configurado"));
    QString puerto = s.port.trimmed();
    if (puerto.isEmpty())
        puerto = s.tls == SmtpTls::Implicit ? QStringLiteral("465") : QStringLiteral("25");
    bool puertoValido = false;
    // toInt clears the flag for text such as "25a"; the range test then catches 0 and 65536, which
    // parse but are no ports.
    const int numeroPuerto = puerto.toInt(&puertoValido);
    if (!puertoValido || numeroPuerto < 1 || numeroPuerto > 65535)
        return errorDeCorreo(mailerr::DatosCuenta, QStringLiteral("El puerto del servidor de correo no es válido"));

    // Every address is checked before anything goes out: a line break in one would
    // add a header to the message or a command to the dialogue with the server.
    QString malo;
    const auto remitentes = leeListaDeCorreo(m.from, malo);
    if (!remitentes)
        return errorDeCorreo(mailerr::Otro, malo);
    const auto para = leeListaDeCorreo(m.to, malo);
    if (!para)
        return errorDeCorreo(mailerr::Otro, malo);
    // Elements without a bare address are dropped, so a list made only of them ends in FaltanDatos
    // below. Of several senders only the first is used later, for the envelope, the From header
    // and the Message-ID.
    QList<DireccionCorreo> remitente;
    for (const DireccionCorreo& d : *remitentes)
        if (!d.direccion.isEmpty())
            remitente << d;
    QList<DireccionCorreo> destinatarios;
    for (const DireccionCorreo& d : *para)
        if (!d.direccion.isEmpty())
            destinatarios << d;
    if (remitente.isEmpty())
        return errorDeCorreo(mailerr::FaltanDatos, QStringLiteral("Falta la dirección del remitente"));
    if (destinatarios.isEmpty())
        return errorDeCorreo(mailerr::FaltanDatos, QStringLiteral("Falta la dirección del destinatario"));
    if (tieneControl(m.subject))
        return errorDeCorreo(mailerr::Otro, QStringLiteral("El asunto del correo no puede tener saltos de línea."));
    // The identifier is later written between < and > in a Content-ID header, so it may not be
    // empty or hold either bracket.
    for (const MailPicture& p : m.pictures)
        if (p.contentId.isEmpty() || tieneControl(p.contentId) || p.contentId.contains(u'<') || p.contentId.contains(u'>'))
            return errorDeCorreo(mailerr::Otro,
                                 QStringLiteral("El nombre de la imagen \"%1\" no sirve para el correo.").arg(visible(p.contentId)));
    // A file that is not there would fail halfway through the conversation; say which.
    for (const MailPicture& p : m.pictures)
        if (!QFileInfo(p.path).isFile())
            return errorDeCorreo(mailerr::Otro, QStringLiteral("No se encontró la imagen: ") + p.path);
    for (const QString& a : m.attachments)
        if (!a.trimmed().isEmpty() && !QFileInfo(a).isFile())
            return errorDeCorreo(mailerr::Otro, QStringLiteral("No se encontró el archivo adjunto: ") + a);

    iniciaCurlCorreoUnaVez();
    CurlCorreo c;
    if (!c.h)
        return errorDeCorreo(mailerr::Otro, QStringLiteral("No se pudo iniciar el envío de correo"));

    // The port is always written out, so libcurl's own default for the scheme never applies. smtps
    // starts TLS on connecting; smtp leaves it to the option below.
    const QByteArray url = (s.tls == SmtpTls::Implicit ? QByteArrayLiteral("smtps://") : QByteArrayLiteral("smtp://"))
                           + servidor.toUtf8() + ':' + QByteArray::number(numeroPuerto);
    curl_easy_setopt(c.h, CURLOPT_URL, url.constData());
    curl_easy_setopt(c.h, CURLOPT_USE_SSL,
                     static_cast<long>(s.tls == SmtpTls::IfOffered ? CURLUSESSL_TRY : CURLUSESSL_ALL));
    curl_easy_setopt(c.h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c.h, CURLOPT_SSL_VERIFYHOST, 2L);
    // The certificate of this send's settings wins over the one given to the constructor; with
    // both empty, libcurl's default store stays in force.
    const QByteArray certificado =
        (s.trustedCertificate.isEmpty() ? certificado_ : s.trustedCertificate).toLocal8Bit();
    if (!certificado.isEmpty())
        curl_easy_setopt(c.h, CURLOPT_CAINFO, certificado.constData());
    // Zero has a special meaning to libcurl here: its built-in connect limit, and for the total
    // below no limit at all.
    curl_easy_setopt(c.h, CURLOPT_CONNECTTIMEOUT, static_cast<long>(s.connectSeconds));
    curl_easy_setopt(c.h, CURLOPT_TIMEOUT, static_cast<long>(s.totalSeconds));
    curl_easy_setopt(c.h, CURLOPT_NOSIGNAL, 1L);
    const QByteArray usuario = s.user.toUtf8();
    const QByteArray clave = s.password.toUtf8();
    if (s.authenticate && !usuario.isEmpty()) {
        curl_easy_setopt(c.h, CURLOPT_USERNAME, usuario.constData());
        curl_easy_setopt(c.h, CURLOPT_PASSWORD, clave.constData());
    }
    const QByteArray desde = '<' + direccionAscii(remitente.first().direccion) + '>';
    curl_easy_setopt(c.h, CURLOPT_MAIL_FROM, desde.constData());
    // curl_slist_append copies each string, so the temporaries may go, but the option stores only
    // the list's pointer: c must keep the list until the transfer ends.
    for (const DireccionCorreo& d : destinatarios)
        c.destinatarios = curl_slist_append(c.destinatarios, ('<' + direccionAscii(d.direccion) + '>').constData());
    curl_easy_setopt(c.h, CURLOPT_MAIL_RCPT, c.destinatarios);

    c.encabezados = curl_slist_append(
        c.encabezados, ("Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1()).constData());
    c.encabezados = curl_slist_append(c.encabezados, ("From: " + buzon(remitente.first())).constData());
    c.encabezados = curl_slist_append(c.encabezados, ("To: " + listaDeBuzones(destinatarios)).constData());
    c.encabezados = curl_slist_append(c.encabezados, ("Subject: " + encabezadoCodificado(m.subject)).constData());
    c.encabezados = curl_slist_append(
        c.encabezados, ("Message-ID: " + identificadorDeMensaje(remitente.first().direccion)).constData());
    curl_easy_setopt(c.h, CURLOPT_HTTPHEADER, c.encabezados);

    // mixed [ related [ html, pictures ], attachments ]
    c.mime = curl_mime_init(c.h);
    curl_mime* relacionadas = curl_mime_init(c.h);
    curl_mimepart* html = curl_mime_addpart(relacionadas);
    const QByteArray cuerpo = m.htmlBody.toUtf8();
    curl_mime_data(html, cuerpo.constData(), static_cast<size_t>(cuerpo.size()));
    curl_mime_type(html, "text/html; charset=utf-8");
    // Base64 breaks the body into short ASCII lines, so long HTML lines and accents get through
    // servers with line-length or 7-bit limits.
    curl_mime_encoder(html, "base64");
    for (const MailPicture& p : m.pictures) {
        curl_mimepart* parte = curl_mime_addpart(relacionadas);
        // The contents are read during curl_easy_perform and not here, so the file must still be
        // there then.
        curl_mime_filedata(parte, QFile::encodeName(p.path).constData());
        // curl_mime_filedata takes the file's base name as the part's file name; the null clears
        // it, leaving the disposition to the header below.
        curl_mime_filename(parte, nullptr);
        curl_mime_type(parte, tipoMimeDeArchivo(p.path));
        curl_mime_encoder(parte, "base64");
        curl_slist* propios = nullptr;
        propios = curl_slist_append(propios, ("Content-ID: <" + p.contentId.toUtf8() + '>').constData());
        propios = curl_slist_append(propios, "Content-Disposition: inline");
        // The 1 gives the list to the part, so it is not freed here.
        curl_mime_headers(parte, propios, 1);
    }
    curl_mimepart* bloque = curl_mime_addpart(c.mime);
    // The outer part takes ownership of relacionadas, which is then freed through c.mime; freeing
    // it separately would release it twice.
    curl_mime_subparts(bloque, relacionadas);
    // Without this type libcurl would label the block multipart/mixed, and the pictures would no
    // longer be marked as belonging to the HTML.
    curl_mime_type(bloque, "multipart/related");
    for (const QString& a : m.attachments) {
        if (a.trimmed().isEmpty())
            continue;
        curl_mimepart* parte = curl_mime_addpart(c.mime);
        curl_mime_filedata(parte, QFile::encodeName(a).constData());
        curl_mime_filename(parte, nullptr);
        curl_mime_type(parte, tipoMimeDeArchivo(a));
        curl_mime_encoder(parte, "base64");
        // fileName drops the directories, so the recipient sees the name and not the sender's
        // local path.
        curl_slist* propios = curl_slist_append(nullptr, disposicionDeAdjunto(QFileInfo(a).fileName()).constData());
        curl_mime_headers(parte, propios, 1);
    }
    curl_easy_setopt(c.h, CURLOPT_MIMEPOST, c.mime);
    curl_easy_setopt(c.h, CURLOPT_UPLOAD, 1L);

    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c.h, CURLOPT_ERRORBUFFER, error);
    const CURLcode codigo = curl_easy_perform(c.h);
    switch (codigo) {
    case CURLE_OK:
        return {};
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    // This code also comes when totalSeconds runs out in the middle of the transfer.
    case CURLE_OPERATION_TIMEDOUT:
        return errorDeCorreo(mailerr::SinConexion, QStringLiteral("No se pudo conectar con el servidor de correo"));
    case CURLE_LOGIN_DENIED:
        return errorDeCorreo(mailerr::LoginRechazado, QStringLiteral("El servidor rechazó el usuario o la contraseña"));
    case CURLE_URL_MALFORMAT:
        return errorDeCorreo(mailerr::DatosCuenta, QStringLiteral("El servidor de correo no es válido"));
    case CURLE_USE_SSL_FAILED:
        return errorDeCorreo(mailerr::Otro, QStringLiteral("El servidor de correo no ofrece conexión segura"));
    // libcurl may leave the buffer empty, in which case its general text for the code stands in.
    default: {
        // The transport's own words are English: the operator reads what happened in
        // Spanish, and the original goes to the log.
        const QString original = error[0] ? QString::fromUtf8(error) : QString::fromUtf8(curl_easy_strerror(codigo));
        MailResult r = errorDeCorreo(mailerr::Otro, QStringLiteral("No se pudo enviar el correo por el servidor de correo. ")
                                                        + textoErrorTransporte(int(codigo), original));
        r.detail = original;
        return r;
    }
    }
}

} // namespace platform::net
