#pragma once
// Small notice windows in the screen corner beside the taskbar: placed by the
// taskbar's side, a little transparent, on top of everything without taking the
// keyboard focus, grown into view and shrunk out of it. The placement and the slide
// are worked out in twips over rectangles given to them, so they can be checked
// without a screen; the window only applies them.

#include <QRect>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>

namespace ModNotificacion {

// The taskbar's rectangle in pixels as Windows gives it: right and bottom outside it.
struct RectanguloBarra {
    int L = 0, T = 0, R = 0, B = 0;
};

enum class LadoBarra { Abajo, Derecha, Izquierda, Arriba, Ninguno };

struct Colocacion {
    LadoBarra lado = LadoBarra::Abajo;
    std::int16_t grosor = 0;          // twips
    bool tomaTamano = false;          // the window takes the width and height asked for
};

// A window's box in twips.
struct CajaTwips {
    int izquierda = 0, arriba = 0, ancho = 0, alto = 0;
};

// The side and thickness of the taskbar; none found: the bottom, 0, the window keeps its size.
Colocacion ColocacionPorBarra(const std::optional<RectanguloBarra>& barra);

// The taskbar of a screen: what its geometry has beyond its available part; none
// when both are the same (or the difference is not one strip along an edge).
std::optional<RectanguloBarra> BarraDeLaPantalla(const QRect& geometria, const QRect& disponible);

// The box brought into view: the size asked for when the taskbar was found, then
// the left and top by the taskbar's side on a screen of the given twips.
CajaTwips PosicionEntrada(const CajaTwips& ventana, const Colocacion& c, int ancho, int alto, int anchoPantalla,
                          int altoPantalla);

// The slide: in, it grows by the step until above 1515; out, it shrinks until below
// 520; at most 1001 passes. The bottom edge stays (the top one with the taskbar at
// the top). `cadaPaso` runs before every pass (the window's events and painting).
// The number of passes made.
int Deslizar(CajaTwips& ventana, LadoBarra lado, int paso, bool entra, const std::function<void(const CajaTwips&)>& cadaPaso = {});

// Places and slides a real window: direction 0 shows it in its corner without
// taking the focus; any other value shrinks it out and closes it. Opacity 0..255.
void DeslizarVentana(QWidget& ventana, int Direccion, int Opacidad, int Paso, int Ancho, int Alto);

} // namespace ModNotificacion
