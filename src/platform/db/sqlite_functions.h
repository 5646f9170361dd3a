#pragma once
// The one registration routine of the embedded engine: the collations and the
// functions that give translated texts SQL Server's meaning, plus the
// connection settings every SQLite handle on a shop file needs.

#include <QDateTime>
#include <QTimeZone>
#include <cstdint>
#include <functional>
#include <optional>

struct sqlite3;

namespace platform::db {

// Connection state the registered functions read (@@IDENTITY, @@TRANCOUNT, the clock …).
struct TsqlSessionState {
    std::function<QDateTime()> clock;              // system clock when empty
    QTimeZone zone;                                // the system clock's moments in it; local time when invalid
    std::optional<std::int64_t> lastIdentity;      // @@IDENTITY
    std::optional<std::int64_t> scopeIdentity;     // SCOPE_IDENTITY() of the current call
    int tranCount = 0;                             // @@TRANCOUNT
    int lastError = 0;                             // @@ERROR
};

// Collations TSQL_CI_AS and Latin1_General_CI_AI, the dialect's pure functions and
// the state-bound ones (getdate, tsql_identity …). state must outlive db.
// Returns an SQLite result code.
int registerTsqlFunctions(sqlite3* db, TsqlSessionState* state);

// Pragmas and switches of §"connection set-up": WAL, foreign keys, no double-quoted
// strings, the Bloom filter off, busy time-out. Returns an SQLite result code.
int configureShopConnection(sqlite3* db, int busyTimeoutMs);

// SQLite accepts no "(max)" in a type name; a quoted type name keeps the SQL Server
// declaration readable for the catalogue ("varchar(max)" → "\"varchar(max)\"").
QString sqliteTypeNames(const QString& createText);

// The canonical text of a date-time: 'YYYY-MM-DD HH:MM:SS.mmm'.
QString canonicalText(const QDateTime& dt);

} // namespace platform::db
