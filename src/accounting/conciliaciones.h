#pragma once
// The reconciliation guard: a save may not add, remove or change entry lines
// (MV_ASIENTOS) of an account on a date that a finalised bank reconciliation
// (VT_CUENTAS_CONC) covers. The guard reads the save's batch before any of it
// runs and refuses it, with one message, at the first line it may not touch.
//
// The batch's entry lines are read with their literals respected: a comma or
// a keyword inside a quoted text never moves a column. Dates and amounts are
// compared as dates and amounts. The guard fails closed: when it cannot finish
// its reading (the operator leaves the error box), the batch is refused.

#include "common/resultado.h"
#include "platform/basic/currency.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

class DB_Dll;
class Session;

namespace ModConciliaciones {

// One entry line a statement inserts, as far as the guard reads it.
struct LineaAsiento {
    QString Cuenta;
    std::optional<QDate> Fecha;                 // empty: the statement gives none, or not a date
    std::optional<platform::Currency> Importe;  // empty: none, or not a number
    QString DebeHaber;                          // the "[Debe-Haber]" value
};

// One statement of a batch element on MV_ASIENTOS.
struct SentenciaAsiento {
    enum class Tipo { Insercion, Borrado };
    Tipo tipo = Tipo::Insercion;
    LineaAsiento linea;   // an insert's line
    QString condicion;    // a delete's text after the table name (starts with its blank); may be empty
};

// The statements on MV_ASIENTOS that one batch element holds, in order: the
// inserts into a table whose name begins with MV_ASIENTOS that carry a column
// list with CUENTA and a VALUES list, and the deletes of MV_ASIENTOS. Text
// inside literals, brackets and comments is never taken for a keyword.
std::vector<SentenciaAsiento> LeeSentenciasAsiento(const QString& Texto);

// The position, counted from 1, of the first element of Texto (cut at
// Separador, elements trimmed, letter case ignored) equal to Campo; else the
// number of elements.
std::int32_t PosicionCampo(QString Texto, const QString& Campo, const QString& Separador);

// Done lets the batch run; a refusal carries what the operator was shown
// (the finalised reconciliation, or the error that stopped the check).
// EsAlta: a new voucher's batch (its inserts are checked). Otherwise
// EsModificacion: an edit (each removed line of a reconciled account must come
// back unchanged, and every other inserted line is checked); both false: a
// deletion (the removed lines are checked). Sentencias is not changed.
// Base: the database to read; the session's main one when null.
comun::Resultado ValidaAsientosConciliados(Session& s, const std::vector<QString>& Sentencias, bool EsAlta,
                                           bool EsModificacion, DB_Dll* Base = nullptr);

// The same for a batch whose entry statements the caller already holds as
// rows (in batch order), so nothing is read back from statement texts.
comun::Resultado ValidaAsientosConciliados(Session& s, const std::vector<SentenciaAsiento>& Lote, bool EsAlta,
                                           bool EsModificacion, DB_Dll* Base = nullptr);

} // namespace ModConciliaciones
