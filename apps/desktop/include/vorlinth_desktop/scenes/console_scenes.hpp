#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kestrune_ui_kit/scenes/scene_packs.hpp"
#include "ui_toolkit/geometry.hpp"
#include "vorlinth_desktop/scenes/scene_canvas.hpp"
#include "vorlinth_desktop/scenes/scene_painter.hpp"

// The scenes that imitate a text console: a hex dump of the terminal or
// the event log ("hex"), a source listing typed out ("code"), the theme's
// banner decrypted letter by letter ("crack") and a boot log of the open
// sessions ("boot"). Each paints after the background and its title.
namespace vorlinth_desktop {

// What the code scene types: 669 characters, 22 lines each ended by a
// line feed.
extern const std::string_view kSourceStreamListing;

// The bytes the hex scene dumps: the terminal lines joined by line feeds
// when one of them holds more than white space, else the event log's
// texts joined the same way.
std::string hex_dump_data(const SceneFeed& feed);

// One line of the boot log: a four-character status, its text and colour.
struct BootLogLine {
    std::string status;
    std::string text;
    ui_toolkit::Color color;
};
std::vector<BootLogLine> boot_log_lines(const kestrune_ui_kit::SceneTheme& theme, const SceneFeed& feed);

void paint_hex_scene(SceneCanvas& canvas, ui_toolkit::Rect rect, double t, const kestrune_ui_kit::SceneTheme& theme,
                     const SceneFeed& feed);
void paint_code_scene(SceneCanvas& canvas, ui_toolkit::Rect rect, double t, const kestrune_ui_kit::SceneTheme& theme,
                      const SceneFeed& feed);
void paint_crack_scene(SceneCanvas& canvas, ui_toolkit::Rect rect, double t, const kestrune_ui_kit::SceneTheme& theme,
                       const SceneFeed& feed);
void paint_boot_scene(SceneCanvas& canvas, ui_toolkit::Rect rect, double t, const kestrune_ui_kit::SceneTheme& theme,
                      const SceneFeed& feed);

}  // namespace vorlinth_desktop
