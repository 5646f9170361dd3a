#pragma once
// The ADO-like connection. Opened from an ADO-style connection string by the
// provider whose factory takes it (provider.h): the server form "sqlite:FOLDER"
// is the embedded SQLite provider's.
//
// Errors: Open raises a VbError (number = the first error's ADO number) after
// filling Errors, as ADO does. Execute never raises: it fills Errors and returns
// ok = false. Errors belong to the statement that raised them: every statement
// (Execute, a recordset's or a reader's open) starts with an empty collection, so
// a caller that judges its batch by the collection never sees an earlier,
// already handled failure; what a statement reports stays until the next one.

#include "platform/db/ado.h"
#include "platform/db/db_error.h"
#include "platform/db/fault_injection.h"
#include "platform/db/provider.h"

#include <QDateTime>
#include <functional>
#include <memory>

namespace platform::db {

class Recordset;

struct ExecResult {
    bool ok = true;
    long recordsAffected = 0;
    std::shared_ptr<Recordset> recordset;   // the first statement that yields rows, else null
    explicit operator bool() const { return ok; }
};

// Shared by the connection and the recordsets it opened, so a recordset never outlives its provider.
struct ConnectionCore {
    std::unique_ptr<Provider> provider;
    ConnectionSettings settings;
    Errors errors;
    std::shared_ptr<FaultInjector> faults;
    QString connectionString;
    QString defaultDatabase;
    int cursorLocation = ado::adUseServer;
    bool open = false;

    // Checks before any SQL: closed connection (3709), injected faults. Fills errors on failure.
    bool usable();
    // A statement starts: the errors of the one before are not its own.
    void beginStatement() { errors.Clear(); }
    // Replaces the collection when the operation reported anything.
    void report(const std::vector<DbError>& errs) { if (!errs.empty()) errors.replace(errs); }
    void fail(const DbError& e) { errors.replace({e}); }
};

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void Open(const QString& connectionString = {}, const QString& user = {}, const QString& password = {});
    void Close();                                   // raises 3704 when already closed
    int State() const;                              // ado::adStateClosed / adStateOpen

    QString ConnectionString() const { return core_->connectionString; }
    void setConnectionString(const QString& cs) { core_->connectionString = cs; }
    int CursorLocation() const { return core_->cursorLocation; }
    void setCursorLocation(int location) { core_->cursorLocation = location; }
    int CommandTimeout() const { return core_->settings.commandTimeout; }
    void setCommandTimeout(int seconds);
    int ConnectionTimeout() const { return core_->settings.connectionTimeout; }
    void setConnectionTimeout(int seconds) { core_->settings.connectionTimeout = seconds; }
    int IsolationLevel() const { return core_->settings.isolationLevel; }
    void setIsolationLevel(int level) { core_->settings.isolationLevel = level; }
    QString DefaultDatabase() const { return core_->defaultDatabase; }
    // Switches to another database of the same server; raises like Open on failure.
    void setDefaultDatabase(const QString& name);

    ExecResult Execute(const QString& text, int options = ado::adCmdText);
    // ADO's Execute(text, RecordsAffected) form.
    std::shared_ptr<Recordset> Execute(const QString& text, long& recordsAffected, int options = ado::adCmdText);

    // Schema rowsets (ado::adSchemaTables, ado::adSchemaColumns); criteria as ADO's array:
    // {catalog, schema, table name, table type / column name}. Raises on failure.
    std::shared_ptr<Recordset> OpenSchema(int schema, const std::vector<QString>& criteria = {});

    Errors& errors() { return core_->errors; }
    const Errors& errors() const { return core_->errors; }

    // SQL Server's transaction count (@@TRANCOUNT) on this connection.
    int transactionCount() const;

    // Reads that may share one snapshot (Provider::beginSharedReads); SharedReads holds a group.
    void beginSharedReads();
    void endSharedReads();
    void releaseReadSnapshot();

    // The "fecha" of "select getDate() as fecha" as a read of it on this connection would hand
    // it out now, when the provider can tell it without a statement and the read could not
    // fail (an open connection, no injected faults); empty otherwise: the caller reads it.
    std::optional<Variant> serverNow();

    // Tests: getdate()'s clock, and injected faults.
    void setClock(std::function<QDateTime()> clock);
    // Who is told while a statement waits for another connection's lock
    // (ConnectionSettings::busyNotice); empty: nobody.
    void setBusyNotice(std::function<void(int waitedMs, int limitMs)> notice);
    // The most a statement waits for another connection's lock (seconds, 0: only the
    // command time-out bounds it); the shop sets it, so the cashier is not kept waiting
    // as long as a slow report may take.
    int BusyTimeout() const { return core_->settings.busyTimeout; }
    void setBusyTimeout(int seconds);
    // Who is told while an open brings the statistics up to date
    // (ConnectionSettings::maintenanceNotice); empty: nobody.
    void setMaintenanceNotice(std::function<void(int done, int total)> notice);
    void setFaultInjector(std::shared_ptr<FaultInjector> faults) { core_->faults = std::move(faults); }

    const std::shared_ptr<ConnectionCore>& core() const { return core_; }

private:
    std::shared_ptr<ConnectionCore> core_;
};

// One command of the cashier, for as long as it lives: once a statement of it
// gave up waiting for another connection's lock, its later statements give up
// at once instead of each waiting the whole limit again. Scopes nest.
class BusyScope {
public:
    explicit BusyScope(Connection& cn);
    ~BusyScope();
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    std::shared_ptr<BusyBudget> budget_;
};

// A group of reads on a connection that may share one snapshot, for as long as it lives.
// A connection closed meanwhile took its provider, and the group, with it.
class SharedReads {
public:
    explicit SharedReads(Connection& cn);
    ~SharedReads();
    SharedReads(const SharedReads&) = delete;
    SharedReads& operator=(const SharedReads&) = delete;

private:
    std::shared_ptr<ConnectionCore> core_;
    const Provider* provider_ = nullptr;
};

} // namespace platform::db
