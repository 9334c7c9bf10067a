#pragma once

#include "ui_toolkit/viewport.hpp"

namespace ui_toolkit::qt {

// Asks the desktop portal over the session bus (half a second at most).
SystemTheme read_system_theme();

}  // namespace ui_toolkit::qt
