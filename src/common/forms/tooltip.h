#pragma once
// The small yellow note shown beside the mouse pointer for a few seconds
// without taking the keyboard focus, and its one use: the alert of an account.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>
#include <functional>

class QLabel;

namespace platform::ui {
class Timer;
}

// The note's window. One shared instance, created on first use; it unloads
// itself five seconds after it was created, whatever was shown in between.
class frmToolTip : public QWidget {
    Q_OBJECT
public:
    // The shared window, created on first use.
    static frmToolTip& instancia();
    // The shared window while it exists, else nullptr.
    static frmToolTip* existente();

    QLabel* lblTip = nullptr;
    platform::ui::Timer* Timer1 = nullptr;

    void Timer1_Timer();
    // Hides the window and forgets it; the next use creates a new window.
    void Form_Unload();

private:
    frmToolTip();
    ~frmToolTip() override;
};

namespace Tooltip {

// Shows the account's active alert (MV_ALERTA, ACTIVO = 1), if any, beside the
// mouse pointer; when several are active, the first row the server returns.
// No error trap: a failure reaches the caller's.
void MuestraAlertaCuenta(const QString& cuenta);

// Shows `texto`, trimmed and with one blank on each side, in the note next to
// `punto` (screen pixels), bringing it to the front without activating it.
void MuestraToolTip(const QString& texto, const QPoint& punto);

// Where the note's top-left corner goes for the pointer at `puntero`: 2 pixels
// right and 20 below it, or left of the pointer (right edge 2 pixels from it)
// when it would pass the screen's right edge, above it when it would pass the
// bottom edge.
QPoint PosicionNota(const QPoint& puntero, const QSize& ventana, const QRect& pantalla);

// The pointer's position the alert reads; the system pointer unless replaced.
// An empty function restores the system pointer.
void setLectorPuntero(std::function<QPoint()> lector);

// The pointer position read by the last alert shown.
QPoint PuntoUltimaAlerta();

} // namespace Tooltip
