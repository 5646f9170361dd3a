/*
 * Supplies the key file's bytes, making the file on first use. A read is tried first; only when
 * the file does not exist does a fresh random key go through a temporary file into place, and
 * losing that race means reading the winner's key. A failed read or write ends in error 75.
 */
#include "platform/os/secret_key.h"

#include "platform/basic/error.h"
#include "platform/os/crypto.h"
#include "platform/os/paths.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::os {

namespace {

[[noreturn]] void raiseKeyError()
{
    throw VbError(75, QStringLiteral("Error de acceso a la ruta o el archivo"), QStringLiteral("installationKey"));
}

std::optional<QByteArray> readKey(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return std::nullopt;
    // One byte more than a key is asked for: a 33-byte file gives got = 33, not 32, and is refused
    // just like a short one.
    QByteArray key(InstallationKeySize + 1, '\0');
    qsizetype got = 0;
    while (got < key.size()) {
        const ssize_t n = ::read(fd, key.data() + got, static_cast<size_t>(key.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    ::close(fd);
    if (got != InstallationKeySize)
        raiseKeyError();
    key.truncate(InstallationKeySize);
    return key;
}

bool writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return ::fsync(fd) == 0;
}

} // namespace

QString installationKeyPath()
{
    return dataFolder() + u'/' + files::InstallationKey;
}

QByteArray installationKey()
{
    const QByteArray path = QFile::encodeName(installationKeyPath());
    if (auto key = readKey(path))
        return *key;
    // readKey comes back empty only when open failed, so errno is still open's; a call placed in
    // between could change it.
    if (errno != ENOENT)
        raiseKeyError();

    // Written whole into a private temporary file and then linked into place, so a
    // second process starting at the same moment never reads half a key: the
    // link fails for the loser, which reads the winner's key.
    const QByteArray key = randomBytes(InstallationKeySize);
    // Same folder as the key, since a hard link cannot cross file systems.
    QByteArray tmpl = path + ".XXXXXX";
    const int fd = ::mkstemp(tmpl.data());
    if (fd < 0)
        raiseKeyError();
    ::fchmod(fd, 0600);
    const bool written = writeAll(fd, key);
    ::close(fd);
    const bool linked = written && ::link(tmpl.constData(), path.constData()) == 0;
    // Kept before unlink, which may overwrite errno.
    const int linkErrno = errno;
    ::unlink(tmpl.constData());
    if (linked)
        return key;
    if (written && linkErrno == EEXIST)
        if (auto other = readKey(path))
            return *other;
    raiseKeyError();
}

} // namespace platform::os
