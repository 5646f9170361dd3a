/*
 * Turns schema texts into SQLite objects by running their batches in order on one handle.
 * applyText sends marked batches to SQLite as written and the others through the translator, whose
 * steps applyStep runs; the catalogue is reloaded after schema changes, so later batches are
 * translated against what earlier ones made. applyFiles puts a list of files into one transaction,
 * and createDatabase gives it a new database file. The first failure stops the work and comes back
 * as a SchemaResult.
 */
#include "platform/db/schema_applier.h"

#include "platform/db/sqlite_catalogue.h"
#include "platform/db/sqlite_functions.h"
#include "platform/db/sqlite_provider.h"
#include "platform/db/sqlite_statement_util.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace platform::db {

namespace d = dialect;

namespace {

// Touches message on failure only. SQLite allocates the error text, which is freed here after
// copying; when it gives none, the text of the result code stands in.
bool exec(sqlite3* db, const QString& sql, QString& message)
{
    char* msg = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &msg);
    if (rc != SQLITE_OK) {
        message = QString::fromUtf8(msg ? msg : sqlite3_errstr(rc));
        sqlite3_free(msg);
        return false;
    }
    return true;
}

// Keeps the translated types of a view's columns in a side table, from which SqliteCatalogue::load
// reads them back, since SQLite declares no type for a view column that is an expression. A column
// of unknown type gets no row and falls back to what SQLite declares.
bool recordViewColumns(sqlite3* db, const d::Step& step, QString& message)
{
    if (step.table.isEmpty())
        return true;
    sqlite_util::Statement st;
    if (st.prepare(db, "INSERT OR REPLACE INTO tsql_view_columns (view_name, column_name, type_name) VALUES (?,?,?)")
        != SQLITE_OK) {
        message = QString::fromUtf8(sqlite3_errmsg(db));
        return false;
    }
    for (const auto& c : step.columns) {
        if (c.type.base == d::BaseType::Unknown)
            continue;
        const QByteArray v = step.table.toUtf8(), n = c.name.toUtf8(), t = c.type.sqlServerName().toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes: v, n and t die with each pass, while
        // bindings outlast the reset.
        sqlite3_bind_text(st, 1, v.constData(), v.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, n.constData(), n.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, t.constData(), t.size(), SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    return true;
}

bool applyStep(sqlite3* db, const d::Step& step_, SqliteCatalogue& catalogue, QString& message)
{
    d::Step step = step_;
    step.sql = sqliteTypeNames(step.sql);
    switch (step.kind) {
    case d::StepKind::NoOp:
        return true;
    case d::StepKind::Sql:
    case d::StepKind::AddColumn:
        if (!exec(db, step.sql, message))
            return false;
        if (step.isDdl || step.kind == d::StepKind::AddColumn) {
            // The view's column types must be recorded before the reload below, because the reload
            // reads them.
            if (!step.columns.isEmpty() && step.sql.trimmed().startsWith(QLatin1String("CREATE VIEW"), Qt::CaseInsensitive)
                && !recordViewColumns(db, step, message))
                return false;
            catalogue.load(db);
        }
        return true;
    case d::StepKind::RaiseError:
        message = step.error.description;
        return false;
    default:
        message = QStringLiteral("Sentencia no admitida en un archivo de esquema: %1").arg(step.source);
        return false;
    }
}

} // namespace

bool SchemaApplier::isEmbeddedOnly(const QString& batch)
{
    return batch.trimmed().startsWith(embeddedOnlyMark());
}

SchemaResult SchemaApplier::applyText(sqlite3* db, const QString& ddl, const QString& label)
{
    SchemaResult r;
    r.file = label;
    SqliteCatalogue catalogue;
    // Created before any batch runs, because a CREATE VIEW step inserts into it.
    if (ensureViewColumnsTable(db) != SQLITE_OK) {
        r.ok = false;
        r.message = QString::fromUtf8(sqlite3_errmsg(db));
        return r;
    }
    catalogue.load(db);
    const QStringList batches = d::splitSchemaFile(ddl);
    for (int b = 0; b < batches.size(); ++b) {
        // Blank batches are skipped but still counted: if the split gives A, blank, B, a failure
        // in B is reported as batch 3.
        if (batches[b].trimmed().isEmpty())
            continue;
        if (isEmbeddedOnly(batches[b])) {
            QString message;
            if (!exec(db, batches[b], message)) {
                r.ok = false;
                r.batch = b + 1;
                r.message = message;
                return r;
            }
            // Embedded batches bring no step flags to tell whether the schema changed, so the
            // catalogue is reloaded after each one.
            catalogue.load(db);
            continue;
        }
        const d::Batch batch = d::translateSchemaBatch(batches[b], catalogue);
        if (!batch.ok()) {
            r.ok = false;
            r.batch = b + 1;
            r.message = batch.error->description;
            return r;
        }
        for (const auto& step : batch.steps) {
            QString message;
            if (!applyStep(db, step, catalogue, message)) {
                r.ok = false;
                r.batch = b + 1;
                r.message = message;
                return r;
            }
        }
    }
    return r;
}

// All files succeed together or not at all: SQLite's DDL is transactional, so a failure in the
// third file also undoes the first two. IMMEDIATE takes the write lock at the start instead of at
// the first write.
SchemaResult SchemaApplier::applyFiles(sqlite3* db, const QStringList& files, const SchemaProgress& progress)
{
    QString message;
    if (!exec(db, QStringLiteral("BEGIN IMMEDIATE"), message))
        return SchemaResult{false, {}, 0, message};
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString& path = files[i];
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            exec(db, QStringLiteral("ROLLBACK"), message);
            return SchemaResult{false, path, 0, f.errorString()};
        }
        SchemaResult r = applyText(db, QString::fromUtf8(f.readAll()), QFileInfo(path).fileName());
        if (!r.ok) {
            // A rollback error lands in message, not in r, so the caller still gets the failure
            // that caused it.
            exec(db, QStringLiteral("ROLLBACK"), message);
            return r;
        }
        // Three files report (1,3), (2,3) and (3,3), all before COMMIT; the last call does not yet
        // mean that the schema is stored.
        if (progress)
            progress(int(i + 1), int(files.size()));
    }
    if (!exec(db, QStringLiteral("COMMIT"), message))
        return SchemaResult{false, {}, 0, message};
    return {};
}

