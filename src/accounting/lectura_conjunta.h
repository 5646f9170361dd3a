#pragma once
// Several look-ups of one table asked as one read, when the usual answer is that
// none of them finds a row: the accounts of an entry that take cost centres, the
// reconciliations that cover its lines. Each look-up keeps reading on its own
// whenever the joint read cannot settle it.

#include <QString>
#include <QStringList>
#include <optional>

class DB_Dll;

namespace ast {

// Whether no row of Tabla satisfies any of the conditions, in one read. Each condition is
// written as the single look-up writes its own, and they are joined by OR, so the read finds
// a row exactly when one of the single look-ups would. Nothing is shown to the operator:
// empty when the read cannot answer (no conditions, a closed or Oracle connection, an error
// standing on the connection, a read that fails, whose error is cleared), and the caller
// then asks one by one, as it always did, with its own reports.
std::optional<bool> NingunaFila(DB_Dll& Db, const QString& Tabla, const QStringList& Condiciones);

} // namespace ast
