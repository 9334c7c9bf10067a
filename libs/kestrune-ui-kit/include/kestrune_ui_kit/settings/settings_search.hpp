#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui_toolkit/context.hpp"
#include "ui_toolkit/id.hpp"

namespace kestrune_ui_kit::settings {

// The caller's texts for the settings search; without them the window has no
// search field and every page matches.
struct SettingsSearchTexts {
    std::string placeholder;
    std::string clear_label;
    std::string results_title;
    std::string no_match_template;           // "{}" stands for the query
    std::vector<std::string> page_keywords;  // one searchable text per page index
};

ui_toolkit::Id query_id(ui_toolkit::Id window_id);
ui_toolkit::Id search_id(ui_toolkit::Id window_id);
// The query as typed, kept per window until the window removes it.
std::string load_query(ui_toolkit::Context& ctx, ui_toolkit::Id window_id);
void store_query(ui_toolkit::Context& ctx, ui_toolkit::Id window_id, std::string_view text);
void remove_query(ui_toolkit::Context& ctx, ui_toolkit::Id window_id);

struct SearchInput {
    const SettingsSearchTexts* search = nullptr;
    std::string_view raw_query;
    std::span<const std::string_view> titles;  // by page index
    std::span<const std::size_t> order;        // display order
    std::size_t selected = 0;
    // The account page is the page after the others; any of its texts matching
    // is enough.
    std::optional<std::size_t> account_page;
    std::span<const std::string_view> account_texts;
};

struct SearchOutcome {
    std::string query;          // normalised
    std::vector<bool> matches;  // by page index
    // The first matching page in display order, when the selected page stops
    // matching while others still do.
    std::optional<std::size_t> move_to;
    bool no_match = false;
};

SearchOutcome evaluate_search(const SearchInput& input);

// The query as typed without the white space at either end (for the no-match note).
std::string trim_query_text(std::string_view raw);

// The no-match note: the template with its first "{}" replaced by the query.
std::string no_match_message(std::string_view template_text, std::string_view query);

}  // namespace kestrune_ui_kit::settings
