/*
 * Keeps title, value, lines and visibility of a progress display and mirrors each change to the
 * attached window. State is written first, then the window is told, then pending interface work
 * runs, so anything it triggers reads the new state. Because the state lives here, a window can be
 * attached or replaced in the middle of a step.
 */
#include "platform/corvprint2/progreso.h"

#include "platform/ui/ui_pump.h"

#include <algorithm>

namespace CorvPrint2 {

Progreso::Progreso(std::shared_ptr<VentanaProgreso> ventana) : ventana_(std::move(ventana)) {}

Progreso::~Progreso()
{
    if (abierto_ && ventana_)
        ventana_->cerrar();
}

void Progreso::setVentana(std::shared_ptr<VentanaProgreso> ventana)
{
    if (abierto_ && ventana_)
        ventana_->cerrar();
    ventana_ = std::move(ventana);
    // The new window receives the whole current state, including being hidden, so it carries on
    // where the old one stopped.
    if (abierto_ && ventana_) {
        ventana_->abrir(titulo_);
        ventana_->mostrar(valor_, lineas_);
        ventana_->setVisible(visible_);
    }
}

void Progreso::Iniciar(const QString& titulo, int valor)
{
    titulo_ = titulo;
    valor_ = std::clamp(valor, 0, 100);
    lineas_.clear();
    abierto_ = true;
    visible_ = true;
    if (ventana_) {
        ventana_->abrir(titulo_);
        ventana_->mostrar(valor_, lineas_);
        ventana_->setVisible(true);
    }
    // The window repaints before the long step goes on.
    platform::ui::UiPump::processPending();
}

void Progreso::Actualizar(int valor, const QString& linea1, const QString& linea2, const QString& linea3)
{
    // Opening this way uses an empty title; a window that is already open but hidden stays hidden.
    if (!abierto_)
        Iniciar(QString(), valor);
    valor_ = std::clamp(valor, 0, 100);
    lineas_ = QStringList{linea1, linea2, linea3};
    // Trailing empty lines are dropped but inner ones keep their place: "a", "", "" leaves one
    // line, "a", "", "c" leaves three. One line always remains, even when empty.
    while (!lineas_.isEmpty() && lineas_.last().isEmpty() && lineas_.size() > 1)
        lineas_.removeLast();
    if (ventana_)
        ventana_->mostrar(valor_, lineas_);
    platform::ui::UiPump::processPending();
}

void Progreso::Mostrar(bool visible)
{
    if (!abierto_)
        return;
    visible_ = visible;
    if (ventana_)
        ventana_->setVisible(visible);
    platform::ui::UiPump::processPending();
}

void Progreso::Cerrar()
{
    if (!abierto_)
        return;
    abierto_ = false;
    visible_ = false;
    if (ventana_)
        ventana_->cerrar();
    platform::ui::UiPump::processPending();
}

} // namespace CorvPrint2
