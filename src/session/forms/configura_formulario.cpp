#include "session/forms/configura_formulario.h"

#include "platform/ui/control_info.h"
#include "platform/ui/ui_pump.h"
#include "session/longitud_columnas.h"
#include "session/session_state.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLineEdit>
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

// A box bound to a text column takes no more characters than the column holds, so
// that what is typed reaches the database whole. A box that allows fewer keeps its
// own limit.
void limitaAlLargoDeLaColumna(QLineEdit& caja, QObject& portador)
{
    platform::ui::ControlInfo info = platform::ui::controlInfo(&portador);
    if (info.DataTable.isEmpty() || info.DataField.isEmpty())
        return;
    const int largo = LongitudColumna(info.DataTable, info.DataField);
    if (largo <= 0 || caja.maxLength() <= largo)
        return;
    caja.setMaxLength(largo);
    info.MaxLength = largo;
    platform::ui::setControlInfo(&portador, info);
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
    pasoSilencioso([&] {
        for (QLineEdit* caja : form.findChildren<QLineEdit*>())
            if (platform::ui::hasControlInfo(caja))
                limitaAlLargoDeLaColumna(*caja, *caja);
        for (QComboBox* combo : form.findChildren<QComboBox*>())
            if (combo->isEditable() && combo->lineEdit() && platform::ui::hasControlInfo(combo))
                limitaAlLargoDeLaColumna(*combo->lineEdit(), *combo);
    });
    pasoSilencioso([] { platform::ui::UiPump::processPending(); });
}

} // namespace ModGlobal
