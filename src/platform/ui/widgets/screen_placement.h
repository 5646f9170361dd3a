#pragma once

class QWidget;

namespace platform::ui {

// Places the form in the middle of its screen's available area (the screen without
// the task bar): left = (width − form width) / 2, top = (height − form height) / 2.
// Nothing happens when there is no screen.
void centerOnScreen(QWidget& form);

} // namespace platform::ui
