#include "articles/alta_articulo.h"

#include "db/db_dll.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/ado.h"

namespace AltaArticulo {

Busqueda BuscaCodigoBarra(DB_Dll& db, const QString& Codigo, platform::db::Recordset& Articulo)
{
    const QString recortado = platform::vb::Trim(Codigo);
    const QString clave = CorvPrint2::Utiles().FormatoCodigo(recortado, 25);
    const bool encontrado = db.ExisteEnTablaST(
        QStringLiteral("V_MA_ARTICULOS"), QString(), QString(), &Articulo, 8,
        QStringLiteral("codigobarra IN (") + DB_Dll::SQLValue(clave) + u',' + DB_Dll::SQLValue(recortado) + u')', true);
    if (encontrado)
        return Busqueda::Encontrado;
    // A lookup that ran leaves its recordset open, even without rows.
    return Articulo.State() == platform::db::ado::adStateClosed ? Busqueda::Fallo : Busqueda::NoEncontrado;
}

} // namespace AltaArticulo
