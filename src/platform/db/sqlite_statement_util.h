#pragma once
// Small pieces the embedded engine's code uses when it builds, binds and owns statements.

#include "platform/db/dialect/dialect.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <sqlite3.h>
#include <utility>
#include <variant>

namespace platform::db::sqlite_util {

// One prepared statement, finalized when its owner lets it go: every statement of the
// embedded engine is held by one of these, so no path (an error, an early return) leaks
// one, and a connection closes with none left open on it. Converts to the raw handle
// for the sqlite3_* calls.
class Statement {
public:
    Statement() = default;
    explicit Statement(sqlite3_stmt* st) noexcept : st_(st) {}
    ~Statement() { sqlite3_finalize(st_); }
    Statement(Statement&& other) noexcept : st_(std::exchange(other.st_, nullptr)) {}
    Statement& operator=(Statement&& other) noexcept
    {
        if (this != &other)
            reset(std::exchange(other.st_, nullptr));
        return *this;
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Prepares the first statement of sql on db in place of the one held; holds nothing when
    // SQLite refuses it, and returns SQLite's code.
    int prepare(sqlite3* db, const char* sql, unsigned int flags = 0) { return prepare(db, sql, -1, flags); }
    int prepare(sqlite3* db, const QByteArray& sql, unsigned int flags = 0)
    {
        return prepare(db, sql.constData(), static_cast<int>(sql.size()), flags);
    }

    sqlite3_stmt* get() const noexcept { return st_; }
    operator sqlite3_stmt*() const noexcept { return st_; }   // NOLINT: passed straight to sqlite3_* calls
    void reset(sqlite3_stmt* st = nullptr) noexcept
    {
        sqlite3_finalize(std::exchange(st_, st));
    }

private:
    int prepare(sqlite3* db, const char* sql, int bytes, unsigned int flags)
    {
        sqlite3_stmt* st = nullptr;
        const int rc = sqlite3_prepare_v3(db, sql, bytes, flags, &st, nullptr);
        reset(st);
        if (rc != SQLITE_OK)
            reset();
        return rc;
    }

    sqlite3_stmt* st_ = nullptr;
};

// A table or column name as an SQLite identifier, whatever characters it holds.
inline QString quoteName(const QString& name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

inline void bindParameter(sqlite3_stmt* st, int index, const dialect::Value& v)
{
    if (std::holds_alternative<std::monostate>(v))
        sqlite3_bind_null(st, index);
    else if (const auto* i = std::get_if<std::int64_t>(&v))
        sqlite3_bind_int64(st, index, *i);
    else if (const auto* f = std::get_if<double>(&v))
        sqlite3_bind_double(st, index, *f);
    else {
        const QByteArray u = std::get<QString>(v).toUtf8();
        sqlite3_bind_text(st, index, u.constData(), u.size(), SQLITE_TRANSIENT);
    }
}

// A column of the current row as text; NULL reads as empty.
inline QString columnText(sqlite3_stmt* st, int col)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(st, col)) : QString();
}

} // namespace platform::db::sqlite_util
