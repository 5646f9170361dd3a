#pragma once
// The lines of "Style_CtrlDIFF.css", the style sheet the "Control de Diferencias"
// page and the mailed pages link to. Both writers take their lines from this one
// table: the page's sheet writes it whole; the mail sheet writes its first part,
// its own row classes, then its last part.

#include <QString>
#include <QStringList>

namespace hoja_ctrldiff {

inline const QString NombreArchivo = QStringLiteral("Style_CtrlDIFF.css");

// The 30 lines of the page's sheet, in order.
const QStringList& Lineas();

// The lines before the row classes (1 to 17) and after them (20 to 30).
QStringList LineasCabecera();
QStringList LineasPie();

} // namespace hoja_ctrldiff
