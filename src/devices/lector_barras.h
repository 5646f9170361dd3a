#pragma once
// The serial barcode reader's byte stream cut into codes. A reader ends each
// code with the terminator its own settings choose, CR or LF (or both); the
// sales window polls the port on a timer, so one poll may bring the end of a
// code, several whole codes, or the start of the next. Codes are cut at the
// terminators, never at the polls: two scans close together stay two codes,
// and a code split across polls stays one. A reader set to send no terminator
// still works: what it sent is one code once a poll brings nothing more.
//
// The caller keeps what the port brought in one text (`pendiente`), appending
// each poll's characters to it; these take the codes out of it.

#include <QString>
#include <optional>

namespace devices {

// Whether a character ends a code.
inline bool EsTerminadorLector(QChar c)
{
    return c == u'\r' || c == u'\n';
}

// The next code ended by a terminator, blanks trimmed, taken out of
// `pendiente` with its terminator; codes made only of blanks are consumed and
// passed over. nullopt when no ended code waits.
std::optional<QString> SiguienteCodigoLector(QString& pendiente);

// At a poll that brought nothing: what is held without a terminator is a
// whole code (a reader that sends none); `pendiente` is emptied. nullopt when
// nothing but blanks was held.
std::optional<QString> RestoLector(QString& pendiente);

} // namespace devices
