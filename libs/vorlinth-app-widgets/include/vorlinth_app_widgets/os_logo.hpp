#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui_toolkit/ui.hpp"

namespace vorlinth_app_widgets {

// The operating systems a host can show a round logo of. Its keys are the
// words the remote OS detection and the tab strip use.
enum class OsLogo : std::uint8_t {
    Windows = 0,
    MacOs = 1,
    Ubuntu = 2,
    Debian = 3,
    Raspbian = 4,
    Fedora = 5,
    RedHat = 6,
    Arch = 7,
    Alpine = 8,
    Suse = 9,
    FreeBsd = 10,
    Linux = 11,
    Network = 12,
};
inline constexpr std::uint8_t kNoOsLogo = 255;

// "windows", "macos", … "network"; none for another word.
std::optional<OsLogo> os_logo_from_key(std::string_view key);
std::string_view os_logo_key(OsLogo logo);
// "Windows", "macOS", "Raspberry Pi OS", …
std::string_view os_logo_label(OsLogo logo);

// One mark of a logo, in points.
struct OsLogoShape {
    enum class Kind : std::uint8_t { Disc, Ring, Polygon, Polyline, Letter };
    Kind kind = Kind::Disc;
    ui_toolkit::Vec2 center{};  // disc, ring, letter
    float radius = 0;           // disc, ring; the letter's size
    float width = 0;            // ring and polyline strokes
    std::vector<ui_toolkit::Vec2> points{};
    ui_toolkit::Color color{};
    std::string letter{};
};

// The marks of a logo in a rectangle, in drawing order: the disc of half
// the shorter side around the centre first. Any byte that is not a kind
// draws the Windows logo.
std::vector<OsLogoShape> os_logo_shapes(ui_toolkit::Rect rect, std::uint8_t kind);

// Draws the logo; nothing on a fully transparent painter.
void paint_os_logo(ui_toolkit::Context& ctx, ui_toolkit::Painter& painter, ui_toolkit::Rect rect, std::uint8_t kind);

}  // namespace vorlinth_app_widgets
