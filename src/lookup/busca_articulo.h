#pragma once
// The article lookup: a text that a cashier typed or scanned, or a code read from
// a stored voucher, turned into one row of the article master. The text may be
// the article code, its barcode, its dispatch-unit or alternative barcodes, a
// supplier's code, a quantity and an asterisk in front of any of them, a lot
// prefix before the letter A, or a scale label.

#include "platform/basic/currency.h"
#include "platform/db/recordset.h"

#include <QString>
#include <cstdint>

class Session;

namespace ModGlobal {

// True when an article was found. Then Codigo holds the row's idArticulo (stored
// key form), RsArticulo stands on the row (read-only and forward-only when
// SoloLectura, else dynamic and optimistic), UdBase holds the article's base unit
// and DescArticulo its description; a reader asking RsArticulo for IDUNIDAD gets
// the unit the matched barcode stands for. Not found: Codigo as the preparation
// left it, RsArticulo an open, empty recordset, UdBase "" (or the unit of a
// supplier's price row met on the way), DescArticulo untouched.
// PorCodigoBarra asks for the main barcode before the article code; a code of
// three characters or fewer turns it off. Cantidad and Importe receive what the
// text carried (a quantity before "*", a scale label's quantity and amount), and
// Prefijo the lot prefix before the letter A. TC and ModoUnidadNegocio are not
// used by this program.
bool BuscaArticulo(Session& s, QString& Codigo, platform::db::Recordset& RsArticulo, bool SoloLectura,
                   bool& PorCodigoBarra, QString& DescArticulo, const QString& CuentaProveedor, QString& UdBase,
                   const QString& IdLista, double& Cantidad, platform::Currency& Importe, QString& Prefijo,
                   const QString& TC, std::int16_t& ModoUnidadNegocio);

} // namespace ModGlobal
