#include "vorlinth_desktop/app/desktop_error.hpp"

namespace vorlinth_desktop {

DesktopError DesktopError::system(std::string what, std::error_code os) {
    DesktopError error;
    error.kind = Kind::System;
    error.detail = std::move(what);
    error.os = os;
    return error;
}

std::string DesktopError::message() const {
    switch (kind) {
        case Kind::DisplayUnavailable:
            return "no display to open the window on: " + detail;
        case Kind::Platform:
            return "the window system could not be started: " + platform.message();
        case Kind::RuntimeShutDown:
            return "native runtime used after shutdown";
        case Kind::NotSitePage:
            return "not a KESTRUNE site page";
        case Kind::System:
            return detail + ": " + os.message();
    }
    return {};
}

}  // namespace vorlinth_desktop
