#pragma once
// The action log of vouchers (V_MV_CPTEACCIONES): the one "IN" row of the
// voucher the sales screen is composing, and the "A", "M", "B" rows of actions
// on stored vouchers. Both writers are logging writers: they never raise and
// never tell the operator of their own failures.

#include "platform/basic/variant.h"

#include <QString>
#include <functional>

class Session;

namespace ModGlobal {

// Keeps the "IN" row of the voucher being composed. The first call inserts it
// with SYSTEMUSER "$ " + Texto; later calls rewrite SYSTEMUSER to the server's
// date and time, " $ " and Texto (a row someone removed meanwhile is inserted
// again with this call's type and identifier); Cerrar deletes it; Reiniciar
// forgets it and leaves it in the table. Texto receives its prefix in place.
// The open row is found again by its type, identifier and FECHAHORA, the
// server's date and time as written when it was inserted.
void RegistraIngresoComprobante(Session& Sesion, const QString& Tipo, const QString& Identificador, QString& Texto, bool Cerrar,
                                bool Reiniciar);

// While one lives, the rewrites of the open "IN" row wait, in order, and are run
// together in one transaction (one commit instead of one per line) when the
// outermost one ends: a re-check of the whole voucher rewrites the row once for
// every line. Any other call of these writers, a close, a reset, and
// SqlCierreIngresoComprobante run the waiting rewrites first, so the table
// never sees the log's statements out of their order. A second one opened
// inside the first changes nothing.
class AgrupaIngresoComprobante {
public:
    AgrupaIngresoComprobante();
    ~AgrupaIngresoComprobante();
    AgrupaIngresoComprobante(const AgrupaIngresoComprobante&) = delete;
    AgrupaIngresoComprobante& operator=(const AgrupaIngresoComprobante&) = delete;
};

// Runs the waiting rewrites now: before a box that may keep the cashier, or a
// read of the log, so that what is read or left behind is the row's last text.
void EscribeIngresoPendiente();

// The statement that closes the open "IN" row, as RegistraIngresoComprobante
// with Cerrar would run it, for a caller that runs it inside its own save
// transaction; empty when no row is open. Nothing is forgotten: once that
// transaction has committed, the caller forgets the row (Reiniciar).
QString SqlCierreIngresoComprobante();

// Appends the row of an action on a stored voucher: "A" when Agregado, else
// "M" when Modificado, else "B". Complemento is a number (a text that is not
// one writes no row). The sixth argument is not used.
void RegistraAccionComprobante(Session& Sesion, const QString& Tipo, const QString& Identificador, const QString& Complemento,
                               bool Agregado, bool Modificado, const platform::Variant& Ignorado,
                               const QString& Texto);

// Who is told when a write of the log fails (another till holding the database
// past the time-out, a full disk): the sales window shows it on its status bar.
// The failure is written to KQERR.LOG whether anyone listens or not; the sale
// goes on either way, since the log only records what the cashier did. Empty:
// nobody is told. Gives back the listener it replaces.
using AvisoRegistroFallido = std::function<void(const QString& mensaje)>;
AvisoRegistroFallido AlFallarElRegistro(AvisoRegistroFallido aviso);

} // namespace ModGlobal
