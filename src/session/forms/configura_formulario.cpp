#include "session/forms/configura_formulario.h"

#include "platform/ui/ui_pump.h"
#include "session/session_state.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QWidget>

namespace ModGlobal {

namespace {

template <class F>
void pasoSilencioso(F&& paso)
{
    try {
        paso();
    } catch (...) {
        // The set-up must never stop a screen from loading.
    }
}

} // namespace

void ConfiguraFormulario(QWidget& form)
{
    pasoSilencioso([&] {
        // A screen with a design-time icon keeps it; the application's icon does not count as the form's own.
        if (form.testAttribute(Qt::WA_SetWindowIcon) && !form.windowIcon().isNull())
            return;
        const QString archivo = QDir::current().filePath(QStringLiteral("corvane.ico"));
        if (!QFileInfo::exists(archivo))
            return;
        const QIcon icono(archivo);
        if (!icono.availableSizes().isEmpty())
            form.setWindowIcon(icono);
    });
    pasoSilencioso([&] {
        QObject* barra = form.findChild<QObject*>(QStringLiteral("Vendrix1"));
        if (barra && Session::instalada())
            barra->setProperty("StyleBar", Session::actual().gEstiloBarras);
    });
    pasoSilencioso([] { platform::ui::UiPump::processPending(); });
}

} // namespace ModGlobal
