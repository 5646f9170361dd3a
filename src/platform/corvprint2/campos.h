#pragma once
// The suite helper library's members the totals and payment screen adds:
// a control array member by its data field, the number test of a value and
// the whole-text selection of a box. They read a control through its
// descriptor (platform/ui/control_info.h) and its Qt properties, so they need
// no widget code.

#include "platform/basic/variant.h"

#include <QList>
#include <QString>

class QObject;

namespace CorvPrint2 {

// Controles.IndiceCampo: the Index of the member whose DataField equals the
// name without regard to case (its position in the list when it carries no
// index); -1 when none.
int IndiceCampo(const QString& nombre, const QList<QObject*>& controles);

// Utiles.EsNumerico: True when the value is a number, or a text that is one
// as a whole (blanks around ignored); Null and Empty are not.
bool EsNumerico(const platform::Variant& valor);

// Controles.SeleccionarTexto: selects the whole text of a text box.
void SeleccionarTexto(QObject* caja, bool todo = true);

} // namespace CorvPrint2
