#pragma once

#include <QWindow>

namespace ui_toolkit::qt {

// Keeps the window off (or puts it back on) the task bar and the pager of an
// X11 desktop; Qt has no flag for it there. Takes effect when the window is
// next mapped; does nothing on other platforms.
void set_skip_taskbar(QWindow& window, bool skip);

}  // namespace ui_toolkit::qt
