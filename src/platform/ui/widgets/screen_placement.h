#pragma once

class QEvent;
class QMessageBox;
class QObject;
class QWidget;

namespace platform::ui {

// Places the form in the middle of its screen's available area (the screen without
// the task bar): left = (width − form width) / 2, top = (height − form height) / 2.
// Nothing happens when there is no screen.
void centerOnScreen(QWidget& form);

// Makes the form no narrower than the title the window manager draws over it
// (its title, a dash and the program's name, in bold) with room for the
// frame's buttons, up to four fifths of the screen; a narrower form has its
// title cut in the middle. Call before the form is sized.
void widenForTitle(QWidget& form);

// The same for a message box, which sizes itself to its text as it shows: it
// is given room for its title (once; later calls change nothing).
void widenMessageBoxForTitle(QMessageBox& box);

// What the programs' application object does as any window shows: a message
// box, the program's or one Qt shows itself (the print dialog's question
// whether to overwrite a file), is widened for its title; every window gets
// its background colour on the X screen before it appears there.
void alMostrarse(QObject* receptor, QEvent* evento);

} // namespace platform::ui
