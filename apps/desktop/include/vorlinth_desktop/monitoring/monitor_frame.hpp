#pragma once

#include <functional>
#include <span>
#include <string>

#include "ui_toolkit/ui.hpp"

// The pieces every per-host monitoring view draws with: the shared card
// frame, the title font, and labels that wrap or are cut on one line.
namespace vorlinth_desktop {

// The card frame of the dashboard, the console and the empty state: palette
// colour 2 inside a 1-point border of colour 6, corner radius 8, 12 points
// of margin, snapped to the pixel grid; as wide as the available width and
// as high as `body` draws. Returns the frame.
ui_toolkit::Rect monitor_frame(ui_toolkit::Ui& ui, ui_toolkit::Id id, const std::function<void(ui_toolkit::Ui&)>& body);

// A title at `size` in `color`: the "bold" family once the app has one,
// the proportional family before.
ui_toolkit::TextFormat monitor_title_format(float size, ui_toolkit::Color color);

// `text` at the cursor, wrapped at the available width; named for
// assistive technology by its text. Returns where it went.
ui_toolkit::Rect monitor_label(ui_toolkit::Ui& ui, const std::string& text, ui_toolkit::TextFormat format);
// `text` on one line across the available width, cut with "…" when too
// long; pointing at a cut text shows it whole.
ui_toolkit::Rect monitor_cut_label(ui_toolkit::Ui& ui, const std::string& text, ui_toolkit::TextFormat format);

// Short texts one after the other with `gap` points between them, moving
// to a new line when the next does not fit; each line's items centred on
// it. Returns the rectangle they took.
struct MonitorFlowItem {
    std::string text;
    ui_toolkit::TextFormat format;
};
ui_toolkit::Rect monitor_flow_row(ui_toolkit::Ui& ui, std::span<const MonitorFlowItem> items, float gap);

// A bar `height` points high across the available width: the track in
// palette colour 4, filled over `fraction` (clamped to 0..1) in `fill`.
void monitor_bar(ui_toolkit::Ui& ui, float fraction, float height, ui_toolkit::Color fill);

}  // namespace vorlinth_desktop
