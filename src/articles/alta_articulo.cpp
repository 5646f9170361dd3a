#include "articles/alta_articulo.h"

#include "db/db_dll.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/ado.h"

#include <QStringList>

namespace AltaArticulo {

Busqueda BuscaCodigoBarra(DB_Dll& db, const QString& Codigo, platform::db::Recordset& Articulo)
{
    const QString recortado = platform::vb::Trim(Codigo);
    const QString clave = CorvPrint2::Utiles().FormatoCodigo(recortado, 25);
    // The stored key form first, then the text as typed (codes stored unpadded), each
    // an equality on the indexed column.
    QStringList formas{clave};
    if (recortado != clave)
        formas << recortado;
    for (const QString& forma : formas) {
        if (db.ExisteEnTablaST(QStringLiteral("V_MA_ARTICULOS"), forma, QStringLiteral("codigobarra"), &Articulo, 8,
                               QString(), true))
            return Busqueda::Encontrado;
        // A lookup that ran leaves its recordset open, even without rows.
        if (Articulo.State() == platform::db::ado::adStateClosed)
            return Busqueda::Fallo;
    }
    return Busqueda::NoEncontrado;
}

} // namespace AltaArticulo
