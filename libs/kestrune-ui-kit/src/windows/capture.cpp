/*
 * Adapts windows and fetches to a capture run, which is switched on by the KESTRUNE_CAPTURE
 * environment variable. The variable is read anew at each check.
 */
#include "kestrune_ui_kit/windows/capture.hpp"

#include <cstdlib>

#include "text/ascii.hpp"
#include "text/unicode_text.hpp"

namespace kestrune_ui_kit {

bool capture_mode_from(const char* value) {
    if (!value) return false;
    auto v = trim_unicode(value);
    // Just "1" counts, with space around it allowed; "true" or "01" leave it off, as does an unset
    // variable.
    return v && *v == "1";
}

bool capture_mode_enabled() {
    return capture_mode_from(std::getenv("KESTRUNE_CAPTURE"));
}

void apply_capture_mode_once(ui_toolkit::Ui& ui) {
    if (!capture_mode_enabled()) return;
    const ui_toolkit::Id flag = ui_toolkit::Id::from("kestrune.capture").with(ui.viewport().id.value());
    // Frames count from 1: the first two frames draw before the window goes
    // to the bottom, so a capture finds something painted.
    if (ui.frame() < 3) {
        // Clearing the flag in the early frames lets the command go out again if a viewport id
        // starts over.
        ui.memory().remove<bool>(flag);
        ui.request_repaint();
        return;
    }
    bool& sent = ui.memory().get_or(flag, false);
    if (sent) return;
    sent = true;
    ui.send(ui_toolkit::command::Level{ui_toolkit::WindowLevel::AlwaysOnBottom});
}

ui_toolkit::ViewportOptions place_viewport_offscreen(ui_toolkit::ViewportOptions options) {
    options.position = ui_toolkit::Vec2{-32000, 0};
    options.no_activate = true;
    options.no_taskbar = true;
    return options;
}

bool capture_permits_fetch(std::string_view source) {
    auto trimmed = trim_unicode(source);
    const std::string lower = ascii_lower(trimmed.value_or(source));
    const bool address = lower.starts_with("https://") || lower.starts_with("http://");
    return !address || !capture_mode_enabled();
}

}  // namespace kestrune_ui_kit
