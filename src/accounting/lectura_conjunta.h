#pragma once
// Several look-ups of one table asked as one read, when the usual answer is the
// same for all of them: none finds a row (the accounts of an entry that take cost
// centres, the reconciliations that cover its lines), or each finds one (the
// accounts of the VAT settings). Each look-up keeps reading on its own
// whenever the joint read cannot settle it.
//
// Also the quiet read they are made of, for callers that settle a question with a
// cheaper read first and fall back to their own reads, with their own reports.

#include "platform/basic/variant.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class DB_Dll;
namespace platform::db { class Recordset; }

namespace ast {

// Whether no row of Tabla satisfies any of the conditions, in one read. Each condition is
// written as the single look-up writes its own, and they are joined by OR, so the read finds
// a row exactly when one of the single look-ups would. Nothing is shown to the operator:
// empty when the read cannot answer (no conditions, a closed or Oracle connection, an error
// standing on the connection, a read that fails, whose error is cleared), and the caller
// then asks one by one, as it always did, with its own reports.
std::optional<bool> NingunaFila(DB_Dll& Db, const QString& Tabla, const QStringList& Condiciones);

// Whether every condition is met by some row of Tabla, in one read: among the rows that meet
// any of them, one column per condition, written as its single look-up writes it, tells
// whether a row met that one. Empty, as NingunaFila, when the read cannot answer.
std::optional<bool> TodasConFila(DB_Dll& Db, const QString& Tabla, const QStringList& Condiciones);

// Whether a value read is a whole number as the database gives an integer column: then
// comparing it here gives what the database's "=" or "<" would.
bool EsEnteroLeido(const platform::Variant& v);

// The first column of the first row of Sql (synonyms as DB_Dll::AbrirRecordset writes them),
// or its column named Columna when one is named; Null when it gives no row. Empty, as
// NingunaFila, when the read cannot answer (a column it does not have included).
std::optional<platform::Variant> PrimerValor(DB_Dll& Db, const QString& Sql, const QString& Columna = {});

// Sql (synonyms as above) read quietly, leer given the open recordset. False, as the empty
// answers above, when the read cannot answer; leer's own exceptions count as that too.
bool LecturaCallada(DB_Dll& Db, const QString& Sql, const std::function<void(platform::db::Recordset&)>& leer);

} // namespace ast
