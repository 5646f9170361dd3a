#include "test_database.h"

#include "platform/db/schema_applier.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

namespace pdv::test {

namespace {

// The template file, built from schema/ the first time a fixture needs it.
QString templateFile()
{
    static QTemporaryDir dir;
    static QString file;
    if (file.isEmpty()) {
        const QString f = QDir(dir.path()).filePath(QStringLiteral("template.sqlite"));
        const auto r = platform::db::SchemaApplier::createDatabase(QStringLiteral(PDV_SOURCE_DIR "/schema"), f);
        if (!r.ok)
            throw std::runtime_error(QStringLiteral("schema %1, batch %2: %3").arg(r.file).arg(r.batch).arg(r.message)
                                         .toStdString());
        file = f;
    }
    return file;
}

} // namespace

TestDatabase::TestDatabase(const QString& databaseName) : name_(databaseName)
{
    addDatabase(databaseName);
}

QString TestDatabase::file() const { return QDir(dir_.path()).filePath(name_ + QStringLiteral(".sqlite")); }

QString TestDatabase::connectionString() const
{
    return QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:%1;Database =%2;UId=sa;Pwd=clave;").arg(dir_.path(), name_);
}

void TestDatabase::addDatabase(const QString& name) const
{
    const QString target = QDir(dir_.path()).filePath(name + QStringLiteral(".sqlite"));
    if (!QFile::copy(templateFile(), target))
        throw std::runtime_error("cannot copy the template database");
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
}

std::unique_ptr<platform::db::Connection> TestDatabase::open() const
{
    auto c = std::make_unique<platform::db::Connection>();
    c->setClock([] { return fixedNow(); });
    c->Open(connectionString());
    return c;
}

} // namespace pdv::test
