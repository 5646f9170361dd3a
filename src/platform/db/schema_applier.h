#pragma once
// Builds a new shop database from the schema files: schema/*.sql in name order,
// each split into batches at lines holding only GO, each batch through the
// dialect's DDL translator into a new SQLite file.

#include <QString>
#include <QStringList>

#include <functional>

struct sqlite3;

namespace platform::db {

struct SchemaResult {
    bool ok = true;
    QString file;        // schema file of the failure
    int batch = 0;       // 1-based batch number in that file
    QString message;
};

// Told (files applied, files in all) after each file, so that a notice follows the work.
using SchemaProgress = std::function<void(int done, int total)>;

class SchemaApplier {
public:
    // Creates databaseFile (which must not exist) from every *.sql file of schemaFolder.
    static SchemaResult createDatabase(const QString& schemaFolder, const QString& databaseFile,
                                       const SchemaProgress& progress = {});
    // The *.sql files createDatabase applies, in their order.
    static QStringList schemaFiles(const QString& schemaFolder);
    // Applies SQL Server DDL texts to an open SQLite handle set up by the provider.
    static SchemaResult applyFiles(sqlite3* db, const QStringList& files, const SchemaProgress& progress = {});
    static SchemaResult applyText(sqlite3* db, const QString& ddl, const QString& label = {});
    // A batch whose first line is this comment is the embedded engine's own SQL
    // (triggers, which the translator does not speak): it runs as written here and
    // is left out of everything made for SQL Server.
    static QString embeddedOnlyMark() { return QStringLiteral("-- Embedded engine only"); }
    static bool isEmbeddedOnly(const QString& batch);
};

} // namespace platform::db
