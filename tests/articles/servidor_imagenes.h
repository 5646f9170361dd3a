#pragma once
// A small HTTP server on 127.0.0.1 for the picture download's tests. It runs in
// a thread of its own, since the client blocks the thread that asks. Each path
// answers what the test set; any other path answers 404. Every path asked is
// recorded as it arrived, encoded.

#include "support/puerto_cerrado.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <arpa/inet.h>
#include <atomic>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace articulostest {

class ServidorImagenes {
public:
    struct Respuesta {
        int estado = 200;
        QByteArray tipo = "image/png";
        QByteArray cuerpo;
    };

    ServidorImagenes()
    {
        escucha_ = ::socket(AF_INET, SOCK_STREAM, 0);
        const int si = 1;
        ::setsockopt(escucha_, SOL_SOCKET, SO_REUSEADDR, &si, sizeof si);
        sockaddr_in dir{};
        dir.sin_family = AF_INET;
        dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        dir.sin_port = 0;
        ::bind(escucha_, reinterpret_cast<sockaddr*>(&dir), sizeof dir);
        socklen_t largo = sizeof dir;
        ::getsockname(escucha_, reinterpret_cast<sockaddr*>(&dir), &largo);
        puerto_ = ntohs(dir.sin_port);
        ::listen(escucha_, 8);
        hilo_ = std::thread([this] { atiende(); });
    }
    ~ServidorImagenes()
    {
        fin_ = true;
        ::shutdown(escucha_, SHUT_RDWR);
        ::close(escucha_);
        hilo_.join();
    }

    QString direccion() const { return QStringLiteral("http://127.0.0.1:%1").arg(puerto_); }
    void responde(const QString& ruta, Respuesta r)
    {
        std::lock_guard<std::mutex> l(m_);
        respuestas_[ruta.toUtf8()] = std::move(r);
    }
    QStringList pedidos() const
    {
        std::lock_guard<std::mutex> l(m_);
        return pedidos_;
    }

    // A port where nothing listens: a connection to it is refused.
    static int puertoCerrado() { return testsupport::puertoCerrado(); }

private:
    void atiende()
    {
        while (!fin_) {
            const int c = ::accept(escucha_, nullptr, nullptr);
            if (c < 0)
                return;
            QByteArray pedido;
            char buf[4096];
            while (!pedido.contains("\r\n\r\n")) {
                const ssize_t n = ::recv(c, buf, sizeof buf, 0);
                if (n <= 0)
                    break;
                pedido.append(buf, n);
            }
            const QList<QByteArray> linea = pedido.left(pedido.indexOf("\r\n")).split(' ');
            const QByteArray ruta = linea.size() > 1 ? linea[1] : QByteArray();
            Respuesta r{404, "text/html", "<html>no</html>"};
            {
                std::lock_guard<std::mutex> l(m_);
                pedidos_ << QString::fromUtf8(ruta);
                const auto it = respuestas_.find(ruta);
                if (it != respuestas_.end())
                    r = it->second;
            }
            const QByteArray cabecera = "HTTP/1.1 " + QByteArray::number(r.estado) + " X\r\nContent-Type: " + r.tipo
                                        + "\r\nContent-Length: " + QByteArray::number(r.cuerpo.size())
                                        + "\r\nConnection: close\r\n\r\n";
            const QByteArray todo = cabecera + r.cuerpo;
            qsizetype enviado = 0;
            while (enviado < todo.size()) {
                const ssize_t n = ::send(c, todo.constData() + enviado, static_cast<size_t>(todo.size() - enviado),
                                         MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                enviado += n;
            }
            ::close(c);
        }
    }

    int escucha_ = -1;
    int puerto_ = 0;
    std::atomic<bool> fin_{false};
    std::thread hilo_;
    mutable std::mutex m_;
    std::map<QByteArray, Respuesta> respuestas_;
    QStringList pedidos_;
};

} // namespace articulostest
