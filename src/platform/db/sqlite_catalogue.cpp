/*
 * Builds the dialect's picture of a database from sqlite_schema and finds tables and views by
 * name, ignoring case. load works in two passes: it first puts every entry, then fills the views
 * that have no columns, preferring the types noted in tsql_view_columns to those SQLite declares.
 * The map and the ordered list share their entries, so columns filled in through the list are seen
 * by find.
 */
#include "platform/db/sqlite_catalogue.h"
#include "platform/db/sqlite_statement_util.h"

#include <sqlite3.h>

namespace platform::db {

namespace d = dialect;
using sqlite_util::quoteName;
using sqlite_util::Statement;
using sqlite_util::columnText;

namespace {

void readViewColumns(sqlite3* db, d::TableInfo& info, const QHash<QString, QString>& sideTypes)
{
    Statement st;
    if (st.prepare(db, ("PRAGMA table_xinfo(" + quoteName(info.name) + ")").toUtf8()) != SQLITE_OK)
        return;
    while (sqlite3_step(st) == SQLITE_ROW) {
        d::Column c;
        c.name = columnText(st, 1);
        // The separator keeps name pairs apart: view AB with column C and view A with column BC
        // would otherwise share the key ABC. load builds its keys the same way.
        const QString declared = sideTypes.value(info.name.toUpper() + QLatin1Char('\x1f') + c.name.toUpper(),
                                                 columnText(st, 2));
        if (auto t = d::parseTypeName(declared))
            c.type = *t;
        // Field 3 is the NOT NULL flag, so 0 means nullable. It is set after the type, whose
        // assignment would overwrite it.
        c.type.nullable = sqlite3_column_int(st, 3) == 0;
        info.columns.push_back(c);
    }
}

} // namespace

int ensureViewColumnsTable(sqlite3* db)
{
    return sqlite3_exec(db,
                        "CREATE TABLE IF NOT EXISTS tsql_view_columns (view_name TEXT NOT NULL, column_name TEXT NOT NULL, "
                        "type_name TEXT NOT NULL, PRIMARY KEY (view_name, column_name))",
                        nullptr, nullptr, nullptr);
}

void SqliteCatalogue::load(sqlite3* db)
{
    byName_.clear();
    ordered_.clear();

    QHash<QString, QString> sideTypes;
    {
        Statement st;
        // Without the side table the prepare fails and the map stays empty, leaving SQLite's
        // declared types.
        if (st.prepare(db, "SELECT view_name, column_name, type_name FROM tsql_view_columns") == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW)
                sideTypes.insert(columnText(st, 0).toUpper() + QLatin1Char('\x1f') + columnText(st, 1).toUpper(),
                                 columnText(st, 2));
    }

    Statement st;
    // The underscore is a LIKE wildcard, hence the escapes. Names starting with tsql_ are left
    // out, which hides the side table from the translator.
    if (st.prepare(db, "SELECT type, name, sql FROM sqlite_schema WHERE type IN ('table','view') "
                       "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' AND name NOT LIKE 'tsql\\_%' ESCAPE '\\' "
                       "ORDER BY rowid")
        != SQLITE_OK)
        return;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const QString type = columnText(st, 0);
        const QString name = columnText(st, 1);
        const QString sql = columnText(st, 2);
        d::TableInfo info;
        if (type == QLatin1String("table")) {
            if (auto parsed = d::parseCreateTable(sql))
                info = std::move(*parsed);
            // Set even when the text could not be parsed: such a table is still found, but without
            // columns.
            info.name = name;
            info.isView = false;
        } else {
            info.name = name;
            info.isView = true;
            info.synonymOf = d::synonymBase(sql);
        }
        put(std::move(info));
    }
    st.reset();
    // Views read their columns once every table is known (a view over a view works too).
    for (auto& t : ordered_)
        if (t->isView && t->columns.isEmpty())
            readViewColumns(db, *t, sideTypes);
}

// A name already present, in whatever case, is replaced in both containers and keeps its place in
// the order.
void SqliteCatalogue::put(d::TableInfo info)
{
    const QString key = info.name.toUpper();
    auto ptr = std::make_shared<d::TableInfo>(std::move(info));
    auto it = byName_.find(key);
    if (it != byName_.end()) {
        for (auto& o : ordered_)
            if (o == it.value())
                o = ptr;
        it.value() = ptr;
    } else {
        byName_.insert(key, ptr);
        ordered_.push_back(ptr);
    }
}

// Gives null for an unknown name. Enclosing brackets are dropped: [Lines] has 7 characters, and
// mid(1, 5) leaves Lines. The catalogue owns the result, which a later load releases.
const d::TableInfo* SqliteCatalogue::find(QStringView name) const
{
    QString n = name.toString();
    if (n.startsWith(QLatin1Char('[')) && n.endsWith(QLatin1Char(']')))
        n = n.mid(1, n.size() - 2);
    auto it = byName_.find(n.toUpper());
    return it == byName_.end() ? nullptr : it.value().get();
}

} // namespace platform::db
