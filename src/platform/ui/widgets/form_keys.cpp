#include "platform/ui/widgets/form_keys.h"

#include "platform/ui/keys.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace platform::ui {

bool runKeyPress(const QKeyEvent& key, QLineEdit* box, const std::function<void(int&)>& keyPress)
{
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

bool isAvailable(const QPushButton* button)
{
    return button && button->isEnabled() && button->isVisibleTo(button->parentWidget());
}

} // namespace platform::ui
