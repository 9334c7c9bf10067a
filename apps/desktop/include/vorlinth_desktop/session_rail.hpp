#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kestrune_ui_kit/palette.hpp"
#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop/session_view_state.hpp"

// The side panel beside a terminal: the rail session's header, a strip of
// page tabs, and the chosen page (snippets, session information,
// monitoring, display settings).
namespace vorlinth_desktop {

class DesktopApp;

struct RailTab {
    RailPage page = RailPage::Snippets;
    std::string_view label;  // untranslated
};

// The tabs in their order; monitoring only for a session of a stored host.
std::vector<RailTab> rail_tab_list(bool has_stored_host);

// The strip's tab widths from their labels' widths: labels when they fit
// (each widened by an equal share of the room left), else equal icon-only
// tabs; never more than the width after the 8-point gaps.
struct RailTabWidths {
    std::vector<float> widths;
    bool icon_only = false;
};
RailTabWidths rail_tab_widths(std::span<const float> label_widths, float width);

// The session the rail belongs to: the session tab's; none elsewhere or for
// a stale index.
std::optional<std::size_t> rail_session_index(const DesktopApp& app);

// The time since the start, "m:ss" under an hour, else "h:mm:ss"; a start
// in the future shows 0:00.
std::string session_elapsed_text(std::int64_t now_ms, std::int64_t started_ms);

// The display page's size steps of half a point within 9..22.
float rail_font_size_step(float size, bool larger);

// The rail for this frame; nothing without a rail session.
void session_rail(ui_toolkit::Ui& ui, DesktopApp& app);

// The pages (in rail_pages.cpp).
void rail_snippets_page(ui_toolkit::Ui& ui, DesktopApp& app, std::size_t index);
void rail_info_page(ui_toolkit::Ui& ui, DesktopApp& app, std::size_t index, const kestrune_ui_kit::Palette& palette);
void rail_display_page(ui_toolkit::Ui& ui, DesktopApp& app, std::size_t index, const kestrune_ui_kit::Palette& palette);
void rail_monitoring_page(ui_toolkit::Ui& ui, bool has_stored_host, const kestrune_ui_kit::Palette& palette);

}  // namespace vorlinth_desktop
