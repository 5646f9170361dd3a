#include "accounting/lectura_conjunta.h"

#include "db/db_dll.h"
#include "platform/basic/variant.h"
#include "platform/db/recordset.h"

#include <exception>
#include <utility>

namespace ado = platform::db::ado;

namespace ast {

namespace {

bool puedeLeer(DB_Dll& Db)
{
    const platform::db::Connection& cnn = Db.gCnn;
    return Db.gOpenFlag && cnn.errors().Count() == 0
           && !DB_Dll::nombraOracle(cnn.ConnectionString()) && !DB_Dll::nombraOracle(Db.gConnString);
}

bool puedeLeer(DB_Dll& Db, const QStringList& Condiciones)
{
    return !Condiciones.isEmpty() && puedeLeer(Db);
}

// The read of Sql, quietly; leer gives the answer from the open recordset. Empty when
// anything failed, the connection's errors cleared.
template <class T, class Leer>
std::optional<T> leeCallada(DB_Dll& Db, const QString& Sql, Leer&& leer)
{
    platform::db::Connection& cnn = Db.gCnn;
    const QString sql = Db.SS_TSinonimos(Sql);
    std::optional<T> r;
    platform::db::Recordset rs;
    try {
        rs.Open(sql, cnn, ado::adOpenForwardOnly, ado::adLockReadOnly, ado::adCmdUnspecified);
        r = leer(rs);
        rs.Close();
    } catch (const std::exception&) {
        r.reset();
    }
    if (cnn.errors().Count() > 0) {
        cnn.errors().Clear();
        return std::nullopt;
    }
    return r;
}

// The read of Columnas over the rows that meet any condition, quietly.
template <class Leer>
std::optional<bool> leeConjunta(DB_Dll& Db, const QString& Columnas, const QString& Tabla,
                                const QStringList& Condiciones, Leer&& leer)
{
    return leeCallada<bool>(Db,
                            QStringLiteral("SELECT ") + Columnas + QStringLiteral(" FROM ") + Tabla
                                + QStringLiteral(" with(nolock)  WHERE (")
                                + Condiciones.join(QStringLiteral(") OR (")) + u')',
                            std::forward<Leer>(leer));
}

} // namespace

std::optional<bool> NingunaFila(DB_Dll& Db, const QString& Tabla, const QStringList& Condiciones)
{
    if (!puedeLeer(Db, Condiciones))
        return std::nullopt;
    return leeConjunta(Db, QStringLiteral("TOP 1 1 AS HAY"), Tabla, Condiciones,
                       [](platform::db::Recordset& rs) { return rs.Eof(); });
}

std::optional<bool> TodasConFila(DB_Dll& Db, const QString& Tabla, const QStringList& Condiciones)
{
    if (!puedeLeer(Db, Condiciones))
        return std::nullopt;
    QString columnas;
    for (qsizetype i = 0; i < Condiciones.size(); ++i)
        columnas += (i ? QStringLiteral(", ") : QString()) + QStringLiteral("MAX(CASE WHEN (") + Condiciones[i]
                    + QStringLiteral(") THEN 1 ELSE 0 END) AS HAY") + QString::number(i);
    return leeConjunta(Db, columnas, Tabla, Condiciones, [&](platform::db::Recordset& rs) {
        if (rs.Eof())
            return false;
        for (qsizetype i = 0; i < Condiciones.size(); ++i) {
            const platform::Variant v = rs.Fields(QStringLiteral("HAY") + QString::number(i)).Value();
            if (v.isNullOrEmpty() || v.toInt64() != 1)
                return false;
        }
        return true;
    });
}

bool EsEnteroLeido(const platform::Variant& v)
{
    switch (v.type()) {
    case platform::VarType::Integer:
    case platform::VarType::Long:
    case platform::VarType::LongLong:
    case platform::VarType::Byte:
        return true;
    default:
        return false;
    }
}

std::optional<platform::Variant> PrimerValor(DB_Dll& Db, const QString& Sql, const QString& Columna)
{
    if (!puedeLeer(Db))
        return std::nullopt;
    return leeCallada<platform::Variant>(Db, Sql, [&](platform::db::Recordset& rs) {
        if (rs.Eof())
            return platform::Variant::null();
        return Columna.isEmpty() ? rs.Fields(0).Value() : rs.Fields(Columna).Value();
    });
}

bool LecturaCallada(DB_Dll& Db, const QString& Sql, const std::function<void(platform::db::Recordset&)>& leer)
{
    if (!puedeLeer(Db))
        return false;
    return leeCallada<bool>(Db, Sql, [&](platform::db::Recordset& rs) {
               leer(rs);
               return true;
           }).value_or(false);
}

} // namespace ast
