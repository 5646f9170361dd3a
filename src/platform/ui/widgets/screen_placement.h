#pragma once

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

} // namespace platform::ui
