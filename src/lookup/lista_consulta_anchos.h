#pragma once
// The remembered column widths of the lookup lists: CONSULTASLEN.QVX, one line
// per table, "table","w1|w2|…|" with the widths in twips, each ended by "|".
// A table's line is replaced whole; the other tables' lines keep their order
// and the written one goes last. The file is replaced at once, so a crash
// leaves the old file or the new one, never half of one.

#include <QString>
#include <optional>
#include <vector>

namespace lista_consulta {

// CONSULTASLEN.QVX in the program's data folder.
QString RutaAnchosColumnas();

// The widths the file gives the first `columnas` columns of `tabla` (compared
// without regard to case). Every line of the table is applied in file order,
// so the last one wins; a line that ends early (no "|" left) or holds an item
// that is not a number stops the reading, and what was applied stays.
// A missing file gives no widths.
std::vector<std::optional<double>> LeeAnchos(const QString& ruta, const QString& tabla, int columnas);

// "w1|w2|…|", each width as the shortest text of a single-precision number
// with the profile's decimal separator.
QString ListaAnchos(const std::vector<double>& anchos);

// Stores the table's line (the list unchanged), replacing the table's earlier
// lines. Raises error 75 when the file cannot be written.
void GrabaLineaAnchos(const QString& ruta, const QString& tabla, const QString& lista);

} // namespace lista_consulta

namespace ModGlobal {

// The shared writer: the table's width list stored unchanged in the width
// file. Every failure is passed over.
void GuardaAnchoColumnas(QString& tabla, QString& lista);

} // namespace ModGlobal
