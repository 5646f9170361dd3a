#pragma once
// Outside programs started with an argument list, never through a shell: a
// parameter text with blanks or quotes reaches the program as one argument.

#include "platform/services.h"

namespace platform::os {

class QtProcessLauncher : public ProcessLauncher {
public:
    qint64 startDetached(const QString& program, const QStringList& arguments,
                         const QString& workingFolder = {}) override;
    // Waits in a local event loop, so windows keep repainting meanwhile. When
    // the program cannot start, errorText is "Archivo no encontrado",
    // "Acceso denegado" or "Error desconocido".
    RunResult runAndWait(const QString& program, const QStringList& arguments,
                         const QString& workingFolder = {}) override;
    // Hands the document or URL to xdg-open as its single argument.
    bool openDocument(const QString& pathOrUrl) override;
};

} // namespace platform::os
