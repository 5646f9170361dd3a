#pragma once
// Identity document types and the CUIT check. The CUIT and CUIL types are
// known by their description in TA_TIPODOCUMENTO ("CUIT", "C.U.I.T.", "CUIL",
// … in any case, blanks around ignored), never by a fixed code.

#include <QString>

class Session;

namespace ModGlobal {

// The trimmed code of the first CUIT type (CUIL types do not count); empty when none.
QString ObtieneCodigoCUIT(Session& s);

// True when the type's description is a CUIT or CUIL description; false for a
// code that no row has.
bool EsTipoDocumentoCUIT(Session& s, const QString& TipoDocumento);

// True when the number is acceptable for its type. A CUIT or CUIL number must
// hold exactly eleven digits once "-", "/", "." and blanks are removed, and its
// weighted sum (weights 5432765432 and 1 for the check digit) must be a
// multiple of 11. A type that TA_TIPODOCUMENTO does not hold accepts no number.
// Other types accept any number.
bool ValidaCUIT(Session& s, const QString& Numero, const QString& TipoDocumento);

// The check on the number alone, without the type.
bool CuitValido(const QString& Numero);

} // namespace ModGlobal
