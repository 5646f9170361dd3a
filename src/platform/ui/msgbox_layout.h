#pragma once
// How a VB message box style number turns into buttons, icon, default button
// and the answer given when the box is closed from its title bar. Kept apart
// from the widgets so the decomposition is checked without showing a window.

#include <QString>
#include <vector>

namespace platform::ui {

enum class MsgBoxIcon { None, Critical, Question, Exclamation, Information };

struct MsgBoxLayout {
    std::vector<int> buttons;  // result codes (mr::*) in the order the buttons appear
    int defaultIndex = 0;      // index into buttons
    int closeResult = 0;       // answer when the box is closed without a button
    MsgBoxIcon icon = MsgBoxIcon::None;
};

MsgBoxLayout msgBoxLayout(int style);

// The Spanish caption of the button answering with `result` ("Aceptar", "Sí" …).
QString msgBoxButtonCaption(int result);

// CR LF and lone CR become line breaks; nothing else is touched.
QString messageTextForDisplay(const QString& text);

} // namespace platform::ui
