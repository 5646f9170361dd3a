#pragma once
// How many characters a text column of the shop's tables holds, read from the
// schema the program ships (the files the demo database is built from). The
// form set-up limits every box bound to such a column to that length, so that a
// typed value never reaches the database longer than the column.

#include <QString>

namespace ModGlobal {

// The length of the text column `columna` of the table or view `tabla` (letter
// case ignored); 0 when the table or the column is not in the schema, when the
// column is no text or holds texts of any length, or when no schema is found.
// The schema is read once per schema folder.
int LongitudColumna(const QString& tabla, const QString& columna);

} // namespace ModGlobal
