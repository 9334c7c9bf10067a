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
        // Bytes that are not an image of a known format; `detail` says why.
        ImageDecode,
    };
    Kind kind = Kind::PlatformUnavailable;
    std::string detail;

    std::string message() const;
};

}  // namespace ui_toolkit
