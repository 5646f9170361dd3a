/*
 * Runs the cp1252 codec over a table of chosen bytes, over all 256 byte values and over texts with
 * characters outside the code page, so that decode loses nothing and encode undoes it.
 */
#include "platform/basic/cp1252.h"

#include <gtest/gtest.h>

namespace cp1252 = platform::cp1252;

TEST(Cp1252, MapsTheBytesThatDifferFromLatin1)
{
    struct { unsigned char byte; char16_t ch; } cases[] = {
        {0x00, 0x0000}, {0x41, u'A'}, {0x80, 0x20AC}, {0x81, 0x0081}, {0x8A, 0x0160}, {0x8D, 0x008D},
        {0x8F, 0x008F}, {0x90, 0x0090}, {0x93, 0x201C}, {0x9D, 0x009D}, {0x9F, 0x0178}, {0xA0, 0x00A0},
        {0xD1, 0x00D1}, {0xF1, 0x00F1}, {0xFF, 0x00FF},
    };
    for (auto& c : cases) {
        const QByteArray b(1, static_cast<char>(c.byte));
        EXPECT_EQ(cp1252::decode(b), QString(QChar(c.ch))) << int(c.byte);
        EXPECT_EQ(cp1252::encode(QString(QChar(c.ch))), b) << int(c.byte);
    }
}

TEST(Cp1252, EveryByteRoundTrips)
{
    QByteArray all;
    for (int i = 0; i < 256; ++i) all.append(static_cast<char>(i));
    const QString text = cp1252::decode(all);
    EXPECT_EQ(text.size(), 256);
    EXPECT_EQ(cp1252::encode(text), all);
}

TEST(Cp1252, UnmappableCharactersBecomeQuestionMarks)
{
    // U+0080 is a C1 control cp1252 puts at no byte; the emoji is one character of two units.
    EXPECT_EQ(cp1252::encode(QString::fromUtf8("a\u03A9b\u0080c\U0001F600d")), QByteArray("a?b?c?d"));
    // Both lengths are given because the NUL would end the literal early: 11 bytes of UTF-8, where
    // ñ takes two and € three, become 8 bytes of cp1252.
    EXPECT_EQ(cp1252::encode(QString::fromUtf8("Peña €\0x", 11)), QByteArray("Pe\xF1" "a \x80\0x", 8));
}
