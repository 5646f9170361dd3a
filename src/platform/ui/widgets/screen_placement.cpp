#include "platform/ui/widgets/screen_placement.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace platform::ui {

void centerOnScreen(QWidget& form)
{
    const QScreen* pantalla = form.screen() ? form.screen() : QGuiApplication::primaryScreen();
    if (!pantalla)
        return;
    const QRect r = pantalla->availableGeometry();
    form.move(r.x() + (r.width() - form.width()) / 2, r.y() + (r.height() - form.height()) / 2);
}

void widenForTitle(QWidget& form)
{
    const QScreen* pantalla = form.screen() ? form.screen() : QGuiApplication::primaryScreen();
    QString titulo = form.windowTitle();
    const QString programa = QGuiApplication::applicationDisplayName();
    if (!programa.isEmpty() && !titulo.isEmpty() && !titulo.endsWith(programa))
        titulo += QStringLiteral(" \u2014 ") + programa;
    QFont negrita = form.font();
    negrita.setBold(true);
    // The frame's icon on the left and three buttons on the right.
    int ancho = QFontMetrics(negrita).horizontalAdvance(titulo) + 110;
    if (pantalla)
        ancho = std::min(ancho, pantalla->availableGeometry().width() * 4 / 5);
    if (form.minimumWidth() < ancho)
        form.setMinimumWidth(ancho);
}

} // namespace platform::ui
