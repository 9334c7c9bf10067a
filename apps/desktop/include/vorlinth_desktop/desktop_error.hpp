#pragma once

#include <string>

#include "ui_toolkit/error.hpp"

namespace vorlinth_desktop {

// Why the desktop program could not run its window.
struct DesktopError {
    enum class Kind {
        // No display server to open a window on: `detail` names what was tried.
        DisplayUnavailable,
        // The GUI platform failed to start; `platform` says how.
        Platform,
        // A frame ran after the session runtime was shut down.
        RuntimeShutDown,
    };
    Kind kind = Kind::DisplayUnavailable;
    std::string detail;
    ui_toolkit::Error platform{};

    std::string message() const;
};

}  // namespace vorlinth_desktop
