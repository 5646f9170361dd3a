#pragma once
// The time box's key-press helper applied to a line edit of a form.

#include <cstdint>

class QLineEdit;

namespace ModGlobal {

// Reads the box, lets the value helper handle the key and writes back what it
// changed: the limit, the text and the minutes selected.
void MascaraHora(QLineEdit& Caja, std::int16_t& KeyAscii);

} // namespace ModGlobal
