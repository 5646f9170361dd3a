/*
 * Keeps one sunken label per key, in key order, so a panel's index is also its label's index. When
 * a panel changes, its text and tool tip are both copied again to the label.
 */
#include "platform/ui/widgets/status_bar.h"

#include <QLabel>

namespace platform::ui {

StatusBar::StatusBar(const QStringList& keys, QWidget* parent) : QStatusBar(parent), StatusPanels(keys)
{
    labels_.reserve(static_cast<std::size_t>(keys.size()));
    for (const QString& k : keys) {
        auto* l = new QLabel(this);
        l->setObjectName(k);
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        // The last panel takes the room left, as the message panel does.
        addWidget(l, labels_.size() + 1 == static_cast<std::size_t>(keys.size()) ? 1 : 0);
        // Added after the stretch test, which counts the labels already held: with three keys,
        // only the third sees 2 + 1 == 3.
        labels_.push_back(l);
    }
}

QLabel* StatusBar::label(const QString& key) const
{
    const int i = indexOf(key);
    return i < 0 ? nullptr : labels_[static_cast<std::size_t>(i)];
}

void StatusBar::panelChanged(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= labels_.size())
        return;
    const QString key = Keys().at(index);
    QLabel* l = labels_[static_cast<std::size_t>(index)];
    l->setText(Text(key));
    l->setToolTip(ToolTipText(key));
}

} // namespace platform::ui
