#pragma once
// The program's start-up: how the user signs in, where the database is, the
// session, the user check, the fiscal year and its calendar, the operating date
// and the sales window. The window's event loop then runs the program; closing
// the window ends the session.

#include <QString>
#include <memory>
#include <optional>

class FrmMvVentas;
class QLockFile;

namespace PrincipalPDV {

struct Arranque {
    // The sales window, shown; null when the start-up ended the program.
    std::unique_ptr<FrmMvVentas> ventas;
    // Held while the program runs: the mark of the running instance.
    std::unique_ptr<QLockFile> instancia;
};

// Runs the start-up on the command line (the process's own when not given).
// It does not run the event loop.
Arranque Main(const std::optional<QString>& lineaComandos = std::nullopt);

// Checks the connection's user and password against TA_USUARIOS and loads the
// user's cash box and business unit. A wrong user or password is told and ends
// the program: the result is then false.
bool ValidaUsuario();

// Opens the next fiscal year when none is open any more: its row, its calendar
// days with the Sundays marked, and its exchange-rate days, all or nothing. A
// year another workstation created meanwhile is left as it is.
void Actualizar_Datos();

// The user and password a launcher passed: "@Usuario" and "@Password" both on
// the command line, the password taken from the environment when the line
// carries none (and forgotten there at once). False, with nothing read, when the
// line does not name both.
bool CredencialesDeLinea(const QString& linea, QString& usuario, QString& clave);

// The file whose lock marks the running instance.
QString ArchivoInstancia();

// Server and database from QT582xb.INI; a workstation without them gets the
// embedded demo database (made when missing). False when that database was
// needed and could not be made: the cashier has been told why.
bool ServidorDesdeIni(QString& servidor, QString& base);

// The embedded demo database a workstation without settings starts on.
QString ServidorDemo();
QString BaseDemo();

// The server as QT582xb.INI keeps it: an embedded folder as an absolute path,
// which every build reads alike (a relative one is made absolute as the
// connection took it). Any other server as given.
QString ServidorParaIni(const QString& servidor);
// The server QT582xb.INI names, for the connection: a relative embedded folder
// (as one batch of builds wrote the demo's) is taken inside the data folder; an
// absolute path to the demo folder of another data folder is this data
// folder's demo, so a copied, moved or restored data folder signs in on its own
// file. Any other server,
// database and SQL Server alike, as written.
QString ServidorDeIni(const QString& servidor, const QString& base);

} // namespace PrincipalPDV
