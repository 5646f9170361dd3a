/*
 * Both functions meet in writeAnsiLine, which opens, writes, flushes and closes the file on each
 * call and reports failure through its result.
 */
#include "platform/os/ansi_text_file.h"

#include "platform/basic/cp1252.h"

#include <QFile>

namespace platform::os {

bool appendAnsiLine(const QString& path, const QString& line)
{
    return writeAnsiLine(path, line, false);
}

bool writeAnsiLine(const QString& path, const QString& line, bool fresh)
{
    if (path.isEmpty())
        return false;
    QFile f(path);
    const QIODevice::OpenMode mode = fresh ? (QIODevice::WriteOnly | QIODevice::Truncate)
                                           : (QIODevice::WriteOnly | QIODevice::Append);
    if (!f.open(mode))
        return false;
    QByteArray bytes = platform::cp1252::encode(line);
    bytes.append("\r\n", 2);
    bool ok = f.write(bytes) == bytes.size();
    // Writes are buffered, so a full disk may show only here; flush stands first so that it runs
    // even after a short write.
    ok = f.flush() && ok;
    f.close();
    return ok && f.error() == QFileDevice::NoError;
}

} // namespace platform::os
