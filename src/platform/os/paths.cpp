#include "platform/os/paths.h"

#include "platform/basic/error.h"
#include "platform/os/file_version.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::os {

namespace {

constexpr std::int32_t PathAccessError = 75;

[[noreturn]] void raisePathError(const QString& source)
{
    throw VbError(PathAccessError, QStringLiteral("Error de acceso a la ruta o el archivo"), source);
}

// Creates the folder (and its parents) when missing; a folder we create gets 0700.
QString ensureFolder(const QString& path, const char* source)
{
    const QString abs = QDir::cleanPath(QDir(path).absolutePath());
    if (!QFileInfo(abs).isDir()) {
        if (!QDir().mkpath(abs))
            raisePathError(QString::fromLatin1(source));
        ::chmod(QFile::encodeName(abs).constData(), 0700);
    }
    return abs;
}

} // namespace

QString dataFolder()
{
    const QString env = qEnvironmentVariable("PDV_DATA_DIR");
    if (!env.isEmpty())
        return ensureFolder(env, "dataFolder");
    // GenericDataLocation + app name, so the folder does not depend on the
    // application and organisation names a caller may or may not have set.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        raisePathError(QStringLiteral("dataFolder"));
    return ensureFolder(base + QStringLiteral("/terminal-pdv"), "dataFolder");
}

namespace {

// What a listing of a folder answered for a name not there as spelt: some
// settings files are looked for at every voucher, and may well not exist at
// all. Entries added, removed or renamed change the folder's version.
VersionedMemo<QString>& namesListed()
{
    static VersionedMemo<QString> m;
    return m;
}

} // namespace

QString findInFolder(const QString& folder, const QString& name)
{
    const QDir dir(folder);
    const QString exact = dir.filePath(name);
    if (QFileInfo::exists(exact))
        return exact;
    const QString key = folder + QChar(u'/') + name;
    const std::optional<FileVersion> before = fileVersion(folder);
    if (before) {
        if (std::optional<QString> listed = namesListed().find(key, *before))
            return *listed;
    }
    QString found = exact;
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0) {
            found = dir.filePath(e);
            break;
        }
    namesListed().keep(key, before, fileVersion(folder), found);
    return found;
}

QString dataFile(const QString& name)
{
    return findInFolder(dataFolder(), name);
}

QString privateTempFolder()
{
    // Inside the user's own data folder rather than the shared /tmp: the names
    // of the files put there are predictable.
    const QString path = dataFolder() + QStringLiteral("/tmp");
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0) {
        if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
            raisePathError(QStringLiteral("privateTempFolder"));
        if (::lstat(native.constData(), &st) != 0)
            raisePathError(QStringLiteral("privateTempFolder"));
    }
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        raisePathError(QStringLiteral("privateTempFolder"));
    if ((st.st_mode & 0777) != 0700 && ::chmod(native.constData(), 0700) != 0)
        raisePathError(QStringLiteral("privateTempFolder"));
    return path;
}

} // namespace platform::os
