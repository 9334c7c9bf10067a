#pragma once

#include <expected>

#include "vorlinth_desktop/app/desktop_error.hpp"

namespace vorlinth_desktop {

// Whether the GUI platform Qt will choose (QT_QPA_PLATFORM, else X11) can
// reach its display. Qt ends the process when it cannot, so this is asked
// before the application is made, and the program reports the error instead.
std::expected<void, DesktopError> check_display();

}  // namespace vorlinth_desktop
