/*
 * Runs a SELECT without a message to the operator and gives back an answer or the fact that there
 * is none. Both public reads pass the same gate, puedeLeer, and then leeCallada, which opens the
 * recordset, hands it to a lambda and closes it. The connection's error collection decides at both
 * ends: it must be empty to start, and errors found afterwards discard the answer.
 */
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
    // An error already standing has to stop the read here: leeCallada would take it for its own
    // and clear it, and the code that should report it would find nothing.
    const platform::db::Connection& cnn = Db.gCnn;
    return Db.gOpenFlag && cnn.errors().Count() == 0
           && !DB_Dll::nombraOracle(cnn.ConnectionString()) && !DB_Dll::nombraOracle(Db.gConnString);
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
        // The answer may already be set when Close throws, so it is dropped here.
        r.reset();
    }
    // Errors can stand on the connection without an exception, so this is tested after a normal
    // end too.
    if (cnn.errors().Count() > 0) {
        cnn.errors().Clear();
        return std::nullopt;
    }
    return r;
}

} // namespace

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
        // No row is an answer, Null, and differs from the empty optional of a failed read.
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
