#pragma once
// Quiet reads, for callers that settle a question with a cheaper read first and fall back
// to their own reads, with their own reports.

#include "platform/basic/variant.h"

#include <QString>
#include <functional>
#include <optional>

class DB_Dll;
namespace platform::db { class Recordset; }

namespace ast {

// Whether a value read is a whole number as the database gives an integer column: then
// comparing it here gives what the database's "=" or "<" would.
bool EsEnteroLeido(const platform::Variant& v);

// The first column of the first row of Sql (synonyms as DB_Dll::AbrirRecordset writes them),
// or its column named Columna when one is named; Null when it gives no row. Empty when the
// read cannot answer (a closed or Oracle connection, an error standing on the connection, a
// read that fails, whose error is cleared, a column it does not have).
std::optional<platform::Variant> PrimerValor(DB_Dll& Db, const QString& Sql, const QString& Columna = {});

// Sql (synonyms as above) read quietly, leer given the open recordset. False, as the empty
// answers above, when the read cannot answer; leer's own exceptions count as that too.
bool LecturaCallada(DB_Dll& Db, const QString& Sql, const std::function<void(platform::db::Recordset&)>& leer);

} // namespace ast
