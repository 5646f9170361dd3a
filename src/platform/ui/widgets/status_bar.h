#pragma once
// A window's status bar with keyed panels: one label per panel, in the order
// the keys are given, showing the panel's text and tool tip.

#include "platform/ui/status_panels.h"

#include <QStatusBar>
#include <vector>

class QLabel;

namespace platform::ui {

class StatusBar : public QStatusBar, public StatusPanels {
    Q_OBJECT
public:
    explicit StatusBar(const QStringList& keys, QWidget* parent = nullptr);

    // The label of the panel; nullptr when there is none with that key.
    QLabel* label(const QString& key) const;

protected:
    void panelChanged(int index) override;

private:
    std::vector<QLabel*> labels_;
};

} // namespace platform::ui
