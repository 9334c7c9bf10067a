#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ui_toolkit/ui.hpp"

// The frames between the splash and the first frame of the interface, while
// the window takes its remembered size: a cover in the theme's background,
// and a record of what each of them put on the screen, from which the app
// tells when the window has settled at its new size.
namespace kestrune_ui_kit {

// The last frame a hand-off cover presented.
struct PresentRecord {
    std::uint64_t count = 0;  // covers presented so far in this process
    int surface_width = 0;    // what was painted, physical pixels
    int surface_height = 0;
    int window_width = 0;  // the window's size at that paint, physical pixels
    int window_height = 0;
    double time_ms = 0;  // the context's clock, milliseconds
    friend bool operator==(const PresentRecord&, const PresentRecord&) = default;
};

// None before the first cover was presented. Any thread.
std::optional<PresentRecord> present_record();

// Appends "[   812ms] <line>" to the file KESTRUNE_HANDOFF_TRACE names (the
// time since the first trace line of the process); nothing when it is
// unset or empty, or the file cannot be opened.
void handoff_trace(std::string_view line);

// A full-window cover in the theme's background (RGB 19, 16, 27 when dark,
// else white) that records its presentation (`present_record`), and another
// frame asked for.
void paint_handoff_frame(ui_toolkit::Ui& ui, bool dark);

}  // namespace kestrune_ui_kit
