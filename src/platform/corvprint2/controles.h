#pragma once
// The suite helper library's control helpers the forms share: which keys confirm
// or leave a field, and the key filter every text box's KeyPress runs. They read
// a control through its descriptor (platform/ui/control_info.h) and its Qt
// properties, so they need no widget code.

#include "platform/basic/variant.h"

#include <QString>
#include <utility>
#include <vector>

class QObject;

namespace CorvPrint2 {

// The fields of a row as the control helpers fill boxes from them: name and value.
using CamposFila = std::vector<std::pair<QString, platform::Variant>>;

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

    // The array index of the member whose data field is the name, letter case
    // ignored; -1 when none has it.
    int IndiceCampo(const QString& nombre, const std::vector<QObject*>& arreglo) const;
    // Each field of the row goes, as text (Null as ""), into the member whose data
    // field names it, letter case ignored; fields no member names are passed over.
    void CargarControles(const std::vector<QObject*>& arreglo, const CamposFila& fila) const;
    // Empties every control of the form that carries a data field: boxes and
    // combo texts to "", check boxes to unticked.
    void LimpiarControles(QObject* formulario) const;
    // Selects the whole text of a box.
    void SeleccionarTexto(QObject* control) const;
};

} // namespace CorvPrint2
