/*
 * Runs blocking GET requests through libcurl and turns each outcome into an HttpResult. Fetching
 * to memory and to a file share one request function and differ in the write callback and its
 * destination, which must match. Each request has its own curl handle; only the library's
 * initialisation is shared.
 */
#include "platform/net/http_client.h"
#include "platform/net/textos_transporte.h"

#include <QFile>
#include <QUrl>
#include <curl/curl.h>
#include <mutex>

namespace platform::net {

namespace {

void iniciaCurlUnaVez()
{
    // Concurrent first requests wait here until the single initialisation has finished.
    static std::once_flag hecho;
    std::call_once(hecho, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t guardaEnMemoriaHttp(char* datos, size_t tam, size_t n, void* destino)
{
    static_cast<QByteArray*>(destino)->append(datos, static_cast<qsizetype>(tam * n));
    return tam * n;
}

size_t guardaEnArchivoHttp(char* datos, size_t tam, size_t n, void* destino)
{
    // Returning fewer bytes than received makes curl abort with a write error, so a full disk ends
    // the transfer; -1 must become 0 before the unsigned conversion.
    const qint64 escritos = static_cast<QFile*>(destino)->write(datos, static_cast<qint64>(tam * n));
    return escritos < 0 ? 0 : static_cast<size_t>(escritos);
}

HttpResult ejecutaPedidoHttp(const QString& url, int conexion, int total, size_t (*escribe)(char*, size_t, size_t, void*),
                             void* destino)
{
    iniciaCurlUnaVez();
    HttpResult r;
    CURL* h = curl_easy_init();
    if (!h) {
        r.curlCode = CURLE_FAILED_INIT;
        r.description = QStringLiteral("No se pudo iniciar el cliente HTTP");
        return r;
    }
    const QByteArray direccion = url.toUtf8();
    // Curl writes here during the transfer, so the buffer must outlive the handle; zeroed, it
    // reads as empty when curl leaves no message.
    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(h, CURLOPT_URL, direccion.constData());
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, static_cast<long>(conexion));
    curl_easy_setopt(h, CURLOPT_TIMEOUT, static_cast<long>(total));
    // Time-outs work without process signals, which would be unsafe with several threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, escribe);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, destino);
    const CURLcode codigo = curl_easy_perform(h);
    long estado = 0;
    // Must precede the cleanup. An answer such as 404 still gives CURLE_OK, with 404 in the
    // status.
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &estado);
    curl_easy_cleanup(h);
    r.status = static_cast<int>(estado);
    r.curlCode = static_cast<int>(codigo);
    r.timedOut = codigo == CURLE_OPERATION_TIMEDOUT;
    if (codigo != CURLE_OK)
        r.description = textoErrorTransporte(codigo, QString::fromUtf8(error));
    return r;
}

} // namespace

HttpResult CurlHttpClient::get(const QString& url)
{
    HttpResult r;
    QByteArray cuerpo;
    r = ejecutaPedidoHttp(url, connectTimeout(), totalTimeout(), guardaEnMemoriaHttp, &cuerpo);
    // Bytes received before a failure are kept too.
    r.body = std::move(cuerpo);
    return r;
}

HttpResult CurlHttpClient::download(const QString& url, const QString& path)
{
    QFile archivo(path);
    // Opened before the request: an unusable path sends nothing, while a failed transfer has
    // already emptied the file.
    if (!archivo.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        HttpResult r;
        r.curlCode = CURLE_WRITE_ERROR;
        r.description = QStringLiteral("No se pudo crear el archivo ") + path;
        return r;
    }
    HttpResult r = ejecutaPedidoHttp(url, connectTimeout(), totalTimeout(), guardaEnArchivoHttp, &archivo);
    archivo.close();
    return r;
}

QString urlPathSegment(const QString& texto)
{
    // For example "a/b?" becomes "a%2Fb%3F".
    return QString::fromLatin1(QUrl::toPercentEncoding(texto));
}

} // namespace platform::net
