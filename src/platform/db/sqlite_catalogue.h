#pragma once
// The dialect's catalogue read from a SQLite shop file: tables from their CREATE
// texts (declared SQL Server types and constraint names), views from their
// columns and the side table tsql_view_columns, SS_ synonyms from their texts.

#include "platform/db/dialect/dialect.h"

#include <QHash>
#include <memory>

struct sqlite3;

namespace platform::db {

class SqliteCatalogue : public dialect::Catalogue {
public:
    // Reads the whole schema of db; objects named sqlite_* and tsql_* are left out.
    void load(sqlite3* db);
    const dialect::TableInfo* find(QStringView name) const override;
    // Tables and views in schema order.
    const std::vector<std::shared_ptr<dialect::TableInfo>>& all() const { return ordered_; }
    // Adds or replaces one entry (the applier keeps the catalogue current between batches).
    void put(dialect::TableInfo info);

private:
    QHash<QString, std::shared_ptr<dialect::TableInfo>> byName_;   // key: name folded to upper case
    std::vector<std::shared_ptr<dialect::TableInfo>> ordered_;
};

// The side table that keeps the SQL Server types of view columns that are expressions.
inline constexpr const char* kViewColumnsTable = "tsql_view_columns";
int ensureViewColumnsTable(sqlite3* db);

} // namespace platform::db
