/*
 * Stores the search text per window and works out which pages it matches. The text is kept as
 * typed under an id derived from the window's; evaluate_search normalises it and tests each page,
 * then reports the matches, whether there were none, and a page to move to. It changes no
 * selection itself: acting on move_to is left to the caller.
 */
#include "kestrune_ui_kit/settings/settings_search.hpp"

#include <algorithm>

#include "kestrune_ui_kit/settings/settings_page_mode.hpp"
#include "text/unicode_text.hpp"

namespace kestrune_ui_kit::settings {
namespace {

// An empty query accepts every page, unlike matches_query, so the full list shows without a
// search. The keyword list may be shorter than the titles, hence the bounds check; the account
// texts count only for the account page.
bool search_page_matches(const SearchInput& input, const std::string& query, std::size_t page) {
    if (query.empty()) return true;
    if (matches_query(input.titles[page], query)) return true;
    if (input.search && page < input.search->page_keywords.size() &&
        matches_query(input.search->page_keywords[page], query)) {
        return true;
    }
    if (input.account_page == page) {
        return std::ranges::any_of(input.account_texts,
                                   [&](std::string_view text) { return matches_query(text, query); });
    }
    return false;
}

}  // namespace

ui_toolkit::Id query_id(ui_toolkit::Id window_id) {
    return window_id.with("kestrune_ui_kit::settings::query");
}

ui_toolkit::Id search_id(ui_toolkit::Id window_id) {
    return window_id.with("kestrune_ui_kit::settings::search");
}

std::string load_query(ui_toolkit::Context& ctx, ui_toolkit::Id window_id) {
    if (const auto* text = ctx.memory().get<std::string>(query_id(window_id))) return *text;
    return {};
}

void store_query(ui_toolkit::Context& ctx, ui_toolkit::Id window_id, std::string_view text) {
    ctx.memory().insert(query_id(window_id), std::string(text));
}

void remove_query(ui_toolkit::Context& ctx, ui_toolkit::Id window_id) {
    ctx.memory().remove<std::string>(query_id(window_id));
}

// For the titles General, Theme and About with page 0 selected, the query "the" matches only page
// 1, so move_to is 1. Had the selected page matched, it would have stayed.
SearchOutcome evaluate_search(const SearchInput& input) {
    SearchOutcome out;
    out.query = input.search ? normalise_query(input.raw_query) : std::string();
    out.matches.resize(input.titles.size());
    bool any = false;
    for (std::size_t page = 0; page < input.titles.size(); ++page) {
        out.matches[page] = search_page_matches(input, out.query, page);
        any = any || out.matches[page];
    }
    if (out.query.empty()) return out;
    out.no_match = !any;
    const bool selected_matches = input.selected < out.matches.size() && out.matches[input.selected];
    // The first match is taken in display order, not by index: with the order 3, 0, 1, 2 and
    // matches on 1 and 3, the move goes to 3.
    if (any && !selected_matches) {
        const auto first = std::ranges::find_if(
            input.order, [&](std::size_t page) { return page < out.matches.size() && out.matches[page]; });
        if (first != input.order.end()) out.move_to = *first;
    }
    return out;
}

// Trims but keeps the case, so the message shows the query as it was typed.
std::string trim_query_text(std::string_view raw) {
    return std::string(trim_unicode(raw).value_or(raw));
}

// Only the first {} is filled in, and braces within the query are left alone. A template without
// the marker is returned unchanged.
std::string no_match_message(std::string_view template_text, std::string_view query) {
    const auto at = template_text.find("{}");
    if (at == std::string_view::npos) return std::string(template_text);
    std::string out(template_text.substr(0, at));
    out += query;
    out += template_text.substr(at + 2);
    return out;
}

}  // namespace kestrune_ui_kit::settings
