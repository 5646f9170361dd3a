#pragma once
// Builds a new shop database from the schema files: schema/*.sql in name order,
// each split into batches at lines holding only GO, each batch through the
// dialect's DDL translator into a new SQLite file.

#include <QString>
#include <QStringList>

struct sqlite3;

namespace platform::db {

struct SchemaResult {
    bool ok = true;
    QString file;        // schema file of the failure
    int batch = 0;       // 1-based batch number in that file
    QString message;
};

class SchemaApplier {
public:
    // Creates databaseFile (which must not exist) from every *.sql file of schemaFolder.
    static SchemaResult createDatabase(const QString& schemaFolder, const QString& databaseFile);
    // Applies SQL Server DDL texts to an open SQLite handle set up by the provider.
    static SchemaResult applyFiles(sqlite3* db, const QStringList& files);
    static SchemaResult applyText(sqlite3* db, const QString& ddl, const QString& label = {});
};

} // namespace platform::db
