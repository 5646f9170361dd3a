#include "common/forms/formato_numeros_form.h"

#include "common/formato_numeros.h"
#include "session/session_state.h"

#include <QLineEdit>

namespace ModGlobal {

void MascaraHora(QLineEdit& Caja, std::int16_t& KeyAscii)
{
    CajaHora valores{Caja.text(), Caja.maxLength()};
    MascaraHora(Session::actual(), valores, KeyAscii);
    // The limit goes first: a line edit given a new limit writes its text again
    // and drops the selection.
    if (valores.LargoMaximo != Caja.maxLength())
        Caja.setMaxLength(valores.LargoMaximo);
    if (valores.Texto != Caja.text())
        Caja.setText(valores.Texto);
    if (valores.LargoSeleccion > 0)
        Caja.setSelection(valores.InicioSeleccion, valores.LargoSeleccion);
}

} // namespace ModGlobal
