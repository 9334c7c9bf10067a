#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "kestrune_ui_kit/settings/settings_blocks.hpp"
#include "kestrune_ui_kit/settings/settings_search.hpp"

namespace kestrune_ui_kit::settings {

// A row on the account page that opens another page of the window.
struct AccountLink {
    std::uint64_t page = 0;
    std::string label;
};

// What the page column shows in one frame; the body fills it.
struct PageColumnInput {
    float width = 1;
    bool page_top_margin = false;
    SettingsColors colors;
    std::string_view title;
    std::string_view query;  // normalised
    bool query_changed = false;
    bool account_showing = false;
    bool no_match = false;
    std::optional<std::string> account_language;
    std::function<void(ui_toolkit::Ui&)> account_extra;
    std::optional<AccountLink> account_link;
    std::function<void(ui_toolkit::Ui&)> page_content;
    // The kit's account page, given the language code. The account service
    // is not part of the kit yet: without one the account case draws only
    // its companions.
    std::function<void(ui_toolkit::Ui&, const SettingsColors&, std::string_view language)> account_page;
    const SettingsSearchTexts* search = nullptr;
    std::string_view raw_query;
};

// Draws the selected page, the account page or the no-match note into the
// page column's frame; the page's rows still run unseen (the hidden page)
// while another view covers them. Writes `pending` when the account link's
// button was pressed.
void page_column_content(ui_toolkit::Ui& ui, const PageColumnInput& in, std::optional<std::size_t>& pending);

// The page's hairline bookkeeping: reset before a page, and after it the
// hairline of the last row hidden when nothing was painted after it.
void begin_page_lines(ui_toolkit::Ui& ui);
void end_page_lines(ui_toolkit::Ui& ui);

// The template with its first "{}" replaced by the query trimmed of white
// space; a template without "{}" unchanged.
std::string no_match_note(std::string_view template_text, std::string_view query);

}  // namespace kestrune_ui_kit::settings