QStringList SchemaApplier::schemaFiles(const QString& schemaFolder)
{
    QStringList files;
    const QDir dir(schemaFolder);
    // Names sort as text, so 10.sql comes before 2.sql; numbered files need leading zeros to run
    // in numeric order.
    for (const QString& name : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
        files << dir.filePath(name);
    return files;
}

SchemaResult SchemaApplier::createDatabase(const QString& schemaFolder, const QString& databaseFile,
                                           const SchemaProgress& progress)
{
    // This refusal also protects existing data, since the clean-up after a failure deletes the
    // file by name.
    if (QFileInfo::exists(databaseFile))
        return SchemaResult{false, databaseFile, 0, QStringLiteral("el archivo de base de datos ya existe")};
    QDir().mkpath(QFileInfo(databaseFile).absolutePath());
    const QStringList files = schemaFiles(schemaFolder);
    TsqlSessionState state;
    Outcome opened;
    sqlite3* db = SqliteProvider::openFile(databaseFile, true, 5000, &state, opened);
    if (!db)
        return SchemaResult{false, databaseFile, 0, opened.errors.empty() ? QString() : opened.errors.front().Description};
    SchemaResult r = applyFiles(db, files, progress);
    sqlite3_close_v2(db);
    // Runs after the handle is closed. The -wal and -shm companions go too, so a later attempt
    // under the same name starts with no leftovers.
    if (!r.ok)
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(databaseFile + QLatin1String(suffix));
    return r;
}

} // namespace platform::db
