#pragma once
// The search-query builder of the sales screen's lookups: the SELECT over a
// table with the columns of its definitions line, the typed text matched with
// LIKE, the caller's filter and the table's own; then the shared lookup.

#include <QString>
#include <QStringList>

class Session;

namespace ModGlobal {

// Builds the statement for Tabla and opens the lookup on it; Resultado receives
// the chosen value of the table's returned field (trimmed), or "" when nothing
// was chosen. Texto is what the operator typed: a bare customer or supplier
// prefix counts as nothing typed, and with "UsaConsultaLIKE" on, its blanks
// become "%" (the caller's variable shows it). The typed text is otherwise
// matched as typed. Filtro is a condition written by the program. A chosen
// delivery recipient comes back in three parts: the recipient code in
// Resultado, its branch in SucursalDevuelta, the customer in ClienteDevuelto.
// The early notices (no columns configured, no key typed) leave Resultado as
// it was. Errors go to the general error handler as "SubConsultaLike".
void ArmaConsulta(Session& s, QString& Tabla, QString& Texto, QString& Resultado, int Reservado, bool ConsultaPorCodigo,
                  QString& Filtro, QString& SucursalDevuelta, QString& AuxDevuelto, QString& ClienteDevuelto);
// The same for the callers that want back only Resultado.
void ArmaConsulta(Session& s, QString& Tabla, QString& Texto, QString& Resultado, bool ConsultaPorCodigo = false,
                  const QString& Filtro = {});

// The column list and the search column (the list's first column) of the
// table's definitions line; "*" and "" without a usable line. The article stock
// view takes the article line, its columns qualified with the view's name and
// the stock columns added. Campos is appended to: callers pass it empty.
void ArmaCamposConsulta(Session& s, const QString& Tabla, QString& Campos, QString& CampoClave);

// True when Valor equals one of the list's texts, letter case ignored.
bool ExisteEnArreglo(const QString& Valor, const QStringList& Lista);

} // namespace ModGlobal
