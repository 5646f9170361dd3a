#include "platform/ui/widgets/aplicacion.h"

#include "platform/basic/error_trap.h"
#include "platform/ui/widgets/screen_placement.h"

#include <QEvent>
#include <QWidget>
#include <QtGlobal>

namespace platform::ui {

namespace {

QString nombreDe(const QObject* o)
{
    return o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className()) : o->objectName();
}

// What escaped, written where a program without a handler still leaves a trace.
void escribeEnSalidaDeError(const VbError& error, const QString& rutina)
{
    qWarning("Error (%d) en %s: %s", int(error.Number()), qUtf8Printable(rutina), qUtf8Printable(error.Description()));
}

} // namespace

QString rutinaDeEvento(QObject* receptor, QEvent* /*evento*/)
{
    if (!receptor)
        return QStringLiteral("(sin destinatario)");
    const QString propio = nombreDe(receptor);
    // The window the receiver lives in: a widget's own window, else the first
    // named object up its parents.
    const QObject* ventana = nullptr;
    if (const auto* w = qobject_cast<QWidget*>(receptor))
        ventana = w->window();
    for (const QObject* o = receptor->parent(); !ventana && o; o = o->parent())
        if (!o->objectName().isEmpty())
            ventana = o;
    if (!ventana || ventana == receptor)
        return propio;
    return nombreDe(ventana) + u'.' + propio;
}

bool despachaSinEscape(QObject* receptor, QEvent* evento, const std::function<bool()>& despacho,
                       const ErrorEscapado& alEscapar)
{
    std::optional<VbError> error;
    try {
        return despacho();
    } catch (const std::exception& e) {
        error = ErrorTrap::toVbError(e);
    } catch (...) {
        error = VbError(ErrorTrap::InternalError, errorDescription(ErrorTrap::InternalError));
    }
    QString rutina;
    try {
        rutina = rutinaDeEvento(receptor, evento);
    } catch (...) {
    }
    escribeEnSalidaDeError(*error, rutina);
    if (alEscapar) {
        try {
            alEscapar(*error, rutina);
        } catch (...) {
            // The handler's own failure is no reason to end the program either.
        }
    }
    return false;
}

AplicacionPdv::AplicacionPdv(int& argc, char** argv) : QApplication(argc, argv) {}

bool AplicacionPdv::notify(QObject* receptor, QEvent* evento)
{
    alMostrarse(receptor, evento);
    return despachaSinEscape(
        receptor, evento, [&] { return QApplication::notify(receptor, evento); }, manejador_);
}

} // namespace platform::ui
