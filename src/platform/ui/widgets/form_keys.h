#pragma once
// The key handling the forms' text boxes and shortcut buttons share.

#include <functional>

class QKeyEvent;
class QLineEdit;
class QPushButton;

namespace platform::ui {

// A box's KeyPress as the forms run it: the handler gets the character the key types (its
// KeyAscii) and may change it, or cancel it with 0. True when the key must go no further:
// the handler cancelled it, or changed it and the changed character went into `box`
// instead (a null box gets nothing). A key that types nothing, or whose character the
// handler left alone, gives false and reaches the box as Qt delivers it.
bool runKeyPress(const QKeyEvent& key, QLineEdit* box, const std::function<void(int&)>& keyPress);

// A shortcut key runs a button's action only while the operator could click it: the
// button is there, enabled and shown on its form.
bool isAvailable(const QPushButton* button);

} // namespace platform::ui
