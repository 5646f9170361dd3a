#pragma once
// Copying one file onto another, for the parts that place a file (report
// definitions, pictures, the synchronisation's tools).

#include <QString>

namespace ModGlobal {

// True when the copy is complete. A source that ModGlobal::ExisteArchivo
// refuses gives false and creates nothing. The destination is replaced at once
// when the copy is complete, so a failed copy leaves it as it was (or absent).
// Never shows a message.
bool CopiaArchivo(const QString& Origen, const QString& Destino);

} // namespace ModGlobal
