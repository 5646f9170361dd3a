#pragma once
// The two checks around the sale price list of a voucher: whether a user may
// change the list, and whether an article has a price in the header's list.

#include <QString>

class DB_Dll;

namespace ventas {

class ComprobanteVenta;

// Whether the user may change the price list of a sale. A user without a row,
// or whose right is Null, may not; a failed read denies it too.
bool ObtienePermisoListaPrecios(DB_Dll& db, const QString& Nombre);

// One of the checks of an article code: the article must have a price in the
// header's sale list ("IDLISTA"), unless the user may change the list and the
// voucher is not an invoice, a credit note or a debit note. An empty list box
// accepts every article. On refusal the article cell editor is emptied, Error
// set and Mensaje filled; on acceptance nothing changes.
bool ValidaArticuloEnLista(ComprobanteVenta& cv, bool ModificaListaPrecios, const QString& Codigo, bool& Error,
                           QString& Mensaje);

} // namespace ventas
