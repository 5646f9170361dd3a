#pragma once
// What a database provider does for the connection and its recordsets. The
// embedded SQLite provider implements it; the connection adds the error
// collection, the closed-state checks and the fault injection of tests.

#include "platform/db/connection_string.h"
#include "platform/db/db_error.h"
#include "platform/db/result_set.h"

#include <QDateTime>
#include <functional>
#include <memory>
#include <optional>

namespace platform::db {

struct ConnectionSettings {
    int commandTimeout = 30;        // seconds
    int connectionTimeout = 15;
    int isolationLevel = 4096;
    // Clock of getdate(); the system clock when empty. Tests fix it.
    std::function<QDateTime()> clock;
};

struct ExecOutcome {
    bool failed = false;
    std::vector<DbError> errors;            // errors and warnings, in the order they arose
    long rowsAffected = 0;
    std::optional<ResultSet> rows;          // first statement that yields rows
};

class Provider {
public:
    virtual ~Provider() = default;

    virtual bool open(const ConnectionString& cs, const ConnectionSettings& settings, std::vector<DbError>& errors) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual void applySettings(const ConnectionSettings& settings) = 0;
    // Switches to another database of the same server.
    virtual bool useDatabase(const QString& name, std::vector<DbError>& errors) = 0;

    // Runs a text (a batch of statements). updatable asks for row ids of the base table.
    virtual ExecOutcome execute(const QString& text, bool updatable) = 0;
    // Runs a stored procedure by name (command type 4).
    virtual ExecOutcome callProcedure(const QString& name) = 0;

    // Writes of updatable recordsets; values are coerced by the column types.
    virtual bool insertRow(const QString& table, const std::vector<QString>& columns,
                           const std::vector<Variant>& values, std::int64_t& rowid, std::vector<DbError>& errors) = 0;
    virtual bool updateRow(const QString& table, std::int64_t rowid, const std::vector<QString>& columns,
                           const std::vector<Variant>& values, std::vector<DbError>& errors) = 0;
    virtual bool deleteRow(const QString& table, std::int64_t rowid, std::vector<DbError>& errors) = 0;
    // Reads one row back by row id, in the columns of rs.
    virtual bool rereadRow(const QString& table, std::int64_t rowid, const std::vector<ColumnInfo>& columns,
                           std::vector<Variant>& values, std::vector<DbError>& errors) = 0;

    // Schema rowsets: tables (20) and columns (4), restricted by table name when given.
    virtual bool openSchema(int schema, const QString& tableName, ResultSet& out, std::vector<DbError>& errors) = 0;

    virtual int transactionCount() const = 0;
};

// Providers for connection strings the embedded engine does not take (SQL Server through
// ODBC): the connection asks each registered factory in order; a factory returns null for a
// string that is not its own.
using ProviderFactory = std::function<std::unique_ptr<Provider>(const ConnectionString&)>;
void registerProviderFactory(ProviderFactory factory);
std::unique_ptr<Provider> makeRegisteredProvider(const ConnectionString& cs);

} // namespace platform::db
