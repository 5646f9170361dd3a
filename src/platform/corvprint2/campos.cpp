/*
 * Finds controls by the data field in their descriptor, tests whether a value is numeric and
 * selects a box's text by method name.
 */
#include "platform/corvprint2/campos.h"

#include "platform/basic/number.h"
#include "platform/ui/control_info.h"

#include <QMetaObject>
#include <QObject>

namespace CorvPrint2 {

int IndiceCampo(const QString& nombre, const QList<QObject*>& controles)
{
    for (int i = 0; i < controles.size(); ++i) {
        const platform::ui::ControlInfo info = platform::ui::controlInfo(controles[i]);
        // A match at position 2 returns 5 when its Index is 5, and 2 when its Index is negative.
        if (info.DataField.compare(nombre, Qt::CaseInsensitive) == 0)
            return info.Index >= 0 ? info.Index : i;
    }
    return -1;
}

bool EsNumerico(const platform::Variant& valor)
{
    if (valor.isNullOrEmpty())
        return false;
    if (valor.isNumber())
        return true;
    return platform::number::isNumeric(valor.toString());
}

void SeleccionarTexto(QObject* caja, bool todo)
{
    if (caja && todo)
        QMetaObject::invokeMethod(caja, "selectAll");
}

} // namespace CorvPrint2
