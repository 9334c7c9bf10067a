/*
 * Keeps the state that rows share while a page is drawn, and the text matching behind the search.
 * The mode and the last row's hairline live in the context's memory under two fixed ids, so rows
 * reach them without extra parameters; there is one of each per context, not per window. Page mode
 * is on exactly while a PageMode is stored. Matching compares lower-cased text with a query that
 * must already be normalised.
 */
#include "kestrune_ui_kit/settings/settings_page_mode.hpp"

#include <unicode/ucasemap.h>

#include <memory>

#include "text/unicode_text.hpp"

namespace kestrune_ui_kit::settings {
namespace {

ui_toolkit::Id page_mode_id() {
    return ui_toolkit::Id::from("kestrune_ui_kit::settings::page_mode");
}

ui_toolkit::Id page_lines_id() {
    return ui_toolkit::Id::from("kestrune_ui_kit::settings::page_lines");
}

// Lets unique_ptr release the ICU case map on each way out of lower_case.
struct CaseMapClose {
    void operator()(UCaseMap* map) const { ucasemap_close(map); }
};

}  // namespace

// Returns a copy, so changing it does not affect the stored mode; take_scroll_request works on the
// stored one for that reason.
std::optional<PageMode> page_mode(ui_toolkit::Context& ctx) {
    if (auto* mode = ctx.memory().get<PageMode>(page_mode_id())) return *mode;
    return std::nullopt;
}

std::optional<PageMode> current_page_mode(ui_toolkit::Context& ctx) {
    return page_mode(ctx);
}

bool in_page_mode(ui_toolkit::Context& ctx) {
    return ctx.memory().get<PageMode>(page_mode_id()) != nullptr;
}

void set_page_mode(ui_toolkit::Context& ctx, std::optional<PageMode> mode) {
    if (mode) {
        ctx.memory().insert(page_mode_id(), std::move(*mode));
    } else {
        ctx.memory().remove<PageMode>(page_mode_id());
    }
}

float page_inset(ui_toolkit::Context& ctx) {
    return in_page_mode(ctx) ? page_inset_points : 0.0F;
}

// Each call overwrites the one before, so after the rows have run the record names the last
// hairline. Outside page mode nothing is recorded.
void page_lines(ui_toolkit::Context& ctx, ui_toolkit::LayerId layer, std::size_t shape_index) {
    if (!in_page_mode(ctx)) return;
    auto& lines = ctx.memory().get_or_default<PageLines>(page_lines_id());
    lines.layer = layer;
    lines.shape_index = shape_index;
}

void reset_page_lines(ui_toolkit::Context& ctx) {
    ctx.memory().insert(page_lines_id(), PageLines{});
}

std::optional<PageLines> take_page_lines(ui_toolkit::Context& ctx) {
    return ctx.memory().take<PageLines>(page_lines_id());
}

// Falls back to the unchanged text if ICU reports a failure.
std::string lower_case(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    // The root locale: the window's search must not change with the system's
    // locale (a Turkish one would map I to a dotless i).
    std::unique_ptr<UCaseMap, CaseMapClose> map(ucasemap_open("", U_FOLD_CASE_DEFAULT, &status));
    if (U_FAILURE(status)) return std::string(text);
    const auto length = static_cast<int32_t>(text.size());
    // Lower-casing can lengthen UTF-8: U+0130 grows from 2 bytes to 3. Twenty of them need 60
    // bytes, but this buffer has 40 + 16 = 56, so the second pass runs with the size ICU reported.
    std::string out(text.size() + 16, '\0');
    int32_t needed =
        ucasemap_utf8ToLower(map.get(), out.data(), static_cast<int32_t>(out.size()), text.data(), length, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        // ICU functions return at once when handed a failed status, so it must be reset before the
        // retry.
        status = U_ZERO_ERROR;
        out.assign(static_cast<std::size_t>(needed), '\0');
        needed = ucasemap_utf8ToLower(map.get(), out.data(), needed, text.data(), length, &status);
    }
    // The retry buffer has no room for a terminator, which ICU reports as a warning; the text
    // itself is complete.
    if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING) return std::string(text);
    out.resize(static_cast<std::size_t>(needed));
    return out;
}

std::string normalise_query(std::string_view text) {
    return lower_case(trim_unicode(text).value_or(text));
}

// Only the text is lower-cased here, so a query with capitals would miss. An empty query matches
// nothing, which keeps rows unmarked when there is no search.
bool matches_query(std::string_view text, std::string_view query) {
    if (query.empty()) return false;
    return lower_case(text).find(query) != std::string::npos;
}

bool row_matches(ui_toolkit::Context& ctx, std::string_view title, std::string_view description) {
    const auto* mode = ctx.memory().get<PageMode>(page_mode_id());
    if (!mode || mode->query.empty()) return false;
    return matches_query(title, mode->query) || matches_query(description, mode->query);
}

// The flag is cleared in the stored mode, so just the first caller after set_page_mode gets true
// and the page scrolls to one match.
bool take_scroll_request(ui_toolkit::Context& ctx) {
    auto* mode = ctx.memory().get<PageMode>(page_mode_id());
    if (!mode || !mode->scroll_to_match) return false;
    mode->scroll_to_match = false;
    return true;
}

}  // namespace kestrune_ui_kit::settings
