/*
 * Keeps a control's descriptor in a dynamic property of the object itself, so it lives exactly as
 * long as the control.
 */
#include "platform/ui/control_info.h"

#include <QObject>
#include <QVariant>

namespace platform::ui {

ControlInfo controlInfo(const QObject* control)
{
    if (!control)
        return {};
    const QVariant v = control->property(ControlInfoProperty);
    // An unset property gives an invalid QVariant, whose type does not match, so the object name
    // stands in; nothing is stored.
    if (v.metaType() == QMetaType::fromType<ControlInfo>())
        return v.value<ControlInfo>();
    ControlInfo info;
    info.Name = control->objectName();
    return info;
}

bool hasControlInfo(const QObject* control)
{
    return control && control->property(ControlInfoProperty).metaType() == QMetaType::fromType<ControlInfo>();
}

void setControlInfo(QObject* control, const ControlInfo& info)
{
    if (control)
        control->setProperty(ControlInfoProperty, QVariant::fromValue(info));
}

} // namespace platform::ui
