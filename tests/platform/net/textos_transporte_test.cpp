// The transfer library's failures as a cashier reads them.

#include "platform/net/http_client.h"
#include "platform/net/textos_transporte.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <curl/curl.h>
#include <thread>

namespace {

using platform::net::textoErrorTransporte;

// The table pins whole sentences, so a change of wording in the product breaks this test. The
// detail column holds the library's English text, and it must not leak into the result.
TEST(TextosTransporte, TheLibrarysEnglishBecomesSpanish)
{
    // Two different codes for a failed FTP data connection share one sentence. The last row shows
    // the fallback: CURLE_BAD_FUNCTION_ARGUMENT is 43 in libcurl, and its text carries that
    // number.
    const struct {
        int codigo;
        const char* detalle;
        const char* texto;
    } casos[] = {
        {CURLE_WEIRD_SERVER_REPLY, "Weird server reply",
         "El servidor respondió algo que no se entiende o cortó la conexión sin responder."},
        {CURLE_RECV_ERROR, "response reading failed (errno: 115)",
         "Se cortó la comunicación con el servidor antes de terminar: vuelva a intentarlo."},
        {CURLE_COULDNT_CONNECT, "Failed to connect to 127.0.0.1 port 1",
         "No se pudo conectar con el servidor: puede estar apagado o fuera de alcance."},
        {CURLE_OPERATION_TIMEDOUT, "", "El servidor no respondió a tiempo."},
        // What a reception by FTP meets.
        {CURLE_REMOTE_FILE_NOT_FOUND, "Remote file not found", "El archivo pedido no está en el servidor."},
        {CURLE_FTP_WEIRD_PASV_REPLY, "Weird PASV reply",
         "No se pudo abrir la conexión de datos con el servidor FTP: revise el cortafuegos del equipo y del servidor."},
        {CURLE_FTP_ACCEPT_TIMEOUT, "Accept timeout occurred while waiting server connect",
         "No se pudo abrir la conexión de datos con el servidor FTP: revise el cortafuegos del equipo y del servidor."},
        {CURLE_FTP_COULDNT_SET_TYPE, "", "El servidor FTP no aceptó la transferencia en modo binario."},
        {CURLE_QUOTE_ERROR, "QUOT command failed with 550", "El servidor rechazó una orden de la transferencia."},
        {CURLE_BAD_FUNCTION_ARGUMENT, "", "Falló la comunicación con el servidor (código 43)."},
    };
    // The code is streamed into the failure message because the loop gives the same source line
    // for whichever row fails.
    for (const auto& c : casos)
        EXPECT_EQ(textoErrorTransporte(c.codigo, QLatin1String(c.detalle)), QString::fromUtf8(c.texto)) << c.codigo;
    // Success has no text, so a caller can tell it from a failure by emptiness.
    EXPECT_TRUE(textoErrorTransporte(CURLE_OK).isEmpty());
}

TEST(TextosTransporte, AServerThatAnswersGarbageIsToldInSpanish)
{
    // A server on the loopback address that answers anything but HTTP and hangs up.
    const int escucha = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(escucha, 0);
    sockaddr_in dir{};
    dir.sin_family = AF_INET;
    dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The zero-initialised address leaves the port at 0, which makes the kernel pick a free one. A
    // fixed port could clash with another process.
    ASSERT_EQ(::bind(escucha, reinterpret_cast<sockaddr*>(&dir), sizeof dir), 0);
    // Listening starts before the thread does, so a client that connects early waits in the queue
    // instead of being refused.
    ASSERT_EQ(::listen(escucha, 1), 0);
    socklen_t largo = sizeof dir;
    // Reads back the port the kernel chose; ntohs then turns it from network order into the number
    // the URL needs.
    ASSERT_EQ(::getsockname(escucha, reinterpret_cast<sockaddr*>(&dir), &largo), 0);
    const int puerto = ntohs(dir.sin_port);
    // The client blocks: the server answers from a thread of its own.
    std::thread servidor([escucha] {
        pollfd p{escucha, POLLIN, 0};
        // The bounded wait lets the thread end if no client connects, so the join below cannot
        // hang on it.
        if (::poll(&p, 1, 10000) <= 0)
            return;
        const int c = ::accept(escucha, nullptr, nullptr);
        if (c < 0)
            return;
        char pedido[1024];
        pollfd q{c, POLLIN, 0};
        // The request is read before answering, since closing a socket with unread data can reset
        // the connection and lose the reply.
        if (::poll(&q, 1, 5000) > 0)
            (void)::recv(c, pedido, sizeof pedido, 0);
        // The length sent is one less than the array's size, which leaves out the terminating
        // null.
        const char basura[] = "no soy http\r\n\r\n";
        (void)::send(c, basura, sizeof basura - 1, MSG_NOSIGNAL);
        ::close(c);
    });
    platform::net::CurlHttpClient http;
    http.setTimeouts(5, 5);
    const auto r = http.get(QStringLiteral("http://127.0.0.1:%1/").arg(puerto));
    // The thread uses the listening socket, so it is joined before that is closed. Destroying a
    // std::thread still joinable would end the process.
    servidor.join();
    ::close(escucha);
    // Any failure code will do here; what matters is that the description is filled and holds none
    // of the English fragments below.
    EXPECT_NE(r.curlCode, 0);
    EXPECT_FALSE(r.description.isEmpty());
    for (const char* ingles : {"Weird", "reply", "failed", "Received", "HTTP/0.9"})
        EXPECT_FALSE(r.description.contains(QLatin1String(ingles))) << r.description.toStdString();
}

} // namespace
