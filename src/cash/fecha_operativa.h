#pragma once
// The operating date's routines: the proposed day (with its row in the day table
// V_MV_COMANDACAB), the last sales day, the checks on a typed date and the
// validation of a field by its data field. The operating-date dialog runs them,
// and so does the cash count form, which carries its own copies of them; the
// copies differ only in how the proposal meets an unexpected error. What they
// tell the operator goes through the session's dialog service.

#include <QDate>
#include <QString>

class Session;

namespace FhOperativa {

// How the proposal meets an unexpected error.
enum class ErroresPropuesta {
    // The dialog's: no trap of its own. The database layer reports a failing query in
    // its own box, and a query that could not run leaves the proposal on the server's day.
    DelDialogo,
    // The cash count's: the helper library's error box (no buttons given, no routine
    // name). Retry runs the failing step again, Ignore goes on with the next, anything
    // else leaves with the day computed so far (a null date when none was).
    TratarError,
};

// The proposed day: the last day of a tk, tkfc, fp or fc voucher (the server's day
// when there is none), the next calendar day when that one is closed (tested once).
// The day gets its row in V_MV_COMANDACAB when it has none.
QDate UltimaFecha(Session& s, ErroresPropuesta errores = ErroresPropuesta::DelDialogo);

// The last sales day, or the server's day when there is none: the first two steps
// of the proposal alone. Tests no closed day, inserts nothing, has no trap.
QDate UltimaFechaConMov(Session& s);

// The checks on the date text T, in order: the sales closing date and a closed day
// block (the message is shown and the flag set), an earlier day still open and a
// cash close older than 24 hours only warn. Never clears the flag; no trap of its
// own, an error reaches the caller's.
void ValidaFhOperativa(Session& s, const QString& T, bool& fallaValidacion);

// Validates a field by its data field; only "FHOPERATIVA" is handled. Clears the
// flag, refuses a text that is no date ("La Fecha Ingresada no es válida!!!") and
// otherwise runs the checks. Errors go to the database layer's reporter under
// "CAMPO_VALIDA": Retry runs the step again, Ignore goes on, anything else leaves.
void CampoValida(Session& s, const QString& dataField, const QString& texto, bool& fallaValidacion);

} // namespace FhOperativa
