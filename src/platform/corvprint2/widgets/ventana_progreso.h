#pragma once
// The progress window on screen: a small tool window, always on top, with the
// title, a bar and up to three lines. It never takes the focus from the window
// the operator works in.

#include "platform/corvprint2/progreso.h"

#include <QWidget>

class QLabel;
class QProgressBar;

namespace CorvPrint2 {

class VentanaProgresoQt : public QWidget, public VentanaProgreso {
    Q_OBJECT
public:
    explicit VentanaProgresoQt(QWidget* parent = nullptr);

    void abrir(const QString& titulo) override;
    void mostrar(int valor, const QStringList& lineas) override;
    void setVisible(bool visible) override;
    void cerrar() override;

    QLabel* Linea(int i) const { return lineas_[i]; }
    QProgressBar* Barra() const { return barra_; }

private:
    QLabel* lineas_[3] = {};
    QProgressBar* barra_ = nullptr;
};

// Gives the progress object its window on screen.
void InstalaVentanaProgreso(Progreso& progreso);

// Centres the form on its screen at its load; the flag is accepted and not used.
void PosicionarFormulario(QWidget& formulario, bool ajustar = false);

} // namespace CorvPrint2
