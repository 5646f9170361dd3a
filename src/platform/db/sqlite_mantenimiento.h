#pragma once
// What keeps a shop file answering fast as it grows, apart from its indexes: the
// planner's statistics kept honest, a trace of the statements with their time,
// and writes whose loss on a power cut costs nothing (the log of the voucher
// being entered) committed without waiting for the disk.

#include <QString>
#include <functional>

struct sqlite3;

namespace platform::db {

class Connection;

namespace mantenimiento {

// Statistics taken on a table while it was small describe a shop that no longer
// exists: a table whose rows outgrew what its statistics say by ten times (and a
// thousand rows) is analysed again, with the analysis bounded to a sample of each
// index; so is a table of a thousand rows or more that has none. Run when a
// connection opens; costs one step down each table, and a count bounded by that
// growth where the table may have grown so. `aviso`, when given, is told 0 of
// the tables to analyse before the first (only when there is one), each one
// analysed, and -1 at the end.
void estadisticasHonestas(sqlite3* db, const std::function<void(int hechas, int total)>& aviso = {});

// SQLite's own check when a connection closes: the tables this connection used
// whose statistics are missing or far off are analysed, bounded as above. It
// never waits for a lock another connection holds.
void optimizaAlCerrar(sqlite3* db);

// The statement trace: when the environment variable PDV_TRAZA_SQL is set, each
// statement the connection finishes is written with its time, to the file the
// variable names (appended) or to the standard error when it says "1". The text
// is the prepared one, with its literals as parameters, so no value a cashier
// typed (a password among them) reaches the trace.
void instalaTraza(sqlite3* db);
QString archivoTraza();

// While it lives, the connection's commits outside a transaction do not wait
// for the disk (WAL with synchronous NORMAL): such a commit survives a crash of
// the program, and a power cut loses at most the rows written this way since the
// last durable commit. A commit made durable (the save's) flushes them with it,
// so the save keeps its durability. Does nothing inside a transaction or on a
// connection that is not the embedded engine's.
class SinEsperaDeDisco {
public:
    explicit SinEsperaDeDisco(Connection& cn);
    ~SinEsperaDeDisco();
    SinEsperaDeDisco(const SinEsperaDeDisco&) = delete;
    SinEsperaDeDisco& operator=(const SinEsperaDeDisco&) = delete;

private:
    sqlite3* db_ = nullptr;
    int antes_ = -1;
};

} // namespace mantenimiento
} // namespace platform::db
