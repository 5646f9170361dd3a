#pragma once
// The article registration's work on the article table: the article that
// already has a barcode.

#include <QString>

class DB_Dll;
namespace platform::db { class Recordset; }

namespace AltaArticulo {

enum class Busqueda { Encontrado, NoEncontrado, Fallo };

// The article whose main barcode is the text (blanks around it ignored), in its
// stored key form or as typed; `Articulo` is left on its row. Fallo when the
// lookup failed and the database layer's box was left: the caller cannot tell
// whether the barcode is an article. Both forms are read through the barcode's
// index, so the check costs the same on any number of articles.
Busqueda BuscaCodigoBarra(DB_Dll& db, const QString& Codigo, platform::db::Recordset& Articulo);

} // namespace AltaArticulo
