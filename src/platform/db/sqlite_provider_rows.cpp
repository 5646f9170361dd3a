// Writes of updatable recordsets, schema rowsets, stored procedure calls and the
// table rebuild that drops a constraint.
#include "platform/db/sqlite_provider.h"
#include "platform/db/embedded_procedures.h"
#include "platform/db/sqlite_statement_util.h"

#include "platform/basic/error.h"

#include <QFileInfo>
#include <sqlite3.h>

namespace platform::db {

namespace d = dialect;
using sqlite_util::bindParameter;
using sqlite_util::columnText;
using sqlite_util::quoteName;
using sqlite_util::Statement;

namespace {

// Reads one column by the storage class SQLite holds for that row, since SQLite does not tie a
// column to one type. Text and blobs both take the default branch and come back through
// columnText(). The cell must belong to a row just stepped to.
d::Value raw(sqlite3_stmt* st, int col)
{
    switch (sqlite3_column_type(st, col)) {
    case SQLITE_INTEGER: return d::Value(static_cast<std::int64_t>(sqlite3_column_int64(st, col)));
    case SQLITE_FLOAT: return d::Value(sqlite3_column_double(st, col));
    case SQLITE_NULL: return d::Value();
    default: return d::Value(columnText(st, col));
    }
}

// Describes a column of a rowset built here in code, where no translated statement is there to
// give the types. The size is the defined size the recordset reports; nothing here cuts a value to
// it.
ColumnInfo textColumn(const QString& name, int size = 128)
{
    ColumnInfo c;
    c.name = name;
    c.type = ado::adVarWChar;
    c.definedSize = size;
    return c;
}

ColumnInfo intColumn(const QString& name)
{
    ColumnInfo c;
    c.name = name;
    c.type = ado::adInteger;
    c.definedSize = 4;
    return c;
}

ColumnInfo boolColumn(const QString& name)
{
    ColumnInfo c;
    c.name = name;
    c.type = ado::adBoolean;
    c.definedSize = 2;
    return c;
}

} // namespace

// ---------------------------------------------------------------- recordset writes

namespace {

// Row statements kept prepared at most: a recordset writes a few forms of row, and a
// program a few dozen recordsets.
constexpr size_t kRowStatementLimit = 64;

// Coerces the values to their columns; stops at the first that fails.
Outcome coerceAll(const d::TableInfo* info, const QString& table, const std::vector<QString>& columns,
                  const std::vector<Variant>& values, std::vector<d::Value>& coerced)
{
    // columns and values run in parallel, so values[i] belongs to columns[i]. Accepted values are
    // appended to coerced, which the callers pass in empty; after a refusal it holds only the
    // values before the failing one, and the callers return without using it.
    for (size_t i = 0; i < columns.size(); ++i) {
        // A table the catalogue does not know gives a null info, so its first column is refused as
        // unknown. Callers rely on this: once this function has succeeded, each named column can
        // be looked up again without a null check.
        const d::Column* col = info ? info->column(columns[i]) : nullptr;
        if (!col)
            return Outcome::failure(dialectServerError(d::unknownColumn(columns[i])));
        // An identity column is refused before its value is looked at, so even a null for it ends
        // the write with error 544.
        if (col->type.identity)
            return Outcome::failure(serverError(544, QStringLiteral("No se puede insertar un valor explícito en la "
                                                                    "columna de identidad de la tabla '%1' cuando "
                                                                    "IDENTITY_INSERT es OFF.")
                                                         .arg(table)));
        // Two kinds of exception can end a conversion: a TsqlError becomes the server error it
        // carries, a VbError becomes a wrong-type error of the data layer. Neither leaves this
        // function, so callers only have to check the Outcome.
        try {
            coerced.push_back(d::coerceToColumn(valueFromVariant(values[i]), col->type));
        } catch (const d::TsqlError& e) {
            return Outcome::failure(dialectServerError(e.error()));
        } catch (const VbError& e) {
            return Outcome::failure(layerError(hr::WrongType, e.Description()));
        }
    }
    return {};
}

} // namespace

Outcome SqliteProvider::insertRow(const QString& table, const std::vector<QString>& columns,
                                  const std::vector<Variant>& values, std::int64_t& rowid)
{
    // The write must not run inside the BEGIN of a group's shared reads: it would become part of
    // that transaction instead of standing on its own.
    releaseReadSnapshot();
    const auto* info = catalogue_.find(table);
    std::vector<d::Value> coerced;
    if (Outcome refused = coerceAll(info, table, columns, values, coerced); refused.failed)
        return refused;
    // The names come from the catalogue, not from the caller, so two spellings of a column that
    // the catalogue look-up accepts give one SQL text and share one entry in rowStatements_.
    QStringList names;
    for (const auto& c : columns)
        names << quoteName(info->column(c)->name);
    Outcome out = runRowWrite(rowInsertText(quoteName(table), names), coerced, std::nullopt);
    if (out.failed)
        return out;
    // Has to be read before another insert runs on this connection. Inserts made by the table's
    // triggers do not disturb it: SQLite puts the value back when a trigger ends.
    rowid = sqlite3_last_insert_rowid(db_);
    // The new row id serves as the identity value. For a table without an identity column both
    // session values stay as they were.
    if (info && info->identityIndex() >= 0) {
        state_.lastIdentity = rowid;
        state_.scopeIdentity = rowid;
    }
    return out;
}

Outcome SqliteProvider::updateRow(const QString& table, std::int64_t rowid, const std::vector<QString>& columns,
                                  const std::vector<Variant>& values)
{
    releaseReadSnapshot();
    // With no column to set, the text would be an UPDATE with an empty SET list, so an edit that
    // changed nothing succeeds without a statement.
    if (columns.empty())
        return {};
    const auto* info = catalogue_.find(table);
    std::vector<d::Value> coerced;
    if (Outcome refused = coerceAll(info, table, columns, values, coerced); refused.failed)
        return refused;
    // The placeholders follow the order of columns, as coerced does, and the row id comes last.
    // Columns A and B give SET A = ?, B = ? WHERE rowid = ?, with parameters 1 and 2 for the
    // values and 3 for the row id.
    QStringList sets;
    for (const auto& c : columns)
        sets << quoteName(info->column(c)->name) + QStringLiteral(" = ?");
    const QString sql = QStringLiteral("UPDATE ") + quoteName(table) + QStringLiteral(" SET ")
                      + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE rowid = ?");
    return runRowWrite(sql, coerced, rowid);
}

Outcome SqliteProvider::deleteRow(const QString& table, std::int64_t rowid)
{
    releaseReadSnapshot();
    // A row id that matches no row is not an error: the statement still ends in SQLITE_DONE and
    // the outcome is a success.
    const QString sql = QStringLiteral("DELETE FROM ") + quoteName(table) + QStringLiteral(" WHERE rowid = ?");
    return runRowWrite(sql, {}, rowid);
}

sqlite3_stmt* SqliteProvider::rowStatement(const QString& sql, Statement& once)
{
    // A text goes through three states. Absent: it is prepared into once and remembered with an
    // empty Statement. Present but empty: this is its second use, so it is prepared to last and
    // stored. Present and filled: it is handed out as it stands. The pointer returned belongs to
    // the map or to once, so the caller must keep once alive while using it.
    auto known = rowStatements_.find(sql);
    if (known != rowStatements_.end() && known->second)
        return known->second;
    Statement st;
    const bool again = known != rowStatements_.end();
    // SQLITE_PREPARE_PERSISTENT tells SQLite that the statement will be kept for long. A failure
    // here leaves the map untouched, so the text keeps the state it had.
    if (st.prepare(db_, sql.toUtf8(), again ? SQLITE_PREPARE_PERSISTENT : 0) != SQLITE_OK)
        return nullptr;
    if (again) {
        known->second = std::move(st);
        return known->second;
    }
    // When a 65th text arrives the whole map is emptied, which finalizes the statements kept in
    // it. The one being returned is not among them, as it is still in st. Any pointer handed out
    // earlier is dead after this, so a caller must finish with one row statement before asking for
    // another.
    if (rowStatements_.size() >= kRowStatementLimit)
        rowStatements_.clear();
    rowStatements_.emplace(sql, Statement());
    once = std::move(st);
    return once;
}

Outcome SqliteProvider::runRowWrite(const QString& sql, const std::vector<d::Value>& values,
                                    std::optional<std::int64_t> rowid)
{
    // Declared ahead of the look-up so that a statement prepared for this run only lives until the
    // function returns and is finalized then.
    Statement once;
    sqlite3_stmt* st = rowStatement(sql, once);
    if (!st)
        return Outcome::failure(
            mapError(sqlite3_extended_errcode(db_), QString::fromUtf8(sqlite3_errmsg(db_)), nullptr, nullptr));
    int i = 1;
    for (const auto& v : values)
        bindParameter(st, i++, v);
    // After the loop i is the number of the next placeholder, so the row id takes the one behind
    // the values: with three values it is parameter 4, and for a DELETE, which has none, parameter
    // 1. The text must therefore end with its row id condition.
    if (rowid)
        sqlite3_bind_int64(st, i, *rowid);
    if (sqlite3_step(st) != SQLITE_DONE) {
        // The step exists only to give mapError() the text of the statement that failed.
        d::Step s;
        s.sql = sql;
        s.source = sql;
        const Outcome out =
            Outcome::failure(mapError(sqlite3_extended_errcode(db_), QString::fromUtf8(sqlite3_errmsg(db_)), &s, st));
        // Comes after mapError(), because erasing the entry finalizes a kept statement and the
        // mapping still needs it. The text then counts as unseen, so its next use prepares it
        // afresh.
        rowStatements_.erase(sql);
        afterStep();
        return out;
    }
    // A reset keeps the bound values, so they are cleared too: a kept statement would otherwise
    // hold a row's text in memory until its next use and carry old values into it.
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return {};
}

Outcome SqliteProvider::rereadRow(const QString& table, std::int64_t rowid, const std::vector<ColumnInfo>& columns,
                                  std::vector<Variant>& values)
{
    // Each column asked for gets one item, in order, so that result column i answers columns[i].
    // An expression, or a column of another joined table, is read as NULL to hold its place: ID
    // and TOTAL of this table with a joined NAME between them give ID, NULL, TOTAL. An empty base
    // table name counts as this table.
    QStringList items;
    for (const auto& c : columns) {
        const bool fromTable = !c.baseColumn.isEmpty()
            && (c.baseTable.isEmpty() || c.baseTable.compare(table, Qt::CaseInsensitive) == 0);
        items << (fromTable ? quoteName(c.baseColumn) : QStringLiteral("NULL"));
    }
    // With no columns the list would be empty and the text invalid, so a constant stands in for
    // it.
    const QString sql = QStringLiteral("SELECT ") + (items.isEmpty() ? QStringLiteral("1") : items.join(QLatin1Char(',')))
                      + QStringLiteral(" FROM ") + quoteName(table) + QStringLiteral(" WHERE rowid = ?");
    Statement once;
    sqlite3_stmt* st = rowStatement(sql, once);
    if (!st)
        return Outcome::failure(
            mapError(sqlite3_extended_errcode(db_), QString::fromUtf8(sqlite3_errmsg(db_)), nullptr, nullptr));
    sqlite3_bind_int64(st, 1, rowid);
    values.clear();
    // A row that is no longer there gives a null for each column, so values has as many entries as
    // columns either way.
    if (sqlite3_step(st) == SQLITE_ROW)
        for (size_t i = 0; i < columns.size(); ++i)
            values.push_back(variantFor(raw(st, static_cast<int>(i)), columns[i]));
    else
        values.assign(columns.size(), Variant::null());
    // Ended at once, so it holds no read of the file open until its next use.
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return {};
}

// ---------------------------------------------------------------- schema rowsets

Outcome SqliteProvider::openSchema(int schema, const QString& tableName, ResultSet& out)
{
    // Starts from an empty result, so nothing of an earlier rowset stays in out, not even when the
    // schema is refused.
    out = ResultSet{};
    if (schema == ado::adSchemaTables) {
        for (const char* n : {"TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME", "TABLE_TYPE", "TABLE_GUID", "DESCRIPTION"})
            out.columns.push_back(textColumn(QString::fromLatin1(n)));
        // An empty table name lists the whole catalogue, views included; otherwise the name is
        // matched trimmed and without regard to case. A name that matches nothing gives the
        // headings with no rows, which is a success.
        for (const auto& t : catalogue_.all()) {
            if (!tableName.isEmpty() && t->name.compare(tableName.trimmed(), Qt::CaseInsensitive) != 0)
                continue;
            out.rows.push_back({Variant(dbName_), Variant("dbo"), Variant(t->name),
                                Variant(t->isView ? "VIEW" : "TABLE"), Variant::null(), Variant::null()});
        }
        return {};
    }
    if (schema == ado::adSchemaColumns) {
        for (const char* n : {"TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME", "COLUMN_NAME"})
            out.columns.push_back(textColumn(QString::fromLatin1(n)));
        // The order of these headings is the contract with the row built further down, which is
        // filled by position: a heading added or moved here needs the same change there.
        out.columns.push_back(intColumn(QStringLiteral("ORDINAL_POSITION")));
        out.columns.push_back(boolColumn(QStringLiteral("COLUMN_HASDEFAULT")));
        out.columns.push_back(textColumn(QStringLiteral("COLUMN_DEFAULT")));
        out.columns.push_back(boolColumn(QStringLiteral("IS_NULLABLE")));
        out.columns.push_back(intColumn(QStringLiteral("DATA_TYPE")));
        out.columns.push_back(intColumn(QStringLiteral("CHARACTER_MAXIMUM_LENGTH")));
        out.columns.push_back(intColumn(QStringLiteral("NUMERIC_SCALE")));
        for (const auto& t : catalogue_.all()) {
            if (!tableName.isEmpty() && t->name.compare(tableName.trimmed(), Qt::CaseInsensitive) != 0)
                continue;
            Statement st;
            // The catalogue gives the declared types, while the default and the NOT NULL mark come
            // from SQLite itself: in table_xinfo column 1 is the name, 3 the NOT NULL flag and 4
            // the text of the default.
            if (st.prepare(db_, ("PRAGMA table_xinfo(" + quoteName(t->name) + ")").toUtf8()) != SQLITE_OK)
                return Outcome::failure(
                    mapError(sqlite3_extended_errcode(db_), QString::fromUtf8(sqlite3_errmsg(db_)), nullptr, nullptr));
            int ordinal = 0;
            while (sqlite3_step(st) == SQLITE_ROW) {
                const QString name = columnText(st, 1);
                const d::Column* col = t->column(name);
                // A column SQLite lists but the catalogue does not know is still reported, with
                // the type, length and scale of an empty ColumnInfo.
                const ColumnInfo ci = col ? columnInfoOf(col->type) : ColumnInfo{};
                // SQLite gives the default as the SQL text of its expression, so a text default
                // keeps its quotes. No DEFAULT clause gives a null here, while an explicit DEFAULT
                // NULL gives the word NULL and counts as a default.
                const bool hasDefault = sqlite3_column_type(st, 4) != SQLITE_NULL;
                // Ordinals count from 1 within each table. Nullable is the NOT NULL flag turned
                // round. The length is given for types 200 to 203 only and the scale when it is
                // not negative; other columns get null there.
                out.rows.push_back({Variant(dbName_), Variant("dbo"), Variant(t->name), Variant(name),
                                    Variant(++ordinal), Variant(hasDefault),
                                    hasDefault ? Variant(columnText(st, 4)) : Variant::null(),
                                    Variant(sqlite3_column_int(st, 3) == 0), Variant(ci.type),
                                    (ci.type >= 200 && ci.type <= 203) ? Variant(ci.definedSize) : Variant::null(),
                                    ci.scale >= 0 ? Variant(ci.scale) : Variant::null()});
            }
        }
        return {};
    }
    return Outcome::failure(layerError(hr::Fail, QStringLiteral("El proveedor no admite este esquema (%1).").arg(schema)));
}

// ---------------------------------------------------------------- procedures

ExecOutcome SqliteProvider::callProcedure(const QString& name)
{
    releaseReadSnapshot();
    ExecOutcome out;
    if (!db_) {
        out.fail(lostConnectionError({}));
        return out;
    }
    // A call starts a new scope, so SCOPE_IDENTITY() must not answer with a value from before it.
    // lastIdentity is kept, since @@IDENTITY is not bound to a scope.
    state_.scopeIdentity.reset();
    out = runProcedure(name.trimmed(), {});
    // runProcedure() and runStatement() add to errors without setting the flag, so it is worked
    // out here from the list, replacing whatever the procedure's body left in it.
    out.failed = !out.errors.empty();
    return out;
}

// Adapts the provider to the interface that registered procedure bodies are written against, so
// that they reach its handle, error mapping and catalogue names without seeing the rest of its
// private side.
class SqliteProvider::ProcedureEngine final : public EmbeddedProcedureContext {
public:
    explicit ProcedureEngine(SqliteProvider& provider) : p_(provider) {}

