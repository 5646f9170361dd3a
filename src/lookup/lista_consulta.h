#pragma once
// What the lookup list and the tree lookup compute from their statement and
// from what the operator types, without a window: the table a statement reads,
// the F5 narrowing of the statement, the LIKE pattern of a typed text, the
// stock colour of an article row, the quantity cell texts and the thumbnail
// path of an article.

#include "platform/basic/variant.h"

#include <QString>
#include <optional>

namespace lista_consulta {

// The first word after the first "from" (any case): the table the lookup's
// column widths and its "N&uevo" program are known by. "" without a "from".
QString TablaDeSentencia(const QString& sql);

// A typed text made safe for the inside of a quoted LIKE pattern: apostrophes
// doubled and the pattern characters "%", "_" and "[" taken literally, so the
// text matches what was typed and can never end the literal.
QString TextoLiteralLike(const QString& texto);

// The statement after an F5 search in a search box of the list.
struct BusquedaF5 {
    QString sql;        // the narrowed statement, loaded next
    QString cuerpo;     // the statement without its ORDER BY / GROUP BY tail
    QString cola;       // that tail, kept at the end
    QString textoCaja;  // what the box shows until it is emptied ("*" become "%" without contains-search)
};

// Adds one condition on `campo` to `sql`: with `usaLike` a contains-search in
// which every blank the operator typed stands for any run of characters,
// otherwise a begins-with search in which "*" does. Everything else typed is
// matched as typed. `cuerpoAnterior` is the body the last load kept; it stays
// the body when the statement has neither ORDER BY nor GROUP BY.
BusquedaF5 NarrowF5(const QString& sql, const QString& cuerpoAnterior, const QString& campo, const QString& texto,
                    bool usaLike);

// The same for the tree lookup: always a contains-search on "Descripcion", the
// ORDER BY tail kept at the end. A statement without ORDER BY is narrowed whole.
QString NarrowF5Arbol(const QString& sql, const QString& texto);

// Stock level (1 … 4) of an article row from its order point and stock:
// p = 0 and s > 0 gives 1, p > 0 and s > p gives 2, p > 0 and s < p gives 3,
// anything else 4. nullopt when either value is missing or is not an amount.
std::optional<int> NivelStock(const platform::Variant& puntoPedido, const platform::Variant& stock);

// Quantity cell after Shift+Insert answered with `respuesta`: "0.00" when the
// answer's leading number is 0 (an empty or cancelled answer included),
// otherwise the answer with two decimals and the profile's decimal separator.
QString CantidadIngresada(const QString& respuesta);
// Quantity cell after Insert (+1) and Delete (-1): one decimal; nullopt from
// Delete means the quantity reached 0 or less: the cell shows "0.00" and the
// row loses its tick.
QString CantidadMas(const QString& celda);
std::optional<QString> CantidadMenos(const QString& celda);

// Title of the quantity column: the word between two asterisks on each side.
QString TituloCantidad();

// The caption a list shows over a column of the query definitions or the
// statement: the field name in words ("RAZON_SOCIAL" "Razón Social",
// "IdArticulo" "Código", "Nombre_y_Apellido" "Nombre y Apellido"). Only the
// caption: the column keeps the field's name as its title, by which a pick
// hands back its values.
QString RotuloColumna(const QString& campo);

// The thumbnail of an article: program folder, picture folder, "thumbs" and
// the suffix, then the id and ".bmp". "" when the id is empty or could leave
// that folder (a separator, "..", a drive colon), so data never names a file
// of its choosing.
QString RutaMiniatura(const QString& carpetaPrograma, const QString& carpetaImagenes, const QString& sufijo,
                      const QString& idArticulo);

} // namespace lista_consulta
