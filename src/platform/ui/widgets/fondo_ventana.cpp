#include "platform/ui/widgets/fondo_ventana.h"

#include <QColor>
#include <QGuiApplication>
#include <QPalette>
#include <QSurfaceFormat>
#include <QWidget>
#include <QWindow>

#include <cstdint>

#if defined(PDV_CON_XCB) && QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

namespace platform::ui {

void fondoAntesDePintar(QWidget& ventana)
{
#if defined(PDV_CON_XCB) && QT_CONFIG(xcb)
    // A see-through window is meant to show what lies under it.
    if (!ventana.isWindow() || ventana.testAttribute(Qt::WA_TranslucentBackground) || !qGuiApp)
        return;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* conexion = x11 ? x11->connection() : nullptr;
    const QWindow* w = ventana.windowHandle();
    if (!conexion || !w || !w->handle())
        return;
    // A window with an alpha channel takes its pixel with the alpha too: opaque.
    std::uint32_t pixel = ventana.palette().color(QPalette::Window).rgb() & 0xffffffu;
    if (w->format().hasAlpha())
        pixel |= 0xff000000u;
    // The request goes before the one that maps the window, on the same
    // connection: the X server has the colour when it first shows the window.
    xcb_change_window_attributes(conexion, static_cast<xcb_window_t>(w->winId()), XCB_CW_BACK_PIXEL, &pixel);
#else
    (void)ventana;
#endif
}

} // namespace platform::ui
