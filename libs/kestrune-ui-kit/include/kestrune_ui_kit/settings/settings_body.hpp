#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kestrune_ui_kit/settings/settings_footer.hpp"
#include "kestrune_ui_kit/settings/settings_nav.hpp"
#include "kestrune_ui_kit/settings/settings_page_column.hpp"
#include "kestrune_ui_kit/settings/settings_search.hpp"

namespace kestrune_ui_kit::settings {

// What the window hands the body each frame; the body writes the outputs.
struct BodyState {
    SettingsColors colors;
    ui_toolkit::Id window_id{};
    const SettingsSearchTexts* search = nullptr;
    std::vector<NavPage> pages;
    std::vector<std::size_t> order;
    std::size_t selected = 0;
    std::optional<std::size_t> separator;
    std::vector<NavBadge> badges;
    ui_toolkit::Id page_scroll_base = ui_toolkit::Id::from("kestrune_ui_kit::settings::page");
    bool page_top_margin = false;
    bool account_showing = false;
    // The account page's searchable texts; none without an account page.
    std::vector<std::string_view> account_texts;
    std::optional<std::string> account_language;
    std::function<void(ui_toolkit::Ui&)> account_extra;
    std::optional<AccountLink> account_link;
    // Draws the kit's account page (see `PageColumnInput::account_page`).
    std::function<void(ui_toolkit::Ui&, const SettingsColors&, std::string_view language)> account_page;
    // Draws the selected page's rows.
    std::function<void(ui_toolkit::Ui&, std::size_t page)> page_content;
    FooterInput footer;

    // Written by the body.
    std::optional<std::size_t> pending;
    std::vector<ui_toolkit::Id> item_ids;
    FooterResult result;
    std::string query;
    std::vector<bool> matches;
    bool no_match = false;
    // A click on an entry that does not match asked to clear the query.
    bool clear_query = false;
};

// Which side of the navigation column its content keeps to.
enum class NavFlow : std::uint8_t { LeftToRight, RightToLeft };

// Draws the navigation panel, the page column and the footer into the
// dialog body's ui.
void nav_panel(BodyState& state, ui_toolkit::Ui& ui);

// The scrolled navigation column's content: a 10-point gap along the flow,
// then the entries' column; it advances the region past what it used.
void nav_body(BodyState& state, ui_toolkit::Ui& ui, NavFlow flow = NavFlow::LeftToRight);
// The entries in display order in a 219-point column, 2 points apart.
void nav_entries(BodyState& state, ui_toolkit::Ui& ui);

}  // namespace kestrune_ui_kit::settings
