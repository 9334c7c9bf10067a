#pragma once

#include <string>
#include <system_error>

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
        // An address handed to the site-page path is not one of the maker's
        // own site pages.
        NotSitePage,
        // The operating system refused an operation on a program or file:
        // `detail` names it, `os` says why.
        System,
    };
    Kind kind = Kind::DisplayUnavailable;
    std::string detail;
    ui_toolkit::Error platform{};
    std::error_code os{};

    static DesktopError system(std::string what, std::error_code os);

    std::string message() const;
};

}  // namespace vorlinth_desktop
