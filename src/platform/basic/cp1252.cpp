/*
 * Converts text to and from Windows-1252 one character at a time. A single 32-entry table covers
 * the stretch where the code page departs from Latin-1: decode indexes it through toChar and
 * encode searches it through toByte, which keeps the two directions in step.
 */
#include "platform/basic/cp1252.h"

namespace platform::cp1252 {
namespace {

// 0x80..0x9F; the rest of the code page is the same as Latin-1.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

QChar toChar(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F) return QChar(kHigh[byte - 0x80]);
    return QChar(static_cast<char16_t>(byte));
}

std::optional<unsigned char> toByte(QChar ch)
{
    const char16_t u = ch.unicode();
    // U+0080 to U+009F must go through the table: U+0081 is found there, but U+0080 is not and
    // gives nullopt.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return static_cast<unsigned char>(u);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == u) return static_cast<unsigned char>(0x80 + i);
    return std::nullopt;
}

QByteArray encode(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        // A character outside the basic plane is one unmappable character, not two.
        if (ch.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
        // For a surrogate pair ch still holds the high half, which has no byte, so one '?' is
        // written.
        const auto b = toByte(ch);
        out.append(b ? static_cast<char>(*b) : '?');
    }
    return out;
}

QString decode(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char c : bytes) out.append(toChar(static_cast<unsigned char>(c)));
    return out;
}

} // namespace platform::cp1252
