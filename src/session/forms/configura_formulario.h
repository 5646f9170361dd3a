#pragma once
// The common look every screen of the suite gets when it loads.

class QWidget;

namespace ModGlobal {

// Gives the form the suite's icon when it has none of its own and its command
// toolbar (a child object named "Vendrix1") the session's toolbar style, limits
// every box whose descriptor names a text column (DataTable and DataField) to the
// column's length, then lets pending events run. Never fails: a step that cannot
// be done is passed over.
void ConfiguraFormulario(QWidget& form);

} // namespace ModGlobal
