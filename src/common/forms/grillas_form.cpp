/*
 * Loads the session's currency list before it touches the combo box, because a failed load must
 * leave the old entries standing.
 */
#include "common/forms/grillas_form.h"

#include "common/grillas.h"

#include <QComboBox>

namespace ModGlobal {

void CargaComboMonedas(QComboBox& Combo)
{
    const ComboMonedas monedas = CargaListaMonedas(Session::actual());
    Combo.clear();
    Combo.addItems(monedas.Descripciones);
    if (!monedas.Descripciones.isEmpty())
        Combo.setCurrentIndex(0);
    Combo.setVisible(monedas.Visible);
}

} // namespace ModGlobal
