#pragma once
// A local FTP server for tests: pyftpdlib on 127.0.0.1 at a free port, serving a
// folder to one user.

#include <QProcess>
#include <QString>
#include <memory>

namespace pdv::test {

class ServidorFtp {
public:
    // `mitad`: a server that sends only the first half of each file, then reports the
    // transfer done (servidor_ftp_corto.py).
    ServidorFtp(const QString& carpeta, const QString& usuario, const QString& clave, bool mitad = false);
    ~ServidorFtp();
    // 0 when the server did not start.
    int puerto() const { return puerto_; }

private:
    std::unique_ptr<QProcess> proceso_;
    int puerto_ = 0;
};

} // namespace pdv::test
