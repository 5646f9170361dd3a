#pragma once
// The suite helper library's progress window: a small window that stays open
// while a long step runs and shows a title, a value and up to three lines.
// The library keeps what it shows; the window itself is handed in (the
// program's Qt window, a recorder in tests), so the engine that reports its
// progress never needs a screen. Without a window the calls only keep state.

#include <QString>
#include <QStringList>
#include <memory>

namespace CorvPrint2 {

// What shows the progress.
class VentanaProgreso {
public:
    virtual ~VentanaProgreso() = default;
    virtual void abrir(const QString& titulo) = 0;
    virtual void mostrar(int valor, const QStringList& lineas) = 0;
    virtual void setVisible(bool visible) = 0;
    virtual void cerrar() = 0;
};

class Progreso {
public:
    explicit Progreso(std::shared_ptr<VentanaProgreso> ventana = {});
    ~Progreso();
    Progreso(const Progreso&) = delete;
    Progreso& operator=(const Progreso&) = delete;

    void setVentana(std::shared_ptr<VentanaProgreso> ventana);

    // Opens the window (a second Iniciar only changes its title and value).
    void Iniciar(const QString& titulo, int valor = 0);
    // The value (0 … 100) and the lines; opens the window when none is open.
    void Actualizar(int valor, const QString& linea1, const QString& linea2 = {}, const QString& linea3 = {});
    // Hides or shows the open window without closing it.
    void Mostrar(bool visible);
    // Closes the window; nothing happens when none is open.
    void Cerrar();

    bool abierto() const { return abierto_; }
    bool visible() const { return abierto_ && visible_; }
    const QString& titulo() const { return titulo_; }
    int valor() const { return valor_; }
    const QStringList& lineas() const { return lineas_; }

private:
    std::shared_ptr<VentanaProgreso> ventana_;
    bool abierto_ = false;
    bool visible_ = false;
    QString titulo_;
    int valor_ = 0;
    QStringList lineas_;
};

} // namespace CorvPrint2
