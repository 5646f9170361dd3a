#include "accounting/lectura_conjunta.h"

#include "db/db_dll.h"
#include "platform/db/recordset.h"

#include <exception>

namespace ado = platform::db::ado;

namespace ast {

std::optional<bool> NingunaFila(DB_Dll& Db, const QString& Tabla, const QStringList& Condiciones)
{
    platform::db::Connection& cnn = Db.gCnn;
    if (Condiciones.isEmpty() || !Db.gOpenFlag || cnn.errors().Count() > 0
        || DB_Dll::nombraOracle(cnn.ConnectionString()) || DB_Dll::nombraOracle(Db.gConnString))
        return std::nullopt;
    QString sql = QStringLiteral("SELECT TOP 1 1 AS HAY FROM ") + Tabla + QStringLiteral(" with(nolock)  WHERE (")
                  + Condiciones.join(QStringLiteral(") OR (")) + u')';
    sql = Db.SS_TSinonimos(sql);

    std::optional<bool> ninguna;
    platform::db::Recordset rs;
    try {
        rs.Open(sql, cnn, ado::adOpenForwardOnly, ado::adLockReadOnly, ado::adCmdUnspecified);
        ninguna = rs.Eof();
        rs.Close();
    } catch (const std::exception&) {
        ninguna.reset();
    }
    if (cnn.errors().Count() > 0) {
        cnn.errors().Clear();
        return std::nullopt;
    }
    return ninguna;
}

} // namespace ast
