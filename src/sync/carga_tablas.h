#pragma once
// The bulk load of the master tables on the embedded engine: what the query tool
// does with "Insertar.sql" on SQL Server, done in process. Per table: when its file
// is there, every row is deleted and the file's rows inserted in one transaction,
// and the log gets "<label> CORRECTO." or "<label> INCORRECTO."; a missing file
// gets "NO". A table whose load fails keeps its former rows.
//
// The files are what BULK INSERT reads with the field terminator "+¦": Windows-1252
// text, one record per line ended by CR LF, one field per column in the table's
// column order, no header. An empty field takes the column's default (NULL when it
// has none); the identity column's field is read and not used, as without
// KEEPIDENTITY. Numbers are written with a decimal point, dates as
// "yyyy-mm-dd[ hh:mm[:ss[.fff]]]"; a field that is no value of its column fails
// the table.

#include "common/resultado.h"

#include <QString>
#include <QStringList>
#include <vector>

struct sqlite3;

namespace platform::db { class Connection; }

namespace sincro {

struct ResultadoTabla {
    // Done: the file was there and its rows replaced the table's. Refused: why,
    // for the operator, with the engine's error code when the engine refused.
    comun::Resultado resultado = comun::Resultado::Rechazado(QString());
    qint64 filas = 0;
};

// Replaces the rows of `tabla` with those of the file `archivo` (a path of this
// system) in one transaction of its own, on a connection of the embedded engine.
// The caller must hold no transaction open on it.
ResultadoTabla CargaTablaEmbebida(platform::db::Connection& cn, const QString& tabla, const QString& archivo);

// What the run of the script gave.
struct ResultadoScript {
    QStringList log;         // one line per block, in order
    int cargadas = 0;        // tables whose file was there and loaded
    int fallidas = 0;        // tables whose file was there and failed
    QString primerError;     // the first failure's reason
};

// One block of the script: the table file as the script names it (a Windows path,
// turned into one of this system when read), the table and its label.
struct BloqueCarga {
    QString archivo;
    QString tabla;
    QString etiqueta;
};

// Runs the blocks in order and, after them, refreshes the engine's statistics of
// the tables loaded.
ResultadoScript CargaTablasRecibidas(platform::db::Connection& cn, const std::vector<BloqueCarga>& bloques);

// Whether the connection is on the embedded engine.
bool EsMotorEmbebido(const platform::db::Connection& cn);

} // namespace sincro
