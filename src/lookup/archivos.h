#pragma once
// Whether a file can be read, asked before a file is opened or placed.

#include <QString>

namespace ModGlobal {

// True exactly when the path, without its double quotes, names a file that can
// be opened for reading now: a missing file, a folder, an empty path or a file
// without read permission give false. Never raises and never shows a message.
bool ExisteArchivo(const QString& Ruta);

} // namespace ModGlobal
