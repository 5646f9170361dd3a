#pragma once
// What a database provider does for the connection and its recordsets. The
// embedded SQLite provider and the ODBC provider implement it; the connection
// adds the error collection, the closed-state checks and the fault injection of
// tests. Every operation reports as db_error.h says: an Outcome, never an exception.

#include "platform/db/connection_string.h"
#include "platform/db/db_error.h"
#include "platform/db/result_set.h"

#include <QDateTime>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace platform::db {

// One command of the cashier may run several statements; while a BusyScope
// (connection.h) is open, once one of them gave up waiting for another
// connection's lock the rest give up at once, so that the command as a whole
// waits no longer than the limit.
struct BusyBudget {
    int depth = 0;
    bool gaveUp = false;
};

struct ConnectionSettings {
    int commandTimeout = 30;        // seconds
    int connectionTimeout = 15;
    int isolationLevel = 4096;
    // Clock of getdate(); the system clock when empty. Tests fix it.
    std::function<QDateTime()> clock;
    // Told while a statement waits for another connection (another till) to let the
    // database go: the milliseconds waited so far and the most it will wait; once more
    // with -1 when that wait is over, whatever its outcome. A window shows a notice
    // from it, so that a busy database never looks like a frozen screen.
    std::function<void(int waitedMs, int limitMs)> busyNotice;
    // The most a statement waits for another connection's lock, in seconds, when
    // that is less than the command time-out; 0: the command time-out alone.
    int busyTimeout = 0;
    // Shared by the connection and its provider; null: every statement waits on its own.
    std::shared_ptr<BusyBudget> busyBudget;
    // Told while the open brings the planner's statistics of a grown file up to date
    // (a second or so, once): 0 of the tables to analyse before, each one analysed,
    // and -1 at the end. A window shows a notice from it, so that the first open of a
    // grown shop is not a frozen screen.
    std::function<void(int done, int total)> maintenanceNotice;
};

// How long a statement waits for another connection's lock, in milliseconds:
// the lesser of the command time-out and the busy wait (0 stands for no limit).
int busyLimitMs(const ConnectionSettings& settings);

struct ExecOutcome : Outcome {
    long rowsAffected = 0;
    SharedRows rows;                        // first statement that yields rows
};

// The rows of one read handed out a batch at a time: a list that shows the first rows of a
// long read while the rest are still unread (the lookup list on a million articles) holds
// only what it has shown. A provider that can step its statement reads each batch when it
// is asked for; the default reads the whole answer at once and hands it out in batches.
class RowStream {
public:
    virtual ~RowStream() = default;
    virtual const std::vector<ColumnInfo>& columns() const = 0;
    // Appends up to `count` further rows to `out`. A failure ends the stream and says why.
    virtual Outcome fetch(int count, std::vector<std::vector<Variant>>& out) = 0;
    // No row is left to fetch (or the stream failed, or its connection closed).
    virtual bool atEnd() const = 0;
    // How many rows the read gives in all, those fetched included. The embedded engine
    // counts them with a second statement, a pass over the data without building a value;
    // -1 when it cannot tell.
    virtual long totalRows() = 0;
};

class Provider {
public:
    virtual ~Provider() = default;

    // The user and password the connection was opened with are those of cs.
    virtual Outcome open(const ConnectionString& cs, const ConnectionSettings& settings) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual void applySettings(const ConnectionSettings& settings) = 0;
    // Switches to another database of the same server.
    virtual Outcome useDatabase(const QString& name) = 0;

    // Runs a text (a batch of statements). updatable asks for row ids of the base table.
    virtual ExecOutcome execute(const QString& text, bool updatable) = 0;
    // Opens a read whose rows are fetched a batch at a time (RowStream). Null, with the
    // reason in out, when the text cannot run. The default runs the text as execute() does
    // and hands its rows out in batches.
    virtual std::unique_ptr<RowStream> openStream(const QString& text, Outcome& out);
    // Runs a stored procedure by name (command type 4).
    virtual ExecOutcome callProcedure(const QString& name) = 0;

    // Writes of updatable recordsets; values are coerced by the column types.
    virtual Outcome insertRow(const QString& table, const std::vector<QString>& columns,
                              const std::vector<Variant>& values, std::int64_t& rowid) = 0;
    virtual Outcome updateRow(const QString& table, std::int64_t rowid, const std::vector<QString>& columns,
                              const std::vector<Variant>& values) = 0;
    virtual Outcome deleteRow(const QString& table, std::int64_t rowid) = 0;
    // Reads one row back by row id, in the columns of rs.
    virtual Outcome rereadRow(const QString& table, std::int64_t rowid, const std::vector<ColumnInfo>& columns,
                              std::vector<Variant>& values) = 0;

    // Schema rowsets: tables (20) and columns (4), restricted by table name when given.
    virtual Outcome openSchema(int schema, const QString& tableName, ResultSet& out) = 0;

    virtual int transactionCount() const = 0;

    // Reads that may share one snapshot, until the matching end (the calls nest). A provider
    // whose every read pays for its own consistency (the embedded engine's file locks) keeps
    // one read transaction open across them; any statement that is not a plain read, any row
    // write or procedure ends it first, so nothing is ever written inside it.
    // releaseReadSnapshot() ends the snapshot without ending the group: the next read
    // starts a new one (before the program waits on the operator, who may take minutes).
    virtual void beginSharedReads() {}
    virtual void endSharedReads() {}
    virtual void releaseReadSnapshot() {}

    // The value "select getDate()" would give on this connection now, as a recordset hands that
    // column out, when the provider can tell it without a statement; empty when it cannot (the
    // caller then reads it). A server of its own has only the read.
    virtual std::optional<Variant> serverNow() { return std::nullopt; }
};

// How a connection finds its provider: it asks each registered factory in order, and the
// first that does not return null for the string opens it. The embedded engine's factory
// (server "sqlite:FOLDER") is in the list from its first use, so a connection opens a shop
// file with nothing registered by hand; the others (ODBC) are registered by the program.
using ProviderFactory = std::function<std::unique_ptr<Provider>(const ConnectionString&)>;
void registerProviderFactory(ProviderFactory factory);
// Null when no registered factory takes the string.
std::unique_ptr<Provider> makeRegisteredProvider(const ConnectionString& cs);

// The INSERT of one row as both providers write it: "INSERT INTO <table> (<c1>,<c2>) VALUES
// (?,?)", or "INSERT INTO <table> DEFAULT VALUES" without columns. The names come quoted the
// way the provider's server reads them.
QString rowInsertText(const QString& quotedTable, const QStringList& quotedColumns);

} // namespace platform::db
