#pragma once
// The shop database across builds. Every object of ours a build adds to the
// shop database (a column, a table, a view that changed) is also a numbered
// step, schema/pasos/NNN_<name>.sql, built into the program as source (the
// build writes them, cmake/pasos_esquema.cmake: a program without steps does
// not build). The database records each step it holds, one row per step in a
// table of ours, TA_PASOS_ESQUEMA, so that a step merged after others of higher
// number still runs; the program brings an embedded file up to its own steps
// when it opens it, reads a SQL Server database's record as it opens it (one
// holding a step it does not know is refused as a newer file is, one lacking
// steps is told which), and writes the same steps out as one script for a SQL
// Server shop.
//
// Files of the builds before the record carry only the number of the last step
// they have (TA_VERSION_ESQUEMA, one row): they hold every step of that number
// or lower among those of the builds that kept that number (up to
// UltimoPasoDeLaVersionUnica()). The program keeps writing that number, the
// highest step held, for those builds, which refuse a file beyond it.

#include <QString>
#include <QStringList>
#include <functional>
#include <set>
#include <utility>
#include <vector>

struct sqlite3;
class DB_Dll;

namespace db {

struct PasoEsquema {
    int numero = 0;
    QString nombre;   // the file's name without ".sql", "002_importe_iva3"
    QString texto;
};

// The table that records the steps a database holds (Paso, Nombre).
QString TablaPasosEsquema();
// The table of the builds before the record: the highest step held.
QString TablaVersionEsquema();
// The last step number of the builds that kept only the highest step held.
int UltimoPasoDeLaVersionUnica();

// The steps built into the program, in number order (written by the build).
const std::vector<PasoEsquema>& PasosEsquema();
// The highest step number of the program.
int VersionEsquemaPrograma();
// The steps of a schema folder's pasos/ (none for an earlier build's schema).
std::vector<PasoEsquema> PasosDeCarpeta(const QString& carpetaEsquema);
// Records `pasos` as held by a file opened by the embedded provider (a file
// made new from the schema folder they come from). False with `error` when it
// could not.
bool SellaPasosEsquema(sqlite3* db, const std::vector<PasoEsquema>& pasos, QString* error = nullptr);

// The step numbers a file of the builds before the record holds, by its
// highest step: the program's steps of that number or lower that those builds had.
std::set<int> PasosDeLaVersionUnica(int version);

struct ActualizacionEsquema {
    enum class Estado { AlDia, Actualizada, MasNueva, Falla };
    Estado estado = Estado::AlDia;
    int versionBase = 0;   // the highest step the file held
    QStringList aplicados; // the steps applied, by name
    QString mensaje;       // what the operator is told when it is refused
    // The objects that keep the balance shares (triggers, kept tables, their indexes)
    // the file lacked and the opening made again, filling the kept tables again.
    QStringList repuestos;
};

// Brings the embedded shop file `archivo` to this program's steps: the steps
// it lacks, in number order, all in one transaction with their record, or
// none. `aviso(hechos, total)` is told before the first step and after each. A
// file that holds a step the program does not know (a newer build's) is left
// as it is and refused; a file without the configuration table (not a shop
// database) is left alone. At every opening the objects of the steps' batches
// for the embedded engine alone (the triggers that keep the balance shares,
// the tables they keep) are checked, and any missing one is made again from
// the step that defines it, and the kept tables filled again.
ActualizacionEsquema ActualizaArchivoEsquema(const QString& archivo,
                                              const std::function<void(int, int)>& aviso = {});

// The objects the steps make for the embedded engine alone (the batches marked
// "-- Embedded engine only": the triggers that keep the balance shares, the
// tables they keep, their indexes), which the opening checks and makes again:
// each as the last step that creates it writes it, none a later step drops;
// and the statements that fill each kept table again, from the last step that
// fills it, in the order the steps run them.
struct ObjetoMantenido {
    QString tipo;     // table, index, trigger, view: as the engine's catalogue names it
    QString nombre;
    QString tabla;    // the table an index or a trigger is on
    QString texto;    // the statement that makes it
};
struct ObjetosMantenidos {
    std::vector<ObjetoMantenido> objetos;                 // in the order they are made
    std::vector<std::pair<QString, QString>> rellenos;    // (kept table, statement)
};
ObjetosMantenidos ObjetosMantenidosDe(const std::vector<PasoEsquema>& pasos);

// The program's steps that the database of `d`'s connection does not record
// (by name, in number order): a step never run there, or one merged after the
// script it ran; a view such a step changes is still in its old form.
QStringList PasosQueFaltan(DB_Dll& d);
// The steps the database of `d`'s connection records that the program does not
// know (a newer build's), as ActualizaArchivoEsquema finds them in a file.
QStringList PasosDesconocidos(DB_Dll& d);
// What the operator is told of a database (a file's path, a server database's
// name) holding the steps `pasos` that the program does not know.
QString MensajeBaseMasNueva(const QString& base, const QStringList& pasos);

// The steps as one script for SQL Server, each statement guarded so that it
// can be run again, each step recorded as it runs. It names only objects it
// creates or the suite's own schema has: a table hint on an index that no step
// creates (a plan pinned for the embedded engine) is left out.
QString ScriptSqlServer();

} // namespace db
