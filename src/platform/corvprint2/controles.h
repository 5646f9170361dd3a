#pragma once
// The suite helper library's control helpers the forms share: which keys confirm
// or leave a field, and the key filter every text box's KeyPress runs. They read
// a control through its descriptor (platform/ui/control_info.h) and its Qt
// properties, so they need no widget code.

class QObject;

namespace CorvPrint2 {

class Controles {
public:
    // Enter 13, Esc 27, Up 38 and Down 40 confirm or leave a field; every other key
    // does not (Tab stays with Qt's focus chain).
    bool EsTeclaNavegacion(int keyCode) const;

    // Filters a typed character by the control's content kind. Text passes every
    // character. Upper turns letters into capitals. Number takes digits, one "-" at
    // the start of the text and one decimal separator ("." and "," both become the
    // profile's); Backspace and Enter pass. A refused character becomes 0.
    void FiltrarTecla(const QObject* control, int& KeyAscii) const;
};

} // namespace CorvPrint2
