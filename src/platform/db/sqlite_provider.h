#pragma once
// The embedded provider: runs the system's SQL Server texts on a SQLite file
// with SQL Server's meaning. Each text goes through the dialect's translate()
// (write batches and read-only lookups reuse it statement by statement, other
// texts by their whole text), every statement of the batch is prepared before
// anything runs, and SQLite's result codes come back as SQL Server errors.

#include "platform/db/ado.h"
#include "platform/db/dialect/dialect.h"
#include "platform/db/provider.h"
#include "platform/db/sqlite_catalogue.h"
#include "platform/db/sqlite_functions.h"
#include "platform/db/sqlite_read_cache.h"
#include "platform/db/sqlite_statement_util.h"

#include <QHash>
#include <array>
#include <memory>
#include <optional>
#include <unordered_map>

namespace platform::db {

class SqliteProvider : public Provider {
public:
    SqliteProvider();
    ~SqliteProvider() override;

    // Oldest SQLite the provider accepts (RIGHT and FULL OUTER JOIN).
    static constexpr int kMinimumVersion = 3039000;

    // The embedded engine has no logins: the user and password of cs are not read.
    Outcome open(const ConnectionString& cs, const ConnectionSettings& settings) override;
    void close() override;
    bool isOpen() const override { return db_ != nullptr; }
    void applySettings(const ConnectionSettings& settings) override;
    Outcome useDatabase(const QString& name) override;

    ExecOutcome execute(const QString& text, bool updatable) override;
    ExecOutcome callProcedure(const QString& name) override;
    // A single SELECT is stepped as its rows are asked for; any other text is read whole.
    std::unique_ptr<RowStream> openStream(const QString& text, Outcome& out) override;

    Outcome insertRow(const QString& table, const std::vector<QString>& columns, const std::vector<Variant>& values,
                      std::int64_t& rowid) override;
    Outcome updateRow(const QString& table, std::int64_t rowid, const std::vector<QString>& columns,
                      const std::vector<Variant>& values) override;
    Outcome deleteRow(const QString& table, std::int64_t rowid) override;
    Outcome rereadRow(const QString& table, std::int64_t rowid, const std::vector<ColumnInfo>& columns,
                      std::vector<Variant>& values) override;
    Outcome openSchema(int schema, const QString& tableName, ResultSet& out) override;
    int transactionCount() const override { return state_.tranCount; }
    // Plain reads of a group share one read transaction: each read outside one takes and
    // drops the file's shared locks on its own.
    void beginSharedReads() override { ++readGroups_; }
    void endSharedReads() override;
    void releaseReadSnapshot() override;

    // getdate() answers from the connection's clock: the same value without a statement.
    std::optional<Variant> serverNow() override;

    // For the schema applier, tests and the benchmark.
    sqlite3* handle() const { return db_; }
    const SqliteCatalogue& catalogue() const { return catalogue_; }
    void refreshCatalogue();
    const QString& databaseName() const { return dbName_; }
    const QString& fileName() const { return file_; }
    // Reads answered from what an earlier run of the same text gave (sqlite_read_cache.h).
    std::int64_t readCacheHits() const { return readCache_.hits(); }

    // Opens (creating when asked) a SQLite file with the shop set-up; used by open() and the applier.
    // Null, with the reason added to out, when it cannot.
    static sqlite3* openFile(const QString& file, bool create, int busyTimeoutMs, TsqlSessionState* state,
                             Outcome& out);

