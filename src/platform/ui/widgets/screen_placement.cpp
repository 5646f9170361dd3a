/*
 * Fits windows to the screen and to the title drawn on their frame. A form gets a larger minimum
 * width, while a message box gets an extra spacer in its layout. Both measure the title in bold,
 * add a fixed allowance and cap the result by the screen. The Show handler covers message boxes
 * and window backgrounds; centring and widening a form are separate calls.
 */
#include "platform/ui/widgets/screen_placement.h"
#include "platform/ui/widgets/fondo_ventana.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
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
    // The area's own origin is added because it need not be 0,0: with x = 1920, width 1920 and a
    // form of 800, left is 1920 + 560 = 2480.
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

void widenMessageBoxForTitle(QMessageBox& box)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid || box.property("pdvAnchoTitulo").toBool())
        return;
    // Marks the box itself, so showing it again does not add a second spacer row.
    box.setProperty("pdvAnchoTitulo", true);
    QFont negrita = box.font();
    negrita.setBold(true);
    QString titulo = box.windowTitle();
    const QString programa = QGuiApplication::applicationDisplayName();
    if (!programa.isEmpty() && !titulo.endsWith(programa))
        titulo += QStringLiteral(" \u2014 ") + programa;
    int ancho = QFontMetrics(negrita).horizontalAdvance(titulo) + 160;
    if (const QScreen* pantalla = box.screen())
        ancho = std::min(ancho, pantalla->availableGeometry().width() * 4 / 5);
    // A zero-height item in a new row across all columns forces the width through the layout,
    // since QMessageBox fixes its own size from it.
    grid->addItem(new QSpacerItem(ancho, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

void alMostrarse(QObject* receptor, QEvent* evento)
{
    if (evento->type() != QEvent::Show)
        return;
    // The show event comes before the window is put on the screen.
    if (auto* ventana = qobject_cast<QWidget*>(receptor); ventana && ventana->isWindow())
        fondoAntesDePintar(*ventana);
    if (auto* caja = qobject_cast<QMessageBox*>(receptor))
        widenMessageBoxForTitle(*caja);
}

} // namespace platform::ui
