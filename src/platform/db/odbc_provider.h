#pragma once
// The provider of a shop's SQL Server, through unixODBC and the FreeTDS driver.
// Texts go to the server unchanged; what ADO did outside the text is mapped here:
// time-outs and isolation as connection attributes, stored procedures as EXEC,
// schema rowsets through the catalogue functions, diagnostics into the error
// collection. Any other ODBC driver named by DRIVER= or DSN= works the same way
// (the tests use the SQLite ODBC driver).

#include "platform/db/provider.h"

#include <QHash>

#include <cstdint>
#include <memory>

namespace platform::db {

namespace odbc {

// The ODBC connection string for an ADO one. "Server=host[,port|\instance];Database=…;UId=…;Pwd=…"
// becomes a FreeTDS one; a string naming DSN= or DRIVER= passes through with its
// connection keys. Empty when the string names no server; it holds the password,
// so it is never logged nor shown (describe() is the form for messages).
QString connectionText(const ConnectionString& cs);
// The same without the password, for messages.
QString describe(const ConnectionString& cs);

// ADO number of an ODBC SQL state. Informational states (class 01) take the number
// of the error they follow (previous), 0 when they follow none.
std::int32_t adoNumberForSqlState(const QString& sqlState, std::int32_t previous = 0);
// A driver's message without the "[vendor][driver][server]" prefixes.
QString stripDriverPrefixes(const QString& message);
// ADO data type of an ODBC SQL type (typeName tells money from decimal when known).
int adoTypeForSqlType(int sqlType, const QString& typeName = {});

} // namespace odbc

// Lets connections open SQL Server (Provider SQLOLEDB, or none) and ODBC data sources
// (Provider MSDASQL, DSN= or DRIVER=) through this provider; other providers (Oracle,
// Jet) stay without one. The program calls it once at start; again changes nothing.
void registerOdbcProvider();

class OdbcProvider : public Provider {
public:
    OdbcProvider();
    ~OdbcProvider() override;
    OdbcProvider(const OdbcProvider&) = delete;
    OdbcProvider& operator=(const OdbcProvider&) = delete;

    Outcome open(const ConnectionString& cs, const ConnectionSettings& settings) override;
    void close() override;
    // False once the server reported the connection lost, so that statements fail as on a closed connection.
    bool isOpen() const override { return dbc_ != nullptr && !lost_; }
    void applySettings(const ConnectionSettings& settings) override;
    Outcome useDatabase(const QString& name) override;

    ExecOutcome execute(const QString& text, bool updatable) override;
    ExecOutcome callProcedure(const QString& name) override;

    // Writes of recordsets read from one table with its whole primary key among the
    // columns: the row id stands for the key kept here, and the writes are
    // parameterised statements on that key.
    Outcome insertRow(const QString& table, const std::vector<QString>& columns, const std::vector<Variant>& values,
                      std::int64_t& rowid) override;
    Outcome updateRow(const QString& table, std::int64_t rowid, const std::vector<QString>& columns,
                      const std::vector<Variant>& values) override;
    Outcome deleteRow(const QString& table, std::int64_t rowid) override;
    Outcome rereadRow(const QString& table, std::int64_t rowid, const std::vector<ColumnInfo>& columns,
                      std::vector<Variant>& values) override;

    Outcome openSchema(int schema, const QString& tableName, ResultSet& out) override;

    // SQL Server's @@TRANCOUNT; on other servers the count of the transaction texts run.
    int transactionCount() const override;

    bool isSqlServer() const { return sqlServer_; }
    const QString& dbmsName() const { return dbmsName_; }

private:
    struct TableKey {
        QString table;
        std::vector<QString> columns;
    };
    struct RowKey {
        std::shared_ptr<const TableKey> key;
        std::vector<Variant> values;
    };

    // A statement handle for one call; null, with the reason added to out, when there is none.
    void* newStatement(Outcome& out);
    // Adds the handle's diagnostics, errors and warnings alike, to out.
    void collect(short handleType, void* handle, Outcome& out) const;
    void setIsolation();
    void countTransactionText(const QString& text);
    void makeUpdatable(const QString& text, ResultSet& rs);
    std::shared_ptr<const TableKey> primaryKey(const QString& table);
    const RowKey* rowKey(const QString& table, std::int64_t rowid, Outcome& out) const;
    // Runs one statement with ? parameters; rows of its first result into rows when given.
    Outcome runWithParameters(const QString& sql, const std::vector<Variant>& params, ResultSet* rows = nullptr);
    QString whereKey(const TableKey& key) const;
    std::int64_t rowIdFor(RowKey key);

    void* env_ = nullptr;   // SQLHENV
    void* dbc_ = nullptr;   // SQLHDBC
    ConnectionSettings settings_;
    bool sqlServer_ = false;
    // SQL Server's lock wait set from settings_.busyTimeout.
    void setLockTimeout();
    QString dbmsName_;
    int tranCount_ = 0;
    bool lost_ = false;
    // Row id n stands for rowKeys_[n - 1]; a row read again gets the same id, so the
    // list grows with the rows written or read for writing, not with the reads.
    std::vector<RowKey> rowKeys_;
    QHash<QString, std::int64_t> rowIdOfKey_;
    std::vector<std::shared_ptr<const TableKey>> keys_;
};

} // namespace platform::db
