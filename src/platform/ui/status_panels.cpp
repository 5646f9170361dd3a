/*
 * Keeps the panels in a vector filled once by the constructor, so a panel's position stays the
 * same for the object's life. The getters and setters find their panel through position, which
 * raises on a missing key, while Exists and indexOf only report it. Setters store first and then
 * notify the view.
 */
#include "platform/ui/status_panels.h"

#include "platform/basic/error.h"

namespace platform::ui {

StatusPanels::StatusPanels(const QStringList& keys)
{
    panels_.reserve(static_cast<std::size_t>(keys.size()));
    for (const QString& k : keys)
        panels_.push_back({k, {}, {}});
}

StatusPanels::~StatusPanels() = default;

QStringList StatusPanels::Keys() const
{
    QStringList out;
    out.reserve(Count());
    for (const Panel& p : panels_)
        out << p.key;
    return out;
}

bool StatusPanels::Exists(const QString& key) const { return indexOf(key) >= 0; }

int StatusPanels::indexOf(const QString& key) const
{
    // With duplicate keys the first panel wins.
    for (std::size_t i = 0; i < panels_.size(); ++i) {
        if (panels_[i].key.compare(key, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

int StatusPanels::position(const QString& key) const
{
    const int i = indexOf(key);
    if (i < 0)
        raiseError(vberr::InvalidCall, QStringLiteral("Panels"));
    return i;
}

QString StatusPanels::Text(const QString& key) const { return panels_[static_cast<std::size_t>(position(key))].text; }

void StatusPanels::setText(const QString& key, const QString& text)
{
    const int i = position(key);
    panels_[static_cast<std::size_t>(i)].text = text;
    // Called after the store, so an override that reads the panel sees the new text; it is called
    // even when the text is unchanged.
    panelChanged(i);
}

QString StatusPanels::ToolTipText(const QString& key) const
{
    return panels_[static_cast<std::size_t>(position(key))].toolTip;
}

void StatusPanels::setToolTipText(const QString& key, const QString& text)
{
    const int i = position(key);
    panels_[static_cast<std::size_t>(i)].toolTip = text;
    panelChanged(i);
}

void StatusPanels::panelChanged(int) {}

} // namespace platform::ui