    struct Compiled;
    struct RunContext;
    class SteppedRead;

private:
    bool compile(const dialect::Step& step, bool updatable, Compiled& out, Outcome& outcome);
    sqlite3_stmt* prepare(const QString& sql, const QString& source, Outcome& outcome);
    void finalizeTransient();
    enum class Flow { Next, Stop };
    Flow run(const dialect::Step& step, Compiled& c, RunContext& ctx);
    Flow runSql(const dialect::Step& step, sqlite3_stmt* st, bool updatable, RunContext& ctx);
    Flow fail(const DbError& e, RunContext& ctx);
    DbError mapError(int rc, const QString& message, const dialect::Step* step, sqlite3_stmt* st);
    QString foreignKeyName(sqlite3_stmt* st, const QString& verb, QString& otherTable);
    ExecOutcome runProcedure(const QString& name, const QList<dialect::Value>& args);
    // What a registered procedure body reaches of this provider (embedded_procedures.h).
    class ProcedureEngine;
    bool runStatement(const char* sql, const QList<dialect::Value>& params, ExecOutcome& out);
    Outcome dropConstraint(const dialect::Step& step);
    Outcome addColumn(const dialect::Step& step);
    void afterStep();
    // Whether the table has an identity column, for @@IDENTITY after an insert.
    bool hasIdentity(const QString& table);
    // One row write of an updatable recordset: the values bound in order, then the row id when given.
    Outcome runRowWrite(const QString& sql, const std::vector<dialect::Value>& values, std::optional<std::int64_t> rowid);
    void clearStatementCache();
    void clearTranslations();
    // A batch text's translation and the values of its literals lifted to parameters.
    struct Translated {
        dialect::Batch batch;
        dialect::Bindings bindings;
    };
    // writes: the text holds INSERT, UPDATE or DELETE (only those lift literals).
    std::shared_ptr<const Translated> translated(const QString& text, bool writes, bool formsTried);
    // A write batch whose statements are each written as one seen before runs from their
    // shared translations and prepared statements: false, with nothing run, when one of
    // them cannot be prepared (the general path then says why).
    bool runRecognised(const QString& text, const dialect::RecognisedBatch& batch, const dialect::Shape& shape,
                       RunContext& ctx);
    bool compileAll(const dialect::Batch& batch, bool updatable, std::vector<Compiled>& compiled, Outcome& outcome);
    void bindParameters(const dialect::Step& step, int slotBase, sqlite3_stmt* st, const dialect::Bindings& bindings);
    double sqliteReal(const QString& text);

