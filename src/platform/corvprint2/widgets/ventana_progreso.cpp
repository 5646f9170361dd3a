/*
 * Shows a job's progress as a title, three labels and a bar from 0 to 100. The constructor builds
 * the widgets once, abrir sets the title and the place without showing the window, and mostrar
 * refreshes the bar and the labels. cerrar only hides, so the same window can be shown again.
 */
#include "platform/corvprint2/widgets/ventana_progreso.h"

#include "platform/ui/widgets/screen_placement.h"
#include "platform/ui/widgets/twips.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace CorvPrint2 {

VentanaProgresoQt::VentanaProgresoQt(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("Progreso"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* caja = new QVBoxLayout(this);
    for (int i = 0; i < 3; ++i) {
        lineas_[i] = new QLabel(this);
        lineas_[i]->setObjectName(QStringLiteral("Linea%1").arg(i + 1));
        caja->addWidget(lineas_[i]);
    }
    barra_ = new QProgressBar(this);
    barra_->setRange(0, 100);
    caja->addWidget(barra_);
    const platform::ui::Twips t(*this);
    resize(t.px(5400), t.px(1500));
}

void VentanaProgresoQt::abrir(const QString& titulo)
{
    setWindowTitle(titulo);
    platform::ui::centerOnScreen(*this);
}

void VentanaProgresoQt::mostrar(int valor, const QStringList& lineas)
{
    barra_->setValue(valor);
    for (int i = 0; i < 3; ++i) {
        lineas_[i]->setText(i < lineas.size() ? lineas.at(i) : QString());
        // With two lines given, the third label is emptied and hidden, so no text of an earlier
        // call remains.
        lineas_[i]->setVisible(i < lineas.size());
    }
}

void VentanaProgresoQt::setVisible(bool visible)
{
    // The repaint paints at once, without waiting for the event loop, which a busy caller may not
    // reach for a while.
    QWidget::setVisible(visible);
    if (visible)
        repaint();
}

void VentanaProgresoQt::cerrar()
{
    hide();
}

void InstalaVentanaProgreso(Progreso& progreso)
{
    progreso.setVentana(std::make_shared<VentanaProgresoQt>());
}

void PosicionarFormulario(QWidget& formulario, bool)
{
    platform::ui::centerOnScreen(formulario);
}

} // namespace CorvPrint2
