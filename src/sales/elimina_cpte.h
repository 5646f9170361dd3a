#pragma once
// Removing a stored voucher's rows so that its key can be used again: the
// deletes a modifying save puts at the head of its batch, and the complete
// removal of a registered (or voided) fiscal voucher whose number comes up
// again. Neither runs anything by itself: both give statements that the save
// of the new voucher runs first, inside its one transaction, so the old
// voucher goes only when the new one is stored.

#include <QString>
#include <QStringList>

namespace ventas {

class ComprobanteVenta;

// Puts in front of SqlTemp (the save batch) the deletes of the voucher in the
// header (type by FNTC, key SUCURSAL + NUMERO + LETRA): the stock rows when
// modifying delivery notes, then observations of type 'OC', services, articles
// and the header, all of complement 0. Every line ends with CR LF.
void SqlEliminaCpte(ComprobanteVenta& cpte, QString& SqlTemp);

// The statements that remove a stored voucher and every row hanging on it,
// in the order they must run (receipt taken with it, stock, lines,
// observations 'OC', header, applications, entries, numbering control,
// reservations, then the links of coupons, claims or a settled credit note).
// Reads the database (the receipt check) but writes nothing.
QStringList SentenciasAnulacionCompleta(ComprobanteVenta& cpte, const QString& TC, const QString& Sucursal,
                                        const QString& Numero, const QString& Letra);

// Records on the voucher the replacement of the stored voucher: the action
// log row ("B", deletion) and the statements above, to run at the head of the
// new voucher's save batch (ComprobanteVenta::mReemplazoCpte).
void AnulacionCompleta(ComprobanteVenta& cpte, const QString& TC, const QString& Sucursal, const QString& Numero,
                       const QString& Letra);

} // namespace ventas
