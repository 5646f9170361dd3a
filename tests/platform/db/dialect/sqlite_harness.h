/*
 * A text given to run() is translated against the harness's own catalogue, and its steps are
 * executed in order until one fails. While SQLite executes them it calls back into the dialect
 * code through static functions, which convert between SQLite's values and Value. An error thrown
 * there leaves SQLite as an encoded message, and check() decodes it into the Result. The
 * connection and the catalogue persist between runs, so rows, open transactions and the last
 * identity left by one text are seen by the next.
 */
#pragma once
// A bare SQLite connection with the dialect's collations and functions registered,
// the fixture schema applied and a runner for translated batches. It lets the
// dialect tests check that translated texts run on SQLite with SQL Server's meaning,
// without the provider.

#include "catalogue_fake.h"
#include "platform/db/dialect/dialect.h"

#include <QStringList>
#include <optional>
#include <sqlite3.h>
#include <stdexcept>
#include <vector>

namespace dialect_test {

using namespace platform::db::dialect;

// Owns a private in-memory database that ends with the object, so tests using separate instances
// cannot see each other's rows.
class SqliteHarness {
public:
    // At most one of error and sqliteError is set, because a batch stops at its first failure;
    // with neither set the batch succeeded. Rows and procedure calls gathered before a failure
    // stay in the result.
    struct Result {
        std::optional<Error> error;         // translation, RaiseError step or a function error
        QString sqliteError;                // any other SQLite error
        std::vector<QStringList> rows;      // first statement that returned rows
        std::vector<QString> procCalls;
    };

    SqliteHarness()
    {
        if (sqlite3_open(":memory:", &db_) != SQLITE_OK)
            throw std::runtime_error("sqlite3_open");
        // With these two settings off, a double-quoted name that matches no column is an error;
        // otherwise SQLite may quietly take it as a text literal.
        sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
        sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
        sqlite3_create_collation_v2(db_, "TSQL_CI_AS", SQLITE_UTF16, nullptr, &collateCiAs, nullptr);
        sqlite3_create_collation_v2(db_, "Latin1_General_CI_AI", SQLITE_UTF16, nullptr, &collateCiAi, nullptr);
        // The address of f becomes the callback's user data and is read on later calls, so f must
        // be a reference into a table that outlives the connection, never a loop copy.
        for (const PureFunction& f : pureFunctions())
            sqlite3_create_function_v2(db_, f.name, f.nArgs, SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0),
                                       const_cast<PureFunction*>(&f), &trampoline, nullptr, nullptr, nullptr);
        // These two are registered without the deterministic flag: SQLite may reuse the result of
        // a flagged function, and the identity changes with each insert.
        sqlite3_create_function_v2(db_, "getdate", 0, SQLITE_UTF8, nullptr, &getdate, nullptr, nullptr, nullptr);
        sqlite3_create_function_v2(db_, "tsql_identity", 0, SQLITE_UTF8, nullptr, &identity, nullptr, nullptr, nullptr);
        // SQLite normally leaves foreign keys unenforced until a connection asks for them.
        exec("PRAGMA foreign_keys = ON");
        Error err;
        // An empty step list is treated as failure, with the reason in err.
        const auto steps = catalogue_.apply(fixtureSchema(), &err);
        if (steps.empty())
            throw std::runtime_error(err.description.toStdString());
        for (const auto& s : steps)
            if (!s.sql.isEmpty()) {
                const QString e = exec(s.sql);
                if (!e.isEmpty())
                    throw std::runtime_error((e + QStringLiteral(" in ") + s.sql).toStdString());
            }
    }
    ~SqliteHarness() { sqlite3_close(db_); }
    // Copying is disabled because two objects would close the same connection.
    SqliteHarness(const SqliteHarness&) = delete;
    SqliteHarness& operator=(const SqliteHarness&) = delete;

    FakeCatalogue& catalogue() { return catalogue_; }

    // A text that fails to translate leaves the database untouched. If a later step fails, nothing
    // is rolled back here, so the effects of earlier steps remain.
    Result run(const QString& text)
    {
        Result r;
        const Batch b = translate(text, catalogue_);
        if (!b.ok()) {
            r.error = b.error;
            return r;
        }
        for (const Step& s : b.steps)
            if (!runStep(s, r))
                break;
        return r;
    }

    // Runs raw SQLite text; returns the error message or "".
    QString exec(const QString& sql, std::vector<QStringList>* rows = nullptr)
    {
        sqlite3_stmt* st = nullptr;
        const QByteArray u = sql.toUtf8();
        // The null last argument drops whatever follows the first statement, so sql should hold
        // just one.
        if (sqlite3_prepare_v2(db_, u.constData(), int(u.size()), &st, nullptr) != SQLITE_OK)
            return QString::fromUtf8(sqlite3_errmsg(db_));
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            // Rows nobody asked for are still stepped through, since the statement has to run to
            // its end to take full effect.
            if (!rows) continue;
            QStringList row;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                if (sqlite3_column_type(st, i) == SQLITE_NULL) row << QStringLiteral("NULL");
                else row << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
            }
            rows->push_back(row);
        }
        QString err;
        if (rc != SQLITE_DONE)
            err = QString::fromUtf8(sqlite3_errmsg(db_));
        sqlite3_finalize(st);
        return err;
    }

