/*
 * Translates Qt key events into the key code, shift mask and character number that VB handlers
 * expect, and a character number back into text. The functions keep no state and do not call each
 * other. Key codes come from the Qt key, character numbers from the typed text through cp1252.
 */
#include "platform/ui/keys.h"

#include "platform/basic/cp1252.h"

namespace platform::ui {

int vbKeyCode(int qtKey, Qt::KeyboardModifiers modifiers)
{
    // Qt gives a keypad digit the same key as the main row and tells them apart only by this
    // modifier: 5 is Numpad0 + 5 on the keypad, 48 + 5 = 53 elsewhere.
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return keypad ? vbkey::Numpad0 + (qtKey - Qt::Key_0) : 48 + (qtKey - Qt::Key_0);
    // Qt has one key per letter, so "c" and "C" both give 67; the case shows only in vbKeyAscii.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return 65 + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return vbkey::F1 + (qtKey - Qt::Key_F1);
    // Must come before the general switch, where plus, minus, period, comma and slash have other
    // codes. Other keypad keys, such as Enter, fall through to it.
    if (keypad) {
        switch (qtKey) {
        case Qt::Key_Asterisk: return vbkey::Multiply;
        case Qt::Key_Plus: return vbkey::Add;
        case Qt::Key_Minus: return vbkey::Subtract;
        case Qt::Key_Period:
        case Qt::Key_Comma: return vbkey::Decimal;
        case Qt::Key_Slash: return vbkey::Divide;
        default: break;
        }
    }
    switch (qtKey) {
    case Qt::Key_Backspace: return vbkey::Back;
    // Qt reports Shift+Tab as Backtab; the code stays Tab and the Shift goes into the mask.
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return vbkey::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return vbkey::Return;
    case Qt::Key_Shift: return vbkey::Shift;
    case Qt::Key_Control: return vbkey::Control;
    case Qt::Key_Alt: return vbkey::Menu;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return vbkey::Escape;
    case Qt::Key_Space: return vbkey::Space;
    case Qt::Key_PageUp: return vbkey::PageUp;
    case Qt::Key_PageDown: return vbkey::PageDown;
    case Qt::Key_End: return vbkey::End;
    case Qt::Key_Home: return vbkey::Home;
    case Qt::Key_Left: return vbkey::Left;
    case Qt::Key_Up: return vbkey::Up;
    case Qt::Key_Right: return vbkey::Right;
    case Qt::Key_Down: return vbkey::Down;
    case Qt::Key_Print: return 44;
    case Qt::Key_Insert: return vbkey::Insert;
    case Qt::Key_Delete: return vbkey::Delete;
    case Qt::Key_NumLock: return 144;
    case Qt::Key_ScrollLock: return 145;
    // Punctuation keys by their US-layout codes, as Windows numbers them.
    case Qt::Key_Semicolon: return 186;
    case Qt::Key_Equal:
    case Qt::Key_Plus: return 187;
    case Qt::Key_Comma: return 188;
    case Qt::Key_Minus: return 189;
    case Qt::Key_Period: return 190;
    case Qt::Key_Slash: return 191;
    case Qt::Key_QuoteLeft: return 192;
    case Qt::Key_BracketLeft: return 219;
    case Qt::Key_Backslash: return 220;
    case Qt::Key_BracketRight: return 221;
    case Qt::Key_Apostrophe: return 222;
    default: return 0;
    }
}

int vbShiftMask(Qt::KeyboardModifiers modifiers)
{
    int mask = 0;
    if (modifiers.testFlag(Qt::ShiftModifier))
        mask |= ShiftMask;
    if (modifiers.testFlag(Qt::ControlModifier))
        mask |= CtrlMask;
    if (modifiers.testFlag(Qt::AltModifier))
        mask |= AltMask;
    return mask;
}

int vbKeyAscii(const QString& typedText)
{
    // Empty text and a character outside the basic plane, which takes two QChars, both give 0.
    if (typedText.size() != 1)
        return 0;
    const auto byte = cp1252::toByte(typedText.at(0));
    return byte ? int(*byte) : 0;
}

QString textOfKeyAscii(int keyAscii)
{
    // The range is checked before the cast, which would otherwise wrap 321 to 65 and return "A".
    if (keyAscii <= 0 || keyAscii > 255)
        return {};
    return QString(cp1252::toChar(static_cast<unsigned char>(keyAscii)));
}

} // namespace platform::ui
