/*
 * Turns a libcurl result code into a sentence for the user and keeps the technical detail for the
 * log. Success leaves early with an empty string; a failure is logged first and then matched in
 * one switch, where related codes share a text. Codes without a text of their own fall through to
 * a general sentence that carries the number.
 */
#include "platform/net/textos_transporte.h"

#include <QtGlobal>
#include <curl/curl.h>

namespace platform::net {

QString textoErrorTransporte(int codigoCurl, const QString& detalle)
{
    const auto codigo = static_cast<CURLcode>(codigoCurl);
    // An empty result means success, so a caller can test the text alone. Leaving here also keeps
    // successes out of the log.
    if (codigo == CURLE_OK)
        return {};
    // Logged before the switch, so the exact code is still on record where several codes share one
    // sentence. An empty detalle is replaced by libcurl's generic text for the code.
    qWarning("Transferencia (curl %d): %s", codigoCurl,
             qUtf8Printable(detalle.isEmpty() ? QString::fromUtf8(curl_easy_strerror(codigo)) : detalle));
    // libcurl keeps some old names as aliases of newer codes, and two labels of equal value do not
    // compile: check the value before adding a case.
    switch (codigo) {
    case CURLE_URL_MALFORMAT:
        return QStringLiteral("La dirección del servidor no es válida.");
    case CURLE_UNSUPPORTED_PROTOCOL:
        return QStringLiteral("El servidor no responde en el protocolo esperado, o su dirección no es válida.");
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("No se encontró el servidor: revise su nombre y la conexión a Internet.");
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("No se pudo conectar con el servidor: puede estar apagado o fuera de alcance.");
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("El servidor no respondió a tiempo.");
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_GOT_NOTHING:
        return QStringLiteral("El servidor respondió algo que no se entiende o cortó la conexión sin responder.");
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
        return QStringLiteral("Se cortó la comunicación con el servidor antes de terminar: vuelva a intentarlo.");
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("El servidor rechazó el usuario o la contraseña.");
    case CURLE_REMOTE_ACCESS_DENIED:
        return QStringLiteral("El servidor no permite el acceso pedido.");
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_USE_SSL_FAILED:
        return QStringLiteral("No se pudo establecer una conexión segura con el servidor.");
    case CURLE_WRITE_ERROR:
        return QStringLiteral("No se pudo guardar lo recibido del servidor.");
    case CURLE_READ_ERROR:
        return QStringLiteral("No se pudo leer el archivo a enviar.");
    case CURLE_OUT_OF_MEMORY:
        return QStringLiteral("No hay memoria suficiente para la transferencia.");
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_FTP_COULDNT_RETR_FILE:
        return QStringLiteral("El archivo pedido no está en el servidor.");
    // FTP uses a second connection for the data. These codes arise while it is being set up, in
    // passive mode (the 227 reply) or in active mode (the server connects back).
    case CURLE_FTP_WEIRD_PASV_REPLY:
    case CURLE_FTP_WEIRD_227_FORMAT:
    case CURLE_FTP_CANT_GET_HOST:
    case CURLE_FTP_PORT_FAILED:
    case CURLE_FTP_ACCEPT_FAILED:
    case CURLE_FTP_ACCEPT_TIMEOUT:
    case CURLE_FTP_PRET_FAILED:
        return QStringLiteral("No se pudo abrir la conexión de datos con el servidor FTP: revise el cortafuegos del "
                              "equipo y del servidor.");
    case CURLE_FTP_COULDNT_SET_TYPE:
        return QStringLiteral("El servidor FTP no aceptó la transferencia en modo binario.");
    case CURLE_QUOTE_ERROR:
        return QStringLiteral("El servidor rechazó una orden de la transferencia.");
    case CURLE_REMOTE_DISK_FULL:
        return QStringLiteral("El servidor no tiene lugar en su disco.");
    case CURLE_ABORTED_BY_CALLBACK:
        return QStringLiteral("La transferencia se canceló.");
    case CURLE_TOO_MANY_REDIRECTS:
        return QStringLiteral("El servidor redirige sin fin.");
    case CURLE_FILESIZE_EXCEEDED:
        return QStringLiteral("Lo que envía el servidor es demasiado grande.");
    default: break;
    }
    // Code 43, for instance, has no case above and ends as "(código 43)".
    return QStringLiteral("Falló la comunicación con el servidor (código %1).").arg(codigoCurl);
}

} // namespace platform::net