private:
    // Returns false to stop the batch, after the reason has been put in r.
    bool runStep(const Step& s, Result& r)
    {
        switch (s.kind) {
        case StepKind::RaiseError:
            r.error = s.error;
            return false;
        case StepKind::NoOp:
        case StepKind::DropConstraint:
            return true;
        case StepKind::ProcCall:
            // Procedures are not executed; their names are kept in call order for a test to
            // inspect.
            r.procCalls.push_back(s.procName);
            return true;
        case StepKind::BeginTran: return check(exec(QStringLiteral("BEGIN")), r);
        case StepKind::CommitTran: return check(exec(QStringLiteral("COMMIT")), r);
        case StepKind::RollbackTran: return check(exec(QStringLiteral("ROLLBACK")), r);
        case StepKind::If: {
            std::vector<QStringList> rows;
            if (!check(exec(s.sql, &rows), r)) return false;
            // Only a first cell that reads "1" selects the first branch. No row, NULL or another
            // value goes to the second branch if there is one, and otherwise the step succeeds
            // without doing anything.
            const bool yes = !rows.empty() && rows[0].value(0) == u"1";
            if (yes) return runStep(s.branches.at(0), r);
            if (s.branches.size() > 1) return runStep(s.branches[1], r);
            return true;
        }
        case StepKind::Sql:
        case StepKind::AddColumn: {
            std::vector<QStringList> rows;
            const bool ok = check(exec(s.sql, &rows), r);
            // The first non-empty result wins; an empty one leaves room for a later statement.
            if (s.returnsRows && r.rows.empty())
                r.rows = rows;
            return ok;
        }
        }
        return true;
    }

    static bool check(const QString& err, Result& r)
    {
        if (err.isEmpty()) return true;
        if (auto e = decodeFunctionError(err)) r.error = e;
        else r.sqliteError = err;
        return false;
    }

    static int collateCiAs(void*, int l1, const void* a, int l2, const void* b)
    {
        // SQLite passes lengths in bytes and no terminator. "FC" arrives with a length of 4, which
        // is 2 UTF-16 units.
        return compareTsqlCiAs(QStringView(static_cast<const char16_t*>(a), l1 / 2),
                               QStringView(static_cast<const char16_t*>(b), l2 / 2));
    }
    static int collateCiAi(void*, int l1, const void* a, int l2, const void* b)
    {
        return compareLatin1GeneralCiAi(QStringView(static_cast<const char16_t*>(a), l1 / 2),
                                        QStringView(static_cast<const char16_t*>(b), l2 / 2));
    }
    // One callback serves the whole function table; the user data tells which entry was called.
    static void trampoline(sqlite3_context* ctx, int n, sqlite3_value** v)
    {
        const auto* f = static_cast<const PureFunction*>(sqlite3_user_data(ctx));
        std::vector<Value> args;
        for (int i = 0; i < n; ++i) {
            switch (sqlite3_value_type(v[i])) {
            case SQLITE_INTEGER: args.emplace_back(std::int64_t(sqlite3_value_int64(v[i]))); break;
            case SQLITE_FLOAT: args.emplace_back(sqlite3_value_double(v[i])); break;
            case SQLITE_NULL: args.emplace_back(); break;
            default:
                args.emplace_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v[i])),
                                                    sqlite3_value_bytes(v[i])));
            }
        }
        try {
            const Value res = f->fn(args);
            if (isNull(res)) sqlite3_result_null(ctx);
            else if (auto i = std::get_if<std::int64_t>(&res)) sqlite3_result_int64(ctx, *i);
            else if (auto d = std::get_if<double>(&res)) sqlite3_result_double(ctx, *d);
            else {
                const QByteArray u = std::get<QString>(res).toUtf8();
                // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because u is
                // destroyed at the end of this block.
                sqlite3_result_text(ctx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
            }
        } catch (const TsqlError& e) {
            // A C++ exception must not unwind through SQLite's C code, so it ends here and
            // continues as a message.
            const QByteArray m = encodeFunctionError(e.error()).toUtf8();
            sqlite3_result_error(ctx, m.constData(), int(m.size()));
        }
    }
    static void getdate(sqlite3_context* ctx, int, sqlite3_value**)
    {
        // A fixed clock lets tests compare against exact dates.
        sqlite3_result_text(ctx, "2026-12-21 10:15:00.000", -1, SQLITE_STATIC);
    }
    static void identity(sqlite3_context* ctx, int, sqlite3_value**)
    {
        sqlite3_result_int64(ctx, sqlite3_last_insert_rowid(sqlite3_context_db_handle(ctx)));
    }

    sqlite3* db_ = nullptr;
    FakeCatalogue catalogue_;
};

} // namespace dialect_test
