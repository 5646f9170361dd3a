/*
 * Shows the control's commands as toolbar actions. A triggered action or a key goes to the
 * control, whose click handler may change the flags, so Refrescar runs after each.
 */
#include "platform/toolbar/widgets/vendrix_widget.h"

#include <QAction>
#include <QKeySequence>

namespace platform::toolbar {

VendrixWidget::VendrixWidget(QWidget* parent) : QToolBar(parent)
{
    setObjectName(QStringLiteral("Vendrix1"));
    for (const QString& b : Vendrix::Comandos()) {
        QAction* a = addAction(b.left(1) + b.mid(1).toLower());
        a->setObjectName(b);
        // Function keys F1 to F12 are the virtual-key codes 112 to 123.
        const int vk = Vendrix::Tecla(b);
        // GRABAR has code 113, which gives Key_F1 + 1 and the tip "GRABAR (F2)"; a word without a
        // hot key has 0 and shows alone.
        a->setToolTip(vk >= 112 && vk <= 123
                          ? b + QStringLiteral(" (") + QKeySequence(Qt::Key_F1 + (vk - 112)).toString() + u')'
                          : b);
        connect(a, &QAction::triggered, this, [this, b] {
            // Pulsar checks the flag again, so a button still enabled from before a flag change
            // raises nothing.
            control_.Pulsar(b);
            Refrescar();
        });
        botones_[b] = a;
    }
    Refrescar();
}

QAction* VendrixWidget::boton(const QString& Boton) const
{
    const auto it = botones_.find(Boton.trimmed().toUpper());
    return it == botones_.end() ? nullptr : it->second;
}

void VendrixWidget::Refrescar()
{
    for (const auto& [b, a] : botones_)
        a->setEnabled(control_.Habilitado(b));
}

void VendrixWidget::ProcesarTecla(int& keyCode)
{
    control_.ProcesarTecla(keyCode);
    Refrescar();
}

} // namespace platform::toolbar
