#pragma once
// Text files that other programs of the suite read as ANSI: Windows-1252 bytes,
// lines ended by CR LF. Logs append one line at a time and open and close the
// file for each, so a crash never loses what was already written.

#include <QString>

namespace platform::os {

// Appends one line; creates the file when missing. Never raises: false when the
// line could not be written (logging writers must not fail their caller).
bool appendAnsiLine(const QString& path, const QString& line);

// Writes one line and its CR LF: the file made anew (an older content is
// replaced) when `fresh`, else appended (the file is made when missing).
// Never raises: false when the line could not be written whole.
bool writeAnsiLine(const QString& path, const QString& line, bool fresh);

} // namespace platform::os
