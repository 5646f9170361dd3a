#pragma once
// The panels of a window's status bar, reached by key: each holds a text and a
// tool tip. Keys compare without regard to letter case. The texts live here and
// not in the widgets, so a hidden bar still holds them; a view shows them by
// overriding panelChanged. Asking for a key the bar does not have raises the
// error a missing collection key gives (5), which the callers' error traps pass over.

#include <QString>
#include <QStringList>
#include <vector>

namespace platform::ui {

class StatusPanels {
public:
    // The panels in the order they are shown.
    explicit StatusPanels(const QStringList& keys = {});
    virtual ~StatusPanels();
    StatusPanels(const StatusPanels&) = delete;
    StatusPanels& operator=(const StatusPanels&) = delete;

    int Count() const { return static_cast<int>(panels_.size()); }
    QStringList Keys() const;
    bool Exists(const QString& key) const;
    // 0-based position of the panel; -1 when there is none with that key.
    int indexOf(const QString& key) const;

    QString Text(const QString& key) const;
    void setText(const QString& key, const QString& text);
    QString ToolTipText(const QString& key) const;
    void setToolTipText(const QString& key, const QString& text);

protected:
    // A panel's text or tool tip changed; index is its 0-based position.
    virtual void panelChanged(int index);

private:
    struct Panel {
        QString key;
        QString text;
        QString toolTip;
    };
    // Raises error 5 when the key is missing.
    int position(const QString& key) const;

    std::vector<Panel> panels_;
};

} // namespace platform::ui
