#pragma once
// Printing one accounting entry of MV_ASIENTOS through the shared report
// object: the plain layout "Asientos", or "AsientoCCosto" with the salaries
// cost-centre sub-report, to the screen or the printer.

#include "platform/basic/variant.h"

#include <QString>

class Session;

namespace ast {

inline const QString ReporteAsientos = QStringLiteral("Asientos");
inline const QString ReporteAsientoCCosto = QStringLiteral("AsientoCCosto");
inline const QString SubreporteSueldosCC = QStringLiteral("AsientoSueldosCC");

// The record-selection formula of one entry. Texts are trimmed and quoted (inner
// quotes doubled, so a quote stays part of the value); the month goes unchanged and
// the entry number trimmed, both unquoted; a Null period compares as "has no value".
QString FormulaSeleccionAsiento(const QString& TC, const QString& Sucursal, const QString& Numero,
                                const QString& Letra, const QString& MesOperativo, const QString& NumeroAsiento,
                                const platform::Variant& Periodo);

// No error trap of its own: the report run-time's errors reach the caller's.
void ImprimeAsiento(Session& s, QString& TC, QString& Sucursal, QString& Numero, QString& Letra, QString& MesOperativo,
                    QString& NumeroAsiento, platform::Variant& Periodo, bool& CentroCosto, bool& Pantalla);

} // namespace ast
