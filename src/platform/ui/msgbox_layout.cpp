/*
 * Splits a style number into fields, each read through its own mask, and supplies the texts a box
 * shows. The button list is settled first, because the default index and the close answer both
 * depend on it. No state is kept between calls.
 */
#include "platform/ui/msgbox_layout.h"

#include "platform/ui/dialog_service.h"

namespace platform::ui {

MsgBoxLayout msgBoxLayout(int style)
{
    MsgBoxLayout l;
    switch (style & mb::ButtonsMask) {
    case mb::OkCancel: l.buttons = {mr::OK, mr::Cancel}; break;
    case mb::AbortRetryIgnore: l.buttons = {mr::Abort, mr::Retry, mr::Ignore}; break;
    case mb::YesNoCancel: l.buttons = {mr::Yes, mr::No, mr::Cancel}; break;
    case mb::YesNo: l.buttons = {mr::Yes, mr::No}; break;
    case mb::RetryCancel: l.buttons = {mr::Retry, mr::Cancel}; break;
    default: l.buttons = {mr::OK}; break;
    }
    switch (style & mb::IconMask) {
    case mb::Critical: l.icon = MsgBoxIcon::Critical; break;
    case mb::Question: l.icon = MsgBoxIcon::Question; break;
    case mb::Exclamation: l.icon = MsgBoxIcon::Exclamation; break;
    case mb::Information: l.icon = MsgBoxIcon::Information; break;
    default: l.icon = MsgBoxIcon::None; break;
    }
    // Dividing by DefaultButton2 turns the masked bits into an index: twice that value gives 2,
    // the third button. YesNo has only two, so there it falls back to 0.
    const int wanted = (style & mb::DefaultMask) / mb::DefaultButton2;  // 0, 1, 2 …
    l.defaultIndex = wanted < int(l.buttons.size()) ? wanted : 0;
    // Without a Cancel button the last one answers a close: YesNo gives No, AbortRetryIgnore gives
    // Ignore.
    l.closeResult = l.buttons.back();
    for (int b : l.buttons)
        if (b == mr::Cancel)
            l.closeResult = mr::Cancel;
    return l;
}

QString msgBoxButtonCaption(int result)
{
    switch (result) {
    case mr::OK: return QStringLiteral("Aceptar");
    case mr::Cancel: return QStringLiteral("Cancelar");
    case mr::Abort: return QStringLiteral("Anular");
    case mr::Retry: return QStringLiteral("Reintentar");
    case mr::Ignore: return QStringLiteral("Omitir");
    case mr::Yes: return QStringLiteral("Sí");
    case mr::No: return QStringLiteral("No");
    default: return {};
    }
}

QString messageTextForDisplay(const QString& text)
{
    QString t = text;
    // The pairs go first: replacing lone CRs before them would leave two line breaks for each CR
    // LF.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

} // namespace platform::ui
