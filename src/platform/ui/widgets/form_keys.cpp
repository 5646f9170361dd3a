#include "platform/ui/widgets/form_keys.h"

#include "platform/corvprint2/controles.h"
#include "platform/ui/keys.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>

namespace platform::ui {

bool runKeyPress(const QKeyEvent& key, QLineEdit* box, const std::function<void(int&)>& keyPress)
{
    // Tab carries a character ("\t") but types none into a box: it moves the focus on, as
    // Enter does. A number box's filter would refuse the character and so keep the focus,
    // and what is typed next would join the amount ("100", Tab, "30" making 10030).
    if (key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab)
        return false;
    const int typed = vbKeyAscii(key.text());
    if (typed == 0)
        return false;
    int keyAscii = typed;
    keyPress(keyAscii);
    if (keyAscii == 0)
        return true;
    if (keyAscii == typed)
        return false;
    if (box)
        box->insert(textOfKeyAscii(keyAscii));
    return true;
}

bool routeBoxKey(const QKeyEvent& key, QLineEdit* box, const BoxKeyHandlers& handlers)
{
    int codigo = vbKeyCode(key.key(), key.modifiers());
    const int shift = vbShiftMask(key.modifiers());
    // A handler uses a key up by setting its code to 0; a key with no code (ñ, an accent,
    // a shifted symbol) is not one it can have used up, and goes on to be typed.
    const auto usada = [&codigo](int antes) { return antes != 0 && codigo == 0; };
    if (handlers.formKeyDown) {
        const int antes = codigo;
        handlers.formKeyDown(codigo, shift);
        if (usada(antes))
            return true;
    }
    if (handlers.keyDown) {
        const int antes = codigo;
        handlers.keyDown(codigo, shift);
        if (usada(antes) || CorvPrint2::Controles().EsTeclaNavegacion(antes))
            return true;
    }
    // The box's own editing keys (Ctrl+A, copy, cut, undo) type nothing: no
    // character filter may eat them, or "1290", Ctrl+A, "9" gives "12909".
    for (const QKeySequence::StandardKey edicion : {QKeySequence::SelectAll, QKeySequence::Copy, QKeySequence::Cut,
                                                    QKeySequence::Undo, QKeySequence::Redo})
        if (key.matches(edicion))
            return false;
    return handlers.keyPress && runKeyPress(key, box, handlers.keyPress);
}

bool isAvailable(const QPushButton* button)
{
    return button && button->isEnabled() && button->isVisibleTo(button->parentWidget());
}

} // namespace platform::ui
