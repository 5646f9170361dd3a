#pragma once
// The e-mail addresses a voucher type is sent to for an account, and the
// printout of an accounting voucher's entries.

#include <QString>

class Session;

namespace ModGlobal {

// Addresses joined by ";" (none at the end), or "".
QString ObtieneMailsCuenta(Session& s, const QString& TC, const QString& Cuenta);

// Shows every entry (number, month, period) of the voucher in the preview.
void ImprimeAsientoComprobante(Session& s, const QString& TC, const QString& IdComprobante, const QString& Fecha,
                               bool ConCentroDeCosto);

} // namespace ModGlobal
