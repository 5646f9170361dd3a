#pragma once
// Writes RAR 4 archives with stored (uncompressed) entries and their CRCs, the
// form the head office's archive takes in tests: Debian has no free RAR writer,
// and libarchive reads these.

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

namespace pdv::test {

// Entries as (name inside the archive, with "\" between folders as written on
// Windows; contents). The archive's bytes.
QByteArray archivoRar4(const std::vector<std::pair<QString, QByteArray>>& entradas);

// Writes it to a file; false when it could not.
bool escribeRar4(const QString& ruta, const std::vector<std::pair<QString, QByteArray>>& entradas);

} // namespace pdv::test
