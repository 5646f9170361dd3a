/*
 * Works out where the taskbar lies from the difference between a screen's full and available
 * areas, puts a notice window beside it, and grows or shrinks the window in small steps.
 * DeslizarVentana drives the rest: it finds the strip, turns it into a side and thickness,
 * converts the window to twips, and passes Deslizar a callback that applies each box in pixels.
 * The calculations touch no window; events are processed between steps, so other handlers can run
 * during a slide.
 */
#include "sync/forms/mod_notificacion.h"

#include <QCoreApplication>
#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QWindow>

namespace ModNotificacion {

namespace {

// The slide works at a fixed 15 twips to the pixel, as the windows were designed.
constexpr int TwipsPorPixelNotificacion = 15;

QRect pixelesDeCajaNotificacion(const CajaTwips& c)
{
    return QRect(c.izquierda / TwipsPorPixelNotificacion, c.arriba / TwipsPorPixelNotificacion,
                 c.ancho / TwipsPorPixelNotificacion, c.alto / TwipsPorPixelNotificacion);
}

} // namespace

Colocacion ColocacionPorBarra(const std::optional<RectanguloBarra>& barra)
{
    // With no bar found the defaults stand: bottom side, thickness 0, and the window keeps its own
    // size.
    Colocacion c;
    if (!barra)
        return c;
    c.tomaTamano = true;
    const RectanguloBarra& r = *barra;
    // A bar at (0, 1040, 1920, 1080) starts at the left edge but below the top, so it is at the
    // bottom and 40 * 15 = 600 twips thick.
    if (r.L <= 0 && r.T > 0) {
        c.lado = LadoBarra::Abajo;
        c.grosor = std::int16_t((r.B - r.T) * TwipsPorPixelNotificacion);
    } else if (r.L > 0 && r.T <= 0) {
        c.lado = LadoBarra::Derecha;
        c.grosor = std::int16_t((r.R - r.L) * TwipsPorPixelNotificacion);
    } else if (r.L > 0 && r.T > 0) {
        c.lado = LadoBarra::Ninguno;
    } else if (r.R < 600) {
        c.lado = LadoBarra::Izquierda;
        c.grosor = std::int16_t(r.R * TwipsPorPixelNotificacion);
    } else if (r.R > 600) {
        c.lado = LadoBarra::Arriba;
        c.grosor = std::int16_t((r.B - r.T) * TwipsPorPixelNotificacion);
    } else {
        c.lado = LadoBarra::Ninguno;
    }
    return c;
}

std::optional<RectanguloBarra> BarraDeLaPantalla(const QRect& g, const QRect& d)
{
    if (d == g || !g.contains(d))
        return std::nullopt;
    // Edges are computed as x + width because QRect::right() is one less, and RectanguloBarra
    // keeps right and bottom outside the bar.
    const int gR = g.x() + g.width(), gB = g.y() + g.height();
    const int dR = d.x() + d.width(), dB = d.y() + d.height();
    // Each test wants exactly one edge to differ. A 1920 by 1080 screen with 1040 rows available
    // gives the strip (0, 1040, 1920, 1080).
    if (d.x() == g.x() && d.y() == g.y() && dR == gR && dB < gB)
        return RectanguloBarra{g.x(), dB, gR, gB};
    if (d.x() == g.x() && d.y() > g.y() && dR == gR && dB == gB)
        return RectanguloBarra{g.x(), g.y(), gR, d.y()};
    if (d.x() == g.x() && d.y() == g.y() && dR < gR && dB == gB)
        return RectanguloBarra{dR, g.y(), gR, gB};
    if (d.x() > g.x() && d.y() == g.y() && dR == gR && dB == gB)
        return RectanguloBarra{g.x(), g.y(), d.x(), gB};
    return std::nullopt;
}

CajaTwips PosicionEntrada(const CajaTwips& ventana, const Colocacion& c, int ancho, int alto, int anchoPantalla,
                          int altoPantalla)
{
    CajaTwips v = ventana;
    if (c.tomaTamano) {
        v.ancho = ancho;
        v.alto = alto;
    }
    switch (c.lado) {
    case LadoBarra::Abajo:
        // On 28800 by 16200 twips, a 3000 by 2910 window over a 600 bar lands at 25800, 12690,
        // which is pixel 1720, 846.
        v.izquierda = anchoPantalla - v.ancho;
        v.arriba = altoPantalla - v.alto - c.grosor;
        break;
    case LadoBarra::Derecha:
        v.izquierda = anchoPantalla - v.ancho - c.grosor;
        v.arriba = altoPantalla - v.alto;
        break;
    case LadoBarra::Izquierda:
        v.izquierda = c.grosor;
        v.arriba = altoPantalla - v.alto;
        break;
    case LadoBarra::Arriba:
        v.izquierda = anchoPantalla - v.ancho;
        v.arriba = c.grosor;
        break;
    case LadoBarra::Ninguno:
        break;
    }
    return v;
}

int Deslizar(CajaTwips& v, LadoBarra lado, int paso, bool entra, const std::function<void(const CajaTwips&)>& cadaPaso)
{
    int pasadas = 0;
    for (int i = 0; i <= 1000; ++i) {
        // Tested before each step, so the height ends past the limit: growing from 615 by 300
        // stops at 1815 after 4 passes, as 1515 is not above 1515. A step of 0 ends only at the
        // pass cap.
        if (entra ? v.alto > 1515 : v.alto < 520)
            break;
        if (cadaPaso)
            cadaPaso(v);
        v.alto += entra ? paso : -paso;
        // Moving the top by the opposite amount keeps the bottom edge still.
        if (lado != LadoBarra::Arriba)
            v.arriba += entra ? -paso : paso;
        ++pasadas;
    }
    return pasadas;
}

void DeslizarVentana(QWidget& ventana, int Direccion, int Opacidad, int Paso, int Ancho, int Alto)
{
    QScreen* pantalla = ventana.screen() ? ventana.screen() : QApplication::primaryScreen();
    const QRect geometria = pantalla ? pantalla->geometry() : QRect();
    const Colocacion c =
        ColocacionPorBarra(pantalla ? BarraDeLaPantalla(geometria, pantalla->availableGeometry()) : std::nullopt);
    const QRect actual = ventana.geometry();
    CajaTwips caja{actual.x() * TwipsPorPixelNotificacion, actual.y() * TwipsPorPixelNotificacion,
                   actual.width() * TwipsPorPixelNotificacion, actual.height() * TwipsPorPixelNotificacion};
    if (c.tomaTamano) {
        caja.ancho = Ancho;
        caja.alto = Alto;
    }
    ventana.setWindowOpacity(qBound(0, Opacidad, 255) / 255.0);
    // Steps finer than 15 twips take several passes per pixel: at 5, three.
    auto aplica = [&ventana](const CajaTwips& v) {
        QCoreApplication::processEvents();
        ventana.setGeometry(pixelesDeCajaNotificacion(v));
    };
    if (Direccion != 0) {
        Deslizar(caja, c.lado, Paso, false, aplica);
        ventana.close();
        return;
    }
    caja = PosicionEntrada(caja, c, Ancho, Alto, geometria.width() * TwipsPorPixelNotificacion,
                           geometria.height() * TwipsPorPixelNotificacion);
    // Done before show(), since changing a window flag can hide a visible window.
    ventana.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    ventana.setAttribute(Qt::WA_ShowWithoutActivating, true);
    ventana.setGeometry(pixelesDeCajaNotificacion(caja));
    // The window in use keeps the keyboard: a platform that activates every window
    // shown gets its activation handed back.
    const QPointer<QWidget> activa = QApplication::activeWindow();
    // The events processed below may destroy either widget; its QPointer then reads null and it is
    // skipped.
    const QPointer<QWidget> foco = QApplication::focusWidget();
    ventana.show();
    QCoreApplication::processEvents();
    Deslizar(caja, c.lado, Paso, true, aplica);
    // The callback runs before each change, so the last box still has to be applied.
    ventana.setGeometry(pixelesDeCajaNotificacion(caja));
    // Activation is handed back only if this window took it, not if the user moved to another one.
    if (activa && activa != &ventana && QApplication::activeWindow() == &ventana) {
        activa->activateWindow();
        QCoreApplication::processEvents();
        if (foco && QApplication::focusWidget() != foco)
            foco->setFocus();
    }
}

} // namespace ModNotificacion
