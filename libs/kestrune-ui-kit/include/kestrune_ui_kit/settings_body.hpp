#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kestrune_ui_kit/settings_footer.hpp"
#include "kestrune_ui_kit/settings_nav.hpp"
#include "kestrune_ui_kit/settings_search.hpp"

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
    std::vector<std::string_view> account_texts;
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
};

// Draws the navigation panel, the page column and the footer into the
// dialog body's ui.
void nav_panel(BodyState& state, ui_toolkit::Ui& ui);

}  // namespace kestrune_ui_kit::settings
