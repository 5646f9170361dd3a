#pragma once
// Windows-1252, the code page of every file and device the terminal shares with
// the shop's other programs (log files, parameter files, serial and fiscal texts).
// Texts stay QString in memory and pass through here only at those boundaries.

#include <QByteArray>
#include <QChar>
#include <QString>
#include <optional>

namespace platform::cp1252 {

// Characters cp1252 cannot hold become '?'. NUL is an ordinary character.
QByteArray encode(const QString& text);

// Every byte decodes; the five bytes cp1252 leaves undefined (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) become the control characters of the same number, so any byte
// sequence survives decode then encode unchanged.
QString decode(const QByteArray& bytes);

QChar toChar(unsigned char byte);
std::optional<unsigned char> toByte(QChar ch);

} // namespace platform::cp1252
