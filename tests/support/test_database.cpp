/*
 * Gives tests SQLite databases by copying ready-made template files instead of applying the schema
 * for each one. A template comes from the build's folder when it is there, and otherwise is built
 * once and remembered for the rest of the program. A fixture owns a temporary folder in which each
 * database is one file named after it, and its connection strings name the folder as the server
 * and the file as the database. Copy failures throw inside the fixture, while the demo copy turns
 * them into a false result with a text.
 */
#include "test_database.h"

#include "platform/db/schema_applier.h"
#include "platform/db/sqlite_functions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <sqlite3.h>
#include <stdexcept>

namespace pdv::test {

namespace {

// The template file of a schema folder: the one the build made from it (see
// support/plantillas), or, for a test program run outside the build, one built
// the first time a fixture needs it.
QString templateFile(const QString& schemaFolder)
{
#ifdef PDV_TEST_TEMPLATES_DIR
    const QDir built(QStringLiteral(PDV_TEST_TEMPLATES_DIR));
    if (schemaFolder == QStringLiteral(PDV_SOURCE_DIR "/schema") && built.exists(QStringLiteral("tienda.sqlite")))
        return built.filePath(QStringLiteral("tienda.sqlite"));
    if (schemaFolder == QStringLiteral(PDV_SOURCE_DIR "/schema/central") && built.exists(QStringLiteral("central.sqlite")))
        return built.filePath(QStringLiteral("central.sqlite"));
#endif
    // Both statics last as long as the program, so a schema folder is applied once and its
    // template stays on disk for later copies.
    static QTemporaryDir dir;
    static QMap<QString, QString> files;
    auto it = files.find(schemaFolder);
    if (it != files.end())
        return it.value();
    // The map's size numbers the files: the first folder gets template0.sqlite, the second
    // template1.sqlite.
    const QString f = QDir(dir.path()).filePath(QStringLiteral("template%1.sqlite").arg(files.size()));
    const auto r = platform::db::SchemaApplier::createDatabase(schemaFolder, f);
    if (!r.ok)
        throw std::runtime_error(QStringLiteral("schema %1, batch %2: %3").arg(r.file).arg(r.batch).arg(r.message)
                                     .toStdString());
    files.insert(schemaFolder, f);
    return f;
}

void copyFile(const QString& source, const QString& target)
{
    // QFile::copy does not overwrite, so adding a database under a name already used in the folder
    // throws.
    if (!QFile::copy(source, target))
        throw std::runtime_error("cannot copy the template database");
    // The copy inherits the source's permissions, so a read-only template would otherwise give a
    // database that cannot be written.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
}

void copyTemplate(const QString& schemaFolder, const QString& target)
{
    copyFile(templateFile(schemaFolder), target);
}

} // namespace

bool copiaBaseDemo(const QString& carpeta, const QString& nombre, QString* error)
{
    const QString destino = QDir(carpeta).filePath(nombre + QStringLiteral(".sqlite"));
    if (QFileInfo::exists(destino))
        return true;
#ifdef PDV_TEST_TEMPLATES_DIR
    const QString plantilla = QDir(QStringLiteral(PDV_TEST_TEMPLATES_DIR)).filePath(QStringLiteral("demo.sqlite"));
#else
    const QString plantilla;
#endif
    if (plantilla.isEmpty() || !QFileInfo::exists(plantilla)) {
        if (error)
            *error = QStringLiteral("the build did not make the demo shop's template (target pdv_test_templates)");
        return false;
    }
    try {
        copyFile(plantilla, destino);
    } catch (const std::exception& e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return false;
    }
    return true;
}

TestDatabase::TestDatabase(const QString& databaseName) : name_(databaseName)
{
    addDatabase(databaseName);
}

QString TestDatabase::file() const { return QDir(dir_.path()).filePath(name_ + QStringLiteral(".sqlite")); }

QString TestDatabase::connectionString() const { return connectionString(name_); }

QString TestDatabase::connectionString(const QString& databaseName) const
{
    return QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:%1;Database =%2;UId=sa;Pwd=clave;").arg(dir_.path(), databaseName);
}

void TestDatabase::addDatabase(const QString& name) const
{
    copyTemplate(QStringLiteral(PDV_SOURCE_DIR "/schema"), QDir(dir_.path()).filePath(name + QStringLiteral(".sqlite")));
}

void TestDatabase::addCentralDatabase(const QString& name) const
{
    copyTemplate(QStringLiteral(PDV_SOURCE_DIR "/schema/central"), QDir(dir_.path()).filePath(name + QStringLiteral(".sqlite")));
}

std::unique_ptr<platform::db::Connection> TestDatabase::open() const
{
    auto c = std::make_unique<platform::db::Connection>();
    // The clock is set before the connection opens, so it is fixed from the first statement on.
    c->setClock([] { return fixedNow(); });
    c->Open(connectionString());
    return c;
}

QString sqliteDirecto(const QString& archivo, const QString& sql)
{
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(archivo.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        const QString texto = QStringLiteral("no se pudo abrir ") + archivo;
        // SQLite usually hands back a handle even when opening fails, and it must still be closed.
        sqlite3_close(h);
        return texto;
    }
    // The registered functions are given a pointer to this state, so it is declared here to
    // outlive the handle closed below.
    platform::db::TsqlSessionState estado;
    platform::db::registerTsqlFunctions(h, &estado);
    platform::db::configureShopConnection(h, 5000);
    char* error = nullptr;
    const int rc = sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, &error);
    // The message is copied first because sqlite3_free releases its buffer.
    QString texto = error ? QString::fromUtf8(error) : QString();
    sqlite3_free(error);
    sqlite3_close(h);
    // An empty result means success to the caller, so a failure without a message must still
    // return some text, here the code.
    if (rc != SQLITE_OK && texto.isEmpty())
        texto = QStringLiteral("sqlite: ") + QString::number(rc);
    return texto;
}

} // namespace pdv::test
