#pragma once
// A column of a selection's current row as text, the reading several accounting
// routines repeat; one copy so that their files can be compiled together.

#include "platform/db/recordset.h"

#include <QLatin1String>
#include <QString>

namespace ast {

// Null reads as empty.
inline QString textoColumna(platform::db::Recordset& rs, const char* columna)
{
    return rs[QLatin1String(columna)].Value().toText();
}

} // namespace ast
