#pragma once
// The currency list of the sales form applied to its combo box.

class QComboBox;

namespace ModGlobal {

// Shows or hides the box as the shop's currencies ask and fills it anew with
// their descriptions, the first one selected. Database errors reach the caller
// with the box as it was.
void CargaComboMonedas(QComboBox& Combo);

} // namespace ModGlobal
