#pragma once
// The key handling the forms' text boxes and shortcut buttons share.

#include <functional>

class QKeyEvent;
class QLineEdit;
class QPushButton;

namespace platform::ui {

// What a form does with the keys of one of its text boxes; a handler left empty is not run.
struct BoxKeyHandlers {
    // The form sees every key first (its KeyPreview): a key it had a code for and sets to 0
    // is used up there.
    std::function<void(int& KeyCode, int Shift)> formKeyDown;
    // The box's KeyDown, for every key the form left: a key it sets to 0, and a navigation
    // key (Enter, Esc, Up, Down: the handler moves the focus or stays), go no further.
    std::function<void(int& KeyCode, int Shift)> keyDown;
    // The box's KeyPress, for a key that types a character (see runKeyPress).
    std::function<void(int& KeyAscii)> keyPress;
};

// Routes one key of `box` through the form's handlers in that order. True when the key
// must go no further; false lets it reach the box and the dialog as Qt delivers it.
bool routeBoxKey(const QKeyEvent& key, QLineEdit* box, const BoxKeyHandlers& handlers);

// A box's KeyPress as the forms run it: the handler gets the character the key types (its
// KeyAscii) and may change it, or cancel it with 0. True when the key must go no further:
// the handler cancelled it, or changed it and the changed character went into `box`
// instead (a null box gets nothing). A key that types nothing, or whose character the
// handler left alone, gives false and reaches the box as Qt delivers it. Tab and Shift+Tab
// type nothing: they reach the dialog, which moves the focus.
bool runKeyPress(const QKeyEvent& key, QLineEdit* box, const std::function<void(int&)>& keyPress);

// A shortcut key runs a button's action only while the operator could click it: the
// button is there, enabled and shown on its form.
bool isAvailable(const QPushButton* button);

} // namespace platform::ui
