/*
 * Builds the readable text for an error from its kind, appending the detail for every kind handled
 * here except a missing window.
 */
#include "ui_toolkit/error.hpp"

namespace ui_toolkit {

std::string Error::message() const {
    switch (kind) {
        case Kind::PlatformUnavailable:
            return "the windowing platform could not be started: " + detail;
        case Kind::NoSuchWindow:
            return "no such window";
        case Kind::ImageWrite:
            return "could not write the image " + detail;
        case Kind::ImageDecode:
            return "not a readable image: " + detail;
    }
    // Reached when kind matches none of the cases.
    return "unknown error";
}

}  // namespace ui_toolkit