    sqlite3* db_ = nullptr;
    QString folder_;
    QString dbName_;
    QString file_;
    ConnectionSettings settings_;
    TsqlSessionState state_;
    SqliteCatalogue catalogue_;
    QHash<QString, std::shared_ptr<const Translated>> translations_;
    qsizetype cachedChars_ = 0;
    // Translations of the statements of write batches by statement shape
    // (auto-parameterisation): a batch made of known statements, new as a whole or not,
    // reuses their translations and prepared statements. Cleared with translations_
    // whenever the catalogue is read again.
    dialect::StatementTranslations statementShapes_;
    // Every statement the provider prepares is owned by one of these and finalized with it;
    // compiled steps only point into them.
    sqlite_util::Statement realReader_;
    // What SQLite reads each such decimal as: a voucher's prices and amounts come back in
    // every save, and the reading is the same every time.
    QHash<QString, double> realsRead_;
    std::unordered_map<QString, sqlite_util::Statement> statements_;
    // The same statements by where their text's characters are: the steps of one shared
    // translation hold one text, found again without hashing it. Each entry holds its text,
    // so no other text can come to be at that address while it stands.
    struct PreparedText {
        QString text;
        sqlite3_stmt* statement = nullptr;
    };
    std::unordered_map<const QChar*, PreparedText> statementsByText_;
    // Statements prepared for this run only, and the same by text: steps of one shape share one.
    std::vector<sqlite_util::Statement> transient_;
    QHash<QString, sqlite3_stmt*> transientBySql_;
    // What prepare() gave last in this run, for its text: the lines of a voucher are steps
    // that share one translation, looked up once for the whole run of them.
    QString lastSql_;
    sqlite3_stmt* lastStatement_ = nullptr;
    // The column descriptions of what a prepared statement reads, made on its first run
    // that reads rows and used again while it stands (wide SELECT * of a master, read line
    // after line while a voucher is composed). Forgotten with the statement, and whenever
    // the catalogue is read again.
    struct ResultColumns {
        // The types the translation gave the columns (base, length, precision, scale): two
        // texts may come to the same SQLite text with other SQL Server types for it.
        std::vector<std::array<int, 4>> declared;
        std::vector<ColumnInfo> columns;
        // Their look-up by name, made once for every recordset the statement fills.
        std::shared_ptr<const ColumnNames> names;
    };
    std::unordered_map<sqlite3_stmt*, ResultColumns> columnsOf_;
    // The row writes and read-backs of updatable recordsets by their text: a recordset that
    // adds or edits its rows one after another runs the same few texts, each kept prepared
    // from its second use (a text used once, as most are, leaves nothing prepared: it is
    // only remembered, with no statement). Every run ends resetting its statement.
    // Forgotten with the other statements, whenever the catalogue is read again, and a
    // statement whose run failed at once.
    std::unordered_map<QString, sqlite_util::Statement> rowStatements_;
    // The statement of a row write or read-back: the one kept for its text, or one prepared
    // for this run only and held by `once`. Null, with SQLite's error on the connection,
    // when it cannot be prepared.
    sqlite3_stmt* rowStatement(const QString& sql, sqlite_util::Statement& once);
    // The table hasIdentity() answered for last; forgotten whenever the catalogue is read again.
    QString identityTable_;
    bool tableHasIdentity_ = false;
    // Statements of a text seen for the first time: prepared for this run only, since
    // most such texts (save batches) never come back.
    bool cacheStatements_ = false;
    // Groups of reads open (beginSharedReads), and whether their read transaction is.
    int readGroups_ = 0;
    bool snapshot_ = false;
    bool snapshotVersionRead_ = false;   // the read cache has read the snapshot's data version
    sqlite_util::Statement beginRead_, commitRead_;   // its BEGIN and COMMIT, prepared once
    // Work a file's schema defers to the commit of the transaction that wrote (the
    // kept balance shares): a row inserted into its TA_TRABAJO_AL_CONFIRMAR, whose
    // triggers do it, before each COMMIT of a transaction that wrote. Prepared once;
    // a file without the table has none. Work that fails leaves what it would have
    // done where the schema keeps it for later, and the commit goes on.
    sqlite_util::Statement commitWork_;
    bool commitWorkTried_ = false;
    void workBeforeCommit();
    // Before a text runs: a plain read of a group joins (or opens) the shared read
    // transaction; anything else ends it first.
    void sharedReadsBefore(bool read);
    // The answers of plain reads, while nothing could have changed them.
    SqliteReadCache readCache_;
    // Command time-out of the running call: statements that run past it are interrupted.
    std::int64_t deadlineMs_ = 0;
    static int progress(void* self);
    // The wait for another connection's lock: SQLite asks busyWait again and again while
    // the database is locked; it waits up to busyLimitMs (provider.h), telling
    // settings_.busyNotice as it goes, and then gives up (the statement fails busy).
    static int busyWait(void* self, int count);
    void installBusyWait();
    // Tells the notice that the wait it was shown for is over.
    void endBusyNotice();
    std::int64_t busyStartMs_ = 0;
    std::int64_t busyLastNoticeMs_ = 0;
    bool busyNoticed_ = false;
    int busyWaitedSeconds_ = 0;   // how long the last wait that gave up lasted
    // The stepped reads open on this connection: finalized before it closes or changes database.
    std::vector<SteppedRead*> steppedReads_;
    void endSteppedReads();
};

// The embedded engine's provider factory (provider.h): a provider for a "sqlite:FOLDER"
// server, null for any other.
std::unique_ptr<Provider> embeddedProviderFor(const ConnectionString& cs);

class Connection;
// The embedded engine's provider under a connection; null for any other provider or none.
SqliteProvider* embeddedProviderOf(const Connection& cn);

// ADO description of a SQL Server declared type.
ColumnInfo columnInfoOf(const dialect::ColumnType& type);
// A stored value as the recordset hands it out for a column of that description.
Variant variantFor(const dialect::Value& raw, const ColumnInfo& column);
dialect::Value valueFromVariant(const Variant& v);

} // namespace platform::db
