#pragma once
// Questions the totals screen answers about the chart of accounts and about a
// receipt issued from the screen itself: whether an account is a capital-goods
// account (and which accounts carry its depreciation), the voucher types that
// stand for a sales type in the accounting, the invoicing's registration type,
// the type a receipt shares its numbering with, and the branch, number and
// letter the next receipt would take. Each only reads: none of them writes a
// row or reserves a number.

#include <QString>

class Session;

namespace pagos {

// True when the account (NUL characters removed, blanks trimmed) is marked as
// capital goods; CDAcum and CdEjer receive its accumulated and yearly
// depreciation accounts ("" when NULL). An unknown account gives false and two
// empty texts. A failing read goes to the database layer's error box under the
// name "UsaBienesDeUso": Retry reads again, Ignore goes on, anything else
// leaves with what was read so far.
bool EsBiendeUso(Session& s, const QString& QueCuenta, QString& CDAcum, QString& CdEjer);

// The trimmed value of "EQU_FC", "EQU_NC", "EQU_ND" or "EQU_CB" for tc (trimmed,
// any case); "" for any other type.
QString ObtieneEQCpteCont(Session& s, const QString& tc);

// The value of "TIPOREGFACTURACION" as stored (not trimmed).
QString ObtieneTipoRegCont(Session& s);

// The trimmed value of "NUM_" + trimmed tc when it holds one; tc itself,
// blanks included, otherwise.
QString NumerarEnBaseA(Session& s, const QString& tc);

// The letter of a receipt to the customer account: "C" when the shop's
// "CONDIVA" is not 1, else "B" for a customer whose VAT condition is above 2,
// else "A".
QString LetraRecibo(Session& s, const QString& cuenta);

// The branch ("0000"), number ("00000000") and letter the next receipt ("CB")
// of the customer account would take. The letter comes from the shop's
// "CONDIVA" and the account's VAT condition. A question: it writes nothing.
struct NumeroRecibo {
    QString Sucursal;
    QString Numero;
    QString Letra;
    bool valido = false;   // false when the books gave no proposal
};
NumeroRecibo ProximoNumeroRecibo(Session& s, const QString& cuenta);

} // namespace pagos
