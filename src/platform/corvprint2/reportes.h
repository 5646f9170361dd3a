#pragma once
// The suite helper library's report run-time interface. Only the report
// folder exists so far; destinations, formulas, printers and printing arrive
// with the report run-time itself.

#include <QString>

namespace CorvPrint2 {

class Reportes {
public:
    // Folder in which bare report names are looked up.
    void RutaReportes(const QString& carpeta) { rutaReportes_ = carpeta; }
    const QString& RutaReportes() const { return rutaReportes_; }

private:
    QString rutaReportes_;
};

} // namespace CorvPrint2
