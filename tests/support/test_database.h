#pragma once
// A fresh shop database built from schema/ in a temporary folder, with a
// connection opened on it through the embedded server form "sqlite:FOLDER".
// The schema is applied once per test program; each fixture copies that file.

#include "platform/db/connection.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <memory>

namespace pdv::test {

class TestDatabase {
public:
    // The clock every connection of the fixture reads through getdate().
    static QDateTime fixedNow() { return QDateTime(QDate(2026, 12, 21), QTime(10, 15, 0)); }

    explicit TestDatabase(const QString& databaseName = QStringLiteral("TIENDA"));

    QString folder() const { return dir_.path(); }
    QString databaseName() const { return name_; }
    QString file() const;
    // "PROVIDER=SQLOLEDB;Server=sqlite:<folder>;Database =<name>;UId=sa;Pwd=x;"
    QString connectionString() const;
    // A new open connection with the fixed clock.
    std::unique_ptr<platform::db::Connection> open() const;
    // Adds another database of the same "server" (a second file in the folder), built from schema/.
    void addDatabase(const QString& name) const;
    // Adds a central-server database built from schema/central/ in the same folder.
    void addCentralDatabase(const QString& name) const;
    // A connection string for another database of the folder.
    QString connectionString(const QString& databaseName) const;

private:
    QTemporaryDir dir_;
    QString name_;
};

// The demo shop (schema/ and schema/demo/, fiscal year 2026, as the fixed clock
// sees it), copied from the one the build made into <carpeta>/<nombre>.sqlite: the
// same file CreaBaseDemo makes for 21/12/2026, without building it again in every
// test. Like CreaBaseDemo, a file already there is kept.
bool copiaBaseDemo(const QString& carpeta, const QString& nombre, QString* error = nullptr);

// Runs `sql` straight on the shop file `archivo`, past the dialect, as another
// terminal would (the T-SQL functions and the shop's busy wait in place).
// Empty when it ran; else what SQLite said.
QString sqliteDirecto(const QString& archivo, const QString& sql);

} // namespace pdv::test