    sqlite3* handle() const override { return p_.db_; }

    DbError lastError(const char* sql, sqlite3_stmt* st) override
    {
        // SQLite keeps only the latest error of a connection, so a body must call this straight
        // after the call that failed, before it runs or finalizes anything else.
        const int rc = sqlite3_extended_errcode(p_.db_);
        const QString message = QString::fromUtf8(sqlite3_errmsg(p_.db_));
        if (!sql)
            return p_.mapError(rc, message, nullptr, st);
        d::Step s;
        s.sql = QString::fromUtf8(sql);
        s.source = s.sql;
        return p_.mapError(rc, message, &s, st);
    }

    bool runStatement(const char* sql, const QList<d::Value>& params, ExecOutcome& out) override
    {
        return p_.runStatement(sql, params, out);
    }

    QString tableName(const QString& name) const override
    {
        // Gives the name as the catalogue spells it, or an empty string when it knows no such
        // table, which lets a body test for a table and get its spelling in one call.
        const auto* info = p_.catalogue_.find(name);
        return info ? info->name : QString();
    }

private:
    // Not owned. The engine is a local of runProcedure(), so a body must not keep it beyond its
    // own run.
    SqliteProvider& p_;
};

// The engine answers the system procedures any SQL Server has; the shop's own come from
// the registry its subsystems fill at start-up.
ExecOutcome SqliteProvider::runProcedure(const QString& name, const QList<d::Value>& args)
{
    // A procedure's code runs statements of its own, which tell nothing of what they write.
    readCache_.forgetAll();
    ExecOutcome out;
    // Only the look-ups use the shortened name; the error for an unknown procedure quotes the name
    // as it was asked for.
    const QString n = name.section(QLatin1Char('.'), -1);   // dbo.sp_… as sp_…
    if (n.compare(QLatin1String("sp_spaceused"), Qt::CaseInsensitive) == 0) {
        auto pragmaInt = [this](const char* sql) {
            Statement st;
            std::int64_t v = 0;
            if (st.prepare(db_, sql) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
                v = sqlite3_column_int64(st, 0);
            return v;
        };
        const std::int64_t pageSize = pragmaInt("PRAGMA page_size");
        // Pages times page size, in units of 1024 * 1024 bytes: 2560 pages of 4096 bytes are
        // 10485760 bytes, shown as 10.00 MB. The free list is measured the same way and is part of
        // the page count, not on top of it.
        const double size = static_cast<double>(pragmaInt("PRAGMA page_count") * pageSize) / (1024.0 * 1024.0);
        const double freeMb = static_cast<double>(pragmaInt("PRAGMA freelist_count") * pageSize) / (1024.0 * 1024.0);
        ResultSet rs;
        rs.columns = {textColumn(QStringLiteral("database_name")), textColumn(QStringLiteral("database_size"), 18),
                      textColumn(QStringLiteral("unallocated space"), 18)};
        rs.rows.push_back({Variant(dbName_), Variant(QString::number(size, 'f', 2) + QStringLiteral(" MB")),
                           Variant(QString::number(freeMb, 'f', 2) + QStringLiteral(" MB"))});
        out.rows = std::move(rs);
        return out;
    }
    // Looked up after the system procedure above, so a registered body named sp_spaceused would
    // not be reached.
    if (const EmbeddedProcedure body = findEmbeddedProcedure(n)) {
        ProcedureEngine engine(*this);
        return body(engine, args);
    }
    out.errors.push_back(serverError(2812, QStringLiteral("No se encontró el procedimiento almacenado '%1'.").arg(name)));
    return out;
}

bool SqliteProvider::runStatement(const char* sql, const QList<d::Value>& params, ExecOutcome& out)
{
    Statement st;
    // The text failed to compile, so no statement exists to describe and mapError() gets neither
    // step nor statement. The error is added to out and false returned; whether to go on is left
    // to the procedure's body.
    if (st.prepare(db_, sql) != SQLITE_OK) {
        out.errors.push_back(mapError(sqlite3_extended_errcode(db_), QString::fromUtf8(sqlite3_errmsg(db_)), nullptr, nullptr));
        return false;
    }
    // The list counts from 0 and SQLite's parameters from 1, so params[0] is ?1.
    for (int i = 0; i < params.size(); ++i)
        bindParameter(st, i + 1, params[i]);
    // Stepped once only. A statement that returns rows counts as run at its first row, and its
    // rows are not handed back; the statement is finalized on leaving.
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        d::Step s;
        s.sql = QString::fromUtf8(sql);
        s.source = s.sql;
        out.errors.push_back(mapError(sqlite3_extended_errcode(db_), QString::fromUtf8(sqlite3_errmsg(db_)), &s, st));
        return false;
    }
    out.rowsAffected += sqlite3_changes(db_);
    return true;
}

// ---------------------------------------------------------------- DROP CONSTRAINT

namespace {

// Removes "CONSTRAINT <name> …" from a CREATE TABLE text: up to the next comma at the
// same depth, the next CONSTRAINT keyword of that column, or the closing parenthesis.
// Returns false when the text names no such constraint.
bool removeConstraintClause(const QString& sql, const QString& name, QString& out)
{
    // start and end bound the token in the text, end exclusive. word is set for bare words and
    // quoted names, ch for single punctuation characters, and depth is the number of parentheses
    // open around the token.
    struct Tok { int start; int end; QString word; int depth; QChar ch; };
    std::vector<Tok> toks;
    int depth = 0;
    for (int i = 0; i < sql.size();) {
        const QChar c = sql[i];
        if (c.isSpace()) { ++i; continue; }
        const int start = i;
        // Quoted stretches are taken whole, so a comma, a parenthesis or the word CONSTRAINT
        // inside one cannot be mistaken for structure.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[') || c == QLatin1Char('`')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            ++i;
            while (i < sql.size()) {
                if (sql[i] == close) {
                    // A doubled quote stands for one quote inside the text and does not end it.
                    // Square brackets have no such escape in SQLite, so the first closing one ends
                    // the name.
                    if (i + 1 < sql.size() && sql[i + 1] == close && close != QLatin1Char(']')) { i += 2; continue; }
                    ++i;
                    break;
                }
                ++i;
            }
            QString w = sql.mid(start + 1, i - start - 2);
            // A string literal keeps an empty word, so its contents cannot match the keyword or
            // the constraint's name. A quoted name keeps its text without the quotes and matches
            // like a bare one.
            toks.push_back({start, i, c == QLatin1Char('\'') ? QString() : w, depth, QChar()});
            continue;
        }
        if (c.isLetterOrNumber() || c == QLatin1Char('_')) {
            while (i < sql.size() && (sql[i].isLetterOrNumber() || sql[i] == QLatin1Char('_')))
                ++i;
            toks.push_back({start, i, sql.mid(start, i - start), depth, QChar()});
            continue;
        }
        // A parenthesis stands at the depth around it, the closing one as the opening one:
        // the table's own closing parenthesis is at depth 0.
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        toks.push_back({start, i + 1, QString(), c == QLatin1Char('(') ? depth - 1 : depth, c});
        ++i;
    }
    // Depth 1 is the level of the column and constraint list itself. The keyword counts only there
    // and only when the very next token is the name, which is why the loop stops one short of the
    // end.
    for (size_t k = 0; k + 1 < toks.size(); ++k) {
        if (toks[k].depth != 1 || toks[k].word.compare(QLatin1String("CONSTRAINT"), Qt::CaseInsensitive) != 0)
            continue;
        if (toks[k + 1].word.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        // Is this a table constraint (after a comma) or a column constraint?
        const bool tableLevel = k > 0 && toks[k - 1].ch == QLatin1Char(',');
        // The search for the end starts behind the keyword and the name. Commas inside the clause
        // stand deeper and do not end it: in CHECK (a IN (1, 2)) the comma is at depth 3.
        size_t e = k + 2;
        while (e < toks.size()) {
            const Tok& t = toks[e];
            if (t.depth == 1 && t.ch == QLatin1Char(','))
                break;
            if (t.depth == 0 && t.ch == QLatin1Char(')'))
                break;
            if (t.depth == 1 && t.word.compare(QLatin1String("CONSTRAINT"), Qt::CaseInsensitive) == 0)
                break;
            ++e;
        }
        int cutStart = toks[k].start;
        int cutEnd = e < toks.size() ? toks[e].start : sql.size();
        // Cutting the leading comma and leaving the following one keeps the list well formed: (a
        // INT, CONSTRAINT c CHECK (a > 0), b INT) becomes (a INT , b INT). A column constraint has
        // no comma of its own, so only the clause goes and the column stays.
        if (tableLevel) {
            cutStart = toks[k - 1].start;   // with its leading comma
        }
        out = sql.left(cutStart) + QLatin1Char(' ') + sql.mid(cutEnd);
        return true;
    }
    return false;
}

} // namespace

Outcome SqliteProvider::dropConstraint(const d::Step& step)
{
    Outcome out;
    // The reads below each finalize their statement before the next: the rebuild cannot drop
    // a table while a statement is still open on the connection.
    const auto bindName = [](sqlite3_stmt* st, const QString& name) {
        const QByteArray t = name.toUtf8();
        sqlite3_bind_text(st, 1, t.constData(), t.size(), SQLITE_TRANSIENT);
    };
    // table takes the name as the schema stores it. The later look-ups compare exactly, so they
    // must use this spelling and not the one in the step.
    QString createSql, table;
    {
        Statement st;
        if (st.prepare(db_, "SELECT name, sql FROM sqlite_schema WHERE type='table' AND name = ?1 COLLATE NOCASE")
            == SQLITE_OK) {
            bindName(st, step.table);
            if (sqlite3_step(st) == SQLITE_ROW) {
                table = columnText(st, 0);
                createSql = columnText(st, 1);
            }
        }
    }
    QString newSql;
    // An unknown table and an unknown constraint end the same way, with two errors and before
    // anything has been changed.
    if (createSql.isEmpty() || !removeConstraintClause(createSql, step.constraint, newSql)) {
        out.fail(serverError(3728, QStringLiteral("'%1' no es una restricción.").arg(step.constraint)));
        out.fail(serverError(3727, QStringLiteral("No se pudo quitar la restricción. Vea los errores anteriores.")));
        return out;
    }

    // SQLite's documented rebuild: keys off, new table, copy, drop, rename, then the table's
    // indexes and triggers back. Dropping the table drops its triggers with it, and the
    // embedded file keeps derived tables of ours by triggers (the balance shares): without
    // them every later write would leave those tables behind, and nothing would say so.
    QStringList indexes;
    {
        Statement st;
        // Indexes SQLite makes itself for UNIQUE and PRIMARY KEY have no SQL text and come back
        // with the new table, so they are left out. The order expression is 0 for an index and 1
        // for a trigger, which puts the triggers last.
        if (st.prepare(db_, "SELECT sql FROM sqlite_schema WHERE type IN ('index', 'trigger') AND tbl_name = ?1 "
                            "AND sql IS NOT NULL ORDER BY type = 'trigger', rowid")
            == SQLITE_OK) {
            bindName(st, table);
            while (sqlite3_step(st) == SQLITE_ROW)
                indexes << columnText(st, 0);
        }
    }

    const QString tmp = QStringLiteral("tsql_rebuild_") + table;
    // Replace the table name in the CREATE text by the temporary one.
    const int paren = newSql.indexOf(QLatin1Char('('));
    // Everything from the first parenthesis on is kept, so what follows the column list, such as
    // WITHOUT ROWID, survives the rebuild.
    const QString createTmp = QStringLiteral("CREATE TABLE ") + quoteName(tmp) + QLatin1Char(' ') + newSql.mid(paren);
    QStringList cols;
    {
        Statement st;
        // Column 6 of table_xinfo is 0 for ordinary columns. Generated ones are left out because
        // SQLite refuses an INSERT that names them; the new table works them out again.
        if (st.prepare(db_, ("PRAGMA table_xinfo(" + quoteName(table) + ")").toUtf8()) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW)
                if (sqlite3_column_int(st, 6) == 0)
                    cols << quoteName(columnText(st, 1));
    }
    const QString colList = cols.join(QLatin1Char(','));

    // The identity's high-water mark survives the rebuild, so values are never given twice.
    std::optional<std::int64_t> sequence;
    {
        Statement st;
        // sqlite_sequence exists only once the file has had an AUTOINCREMENT table. Without it the
        // prepare fails, sequence stays empty and the script leaves the step out.
        if (st.prepare(db_, "SELECT seq FROM sqlite_sequence WHERE name = ?1") == SQLITE_OK) {
            bindName(st, table);
            if (sqlite3_step(st) == SQLITE_ROW)
                sequence = sqlite3_column_int64(st, 0);
        }
    }

    // Must be read before the script opens its own transaction, since it decides both how the
    // script starts and how it is ended.
    const bool ownTransaction = sqlite3_get_autocommit(db_) != 0;
    // Keys off (a no-op inside the caller's transaction) and the legacy rename, which does not
    // re-check the views that name the table while it is briefly missing.
    sqlite3_exec(db_, "PRAGMA foreign_keys=OFF", nullptr, nullptr, nullptr);
    sqlite3_exec(db_, "PRAGMA legacy_alter_table=ON", nullptr, nullptr, nullptr);
    QStringList script;
    // Inside the caller's transaction the rebuild is one savepoint, so that a step that
    // fails never leaves the table dropped and the rest of the transaction going on.
    script << (ownTransaction ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("SAVEPOINT tsql_rebuild"));
    script << createTmp
           << QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3").arg(quoteName(tmp), colList, quoteName(table))
           << QStringLiteral("DROP TABLE %1").arg(quoteName(table))
           << QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoteName(tmp), quoteName(table));
    // These can only run after the rename, as their texts name the table by its real name. It also
    // means the copy of the rows fires no trigger.
    script << indexes;   // and the triggers, after them
    // The copy sets the mark only to the highest number still present. With 50 given and rows left
    // up to 47 it would be 47, and 48 would be given again; putting back 50 makes the next one 51.
    if (sequence)
        script << QStringLiteral("UPDATE sqlite_sequence SET seq = %1 WHERE name = %2")
                      .arg(*sequence)
                      .arg(QLatin1Char('\'') + QString(table).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''));
    // Stops at the first step that fails, since the later ones build on it: dropping the old table
    // after a failed copy would lose its rows. The message belongs to SQLite and is released once
    // its text has been taken.
    for (const QString& s : std::as_const(script)) {
        char* msg = nullptr;
        if (sqlite3_exec(db_, s.toUtf8().constData(), nullptr, nullptr, &msg) != SQLITE_OK) {
            out.fail(serverError(50000, QString::fromUtf8(msg)));
            sqlite3_free(msg);
            break;
        }
    }
    // ROLLBACK TO undoes the steps but leaves the savepoint open, so it needs the RELEASE after
    // it; the caller's transaction stays open in both cases.
    if (ownTransaction)
        sqlite3_exec(db_, out.failed ? "ROLLBACK" : "COMMIT", nullptr, nullptr, nullptr);
    else if (out.failed)
        sqlite3_exec(db_, "ROLLBACK TO tsql_rebuild; RELEASE tsql_rebuild", nullptr, nullptr, nullptr);
    else
        sqlite3_exec(db_, "RELEASE tsql_rebuild", nullptr, nullptr, nullptr);
    // Both settings belong to the connection and outlast the transaction, so they are put back
    // after success and failure alike. SQLite ignores a change of foreign_keys inside a
    // transaction, so this has to follow the COMMIT or ROLLBACK.
    sqlite3_exec(db_, "PRAGMA legacy_alter_table=OFF", nullptr, nullptr, nullptr);
    sqlite3_exec(db_, "PRAGMA foreign_keys=ON", nullptr, nullptr, nullptr);
    // Reading the catalogue again also drops the translations and prepared statements made from
    // the old table.
    refreshCatalogue();
    return out;
}

} // namespace platform::db
