#pragma once
// The printer, copies, lines and default destination of a voucher type and
// letter on this workstation (TA_CONFIG_IMP_CPTE: the workstation's row over
// the default row with a NULL user).

#include <QString>
#include <cstdint>

class Session;

namespace ModGlobal {

// No row at all: Impresora "" and CantCopias 0; CantLineas and DestinoDefault
// keep what the caller set. A blank Usuario comes back holding the workstation
// name pair.
void ObtieneImpresoraComprobante(Session& s, const QString& TC, const QString& Letra, QString& Impresora,
                                 std::int16_t& CantCopias, std::int16_t& CantLineas, QString& DestinoDefault,
                                 QString& Usuario);

// Re-reads the workstation's fiscal printer record; always true.
bool VerificaImpresoraComprobante(Session& s, const QString& TC, const QString& Letra);

} // namespace ModGlobal
