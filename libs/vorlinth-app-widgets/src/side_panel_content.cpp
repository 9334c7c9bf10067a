/*
 * Lays out the content of the side panels in a region of fixed size. Both entry points subtract
 * the margins from the panel rectangle, then run the caller's body in a child of exactly that size
 * and claim the space in the parent.
 */
#include "vorlinth_app_widgets/side_panel_content.hpp"

#include <cmath>

namespace vorlinth_app_widgets {
namespace {

float at_least_zero(float value) {
    // NaN needs its own test because it compares false with everything, including "less than
    // zero".
    return std::isnan(value) || value < 0 ? 0.0f : value;
}

// Sized both ways: the body is laid out at exactly this size, neither
// growing past the frame nor shrinking to its content.
void fixed_size_region(ui_toolkit::Ui& ui, ui_toolkit::Vec2 size, std::string_view salt,
                       const std::function<void(ui_toolkit::Ui&)>& body) {
    const ui_toolkit::Rect region = ui_toolkit::Rect::from_min_size(ui.available().min, size);
    ui.child(region, ui.make_id(salt), body);
    ui.allocate(size);
}

}  // namespace

// Each margin is the total for both edges and is subtracted once. A panel 300 wide with a
// horizontal margin of 20 leaves 280; one 10 wide leaves 0, not a negative size.
ui_toolkit::Vec2 side_panel_content_size(ui_toolkit::Rect panel, PanelMargins margins) {
    return {at_least_zero(panel.max.x - panel.min.x - margins.horizontal),
            at_least_zero(panel.max.y - panel.min.y - margins.vertical)};
}

void sidebar_overlay_content(ui_toolkit::Ui& ui, ui_toolkit::Rect sidebar,
                             const std::function<void(ui_toolkit::Ui&)>& sidebar_body) {
    fixed_size_region(ui, side_panel_content_size(sidebar, sidebar_margins), "sidebar-content", sidebar_body);
}

void aux_overlay_content(ui_toolkit::Ui& ui, ui_toolkit::Rect panel, PanelMargins margins, std::uint8_t kind,
                         const std::function<void(ui_toolkit::Ui&)>& session_rail,
                         const std::function<void(ui_toolkit::Ui&)>& host_drawer) {
    // Any kind other than SessionRail shows the host drawer.
    const bool rail = kind == static_cast<std::uint8_t>(RightPanelKind::SessionRail);
    fixed_size_region(ui, side_panel_content_size(panel, margins), "aux-content", rail ? session_rail : host_drawer);
}

}  // namespace vorlinth_app_widgets
