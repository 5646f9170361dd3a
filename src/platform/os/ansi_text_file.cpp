#include "platform/os/ansi_text_file.h"

#include "platform/basic/cp1252.h"

#include <QFile>

namespace platform::os {

bool appendAnsiLine(const QString& path, const QString& line)
{
    if (path.isEmpty())
        return false;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    QByteArray bytes = platform::cp1252::encode(line);
    bytes.append("\r\n", 2);
    const bool ok = f.write(bytes) == bytes.size();
    f.close();
    return ok;
}

} // namespace platform::os
