#pragma once
// Code 39 barcodes for the report run-time's "barcode" items (the scale's
// labels print their "*…*" text this way). The text is drawn as given, so the
// caller's asterisks are the start and stop characters.

#include <QString>

namespace platform::report {

// The elements of the text, bar first and alternating bar and space: 'n' a
// narrow element, 'w' a wide one, each character's nine elements followed by
// a narrow gap (none after the last). Letters are taken in capitals; empty when
// the text holds a character Code 39 has no pattern for.
QString code39Elements(const QString& text);

// The same as modules, '1' a bar and '0' a space, a wide element `ratio`
// modules wide and a narrow one 1.
QString code39Modules(const QString& text, int ratio = 2);

} // namespace platform::report
