#pragma once
// A look at a window as the cashier sees it: every visible widget lies inside
// its parent and no two visible siblings cover each other. Qt Widgets only, no
// test framework, so both the offscreen tests and the real-window run use it.

#include <QString>
#include <QStringList>

class QWidget;

namespace pdv::test {

// A widget that floats over its siblings on purpose (a grid's cell editor, a
// panel raised over the detail) carries this property set true; it is still
// checked against its parent, never against its siblings.
inline constexpr const char* kFlotaSobreHermanos = "pdvFlotaSobreHermanos";

// The problems found under `raiz` (itself included), one readable line each:
// "<path> (<class>) x,y wxh sale de <parent> wxh" or "... cubre a <path> ...".
// Empty when the window is clean. Hidden widgets and child windows (menus,
// pop-ups, dialogs) are skipped with all they hold. The children of a scroll
// area's viewport are scrolled and clipped by it: they are checked against
// each other only.
QStringList revisaArbolWidgets(const QWidget& raiz);

// The path of a widget for the messages: object names (or class names) from
// the window down.
QString rutaWidget(const QWidget& w);

} // namespace pdv::test
