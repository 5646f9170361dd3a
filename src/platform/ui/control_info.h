#pragma once
// The descriptor every editable control carries: what the original kept in a
// control's own properties (Name, Index inside a control array, DataField, Tag,
// MaxLength, CausesValidation, Locked) plus the content kind the key filter
// reads and the table of the column the control edits. It lives on the QObject
// as a dynamic property so that plain Qt widgets carry it without subclassing.

#include <QMetaType>
#include <QString>

class QObject;

namespace platform::ui {

// What the key filter lets into a text box.
enum class ContentKind { Text, Upper, Number };

struct ControlInfo {
    QString Name;
    int Index = -1;              // -1 outside a control array
    QString DataField;
    // The table whose column DataField names, for a box that edits a column: the
    // form set-up limits the box to the column's length. Empty for other controls.
    QString DataTable;
    QString Tag;
    int MaxLength = 0;           // 0: no limit
    bool CausesValidation = true;
    ContentKind Content = ContentKind::Text;
    bool Locked = false;

    bool isArrayMember() const { return Index >= 0; }
    friend bool operator==(const ControlInfo&, const ControlInfo&) = default;
};

// Name of the dynamic property holding the descriptor.
inline constexpr char ControlInfoProperty[] = "pdvControlInfo";

// The control's descriptor; a control without one gives a default descriptor
// whose Name is the object name. A null control gives the default descriptor.
ControlInfo controlInfo(const QObject* control);
bool hasControlInfo(const QObject* control);
void setControlInfo(QObject* control, const ControlInfo& info);

} // namespace platform::ui

Q_DECLARE_METATYPE(platform::ui::ControlInfo)
