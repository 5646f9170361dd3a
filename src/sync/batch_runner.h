#pragma once
// Runs the batch "Descargar.cmd" that a master-data reception writes, in process:
// the batch names Windows programs (the FTP client, the RAR extractor, the SQL
// Server query tools) that this system does not have, and handing them the FTP
// password or the database login on a command line would show both to every user
// of the machine. Each line kind the reception writes is done here:
//   @ECHO OFF                              nothing
//   cd <folder>                            the folder the next lines start from
//   ftp.exe -n -i -s:<script>              the FTP script: open, user, lcd, cd, binary,
//                                          get, quit, through libcurl
//   rar x <archive> <folder>               the archive unpacked with libarchive
//   OSQL.EXE|SQLcmd.EXE … -i <sql> -o <log> the bulk-load script run on the main
//                                          database; its result lines appended to the log
// Any other line is refused. Every step reports its outcome; the run stops at the
// first one that fails, with the reason in Spanish for the operator.

#include "sync/carga_tablas.h"

#include <QString>

namespace platform::db { class Connection; }

namespace sincro {

class BatchRunner {
public:
    explicit BatchRunner(platform::db::Connection& baseLocal) : base_(baseLocal) {}

    struct Resultado {
        comun::Resultado resultado = comun::Resultado::Rechazado(QString());   // refused: the failed step
        bool archivoRecibido = false;
        bool desempacado = false;
        ResultadoScript carga;      // what the bulk-load script gave
    };

    // Runs the batch file at `ruta` (a Windows path or one of this system).
    Resultado run(const QString& ruta);

    // The FTP password for a script's "user" line that names the user only: the
    // reception hands it over here so that it is never written to a file.
    void claveFtp(const QString& clave) { claveFtp_ = clave; }

    // Whether the command names a batch this runner runs: a file called "Descargar.cmd".
    static bool EsBatchGenerado(const QString& comando);

private:
    platform::db::Connection& base_;
    QString claveFtp_;
};

} // namespace sincro
