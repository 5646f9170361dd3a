#pragma once
// Stored procedures the embedded engine runs besides its own system procedures.
//
// On SQL Server the shop's procedures live in the database; a SQLite file holds no
// code, so their effect is written in C++ by the subsystem that owns the tables they
// touch, and handed to the engine at start-up. The engine keeps only what any
// SQL Server answers (sp_spaceused); every other name is looked up here, and a name
// nobody registered is the server's "procedure not found" (2812).

#include "platform/db/dialect/dialect.h"
#include "platform/db/provider.h"
#include "platform/db/sqlite_statement_util.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace platform::db {

// What a procedure body sees of the engine running it. The handle is the connection's
// own, so the body's writes join the caller's transaction as a server procedure's do; a
// statement the body prepares on it is held in a sqlite_util::Statement, as the engine's own.
class EmbeddedProcedureContext {
public:
    virtual ~EmbeddedProcedureContext() = default;

    virtual sqlite3* handle() const = 0;
    // The last SQLite failure on the handle as the SQL Server error the engine reports for
    // it. With the failing statement's text and statement, constraint errors name their
    // constraint and verb the way a failing batch statement's do.
    virtual DbError lastError(const char* sql = nullptr, sqlite3_stmt* st = nullptr) = 0;
    // Prepares one statement, binds params to ?1, ?2 …, steps it once and adds its changes
    // to out.rowsAffected; on failure adds the error to out.errors and returns false.
    virtual bool runStatement(const char* sql, const QList<dialect::Value>& params, ExecOutcome& out) = 0;
    // The table or view of this database under that name, in any case, as the catalogue
    // spells it; empty when there is none.
    virtual QString tableName(const QString& name) const = 0;
};

// A procedure body: the positional arguments as the dialect read them (texts, integers,
// doubles, NULL; the date parameters the dialect knows already as canonical date texts).
// Errors go into the outcome, never out as exceptions: the engine is in the middle of a batch.
using EmbeddedProcedure = std::function<ExecOutcome(EmbeddedProcedureContext& engine, const QList<dialect::Value>& args)>;

// Names compare without case and without an owner prefix ("dbo."). Registering a name
// again replaces its body, so start-up may run twice; an empty body removes the name.
// Safe from any thread; a call already running keeps the body it started with.
void registerEmbeddedProcedure(const QString& name, EmbeddedProcedure body);
void unregisterEmbeddedProcedure(const QString& name);
// The body registered under that name; empty when there is none.
EmbeddedProcedure findEmbeddedProcedure(const QString& name);

// A date argument as procedures read it: a regional or yyyymmdd text, a canonical date
// text, or a yyyymmdd number. Empty when it is none of those.
std::optional<QDate> procedureDateArgument(const dialect::Value& v);
// A dialect error as the error collection carries it.
DbError dialectServerError(const dialect::Error& e);

} // namespace platform::db
