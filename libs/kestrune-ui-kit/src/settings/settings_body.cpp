/*
 * Lays out the settings window's body for one frame: a navigation panel with an optional search
 * field, the selected page's column and a footer. BodyState carries both the input and the
 * outcome, and nav_panel resets the outcome fields before drawing. The search runs first, because
 * the entries, the page column and the footer all read its result. A click or a search puts the
 * wanted page in pending; the code here leaves selected alone, so the caller has to apply the
 * change.
 */
#include "kestrune_ui_kit/settings/settings_body.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "kestrune_ui_kit/settings/settings_notes.hpp"
#include "kestrune_ui_kit/widgets/field.hpp"

namespace kestrune_ui_kit::settings {
namespace {

// Gives the first badge for the page, or null. The pointer refers into s.badges and is valid only
// while that list is unchanged.
const NavBadge* body_badge_for(const BodyState& s, std::size_t page) {
    const auto it = std::ranges::find_if(s.badges, [&](const NavBadge& b) { return b.page == page; });
    return it == s.badges.end() ? nullptr : &*it;
}

// The field edits raw in place, so the caller sees this frame's typing at once, while store_query
// keeps it for the next frame. Without a search there is no field, and the space below it is not
// taken either.
bool body_search_field(BodyState& s, ui_toolkit::Ui& ui, std::string& raw) {
    if (!s.search) return false;
    const auto out = field::text_edit(ui,
                                      TextField{.text = raw,
                                                .kind = field_kind::Search{s.search->clear_label},
                                                .id = search_id(s.window_id),
                                                .hint = s.search->placeholder,
                                                .label = s.search->placeholder,
                                                .width_mode = WidthMode::Exact,
                                                .width = nav_entry_width},
                                      widget_theme_of(s.colors));
    if (out.changed) store_query(ui.ctx(), s.window_id, raw);
    ui.add_space(8);
    return out.changed;
}

constexpr float page_column_reach = 1.0e6F;

// The page column: the selected page in its own scroll area, its content
// height remembered from the last frame (the area needs it up front).
void body_page_column(BodyState& s, ui_toolkit::Ui& col, ui_toolkit::Rect rect, std::string_view raw,
                      bool query_changed) {
    // The id includes the page's index, so each page remembers its own height and switching pages
    // does not reuse another's.
    const auto scroll_id = s.page_scroll_base.with(static_cast<std::uint64_t>(s.selected));
    const auto height_id = scroll_id.with("kestrune_ui_kit::settings::page_height");
    const float remembered = col.memory().get_or<float>(height_id, 0);
    // The 56 points are the 28-point margins left and right of the frame below: a column 600 wide
    // leaves 544 for content.
    const float width = std::max(rect.width() - 56, 1.0F);
    const float top_margin = s.page_top_margin ? 20 : 0;
    std::string_view title;
    // The results title replaces the page's title while nothing matches. A selected index outside
    // the pages leaves the title empty.
    if (s.no_match && s.search) {
        title = s.search->results_title;
    } else if (s.selected < s.pages.size()) {
        title = s.pages[s.selected].title;
    }
    const std::size_t selected = s.selected;
    PageColumnInput in{.width = width,
                       .page_top_margin = s.page_top_margin,
                       .colors = s.colors,
                       .title = title,
                       .query = s.query,
                       .query_changed = query_changed,
                       .account_showing = s.account_showing,
                       .no_match = s.no_match,
                       .account_language = s.account_language,
                       .account_extra = s.account_extra,
                       .account_link = s.account_link,
                       .page_content = {},
                       .account_page = s.account_page,
                       .search = s.search,
                       .raw_query = raw};
    if (s.page_content && selected < s.pages.size()) {
        // The closure holds references to s and to the local copy of the index, so it may run only
        // before this function returns, as it does inside the scroll area below.
        in.page_content = [&](ui_toolkit::Ui& page) { s.page_content(page, selected); };
    }
    float measured = 0;
    col.scroll_area(scroll_id, rect, {rect.width(), remembered}, 24, [&](ui_toolkit::Ui& inner) {
        const auto top = inner.available().min;
        // As tall as the content may grow: a child region clips to its rectangle.
        const ui_toolkit::Rect frame{{top.x + 28, top.y + top_margin},
                                     {top.x + 28 + width, top.y + top_margin + page_column_reach}};
        const auto used = inner.child(frame, inner.make_id("frame"),
                                      [&](ui_toolkit::Ui& content) { page_column_content(content, in, s.pending); });
        // Measured from the top of the scrolled content, with the top margin and 24 points of
        // space below. Content 300 high under a 20-point margin gives 344, and an empty page gives
        // 44.
        measured = std::max(used.max.y, frame.min.y) - top.y + 24;
    });
    // Half a point of tolerance keeps rounding from asking for a new layout every frame. A larger
    // change means this frame scrolled with the wrong height, so it is discarded and laid out
    // again with the new one.
    if (std::abs(measured - remembered) > 0.5F) {
        col.memory().insert(height_id, measured);
        col.request_discard();
    }
}

}  // namespace

// Draws the entries in s.order and records what was clicked. It writes into s.item_ids by page
// index, so that list must already be as long as s.pages; nav_panel sees to it.
void nav_entries(BodyState& s, ui_toolkit::Ui& ui) {
    ui.set_spacing(nav_entry_gap);
    for (const std::size_t p : s.order) {
        // An index beyond the pages is skipped, which protects both the page lookup and the write
        // to item_ids below.
        if (p >= s.pages.size()) continue;
        // The separator goes above the page it names. An empty optional equals no index, so then
        // no line is drawn.
        if (s.separator == p) {
            ui.add_space(6);
            const auto area = ui.allocate({nav_entry_width, 1});
            auto painter = ui.painter();
            paint_hairline_h(painter, area.center().y, area.min.x + 8, area.max.x - 8, s.colors.divider);
            ui.add_space(6);
        }
        // A page with no entry in matches counts as matching, so a short or empty list filters
        // nothing.
        const bool matches = p < s.matches.size() ? s.matches[p] : true;
        const auto r =
            nav_item(ui, s.colors, s.pages[p], p == s.selected && !s.no_match, !matches, body_badge_for(s, p));
        s.item_ids[p] = r.id;
        if (r.clicked) {
            // This runs after the search has set its own target, so a click replaces that target.
            // Clicking the page already selected requests nothing.
            if (p != s.selected) s.pending = p;
            // Choosing a page that the query excludes drops the query. nav_panel does this once
            // the navigation has been drawn.
            if (!matches) s.clear_query = true;
        }
    }
}

// Places the entries in the scrolled list, 10 points from the left or the right edge depending on
// the flow.
void nav_body(BodyState& s, ui_toolkit::Ui& ui, NavFlow flow) {
    constexpr float gap = 10;
    const auto at = ui.available();
    const bool ltr = flow == NavFlow::LeftToRight;
    const float x = ltr ? at.min.x + gap : at.max.x - gap - nav_entry_width;
    // A rectangle without height that spans only the side gap. Joined to the used area, it makes
    // the gap count towards the width even when no entry was drawn.
    const ui_toolkit::Rect gap_rect = ltr ? ui_toolkit::Rect{at.min, {at.min.x + gap, at.min.y}}
                                          : ui_toolkit::Rect{{at.max.x - gap, at.min.y}, {at.max.x, at.min.y}};
    const auto used = ui.child({{x, at.min.y}, {x + nav_entry_width, at.max.y}},
                               ui.make_id("kestrune_ui_kit::settings::nav_column"),
                               [&](ui_toolkit::Ui& col) { nav_entries(s, col); });
    const bool any = used.width() > 0 || used.height() > 0;
    ui.mark_used(any ? used.union_with(gap_rect) : gap_rect);
    ui.add_space(used.height());
}

// Draws the whole body, and the order of its steps carries data: search, entries, page column,
// footer. Each later step uses what the earlier ones left in s.
void nav_panel(BodyState& s, ui_toolkit::Ui& ui) {
    const auto body = ui.available();
    const auto areas = body_areas(body);
    const float l = areas.nav_panel.min.x, t = areas.nav_panel.min.y, b = areas.nav_panel.max.y;
    const float r = areas.page_column.max.x;
    {
        auto painter = ui.painter_on(ui.layer(), ui_toolkit::Rect::everything());
        // The toolkit's rectangles round all corners alike: only the
        // bottom-left one is round, so square fills cover the other three.
        constexpr float radius = 9;
        painter.rect(areas.nav_panel, radius, s.colors.base);
        painter.rect({{l, t}, {areas.nav_panel.max.x, b - radius}}, 0, s.colors.base);
        painter.rect({{l + radius, b - radius}, areas.nav_panel.max}, 0, s.colors.base);
        paint_hairline_h(painter, t, l, r, s.colors.divider);
        // This rule runs down the last point of the 240-point panel and starts half a point below
        // the top rule. The footer's rule begins at 240, so the lines meet without crossing.
        paint_hairline_v(painter, l + 239.5F, t + 0.5F, b, s.colors.divider);
        paint_hairline_h(painter, b - 59.5F, l + 240, r, s.colors.divider);
    }
    s.item_ids.assign(s.pages.size(), ui_toolkit::Id{});
    // The outcome of the last frame is cleared first, or an old click would be reported again in
    // each frame.
    s.pending.reset();
    s.clear_query = false;
    bool query_changed = false;
    std::string raw = load_query(ui.ctx(), s.window_id);

    ui.child(areas.nav_content, ui.make_id("kestrune_ui_kit::settings::nav_panel"), [&](ui_toolkit::Ui& nav) {
        nav.set_spacing(0);
        query_changed = body_search_field(s, nav, raw);
        std::vector<std::string_view> titles;
        for (const auto& page : s.pages)
            titles.push_back(page.title);
        // Evaluated after the field and before the entries, so a typed letter filters the list in
        // the same frame. When there are account texts, the last page is taken as the account
        // page.
        const auto outcome = evaluate_search(
            {.search = s.search,
             .raw_query = raw,
             .titles = titles,
             .order = s.order,
             .selected = s.selected,
             .account_page = s.account_texts.empty() ? std::nullopt : std::optional<std::size_t>(s.pages.size() - 1),
             .account_texts = s.account_texts});
        s.query = outcome.query;
        s.matches = outcome.matches;
        s.no_match = outcome.no_match;
        // The page the search moves to is only requested here, so another frame is needed to show
        // it.
        if (outcome.move_to) {
            s.pending = outcome.move_to;
            nav.request_repaint();
        }
        const float top = nav.available().min.y;
        const float room = std::max(areas.nav_content.max.y - top, 1.0F);
        const float height = nav_list_height(s.pages.size(), s.separator.has_value());
        // A list that fits in the room below the search field is drawn directly, without a scroll
        // area.
        if (!nav_list_scrolls(height, room)) {
            nav_entries(s, nav);
            return;
        }
        const ui_toolkit::Rect list{{l, top}, {l + 239, areas.nav_content.max.y}};
        // Out to the panel's edge, so the scroll bar sits there.
        nav.scope(nav.make_id("kestrune_ui_kit::settings::nav_list"), list, list, [&](ui_toolkit::Ui& clipped) {
            clipped.scroll_area(clipped.make_id("kestrune_ui_kit::settings::nav"), list, {239, height}, 36,
                                [&](ui_toolkit::Ui& inner) { nav_body(s, inner); });
        });
    });
    // Only the stored text is cleared. The page column below still gets this frame's raw query,
    // and the empty one is loaded in the next frame.
    if (s.clear_query) store_query(ui.ctx(), s.window_id, "");

    ui.child(areas.page_column, ui.make_id("kestrune_ui_kit::settings::page_col"),
             [&](ui_toolkit::Ui& col) { body_page_column(s, col, areas.page_column, raw, query_changed); });

    // A copy, so that the fields dropped below are back in the next frame. The restore label goes
    // while the account page or an empty result shows; the page action goes only for the account
    // page.
    auto footer_in = s.footer;
    footer_in.selected = s.selected;
    footer_in.window_id = s.window_id;
    if (s.account_showing || s.no_match) footer_in.restore_label.reset();
    if (s.account_showing) footer_in.page_action = nullptr;
    ui.child(areas.footer, ui.make_id("kestrune_ui_kit::settings::footer"),
             [&](ui_toolkit::Ui& foot) { s.result = footer(foot, s.colors, areas.footer, footer_in); });
    // The parts above were placed in fixed rectangles, so the body's full size is claimed here for
    // the layout that follows.
    ui.allocate(body.size());
}

}  // namespace kestrune_ui_kit::settings
