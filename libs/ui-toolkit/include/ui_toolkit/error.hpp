#pragma once

#include <string>

namespace ui_toolkit {

struct Error {
    enum class Kind {
        // The windowing platform could not be started (no display, no plugin).
        PlatformUnavailable,
        // The handle names no open window.
        NoSuchWindow,
        // An image could not be written to `detail` (a path).
        ImageWrite,
    };
    Kind kind = Kind::PlatformUnavailable;
    std::string detail;

    std::string message() const;
};

}  // namespace ui_toolkit
