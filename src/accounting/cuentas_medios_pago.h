#pragma once
// What kind of payment an account of the chart stands for (MA_CUENTAS.MedioDePago:
// "EF" cash, "CH" cheque, "TJ" card, "DB" debit, "RI"/"RG"/"RB"/"RO"
// retentions; TipoVista "BC" bank account, "CL" customer account), which
// account belongs to a bank, and whether a cheque number is acceptable. The
// payment screen, the save and the receipt printing ask; nothing is written.

#include "platform/basic/currency.h"

#include <QString>

class Session;
namespace platform::db { class Recordset; }

namespace ast {

// The classifiers: true when the account is of that kind. The description
// (and, for bank and debit, the stored code) is written whenever the account
// is found, also when it is of another kind. Efectivo, Cheque and Tarjeta
// look the account up by Codigo first; Banco and Debito by CodigoOpcional first.
bool ValidaCuentaEfectivo(Session& s, const QString& CodigoOpcional, QString& Descripcion, const QString& Codigo);
bool ValidaCuentaCheque(Session& s, const QString& CodigoOpcional, QString& Descripcion, const QString& Codigo);
bool ValidaCuentaTarjeta(Session& s, const QString& CodigoOpcional, QString& Descripcion, const QString& Codigo);
// The third argument has no effect; it stays for the callers that pass it.
bool ValidaCuentaBanco(Session& s, const QString& CodigoOpcional, QString& Codigo, const QString& SinUso, QString& Descripcion);
bool ValidaCuentaDebito(Session& s, const QString& CodigoOpcional, QString& Codigo, const QString& SinUso, QString& Descripcion);

// The payment-means codes " , 1 , 2 …" of the accounts with a payment kind and
// an optional code, in optional-code order; Lista receives "code: name" CR LF
// per account, Cuentas " , " + each account code. All empty without any.
QString ListaCuentasMedioPago(Session& s, QString& Lista, QString& Cuentas);

// The bank code of a bank account: a code shorter than the bank-code width
// already is one; otherwise the chequebook that names the account gives it,
// or else the account's last width digits without leading zeros.
QString ObtieneBancoDeCuenta(Session& s, const QString& Cuenta, const QString& SinUso = {}, bool SinUso2 = false);

// The account of a bank (ordinary or deferred cheques). A code that is an
// account (EsCuenta, or longer than "TituloBancos") is returned when a
// chequebook names it, else empty. A bank code gives its chequebook's account,
// or the account it would have under the prefix. Empty, after the levels box,
// when the prefix ends at no level of the chart: a payment is never posted to
// the prefix, a title account.
QString ObtieneCuentaBanco(Session& s, const QString& Codigo, bool Diferido, bool EsCuenta);

// True when an enabled chequebook of the bank and series covers the number.
// Without a chequebook of that series the bank's chequebooks are listed; with
// MostrarRangos a number outside every range shows the last range read.
bool ValidaChequera(Session& s, const QString& Banco, const QString& Serie, double Numero, bool MostrarRangos);

// True when a cheque in hand has that bank code and bank voucher number
// ("serie-numero"). Rs is left open on it; with an amount above zero, on the
// cheque of that amount among several (the first when none has it).
bool ObtieneImporteChequeCartera(Session& s, const QString& Banco, const QString& NroComprobanteBancario,
                                 platform::db::Recordset& Rs, platform::Currency Importe);

// True when the shop already issued that cheque from that bank account.
bool ExisteChequeFirmado(Session& s, const QString& Cuenta, const QString& NroComprobanteBancario);

// True when the voucher's entry has a line on a customer account.
bool ObtieneCuentaClienteAsiento(Session& s, const QString& TC, const QString& Sucursal, const QString& Numero,
                                 const QString& Letra);

} // namespace ast
