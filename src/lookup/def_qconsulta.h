#pragma once
// The table lookups behind a field's lookup key: for a known table (or family of
// tables) the display column, the key column and a second column, and then the
// shared lookup over that table.

#include <QString>

class Session;

namespace Def_QConsulta {

// The column texts a table name chooses, without opening anything. Tabla comes
// back renamed where the table is read through a view ("TA_COMPROBANTES" and
// "V_TA_Cpte" become "VT_TA_Cpte"); a name no rule knows leaves the three
// columns as the caller gave them.
void ColumnasTabla(QString& Tabla, QString& CmpDisplay, QString& CampoDevuelto, QString& CampoAux);

// Fills the column texts as above and opens the lookup; CampoDevuelto then
// receives the chosen value, or "" when nothing was chosen. With Mostrar false
// and no definitions file in use, only the column texts are filled. SqlWhere is
// appended to the statement and handed on to the lookup, which may rewrite it.
// Errors reach the caller.
void ConsultaTabla(Session& s, QString& Tabla, QString& CmpDisplay, QString& CampoDevuelto, QString& CampoAux, bool Mostrar,
                   QString& SqlWhere);

} // namespace Def_QConsulta
