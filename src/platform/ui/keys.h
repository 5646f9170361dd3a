#pragma once
// Qt key events in the terms the form code handles them: VB key codes and
// shift masks for KeyDown/KeyUp, and the typed character's cp1252 code for KeyPress.

#include <QString>
#include <Qt>

namespace platform::ui {

namespace vbkey {
inline constexpr int Back = 8;
inline constexpr int Tab = 9;
inline constexpr int Return = 13;
inline constexpr int Shift = 16;
inline constexpr int Control = 17;
inline constexpr int Menu = 18;  // Alt
inline constexpr int Escape = 27;
inline constexpr int Space = 32;
inline constexpr int PageUp = 33;
inline constexpr int PageDown = 34;
inline constexpr int End = 35;
inline constexpr int Home = 36;
inline constexpr int Left = 37;
inline constexpr int Up = 38;
inline constexpr int Right = 39;
inline constexpr int Down = 40;
inline constexpr int Insert = 45;
inline constexpr int Delete = 46;
inline constexpr int Numpad0 = 96;
inline constexpr int Multiply = 106;
inline constexpr int Add = 107;
inline constexpr int Subtract = 109;
inline constexpr int Decimal = 110;
inline constexpr int Divide = 111;
inline constexpr int F1 = 112;
// Further function keys are named as a handler comes to need them (F1 + n).
inline constexpr int F5 = 116;
inline constexpr int F6 = 117;
inline constexpr int F7 = 118;
inline constexpr int F8 = 119;
inline constexpr int F9 = 120;
inline constexpr int F11 = 122;
inline constexpr int F12 = 123;
} // namespace vbkey

// Shift mask bits of KeyDown's Shift argument.
inline constexpr int ShiftMask = 1;
inline constexpr int CtrlMask = 2;
inline constexpr int AltMask = 4;

// The VB key code of a Qt key (Qt::Key value), 0 when the key has none.
// Keypad digits and operators give their keypad codes (96–111); keypad Enter gives 13.
int vbKeyCode(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Shift 1 + Ctrl 2 + Alt 4.
int vbShiftMask(Qt::KeyboardModifiers modifiers);

// The KeyAscii of a key event's text: the cp1252 code of its one character,
// 0 when the event typed nothing or a character cp1252 cannot hold.
int vbKeyAscii(const QString& typedText);

// The character a handler's (possibly changed) KeyAscii stands for.
QString textOfKeyAscii(int keyAscii);

} // namespace platform::ui
