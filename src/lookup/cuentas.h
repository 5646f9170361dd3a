#pragma once
// Accounts and their balances as the sales screen asks for them: the balance
// of a customer (whole or for one seller), an account or one of its branches
// by code or optional code, the account that holds a document number in any of
// its usual written forms, an account of the chart by code or optional code,
// and the tax and discount accounts kept out of the hand-posting lookup.
//
// Every searched value goes into its statement through DB_Dll::SQLTexto, so an
// apostrophe in a typed code stays inside its literal.

#include "platform/basic/currency.h"
#include "platform/basic/variant.h"

#include <QString>
#include <cstdint>

namespace platform::db { class Recordset; }

class Session;

namespace ModGlobal {

// The customer's balance, positive when the customer owes: the whole balance
// with an empty seller, else the seller's share. The final-consumer account
// ("CuentaConsunmidorFinal") is always 0. With a terminal server its running
// balances (MA_CUENTAS_SALDOS) answer; otherwise the sum of the account's
// vouchers' shares, whoever wrote them (Ve_SaldosCta whole; for a seller
// VE_CPTES_IMPAGOS less VE_CPTES_CREDITOS_PENDIENTES), so the two never part.
// On the embedded engine both read the sums by account and seller of the
// shares the file keeps (TA_SALDO_CUENTA_VENDEDOR), with what the vouchers still
// queued change in them (VE_SALDO_CPTE_COLA). Reads the file as it stands when called, inside
// the caller's transaction when there is one. Traps no error.
platform::Currency ObtieneSaldoCuenta(Session& Sesion, const platform::Variant& Cuenta, const QString& Vendedor);

// Finds an account of Tabla by code, then by optional code (Codigo then takes
// the account's code), or with Sucursal > 0 the branch of that code. The
// recordset opened last stays open in Lrcs for the caller.
bool BuscaCuentaSucursal(Session& Sesion, QString Tabla, QString& Codigo, platform::db::Recordset& Lrcs, bool SoloLectura,
                         std::int32_t Sucursal);

// The code of the customer (or supplier) account whose document number is the
// typed one, the typed one without separators, or that one written as
// NN-NNNNNNNN-N with "-", "/", "\", "." or " "; empty when none. After the
// first two forms fail Documento holds the number without separators.
QString VerificaNumeroDocumento(Session& Sesion, QString& Documento, bool EsCliente);

// Finds an account of the chart by code or optional code (the optional code
// first when PorCodigoOpcional). Found by the first search or by the optional
// code, Codigo becomes the stored code; found by the optional code after the
// code failed, PorCodigoOpcional becomes true. Lrcs stays open for the caller.
bool BuscaCuenta(Session& Sesion, QString& Codigo, platform::db::Recordset& Lrcs, bool SoloLectura, bool& PorCodigoOpcional);

// The configured discount, perception and internal-tax accounts and the
// accounts of the VAT accounts row, each between apostrophes, comma-separated,
// the last source found first: the inside of an SQL "in(" … ")". Empty when no
// source holds a code. Traps no error.
QString ObtieneCuentasImpuestos(Session& Sesion);

} // namespace ModGlobal
