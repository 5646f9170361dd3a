#include "platform/corvprint2/controles.h"

#include "platform/basic/locale_profile.h"
#include "platform/ui/control_info.h"
#include "platform/ui/keys.h"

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
    int posicion = texto.size();
    if (control) {
        const QVariant cursor = control->property("cursorPosition");
        if (cursor.isValid())
            posicion = cursor.toInt();
        const QString elegido = control->property("selectedText").toString();
        const QVariant desde = control->property("selectionStart");
        if (!elegido.isEmpty() && desde.isValid() && desde.toInt() >= 0) {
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
        KeyAscii = texto.contains(separador) ? 0 : platform::ui::vbKeyAscii(QString(separador));
        return;
    }
    KeyAscii = 0;
}

} // namespace CorvPrint2
