/*
 * Draws the body of a settings window: a navigation column with search, the selected page beside
 * it, and a footer. BodyState carries everything between the parts. The search field is drawn
 * first, its text is evaluated next, and the entries, the page and the footer then use the results
 * of the same pass. A page change is not carried out here but left in pending, and the footer's
 * outcome is left in result. The query text itself lives in the toolkit's context under the window
 * id.
 */
#include "kestrune_ui_kit/settings_body.hpp"

#include <algorithm>

#include "kestrune_ui_kit/field.hpp"
#include "kestrune_ui_kit/settings_notes.hpp"
#include "kestrune_ui_kit/settings_page_body.hpp"

namespace kestrune_ui_kit::settings {
namespace {

// Returns a pointer into s.badges, valid until that container changes, or null when the page has
// no badge. With several badges for one page the first is used.
const NavBadge* body_badge_for(const BodyState& s, std::size_t page) {
    const auto it = std::ranges::find_if(s.badges, [&](const NavBadge& b) { return b.page == page; });
    return it == s.badges.end() ? nullptr : &*it;
}

// The entries in display order; true when a dimmed entry asked to clear the query.
bool body_entries(BodyState& s, ui_toolkit::Ui& ui) {
    bool clear = false;
    for (const std::size_t p : s.order) {
        if (p >= s.pages.size()) continue;
        // The separator belongs above a particular page, so it moves with that page when the order
        // changes and is absent if the order leaves the page out.
        if (s.separator == p) {
            ui.add_space(6);
            const auto area = ui.allocate({nav_entry_width, 1});
            auto painter = ui.painter();
            paint_hairline_h(painter, area.center().y, area.min.x + 8, area.max.x - 8, s.colors.divider);
            ui.add_space(6);
        }
        // A page with no entry in matches counts as a match, so it is not dimmed.
        const bool matches = p < s.matches.size() ? s.matches[p] : true;
        const auto r =
            nav_item(ui, s.colors, s.pages[p], p == s.selected && !s.no_match, !matches, body_badge_for(s, p));
        s.item_ids[p] = r.id;
        if (r.clicked) {
            // Clicking the page already selected requests no change, but if it is dimmed the query
            // is still cleared. A click replaces a page the search had proposed, since the entries
            // are handled after it.
            if (p != s.selected) s.pending = p;
            if (!matches) clear = true;
        }
    }
    return clear;
}

// Edits the caller's string in place, so the search evaluated right afterwards sees this pass's
// input. The text is also stored when it changed, as the next call loads it from there. Without
// search texts no field and no gap are added.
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

}  // namespace

void nav_panel(BodyState& s, ui_toolkit::Ui& ui) {
    const auto body = ui.available();
    const auto areas = body_areas(body);
    const float l = areas.nav_panel.min.x, t = areas.nav_panel.min.y, b = areas.nav_panel.max.y;
    const float r = areas.page_column.max.x;
    {
        auto painter = ui.painter_on(ui.layer(), ui_toolkit::Rect::everything());
        // The toolkit's rectangles round all corners alike: the panel's bottom-left
        // radius is left to the dialog frame's own rounded clip.
        painter.rect(areas.nav_panel, 0, s.colors.base);
        paint_hairline_h(painter, t, l, r, s.colors.divider);
        // The half-point offsets put the lines at the centre of a one-point strip: 239.5 is the
        // last point of a 240-wide panel, and 59.5 above the bottom is the first of the lowest 60.
        paint_hairline_v(painter, l + 239.5F, t + 0.5F, b, s.colors.divider);
        paint_hairline_h(painter, b - 59.5F, l + 240, r, s.colors.divider);
    }
    // Cleared on each call, so ids and a pending page from an earlier pass do not linger. The new
    // size must be in place before body_entries writes by index.
    s.item_ids.assign(s.pages.size(), ui_toolkit::Id{});
    s.pending.reset();
    bool query_changed = false;
    bool clear = false;
    std::string raw = load_query(ui.ctx(), s.window_id);

    ui.child(areas.nav_content, ui.make_id("kestrune_ui_kit::settings::nav_panel"), [&](ui_toolkit::Ui& nav) {
        nav.set_spacing(0);
        query_changed = body_search_field(s, nav, raw);
        std::vector<std::string_view> titles;
        for (const auto& page : s.pages)
            titles.push_back(page.title);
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
        // The search may ask for another page. The page drawn below is still s.selected, so a
        // repaint is requested to show the change soon.
        if (outcome.move_to) {
            s.pending = outcome.move_to;
            nav.request_repaint();
        }
        const float top = nav.available().min.y;
        const float room = std::max(areas.nav_content.max.y - top, 1.0F);
        const float height = nav_list_height(s.pages.size(), s.separator.has_value());
        nav.set_spacing(nav_entry_gap);
        // A list that fits is drawn directly in the column; otherwise the same entries go into a
        // scroll area of the full computed height.
        if (!nav_list_scrolls(height, room)) {
            clear = body_entries(s, nav);
            return;
        }
        const ui_toolkit::Rect list{{l, top}, {l + 239, areas.nav_content.max.y}};
        nav.scroll_area(
            nav.make_id("kestrune_ui_kit::settings::nav"), list, {239, height}, 36, [&](ui_toolkit::Ui& inner) {
                // The scroll area is 239 wide, leaving the divider free, while the entries sit in
                // a child from l + 10 to l + 229. The spacing is set again on that child.
                inner.child({{l + 10, inner.available().min.y}, {l + 229, inner.available().min.y + height}},
                            inner.make_id("entries"), [&](ui_toolkit::Ui& col) {
                                col.set_spacing(nav_entry_gap);
                                clear = body_entries(s, col);
                            });
            });
    });
    // Runs after the field was drawn, so this pass still shows the old query and its results; the
    // next call loads the empty one.
    if (clear) store_query(ui.ctx(), s.window_id, "");

    ui.child(areas.page_column, ui.make_id("kestrune_ui_kit::settings::page_col"), [&](ui_toolkit::Ui& col) {
        // Side margins of 28 each: a page column of 600 leaves 544 for the content.
        const float width = std::max(areas.page_column.width() - 56, 1.0F);
        const float top_margin = s.page_top_margin ? 20 : 0;
        const ui_toolkit::Rect content{{areas.page_column.min.x + 28, areas.page_column.min.y + top_margin},
                                       {areas.page_column.min.x + 28 + width, areas.page_column.max.y}};
        col.child(content, col.make_id("content"), [&](ui_toolkit::Ui& page) {
            // The message replaces the page altogether. s.search is tested as well because the
            // message template is read through it.
            if (s.no_match && s.search) {
                note_line(page, no_match_message(s.search->no_match_template, trim_query_text(raw)),
                          s.colors.text_muted);
                return;
            }
            // With a selection outside the pages or no content callback, the column stays empty.
            if (s.selected < s.pages.size() && s.page_content) {
                page_body(page, s.query, query_changed,
                          [&](ui_toolkit::Ui& rows) { s.page_content(rows, s.selected); });
            }
        });
    });

    // Works on a copy, so the restore label and page action hidden below are still in s.footer for
    // a later pass that shows them.
    auto footer_in = s.footer;
    footer_in.selected = s.selected;
    footer_in.window_id = s.window_id;
    if (s.account_showing || s.no_match) footer_in.restore_label.reset();
    if (s.account_showing) footer_in.page_action = nullptr;
    ui.child(areas.footer, ui.make_id("kestrune_ui_kit::settings::footer"),
             [&](ui_toolkit::Ui& foot) { s.result = footer(foot, s.colors, areas.footer, footer_in); });
    // The parts were placed at fixed areas in child uis; this claims the whole body in the
    // parent's layout.
    ui.allocate(body.size());
}

}  // namespace kestrune_ui_kit::settings
