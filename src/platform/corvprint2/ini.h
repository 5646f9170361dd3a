#pragma once
// The suite helper library's settings stores: files named without a folder.

#include <QString>

namespace CorvPrint2 {

class Ini {
public:
    // The stored text, or the default when the store, section or key is missing.
    QString LeerIni(const QString& archivo, const QString& seccion, const QString& clave,
                    const QString& defecto = {}) const;
    // Raises error 75 when the store cannot be written.
    void GrabarIni(const QString& archivo, const QString& seccion, const QString& clave, const QString& valor);
};

} // namespace CorvPrint2
