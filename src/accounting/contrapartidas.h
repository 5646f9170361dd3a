#pragma once
// What the save asks about a voucher's accounting entry: whether one exists,
// whether the voucher exists, and the counter-entry that reverses an entry
// (debit and credit swapped, a new entry number, the generating voucher as
// origin) with the application row that ties it to the voucher. The
// counter-entry is statement text for the caller's batch; it executes nothing.

#include "accounting/asientos.h"

#include <QString>
#include <optional>
#include <vector>

namespace platform::db { class Recordset; }
class Session;

namespace ast {

struct ContraAsiento {
    // The statements, as the save appends them to its batch: every entry line
    // preceded by two CRs and the text ending with one; the NCPE update and the
    // application statements after a CR LF each.
    QString texto;
    // The entry lines of the text, typed, in the order written.
    std::vector<LineaAsiento> lineas;
    std::int32_t numeroAsiento = 0;   // 0 when the voucher has no entry lines
};

// The counter-entry of the entry of voucher (TC, Sucursal, Numero, Letra),
// registered as (TCContra, Sucursal, Numero, "C"). With Aplicacion, the
// voucher's first application is replaced by one to the counter-entry (an
// application is written even when the voucher has no entry: empty account,
// amount 0). A pending credit note ("NCPE") also resets ESTADO on the entry of
// the voucher it came from.
// Empty (no value) when a reading failed and the operator left the error box:
// the save must stop, since a save without its counter-entry leaves the
// settled note's entry standing.
std::optional<ContraAsiento> GeneraContraAsiento(Session& s, const QString& TC, const QString& Sucursal, const QString& Numero,
                                                 const QString& Letra, const QString& TCContra, bool Aplicacion,
                                                 const QString& TCGenera = {}, const QString& IdGenera = {});

// True when MV_ASIENTOS holds lines of the voucher (on that account, when one
// is given); Asiento then receives "MM - NNNNNN" (month and entry number of
// the first line). A type "OC" never has an entry. Errors reach the caller.
bool ExisteAsiento(Session& s, const QString& TC, const QString& Sucursal, const QString& Numero, const QString& Letra,
                   QString& Asiento, const QString& Cuenta = {}, bool SinBloqueo = true);

// True when v_mv_cpte holds the voucher (type, 13-character id). With a
// recordset the caller gets it open on the voucher's row. The statement goes
// through the database layer like every other.
bool ExisteComprobante(Session& Sesion, const QString& TC, const QString& IdComprobante,
                       platform::db::Recordset* Rs = nullptr);

} // namespace ast
