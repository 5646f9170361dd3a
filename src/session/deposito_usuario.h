#pragma once
// What the sales screen asks about the signed-in user while a voucher is
// filled in: whether an account is open to the user's group, which warehouse
// the user sells from, and whether a warehouse belongs to a business unit.
// None of them traps errors: a failing read reaches the caller's trap.

#include <QString>

class Session;

namespace ModGlobal {

// True when the user may use the account: always without the lock
// ("SS_BloqueoActivo"), for a user without a group, for an account listed for
// the user's group, and for an account no group lists.
bool CuentaHabilitadaUsuario(Session& Sesion, const QString& Usuario, const QString& Cuenta);

// The warehouse proposed for the user, or "" when none is found. The business
// unit's own associated warehouse wins (its second warehouse with
// UsaDepositoDif); only then are Motivo and ModificaDiferencias filled, from
// the unit's row. Otherwise the unit's warehouses are walked in code order:
// the distribution centre or the user's own warehouse, whichever comes first;
// the default warehouse when seen before the user's one or when neither is
// there; else the last one.
QString ObtieneDepositoUsuario(Session& Sesion, const QString& Usuario, bool UsaDepositoDif, QString& Motivo,
                               bool& ModificaDiferencias);

// True when the warehouse exists and belongs to the unit; a warehouse whose
// unit is blank belongs to every unit.
bool ObtieneUnidadNegocioDeposito(Session& Sesion, const QString& Unidad, const QString& Deposito);

} // namespace ModGlobal
