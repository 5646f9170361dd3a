/*
 * Checks how Qt key presses become VB key numbers. One table pairs keys and modifiers with their
 * key codes; the second test takes the shift mask and the conversion between typed text and a
 * one-byte character code. Nothing is shared between the checks, so a row can be added on its own.
 */
#include "platform/ui/keys.h"

#include <gtest/gtest.h>

using namespace platform::ui;

// The keypad modifier changes the code of a digit: 0 gives 48 on the main row and 96 on the
// keypad. Shift does not, so 9 with Shift stays 57.
TEST(Keys, QtKeysBecomeVbKeyCodes)
{
    struct Case { int qtKey; Qt::KeyboardModifiers mods; int vb; };
    const Case cases[] = {
        {Qt::Key_Return, Qt::NoModifier, 13}, {Qt::Key_Enter, Qt::KeypadModifier, 13},
        {Qt::Key_Escape, Qt::NoModifier, 27}, {Qt::Key_Backspace, Qt::NoModifier, 8},
        {Qt::Key_Tab, Qt::NoModifier, 9},     {Qt::Key_PageUp, Qt::NoModifier, 33},
        {Qt::Key_PageDown, Qt::NoModifier, 34}, {Qt::Key_End, Qt::NoModifier, 35},
        {Qt::Key_Home, Qt::NoModifier, 36},   {Qt::Key_Left, Qt::NoModifier, 37},
        {Qt::Key_Up, Qt::NoModifier, 38},     {Qt::Key_Right, Qt::NoModifier, 39},
        {Qt::Key_Down, Qt::KeypadModifier, 40}, {Qt::Key_Insert, Qt::NoModifier, 45},
        {Qt::Key_Delete, Qt::NoModifier, 46}, {Qt::Key_0, Qt::NoModifier, 48},
        {Qt::Key_9, Qt::ShiftModifier, 57},   {Qt::Key_0, Qt::KeypadModifier, 96},
        {Qt::Key_7, Qt::KeypadModifier, 103}, {Qt::Key_A, Qt::NoModifier, 65},
        {Qt::Key_Z, Qt::ShiftModifier, 90},   {Qt::Key_F1, Qt::NoModifier, 112},
        {Qt::Key_F12, Qt::NoModifier, 123},   {Qt::Key_Plus, Qt::KeypadModifier, 107},
        {Qt::Key_Period, Qt::KeypadModifier, 110}, {Qt::Key_Space, Qt::NoModifier, 32},
        {Qt::Key_unknown, Qt::NoModifier, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vbKeyCode(c.qtKey, c.mods), c.vb) << "Qt key " << std::hex << c.qtKey;
}

TEST(Keys, ShiftMaskAndTypedCharacters)
{
    // The mask adds 1 for Shift, 2 for Control and 4 for Alt, so Shift with Alt gives 5. The
    // keypad flag adds nothing.
    EXPECT_EQ(vbShiftMask(Qt::ShiftModifier | Qt::AltModifier), 5);
    EXPECT_EQ(vbShiftMask(Qt::ControlModifier | Qt::KeypadModifier), 2);
    EXPECT_EQ(vbKeyAscii(QStringLiteral("a")), 97);
    EXPECT_EQ(vbKeyAscii(QStringLiteral("\r")), 13);
    EXPECT_EQ(vbKeyAscii(QStringLiteral("ñ")), 241);
    EXPECT_EQ(vbKeyAscii(QStringLiteral("€")), 128);  // cp1252, not Latin-1
    // Zero stands both for no text and for a character outside cp1252.
    EXPECT_EQ(vbKeyAscii(QString()), 0);
    EXPECT_EQ(vbKeyAscii(QStringLiteral("日")), 0);
    EXPECT_EQ(textOfKeyAscii(128), QStringLiteral("€"));
    EXPECT_EQ(textOfKeyAscii(0), QString());
}
