/*
 * Turns each kind of startup or runtime failure into one English line, adding the detail or the
 * platform's message where the kind carries one.
 */
#include "vorlinth_desktop/desktop_error.hpp"

namespace vorlinth_desktop {

std::string DesktopError::message() const {
    switch (kind) {
        case Kind::DisplayUnavailable:
            return "no display to open the window on: " + detail;
        case Kind::Platform:
            return "the window system could not be started: " + platform.message();
        case Kind::RuntimeShutDown:
            return "native runtime used after shutdown";
    }
    return {};
}

}  // namespace vorlinth_desktop
