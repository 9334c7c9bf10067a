#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop/sessions/session_view_state.hpp"
#include "vorlinth_desktop/sessions/snippet_typing.hpp"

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

// The strip's tab widths from their labels' widths: every tab with its
// label when they all fit (each widened by an equal share of the room
// left), else equal icon-only tabs. Never more than the width after the
// 8-point gaps.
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

// The GUI-memory region under which the session rail keeps whether its
// tabs show icons only (`get_rail_tabs_icon_only`).
ui_toolkit::Id session_rail_region();

// The strip of `tabs` over the available width, `current` marked; the page
// whose tab was activated, or none. Notes under `region` whether the tabs
// are icons only.
std::optional<RailPage> rail_tab_strip(ui_toolkit::Ui& ui, const kestrune_ui_kit::Palette& palette,
                                       const std::vector<RailTab>& tabs, RailPage current, ui_toolkit::Id region);

// A snippet as its card shows it.
struct SnippetCardView {
    std::string_view key;  // names the card's place and its open state
    std::string_view title;
    std::string_view script;
    std::string_view description;
    bool built_in = false;
    // A saved snippet of the user's: its "편집…".
    std::optional<vorlinth_domain::Uuid> edit_id{};
};

// One snippet card: the title, which opens and closes it, a "기본 제공" tag
// for a built-in one, the run and typing buttons (enabled with targets),
// and when open the description, the script and its copy and edit
// buttons. What the user asked of it, if anything.
std::optional<SnippetCardAction> snippet_card_view(ui_toolkit::Ui& ui, const kestrune_ui_kit::Palette& palette,
                                                   const SnippetCardView& view, bool open, bool has_targets);

// The rail for this frame; nothing without a rail session.
void session_rail(ui_toolkit::Ui& ui, DesktopApp& app);

// The pages (in rail_pages.cpp).
void rail_snippets_page(ui_toolkit::Ui& ui, DesktopApp& app, std::size_t index);
// The snippet page's toolbar: search, stop (with targets) and new; whether
// stop was clicked.
bool rail_snippet_toolbar(ui_toolkit::Ui& ui, DesktopApp& app, bool has_targets);
// The search field's width in a toolbar `available` wide, never below 0.
float rail_snippet_search_width(float available);
// "내 스니펫" or "기본 제공", shared by every terminal's rail; whether the
// user's own snippets are shown.
bool rail_snippet_source_switch(ui_toolkit::Ui& ui);
// The rails' switch on "내 스니펫".
void show_user_snippets_on_rails(ui_toolkit::Context& ctx);
void rail_info_page(ui_toolkit::Ui& ui, DesktopApp& app, std::size_t index, const kestrune_ui_kit::Palette& palette);
// `tall`: the page is shown unscrolled, and the theme list takes the height
// left.
void rail_display_page(ui_toolkit::Ui& ui, DesktopApp& app, std::size_t index, const kestrune_ui_kit::Palette& palette,
                       bool tall);
// The host's monitoring panel while the session has a stored host; else
// the request to select a connected SSH session.
void rail_monitoring_page(ui_toolkit::Ui& ui, DesktopApp& app, std::size_t index, bool has_stored_host,
                          const kestrune_ui_kit::Palette& palette);

}  // namespace vorlinth_desktop
