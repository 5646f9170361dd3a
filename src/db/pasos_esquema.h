#pragma once
// The shop database across builds. Every object of ours a build adds to the
// shop database (a column, a table, a view that changed) is also a numbered
// step, schema/pasos/NNN_<name>.sql, built into the program. The database
// carries the number of the last step it has in a table of ours,
// TA_VERSION_ESQUEMA; the program brings an embedded file up to its own
// steps when it opens it, and writes the same steps out as one script for a
// SQL Server shop.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

struct sqlite3;
class DB_Dll;

namespace db {

struct PasoEsquema {
    int numero = 0;
    QString nombre;   // the file's name without ".sql", "002_importe_iva3"
    QString texto;
};

// The table that holds the database's version (one row, column Version).
QString TablaVersionEsquema();

// The steps built into the program, in number order.
const std::vector<PasoEsquema>& PasosEsquema();
// The version this program brings a database to: its last step's number.
int VersionEsquemaPrograma();
// The version of a database made new from `carpetaEsquema`: the last number of
// its pasos/ folder, 0 when it has none (an earlier build's schema).
int VersionEsquemaDeCarpeta(const QString& carpetaEsquema);
// Writes `version` as the database's version on a file opened by the embedded
// provider. False with `error` when it could not.
bool SellaVersionEsquema(sqlite3* db, int version, QString* error = nullptr);

struct ActualizacionEsquema {
    enum class Estado { AlDia, Actualizada, MasNueva, Falla };
    Estado estado = Estado::AlDia;
    int versionBase = 0;   // the version the file had
    QString mensaje;       // what the operator is told when it is refused
};

// Brings the embedded shop file `archivo` to this program's steps: the steps
// after its version, in number order, all in one transaction with the new
// version, or none. `aviso(hechos, total)` is told before the first step and
// after each. A file newer than the program is left as it is and refused; a
// file without the configuration table (not a shop database) is left alone.
ActualizacionEsquema ActualizaArchivoEsquema(const QString& archivo,
                                              const std::function<void(int, int)>& aviso = {});

// The objects of ours (tables, "TABLA.Columna", views) that the database of
// `d`'s connection lacks, probed by name in its catalogue; the views that a
// step changed but that exist are not told.
QStringList ObjetosDelEsquemaQueFaltan(DB_Dll& d);

// The steps as one script for SQL Server, each statement guarded so that it
// can be run again, ending with the database's new version.
QString ScriptSqlServer();

} // namespace db
