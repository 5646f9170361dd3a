#pragma once
// The toolbar control on a window: one button per command, each enabled from
// the control's flags when the window asks for a refresh. The sales screen keeps
// it hidden and uses it only as a command source.

#include "platform/toolbar/vendrix.h"

#include <QToolBar>

#include <map>

class QAction;

namespace platform::toolbar {

class VendrixWidget : public QToolBar {
    Q_OBJECT
public:
    explicit VendrixWidget(QWidget* parent = nullptr);

    Vendrix& control() { return control_; }
    Vendrix* operator->() { return &control_; }

    // The button of a command word; nullptr for an unknown word.
    QAction* boton(const QString& Boton) const;
    // Brings the buttons' enabled state in line with the flags.
    void Refrescar();
    void ProcesarTecla(int& keyCode);

private:
    Vendrix control_;
    std::map<QString, QAction*> botones_;
};

} // namespace platform::toolbar
