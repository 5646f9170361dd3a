#pragma once
// The lookup definitions file: fixed-length records of 1202 bytes (name 100,
// table 100, columns 500, filter 500, CR LF), one per table, that tell the
// lookups which columns to show.

#include <QString>
#include <functional>
#include <optional>

class Session;

namespace ModGlobal {

// One record of the file, its fields as stored (blank fill and all).
struct DefinicionConsulta {
    QString NombreConsulta;
    QString Tabla;
    QString Campos;
    QString Filtro;
};

// A fixed field as the readers compare it: characters 0 and 255 removed, trimmed.
QString CampoDefinicionLimpio(const QString& Campo);

// True when the definitions file is there to be read (a regular file).
bool ExisteDefinicionConsultas(const QString& Ruta);

// The first record, in file order, that Acepta takes; none when the file is
// missing or no record qualifies. The file is read record by record and closed
// at the first match.
std::optional<DefinicionConsulta> BuscaDefinicionConsulta(
    const QString& Ruta, const std::function<bool(const DefinicionConsulta&)>& Acepta);
// The table's line: the first record whose cleaned Tabla equals the trimmed
// name, letter case ignored.
std::optional<DefinicionConsulta> BuscaDefinicionConsulta(const QString& Ruta, const QString& Tabla);

// Appends the eleven default lines (articles, customers, suppliers, contacts,
// salespeople, technicians, maintenance items, accounts, tasks, business
// units, warehouses) to the file named by gConsulta(s).gRutaMascaraConsultas,
// creating it. No error trap: a file that cannot be written raises error 75.
void CargaDefinicionTablas(Session& s);

// Appends the default line of a batch view ("V_MV_TROPA", "V_MV_TROPA_STOCK",
// any case) to the file named by gConsulta(s).gRutaMascaraConsultas and stores
// its column widths; any other name writes nothing. Errors are swallowed: the
// file stays as it was and the widths are not stored.
void CreaDefinicionConsulta(Session& s, const QString& Tabla);

} // namespace ModGlobal
