#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "ui_toolkit/context.hpp"
#include "ui_toolkit/layers.hpp"

namespace kestrune_ui_kit::settings {

// The context of the settings page being drawn: rows match themselves against
// `query` and widen their hairlines while it is present. Set right before a
// page body and removed right after it, so rows outside a page draw plainly.
struct PageMode {
    std::string query;  // trimmed and lower-cased by the window
    bool scroll_to_match = false;
    bool operator==(const PageMode&) const = default;
};

// The hairline of the last row drawn in the current page, so the page can hide
// it when nothing follows that row.
struct PageLines {
    std::optional<ui_toolkit::LayerId> layer;
    std::size_t shape_index = 0;
};

// Rows widen their hairline by this much on both sides inside a page body.
inline constexpr float page_inset_points = 10.0F;

std::optional<PageMode> page_mode(ui_toolkit::Context& ctx);
// The same as `page_mode`; the desktop's own rows call it by this name.
std::optional<PageMode> current_page_mode(ui_toolkit::Context& ctx);
bool in_page_mode(ui_toolkit::Context& ctx);
// Stores the mode, or removes the stored one when given none.
void set_page_mode(ui_toolkit::Context& ctx, std::optional<PageMode> mode);
float page_inset(ui_toolkit::Context& ctx);

// Records a row's hairline while a page body is drawn; does nothing otherwise.
void page_lines(ui_toolkit::Context& ctx, ui_toolkit::LayerId layer, std::size_t shape_index);
// Resets the record before a page body.
void reset_page_lines(ui_toolkit::Context& ctx);
// Takes the record out of memory after a page body.
std::optional<PageLines> take_page_lines(ui_toolkit::Context& ctx);

// Lower case by full Unicode rules (the Greek final sigma included).
std::string lower_case(std::string_view text);
// The search field's text as the window stores it: trimmed of Unicode white
// space and lower-cased. Text that is not UTF-8 is only lower-cased.
std::string normalise_query(std::string_view text);
// True when the lower-cased text holds the (already normalised) query; an
// empty query matches nothing.
bool matches_query(std::string_view text, std::string_view query);
// Whether a row with this title and description matches the current page's
// search (the title first, then the description).
bool row_matches(ui_toolkit::Context& ctx, std::string_view title, std::string_view description);
// Clears the page's scroll request once the first matching row has used it;
// true when the request was set.
bool take_scroll_request(ui_toolkit::Context& ctx);

}  // namespace kestrune_ui_kit::settings
