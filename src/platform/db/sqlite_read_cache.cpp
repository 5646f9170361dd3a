/*
 * Keeps query answers by their text and hands one back while the change counter of each table it
 * read still has the value noted at storing. Preparing a statement between beginPrepare and
 * endPrepare lets the authorizer fill an access record, which later decides whether an answer may
 * be stored or which counters a run moves. A read goes through beforeRead, then find, and on a
 * miss through store once it has run; writes go through ran and the update hook. Table ids index
 * the counters, names and catalogue flags alike, and a generation number guards probes against
 * changes to the map.
 */
#include "platform/db/sqlite_read_cache.h"

#include "platform/db/sqlite_catalogue.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>

namespace platform::db {

namespace {

// An answer of more rows is read again each time: such reads are lists the operator
// browses, not the masters a voucher asks for at every step.
constexpr std::size_t kMostRowsKept = 64;
// Values kept in all (rows times columns); past it everything is forgotten at once.
constexpr std::size_t kMostCellsKept = 128 * 1024;
// A separate limit is needed because an answer without rows weighs zero cells and would never
// reach the cell limit.
constexpr int kMostAnswersKept = 4096;

// Folds ASCII letters only, as SQLite does when it compares names, so "Été" keeps its accented
// capital. Null gives an empty string.
std::string folded(const char* name)
{
    std::string s = name ? name : "";
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return s;
}

// Functions SQLite flags as deterministic that still read the clock when asked for 'now'.
bool readsTheClock(const std::string& name)
{
    // The match is by name alone, whatever the arguments, so a query calling date() on a column is
    // not kept either. Names must arrive already folded.
    static const char* const clock[] = {"date", "time", "datetime", "julianday", "strftime", "unixepoch", "timediff"};
    for (const char* c : clock)
        if (name == c)
            return true;
    return false;
}

} // namespace

SqliteReadCache::SqliteReadCache() = default;

// The connection must still be open here, since detaching finalizes a statement and removes the
// callbacks on it.
SqliteReadCache::~SqliteReadCache() { attach(nullptr, nullptr); }

void SqliteReadCache::attach(sqlite3* db, const SqliteCatalogue* catalogue)
{
    if (db_) {
        sqlite3_finalize(versionStatement_);
        sqlite3_set_authorizer(db_, nullptr, nullptr);
        sqlite3_update_hook(db_, nullptr, nullptr);
    }
    versionStatement_ = nullptr;
    db_ = db;
    catalogue_ = catalogue;
    // Access records and entries hold table ids, which lose their meaning once the tables below
    // are cleared, so all of them go together.
    forgetStatements();
    ids_.clear();
    names_.clear();
    known_.clear();
    changes_.clear();
    pure_.clear();
    lastName_.clear();
    lastId_ = -1;
    forgetAll();
    if (db_) {
        sqlite3_set_authorizer(db_, &SqliteReadCache::authorize, this);
        sqlite3_update_hook(db_, &SqliteReadCache::rowChanged, this);
    }
}

void SqliteReadCache::clearEntries()
{
    entries_.clear();
    cells_ = 0;
    ++generation_;
}

void SqliteReadCache::forgetAll()
{
    clearEntries();
    // Until beforeRead succeeds again, store refuses every answer.
    versionRead_ = false;
    // Whether a name is a table of the file is asked again: the catalogue may be another.
    std::fill(known_.begin(), known_.end(), -1);
}

void SqliteReadCache::beginPrepare()
{
    scratch_ = Access{};
    collecting_ = &scratch_;
}

void SqliteReadCache::endPrepare(sqlite3_stmt* st)
{
    // A failed preparation leaves no record; its scratch data is reset by the next beginPrepare.
    collecting_ = nullptr;
    if (st) {
        // The final 0 reads the counter without resetting it, so accessOf can compare against this
        // value later.
        scratch_.preparations = sqlite3_stmt_status(st, SQLITE_STMTSTATUS_REPREPARE, 0);
        accessOf_[st] = std::move(scratch_);
    }
}

// To be called when a statement is finalized: SQLite may give the same address to a later one,
// which would inherit this record.
void SqliteReadCache::forgetStatement(sqlite3_stmt* st) { accessOf_.erase(st); }

void SqliteReadCache::forgetStatements()
{
    accessOf_.clear();
    collecting_ = nullptr;
}

const SqliteReadCache::Access* SqliteReadCache::accessOf(sqlite3_stmt* st)
{
    const auto it = accessOf_.find(st);
    if (it == accessOf_.end())
        return nullptr;
    Access& a = it->second;
    // SQLite re-prepares during a step, so only a call made after that step notices it. Marking
    // the record as schema makes the next ran() with it forget everything.
    if (!a.schema && sqlite3_stmt_status(st, SQLITE_STMTSTATUS_REPREPARE, 0) != a.preparations) {
        a.keepable = false;
        a.schema = true;
    }
    return &a;
}

int SqliteReadCache::tableId(const char* name)
{
    // The shortcut compares the exact spelling; "Customers" after "customers" misses it but
    // reaches the same id through the folded key.
    if (lastId_ >= 0 && name && lastName_ == name)
        return lastId_;
    lastName_ = name ? name : "";
    const std::string key = folded(name);
    auto it = ids_.find(key);
    if (it == ids_.end()) {
        // The new id is the current size of changes_, so names_, changes_ and known_ must grow
        // together, one element each.
        it = ids_.emplace(key, int(changes_.size())).first;
        names_.push_back(key);
        changes_.push_back(0);
        known_.push_back(-1);
    }
    lastId_ = it->second;
    return lastId_;
}

void SqliteReadCache::loadPureFunctions()
{
    pure_.clear();
    if (!db_)
        return;
    // Prepared with nothing collecting: the authorizer lets it through untouched.
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT name, flags, type, builtin FROM pragma_function_list", -1, &st, nullptr)
        != SQLITE_OK) {
        sqlite3_finalize(st);
        pure_.emplace(std::string(), false);   // loaded: no function counts as pure
        return;
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
        const std::string name = folded(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        // SQLite's own aggregates carry no flag, yet give the same for the same rows.
        const char* type = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
        // Type "a" is an aggregate and "w" a window function. One registered by the application
        // still needs the deterministic flag.
        const bool aggregate = type && (std::strcmp(type, "a") == 0 || std::strcmp(type, "w") == 0)
                               && sqlite3_column_int(st, 3) != 0;
        const bool deterministic =
            ((sqlite3_column_int(st, 1) & SQLITE_DETERMINISTIC) != 0 || aggregate) && !readsTheClock(name);
        auto [it, added] = pure_.emplace(name, deterministic);
        // A name has one row per form: if one form is deterministic and another is not, the name
        // ends as false, because the authorizer reports no argument count.
        if (!added)
            it->second = it->second && deterministic;   // every form of the name must be
    }
    sqlite3_finalize(st);
    // This extra entry keeps pure_ from being empty, which pureFunction takes as not loaded yet.
    pure_.emplace(std::string(), false);
}

bool SqliteReadCache::pureFunction(const char* name)
{
    if (pure_.empty())
        loadPureFunctions();
    const auto it = pure_.find(folded(name));
    return it != pure_.end() && it->second;
}

int SqliteReadCache::authorize(void* self, int action, const char* a, const char* b, const char* dbName, const char*)
{
    auto* c = static_cast<SqliteReadCache*>(self);
    Access* x = c->collecting_;
    if (!x)
        return SQLITE_OK;   // a statement of some other part of the provider, or a re-preparation
    switch (action) {
    case SQLITE_READ:
        // A table read only for its count of rows comes without its file's name: the
        // catalogue, which knows the file's own tables only, decides when it is kept.
        if (dbName && std::strcmp(dbName, "main") != 0) {
            x->keepable = false;
        } else {
            const int id = c->tableId(a);
            // Only neighbouring repeats are dropped: columns of tables 3, 3, 5, 3 leave 3, 5, 3. A
            // repeated id merely costs a second comparison in find.
            if (x->reads.empty() || x->reads.back() != id)
                x->reads.push_back(id);
        }
        break;
    case SQLITE_SELECT:
    case SQLITE_RECURSIVE:
        break;
    case SQLITE_FUNCTION:
        // For a function call SQLite passes the name in the second string, not the first.
        if (!c->pureFunction(b))
            x->keepable = false;
        break;
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE: {
        x->keepable = false;
        const int id = c->tableId(a);
        if (x->writes.empty() || x->writes.back() != id)
            x->writes.push_back(id);
        break;
    }
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
        x->keepable = false;
        break;
    default:
        // Objects made, dropped or altered, pragmas, attached files.
        x->keepable = false;
        x->schema = true;
        break;
    }
    // The callback only observes: SQLITE_DENY would make the preparation fail, and SQLITE_IGNORE
    // would change what the statement does.
    return SQLITE_OK;
}

void SqliteReadCache::rowChanged(void* self, int, const char*, const char* table, long long)
{
    auto* c = static_cast<SqliteReadCache*>(self);
    // The database name is not looked at, so a change to a table of the same name in another
    // attached file also drops answers, at the cost of a new read.
    ++c->changes_[size_t(c->tableId(table))];
}

void SqliteReadCache::ran(const Access& a)
{
    if (a.schema) {
        forgetAll();
        return;
    }
    // A row already counted by the hook is counted again here, which does no harm: find tests only
    // whether the counter differs.
    for (const int id : a.writes)
        ++changes_[size_t(id)];
}

bool SqliteReadCache::dataVersion(std::int64_t& out)
{
    if (!db_)
        return false;
    if (!versionStatement_ && sqlite3_prepare_v3(db_, "PRAGMA data_version", -1, SQLITE_PREPARE_PERSISTENT,
                                                 &versionStatement_, nullptr) != SQLITE_OK) {
        sqlite3_finalize(versionStatement_);
        versionStatement_ = nullptr;
        return false;
    }
    // This number does not move for commits made through this same connection; those are followed
    // by the counters.
    const bool ok = sqlite3_step(versionStatement_) == SQLITE_ROW;
    if (ok)
        out = sqlite3_column_int64(versionStatement_, 0);
    // Without the reset the statement would stay active and could hold a read transaction open.
    sqlite3_reset(versionStatement_);
    return ok;
}

bool SqliteReadCache::beforeRead()
{
    std::int64_t v = 0;
    if (!dataVersion(v)) {
        forgetAll();
        return false;
    }
    if (!versionRead_ || v != version_) {
        // Another connection committed: any table may hold other rows now.
        clearEntries();
        version_ = v;
        versionRead_ = true;
    }
    return true;
}

SqliteReadCache::Probe SqliteReadCache::probe(const QString& text) const
{
    Probe p;
    p.it_ = entries_.constFind(text);
    p.found_ = p.it_ != entries_.constEnd();
    p.generation_ = generation_;
    return p;
}

std::shared_ptr<const ExecOutcome> SqliteReadCache::find(const QString& text)
{
    return find(probe(text));
}

std::shared_ptr<const ExecOutcome> SqliteReadCache::find(const Probe& p)
{
    // The generation must be compared before the iterator is touched, since an insertion, erasure
    // or clearing in between may have invalidated it.
    if (!p.found_ || p.generation_ != generation_)
        return nullptr;
    const auto it = p.it_;
    // An answer stored when its table stood at 7 is dropped once the counter reads 8; the other
    // entries stay.
    for (const auto& [id, seen] : it->tables)
        if (changes_[size_t(id)] != seen) {
            cells_ -= it->cells;
            entries_.erase(it);
            ++generation_;
            return nullptr;
        }
    ++hits_;
    return it->out;
}

void SqliteReadCache::store(const QString& text, const Access& reads, const ExecOutcome& out)
{
    // A statement that reads no table, such as SELECT 1, is not kept either.
    if (!db_ || !versionRead_ || out.failed || !out.errors.empty() || !reads.keepable || reads.schema
        || !reads.writes.empty() || reads.reads.empty())
        return;
    // Inside a write transaction the rows read may be undone by a rollback.
    if (sqlite3_txn_state(db_, "main") == SQLITE_TXN_WRITE)
        return;
    Entry e;
    for (const int id : reads.reads) {
        auto& known = known_[size_t(id)];
        // The catalogue is asked once per table, and the result holds until forgetAll. With no
        // catalogue nothing is kept.
        if (known < 0) {
            const std::string& name = names_[size_t(id)];
            known = catalogue_ && catalogue_->find(QString::fromUtf8(name.data(), qsizetype(name.size()))) ? 1 : 0;
        }
        if (!known)
            return;
        // The counter is taken now, not when the read ran, so store must follow the read before
        // anything changes these tables.
        e.tables.emplace_back(id, changes_[size_t(id)]);
    }
    if (out.rows) {
        if (out.rows->rows.size() > kMostRowsKept)
            return;
        // Ten rows of four columns weigh 40 cells.
        e.cells = out.rows->rows.size() * std::max<std::size_t>(1, out.rows->columns.size());
    }
    if (cells_ + e.cells > kMostCellsKept || entries_.size() >= kMostAnswersKept)
        clearEntries();
    const auto old = entries_.constFind(text);
    if (old != entries_.constEnd()) {
        // The weight of the replaced answer must come off before the erase, or cells_ would drift
        // upwards.
        cells_ -= old->cells;
        entries_.erase(old);
    }
    e.out = std::make_shared<const ExecOutcome>(out);
    cells_ += e.cells;
    entries_.insert(text, std::move(e));
    ++generation_;
}

void SqliteReadCache::Access::merge(const Access& other)
{
    // The merged answer is only as keepable as its least keepable statement. Reads of 1, 2 and 2,
    // 3 join as 1, 2, 3.
    keepable = keepable && other.keepable;
    schema = schema || other.schema;
    for (const int id : other.reads)
        if (std::find(reads.begin(), reads.end(), id) == reads.end())
            reads.push_back(id);
    for (const int id : other.writes)
        if (std::find(writes.begin(), writes.end(), id) == writes.end())
            writes.push_back(id);
}

} // namespace platform::db
