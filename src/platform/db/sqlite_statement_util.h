#pragma once
// Small pieces both halves of the embedded provider use when they build and bind statements.

#include "platform/db/dialect/dialect.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <sqlite3.h>
#include <variant>

namespace platform::db::sqlite_util {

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

} // namespace platform::db::sqlite_util
