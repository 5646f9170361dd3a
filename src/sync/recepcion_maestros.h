#pragma once
// The master-data reception: the terminal fetches the archive of master tables
// head office prepared for it (by FTP, or an archive the cashier picked), unpacks
// it and reloads the tables, tells the central server the transmission was applied
// and registers every table received. What the synchronisation screen runs once
// per pending transmission.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

class Session;

namespace ModBackup {

// Runs the command and waits for its end while the window keeps repainting. A
// generated "Descargar.cmd" runs in process (sincro::BatchRunner) and every step of
// it must succeed; anything else runs as a program through the process service.
// False, with the reason in MensajeError, when it could not run or a step failed.
// `ClaveFtp`: the FTP password for the batch's "user" line, handed over in memory.
bool EjecutarYEsperar(Session& sesion, const QString& Comando, QString& MensajeError,
                      const QString& ClaveFtp = QString());

} // namespace ModBackup

namespace sincro {

// The registration of one received table, as the load calls it (the transmission
// registration and its progress window): the code, name and label go by reference
// and come back rewritten.
using RegistraTransmision = std::function<void(QString& IdCliente, QString& CodigoTPV, QString& Tabla, QString& Etiqueta,
                                               int Transmision, bool GrabarLocal, bool ConexionRemota, int Fila,
                                               bool Mostrar, int Idsincro)>;

class RecepcionMaestros {
public:
    explicit RecepcionMaestros(Session& sesion) : sesion_(sesion) {}

    // True while an archive picked from disk is applied; its full path.
    bool DesdeArchivo = false;
    QString ArchivoElegido;

    // Called for every table received, in the order of registration; none: nothing registered.
    RegistraTransmision RegistrarTransmision;
    // The title of the progress window ("Recepción Finalizada" at the end).
    std::function<void(const QString&)> TituloProgreso;

    // One load. True when it ran to its end: the archive arrived and unpacked, brought
    // at least one table, every table loaded, and (FTP mode) the transmission was marked
    // applied. False when it stopped; the operator was told why, except when the central
    // server could not be reached after the batch (nothing marked, nothing registered).
    bool InsertarMaestros(QString& Pc, std::int16_t& id, QString& IdCliente);
    // The same load always by FTP, taking the archive from the route's own folder.
    bool InsertarMaestros2(QString& Pc, std::int16_t& id, QString& IdCliente);

    // The server's product version, edition and machine name; a server that answers no
    // row leaves them as they were. Errors reach the caller.
    static void DatosVersionSQL(Session& sesion, QString& SqlVersion, QString& SqlEdition, QString& SqlMachinName);

    // What the load leaves for the next one: the step that stopped it, the lines of the log.
    QString ultimoError() const { return ultimoError_; }

private:
    bool carga(QString& Pc, std::int16_t& id, QString& IdCliente, bool porRuta);
    Session& sesion_;
    QString ultimoError_;
};

// The pending transmissions of a terminal on the central server.
struct TransmisionPendiente {
    std::int16_t id = 0;
    QString IdCliente;
    QString Ruta;
    QString Tipo;
};

// The route of this terminal: "TPV_SUCURSAL", "-" and the shop database's name.
QString RutaTerminal(Session& sesion);

// Whether a client code or route can name a folder of the FTP server: no line break,
// no "/" or "\", no "..".
bool SirveComoCarpetaFtp(const QString& texto);

} // namespace sincro
