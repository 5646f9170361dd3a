#pragma once

class QWidget;

namespace platform::ui {

// Gives a window about to be shown the colour of its own background on the X
// screen. Qt leaves an X window without a background of its own, so between
// the window's appearance and its first paint the screen shows whatever lay
// under it: on a plain X screen, black, a whole screen of it for a maximized
// window. With its colour the X server fills the window the moment it appears,
// and the paint follows on the same colour. A screen that is not X (Wayland,
// the tests' offscreen screen) needs nothing and gets nothing.
void fondoAntesDePintar(QWidget& ventana);

} // namespace platform::ui
