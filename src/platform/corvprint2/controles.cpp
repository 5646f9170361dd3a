/*
 * Decides which typed keys a field accepts and moves row values into and out of controls matched
 * by their data field. It holds no state: each call reads the control's descriptor and named Qt
 * properties again. FiltrarTecla works on the key code in place, so the caller sees the changed or
 * zeroed code after the call.
 */
#include "platform/corvprint2/controles.h"

#include "platform/basic/locale_profile.h"
#include "platform/ui/control_info.h"
#include "platform/ui/keys.h"

#include <QMetaObject>
#include <QObject>
#include <QVariant>

namespace CorvPrint2 {

namespace vbkey = platform::ui::vbkey;
using platform::ui::ContentKind;

bool Controles::EsTeclaNavegacion(int keyCode) const
{
    return keyCode == vbkey::Return || keyCode == vbkey::Escape || keyCode == vbkey::Up || keyCode == vbkey::Down;
}

void Controles::FiltrarTecla(const QObject* control, int& KeyAscii) const
{
    if (KeyAscii == 0)
        return;
    const ContentKind tipo = platform::ui::controlInfo(control).Content;
    if (tipo == ContentKind::Text)
        return;
    const QString caracter = platform::ui::textOfKeyAscii(KeyAscii);
    if (tipo == ContentKind::Upper) {
        // When the capital has no key code, the typed character stays as it is instead of being
        // refused.
        const int mayuscula = platform::ui::vbKeyAscii(caracter.toUpper());
        if (mayuscula != 0)
            KeyAscii = mayuscula;
        return;
    }

    // A number: what the character may be depends on what the box already holds
    // and where it goes; the selection it replaces does not count.
    if (KeyAscii == vbkey::Back || KeyAscii == vbkey::Return)
        return;
    if (KeyAscii >= '0' && KeyAscii <= '9')
        return;
    QString texto = control ? control->property("text").toString() : QString();
    // Without a readable cursor position the character is taken to go at the end of the text.
    int posicion = texto.size();
    if (control) {
        const QVariant cursor = control->property("cursorPosition");
        if (cursor.isValid())
            posicion = cursor.toInt();
        const QString elegido = control->property("selectedText").toString();
        const QVariant desde = control->property("selectionStart");
        if (!elegido.isEmpty() && desde.isValid() && desde.toInt() >= 0) {
            // Judge the text as it will be once the selection is gone: with a comma separator,
            // "12,5" with ",5" selected becomes "12" and position 2, so a new comma is accepted.
            texto.remove(desde.toInt(), elegido.size());
            posicion = desde.toInt();
        }
    }
    const QChar separador = platform::LocaleProfile::current().decimalSeparator;
    if (KeyAscii == '-') {
        if (posicion != 0 || texto.contains(u'-'))
            KeyAscii = 0;
        return;
    }
    if (KeyAscii == '.' || KeyAscii == ',') {
        // Only the profile's separator is looked for, because either typed sign is turned into it
        // here.
        KeyAscii = texto.contains(separador) ? 0 : platform::ui::vbKeyAscii(QString(separador));
        return;
    }
    KeyAscii = 0;
}

int Controles::IndiceCampo(const QString& nombre, const std::vector<QObject*>& arreglo) const
{
    for (const QObject* c : arreglo) {
        const platform::ui::ControlInfo info = platform::ui::controlInfo(c);
        // Gives the descriptor's own Index, with no fallback to the list position as the free
        // IndiceCampo has.
        if (c && info.DataField.compare(nombre, Qt::CaseInsensitive) == 0)
            return info.Index;
    }
    return -1;
}

void Controles::CargarControles(const std::vector<QObject*>& arreglo, const CamposFila& fila) const
{
    for (const auto& [nombre, valor] : fila) {
        for (QObject* c : arreglo) {
            // The loop goes on after a match, so several controls with the same data field all get
            // the value; if the row repeats a name, its last value stays.
            if (!c || platform::ui::controlInfo(c).DataField.compare(nombre, Qt::CaseInsensitive) != 0)
                continue;
            c->setProperty("text", valor.toText());
        }
    }
}

void Controles::LimpiarControles(QObject* formulario) const
{
    if (!formulario)
        return;
    // Only boxes, combos and check boxes hold data; a label that names a field keeps its caption.
    for (QObject* c : formulario->findChildren<QObject*>()) {
        // The search covers nested children too, so boxes inside frames are emptied; children
        // without a descriptor are passed over before their data field is read.
        if (!platform::ui::hasControlInfo(c) || platform::ui::controlInfo(c).DataField.isEmpty())
            continue;
        if (c->inherits("QLineEdit"))
            c->setProperty("text", QString());
        else if (c->inherits("QPlainTextEdit") || c->inherits("QTextEdit"))
            c->setProperty("plainText", QString());
        else if (c->inherits("QComboBox"))
            c->setProperty("currentText", QString());
        else if (c->inherits("QCheckBox"))
            c->setProperty("checked", false);
    }
}

void Controles::SeleccionarTexto(QObject* control) const
{
    // Calling selectAll by name lets one helper serve different box classes without including
    // their headers.
    if (control)
        QMetaObject::invokeMethod(control, "selectAll");
}

} // namespace CorvPrint2
