#pragma once
// The demo shop database: the embedded database a fresh terminal starts on,
// built from the schema and the demo rows the first time it is needed.

#include <QDate>
#include <QString>

#include <functional>

// The folder of the schema files: PDV_SCHEMA_DIR when set, else the first folder
// named "schema" holding the schema files beside the program or above it, else
// the schema folder of the sources the program was built from. Empty when none
// is found.
QString CarpetaEsquema();

// What the cashier reads when CarpetaEsquema() finds nothing: the folder that is
// missing and every place it was looked for.
QString FaltaCarpetaEsquema();

// Creates carpeta/<nombre>.sqlite from the schema and the demo rows of its
// "demo" subfolder, with the fiscal year of `hoy` and its "PERIODO" key, unless
// the file already exists. The file appears only complete: a failed build leaves
// nothing behind. True when the database exists afterwards; `error` then stays
// untouched, otherwise it says what failed. `aviso(hechos, total)` is told as
// the building goes, first with 0, last with hechos == total.
bool CreaBaseDemo(const QString& carpeta, const QString& nombre, const QDate& hoy = QDate::currentDate(),
                  const QString& carpetaEsquema = CarpetaEsquema(), QString* error = nullptr,
                  const std::function<void(int hechos, int total)>& aviso = {});
