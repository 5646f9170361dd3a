#pragma once
// The answers of plain reads on a shop file, kept while nothing could have changed
// them. A voucher reads the same masters (voucher types, customers, deposits, sale
// conditions…) again at every step, check and save, and those rows change rarely.
//
// What may change an answer is told by SQLite itself, never guessed from a text:
// - the tables a statement reads (through views too) and the functions it calls come
//   from the connection's authorizer while the statement is prepared; an answer is kept
//   only when every table is one of the shop file's own and every function is pure;
// - every row this connection changes, by any path, comes from the update hook, and the
//   tables a statement of ours writes are marked when it runs (a DELETE without WHERE
//   reaches no hook);
// - a commit of any other connection moves the file's data version, read in the same
//   transaction as the answer or before it: then everything kept is forgotten;
// - a statement that changes the schema, a procedure (its code runs statements of its
//   own), a new catalogue or another file forget everything.
// Answers read inside a write transaction are never kept: a rollback would undo what
// they saw.

#include "platform/db/provider.h"

#include <QHash>
#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace platform::db {

class SqliteCatalogue;

class SqliteReadCache {
    struct Entry {
        std::shared_ptr<const ExecOutcome> out;
        std::vector<std::pair<int, std::uint64_t>> tables;   // id, changes when read
        std::size_t cells = 0;
    };

public:
    SqliteReadCache();
    ~SqliteReadCache();
    SqliteReadCache(const SqliteReadCache&) = delete;
    SqliteReadCache& operator=(const SqliteReadCache&) = delete;

    // Installs the authorizer and the update hook on db (null: none); forgets everything.
    void attach(sqlite3* db, const SqliteCatalogue* catalogue);
    void forgetAll();

    // What one statement reads and writes, as SQLite compiled it.
    struct Access {
        std::vector<int> reads;     // table ids
        std::vector<int> writes;
        bool keepable = true;       // only the file's own tables, only pure functions
        bool schema = false;        // makes, drops or alters an object, or runs a pragma
        int preparations = 0;       // SQLite's count of its own re-preparations, when prepared
        // Adds what another statement of the same text reads.
        void merge(const Access& other);
    };
    // Brackets the preparation of one of the provider's statements: what the authorizer
    // reports in between is that statement's.
    void beginPrepare();
    void endPrepare(sqlite3_stmt* st);
    void forgetStatement(sqlite3_stmt* st);
    void forgetStatements();
    // Null for a statement not prepared between those brackets. SQLite prepares a statement
    // again on its own after a change of the schema, out of these brackets: what it was
    // prepared for is unknown from then on, so each of its runs forgets everything.
    const Access* accessOf(sqlite3_stmt* st);

    // A statement of the provider has run (or failed, maybe halfway): its writes count.
    void ran(const Access& a);

    // Before a read that may be kept runs: reads the data version it runs against, and
    // forgets everything when another connection has committed since. False when the
    // version cannot be read: nothing is found or kept then.
    bool beforeRead();
    // Where the answer kept for text stands, looked up once before the read's checks: a
    // text with an answer kept is a plain read (only those are kept), so the caller need
    // not read it again to know. Empty when none is kept; it no longer counts once
    // anything kept was forgotten or added.
    class Probe;
    Probe probe(const QString& text) const;
    // The answer kept for text, when it still holds (after beforeRead()).
    std::shared_ptr<const ExecOutcome> find(const QString& text);
    // The same for a probe of the text taken before beforeRead().
    std::shared_ptr<const ExecOutcome> find(const Probe& p);
    // A read that may be kept has run: what its statements read together, and its answer.
    void store(const QString& text, const Access& reads, const ExecOutcome& out);

    class Probe {
    public:
        explicit operator bool() const { return found_; }

    private:
        friend class SqliteReadCache;
        QHash<QString, Entry>::const_iterator it_;
        std::uint64_t generation_ = 0;
        bool found_ = false;
    };

    // For tests and the benchmark: answers given without running anything.
    std::int64_t hits() const { return hits_; }

private:
    static int authorize(void* self, int action, const char* a, const char* b, const char* dbName, const char* inner);
    static void rowChanged(void* self, int op, const char* dbName, const char* table, long long rowid);
    int tableId(const char* name);
    bool pureFunction(const char* name);
    void loadPureFunctions();
    bool dataVersion(std::int64_t& out);

    sqlite3* db_ = nullptr;
    const SqliteCatalogue* catalogue_ = nullptr;
    Access* collecting_ = nullptr;
    Access scratch_;
    // The last table the authorizer named: a SELECT * reports every column of it in a row.
    std::string lastName_;
    int lastId_ = -1;
    bool lastKnown_ = false;

    std::unordered_map<sqlite3_stmt*, Access> accessOf_;
    std::unordered_map<std::string, int> ids_;          // folded table name → id
    std::vector<std::string> names_;                    // id → folded table name
    std::vector<signed char> known_;                    // id → a table or view of the file (-1: not asked yet)
    std::vector<std::uint64_t> changes_;                // id → how many times it changed
    std::unordered_map<std::string, bool> pure_;        // function name → deterministic
    sqlite3_stmt* versionStatement_ = nullptr;
    std::int64_t version_ = -1;
    bool versionRead_ = false;

    QHash<QString, Entry> entries_;
    // Moves with every change of entries_: a probe of an older one is stale.
    std::uint64_t generation_ = 0;
    void clearEntries();
    std::size_t cells_ = 0;
    std::int64_t hits_ = 0;
};

} // namespace platform::db
