#pragma once
// The export formats of the file destination, by the type codes the callers
// hand over in "PrintFileType".

#include "platform/report/engine.h"

#include <QByteArray>

namespace platform::report {

namespace tipo {
inline constexpr int Rpt = 7;
inline constexpr int Rtf = 15;
inline constexpr int Html = 22;
inline constexpr int Xls = 25;
inline constexpr int Pdf = 31;
} // namespace tipo

QByteArray toHtml(const Rendered& report);
QByteArray toRtf(const Rendered& report);
// Tab-separated text in cp1252, one row per printed line.
QByteArray toXls(const Rendered& report);
// Our snapshot: definition, rows read and formula values, as JSON.
QByteArray toSnapshot(const Rendered& report);

// The bytes of the export type `code`; raises "Formato de exportación no soportado" for
// a code outside the list.
QByteArray exportBytes(const Rendered& report, int code);
// Writes the export to `path`, replacing the file whole or not at all.
void exportToFile(const Rendered& report, int code, const QString& path);

inline const QString MensajeFormatoNoSoportado = QStringLiteral("Formato de exportación no soportado");

} // namespace platform::report
