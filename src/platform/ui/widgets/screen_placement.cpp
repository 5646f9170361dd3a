#include "platform/ui/widgets/screen_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace platform::ui {

void centerOnScreen(QWidget& form)
{
    const QScreen* pantalla = form.screen() ? form.screen() : QGuiApplication::primaryScreen();
    if (!pantalla)
        return;
    const QRect r = pantalla->availableGeometry();
    form.move(r.x() + (r.width() - form.width()) / 2, r.y() + (r.height() - form.height()) / 2);
}

} // namespace platform::ui
