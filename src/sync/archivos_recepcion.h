#pragma once
// The three text files a master-data reception writes line by line in its
// working folder: the batch "Descargar.cmd", the FTP script "Comandos.txt" and
// the bulk-load script "Insertar.sql". The head office's tools and ours read
// them, so each line is kept exactly as the suite wrote it: Windows-1252 bytes,
// CR LF after every line.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace sincro {

// The fixed working folder and the folder the archive unpacks its tables into.
inline const QString CarpetaRecepcion = QStringLiteral("C:\\RECIBIR_AUTO_MAESTROSMANUAL");
inline const QString CarpetaTablas = QStringLiteral("TABLAS_AUTO");

// One master table the archive may bring: its file, the table it reloads, the
// label the script prints and the name the reception registers it under.
struct TablaRecepcion {
    QString archivo;      // "RUBROS.TXT"
    QString tabla;        // "V_TA_RUBROS", in the case the script writes it
    QString etiqueta;     // "RUBROS"
};

// The twelve tables in the order of the script's blocks.
const std::vector<TablaRecepcion>& TablasDelScript();

// File and registered name of each table, in the order they are registered.
struct TablaRegistrada {
    QString archivo;
    QString tabla;
};
const std::vector<TablaRegistrada>& TablasARegistrar();

// Writes one line and its CR LF: a new file when NoAgrega, else appended (the file
// is made when missing). `Ruta` may be written the Windows way ("C:\…"). False
// when the line could not be written; window events run before it returns.
bool CrearArchivo(const QString& Ruta, const QString& Dato, bool NoAgrega);

// Writes the lines of a file in order, the first one anew; false at the first line
// not written.
bool EscribeLineas(const QString& Ruta, const QStringList& lineas);

// Year, month, hour, minute and second, without leading zeros, joined by "_":
// 09:05:07 on 4 March 2020 is "2020_3_9_5_7". The day is left out on purpose: the
// log of a later run at the same time of another day of the month has the same name.
QString SelloCorrida(const QDateTime& momento);

// "OSQL.EXE" for a server version whose first two characters are "8." (any case),
// else "SQLcmd.EXE".
QString HerramientaConsulta(const QString& version);

// Where a table file of the data folder is, written as the script names it.
QString RutaTabla(const QString& archivo);

// "Descargar.cmd": the picked archive's path is written unchanged, without quotes.
struct DatosBatch {
    std::optional<QString> archivoElegido;   // a picked archive; none: the FTP mode
    QString herramienta;                     // HerramientaConsulta
    QString servidor;                        // the main connection's server
    QString baseDatos;                       // the main connection's database
    QString sello;                           // SelloCorrida
};
QStringList LineasDescargar(const DatosBatch& datos);

// "Comandos.txt": eight lines; with a route, its "cd" follows the client's. The
// "user" line names the user only: the password never goes into a file, the
// runner of the batch takes it from the load (BatchRunner::claveFtp).
QStringList LineasComandos(const QString& servidorFtp, const QString& usuario, const QString& idCliente,
                           const std::optional<QString>& ruta = std::nullopt);

// "Insertar.sql" for the main database: five header lines and twelve blocks; the
// last block has no empty line after it. Every block closes the transaction it
// opens, the missing-file branch too.
QStringList LineasInsertar(const QString& baseDatos);

} // namespace sincro
