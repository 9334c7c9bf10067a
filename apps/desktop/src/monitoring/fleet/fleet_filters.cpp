// The fleet toolbar's refresh, view and filter buttons, and the filter
// panel whose controls write the live preferences directly, so the list
// changes while the popup is still open.
#include "vorlinth_desktop/monitoring/fleet/fleet_filters.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "kestrune_ui_kit/menus/combo_box.hpp"
#include "kestrune_ui_kit/menus/menu.hpp"
#include "kestrune_ui_kit/menus/menu_choices.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "kestrune_ui_kit/widgets/choice.hpp"
#include "vorlinth_app_widgets/app_buttons.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/monitoring/fleet/fleet_cells.hpp"
#include "vorlinth_desktop/monitoring/fleet/views/view_popup.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_monitoring/fleet_filters.hpp"
#include "vorlinth_monitoring/fleet_view.hpp"

namespace vorlinth_desktop {

using vorlinth_desktop_prefs::Sort;
using vorlinth_desktop_prefs::Status;

// The controls' height and the height of one line of the wrapped panel.
constexpr float kFleetFiltersControlHeight = 28;
// With controls 28 high this leaves 3 points above and below in a line. The popup reserves room in
// multiples of it, so both sizes follow from this one number.
constexpr float kFleetFiltersLineHeight = 34;
// The filter popup's content: wide enough for the three boxes on one line.
constexpr float kFleetFiltersPopupWidth = 360;

// One control of the wrapped panel, its width known before it is drawn.
struct FleetFiltersItem {
    // The flow wraps on this number and cuts the control's cell from it, so it has to match the
    // width that draw really produces.
    float width = 0;
    // Called during the same pass that builds the list. The callbacks made in fleet_filter_panel
    // capture its locals by reference, so an item must not be kept after that call returns.
    std::function<void(ui_toolkit::Ui&)> draw;
};

// Left to right, a new line where the next control would pass the right
// edge; each control centred in a line 34 points high.
static void fleet_filters_flow(ui_toolkit::Ui& ui, std::span<const FleetFiltersItem> items) {
    // Space between neighbours on a line. Lines themselves follow one another without a gap, since
    // the line height already exceeds the control height.
    constexpr float gap = 8;
    const ui_toolkit::Rect area = ui.available();
    ui_toolkit::Vec2 at = area.min;
    // The furthest right edge reached on any line. It starts at the left edge, so an empty list
    // measures zero wide.
    float right = area.min.x;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const float width = items[i].width;
        // The first test keeps a control that stands at the start of a line where it is, so one
        // wider than the whole area does not leave an empty line behind. In a 360 wide area, boxes
        // of 110, 100 and 100 end at 110, 218 and 326; the next control would start at 334 and
        // wraps if it is wider than 26.
        if (at.x > area.min.x && at.x + width > area.max.x) at = {area.min.x, at.y + kFleetFiltersLineHeight};
        const auto cell = ui_toolkit::Rect::from_min_size(at, {width, kFleetFiltersLineHeight});
        // The cell's id comes from the control's position in the list, so state kept under it
        // follows the control just as long as the order of the items stays the same between
        // frames.
        ui.child(cell, ui.make_id("fleet-filter-cell").with(static_cast<std::uint64_t>(i)), [&](ui_toolkit::Ui& c) {
            c.set_horizontal(true);
            items[i].draw(c);
        });
        right = std::max(right, cell.max.x);
        // The gap is added after the cell even at the end of a line, which is why the right edge
        // is tracked separately and the reported width carries no trailing gap.
        at.x = cell.max.x + gap;
    }
    // The cells are placed by hand, so the parent is told their total extent here in one piece.
    // Two wraps put the last line at 68, giving a height of 68 + 34 = 102. With no items the
    // height is still one line.
    ui.allocate({std::max(right, area.min.x) - area.min.x, at.y + kFleetFiltersLineHeight - area.min.y});
}

// A kit combo box of `width` under `id`, its closed text `shown`; `list`
// draws the entries and tells whether one was chosen.
static void fleet_filters_combo(ui_toolkit::Ui& ui, const kestrune_ui_kit::WidgetTheme& theme, std::string_view id,
                                float width, const std::string& shown, std::size_t entries,
                                const std::function<bool(ui_toolkit::Ui&)>& list) {
    kestrune_ui_kit::choice::ComboSpec spec;
    // The id is made from the text alone, not from the surrounding Ui, so two combo boxes shown
    // together need different texts.
    spec.id = ui_toolkit::Id::from(id);
    spec.width = width;
    spec.height = kFleetFiltersControlHeight;
    // The closed text is held to one row. Its width is the box less 38, which is the chevron's
    // part and 10 points more: a box of 110 leaves 72 for the text, one of 140 leaves 102. The
    // floor of 10 matters for boxes narrower than 48.
    auto job = ui_toolkit::TextJob::simple(shown, theme.font(12));
    job.wrap = false;
    job.max_rows = 1;
    // The chevron keeps 28 points at the right.
    job.wrap_width = std::max(width - 38, 10.0f);
    spec.selected = ui.layout(job);
    // The list's height is worked out before its entries are drawn, so the count passed in must
    // equal the number of rows that the list callback draws, including an entry for no filter
    // where there is one.
    spec.list_content_height = kestrune_ui_kit::menu::item_height * static_cast<float>(entries);
    kestrune_ui_kit::choice::combo_box(ui, theme, spec, list);
}

// One row of a choice list. It reports just the click and changes nothing itself; the caller
// writes the chosen value and notes that something was picked.
static bool fleet_filters_entry(ui_toolkit::Ui& ui, const kestrune_ui_kit::WidgetTheme& theme, std::string_view label,
                                bool selected) {
    return kestrune_ui_kit::menu::choice_item(ui, theme, label, nullptr, selected).clicked;
}

// The width the kit's check box takes for `label`.
static float fleet_filters_check_width(ui_toolkit::Ui& ui, const std::string& label) {
    // The label measured at size 13 plus 24 points for the rest of the control, so a text 60 wide
    // gives 84. Measuring the translated text lets the line wrap correctly in whatever language is
    // current.
    return ui.layout(ui_toolkit::TextJob::simple(label, {.size = 13}))->size.x + 24;
}

// "상태" and its menu: every status with its count over all rows.
static void fleet_filters_status_menu(ui_toolkit::Ui& ui, const kestrune_ui_kit::WidgetTheme& theme,
                                      std::optional<Status>& status, std::span<const vorlinth_monitoring::FleetRow> rows,
                                      const std::string& label) {
    const auto language = vorlinth_i18n::current_language();
    const auto opener = kestrune_ui_kit::button(ui, theme, kestrune_ui_kit::ButtonKind::Secondary, {}, label, true,
                                                kFleetFiltersControlHeight);
    // The same id serves to open, draw, measure and close the menu, so these steps must keep using
    // this one value.
    const ui_toolkit::Id popup = ui_toolkit::Id::from("fleet-status-menu");
    // The button toggles the menu. It is opened as a child popup because fleet_filter_popup draws
    // this button inside a popup that is already open, unlike the toolbar's popups, which use
    // open_popup.
    if (opener.clicked) {
        if (ui.is_popup_open(popup))
            ui.close_popup(popup);
        else
            ui.open_child_popup(popup);
    }
    // Counted over the rows as passed in. The page hands over its full list and not the filtered
    // one, so picking a status does not turn the other counts to zero.
    const auto counts = vorlinth_monitoring::fleet_status_counts(rows);
    // The choice is noted here and acted on after the popup is drawn, so the menu finishes its
    // pass before it is closed.
    bool chosen = false;
    ui.anchored_popup(popup, opener.rect, 2, [&](ui_toolkit::Ui& inner) {
        // The background has to be painted before the entries to lie beneath them, but the menu's
        // size is known only once they are laid out. Last frame's rectangle stands in for it, and
        // without one no background is painted.
        if (auto last = inner.last_area_rect(popup)) inner.painter().rect(*last, 8, theme.surface, {1, theme.border});
        kestrune_ui_kit::menu::popup_body(inner, popup, [&](ui_toolkit::Ui& list) {
            list.set_spacing(0);
            // A strip 160 wide and zero high gives the menu a width to start from. With the
            // spacing already set to zero it adds no gap above the first entry.
            kestrune_ui_kit::menu::record_fit(list.ctx(), list.layer(), list.allocate({160, 0}));
            // An empty status means no status filter, so this entry is marked exactly when nothing
            // is set, and choosing it clears the value.
            if (fleet_filters_entry(list, theme, vorlinth_i18n::translate(language, "전체"), !status)) {
                status.reset();
                chosen = true;
            }
            // The status value doubles as the index into the counts, so a status added to this
            // list needs a slot there too. An empty optional equals none of the values, so no
            // entry here is marked while the filter is off.
            for (const Status each : vorlinth_monitoring::kFleetStatuses) {
                const auto text =
                    vorlinth_monitoring::fleet_status_choice_text(each, counts[static_cast<std::size_t>(each)], language);
                if (fleet_filters_entry(list, theme, text, status == each)) {
                    status = each;
                    chosen = true;
                }
            }
        });
    });
    if (chosen) ui.close_popup(popup);
}

// The struct is const but its members refer to values held elsewhere, so assigning through them
// changes the caller's preferences at once. There is no apply step and no copy to throw away. The
// rows serve for the tag list and the status counts and should be the unfiltered ones, or choices
// would vanish as filters are set.
void fleet_filter_panel(ui_toolkit::Ui& ui, const FleetFilterFields& fields,
                        std::span<const vorlinth_domain::Group> groups,
                        std::span<const vorlinth_monitoring::FleetRow> rows) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const auto theme = kestrune_ui_kit::widget_theme(palette);
    const auto language = vorlinth_i18n::current_language();
    const std::string all(vorlinth_i18n::translate(language, "전체"));
    // Collected before the items are built because the tag box needs both the entries and their
    // number.
    const auto tags = vorlinth_monitoring::fleet_tag_choices(rows);
    const std::string attention(vorlinth_i18n::translate(language, "확인 필요 서버"));
    const std::string descending(vorlinth_i18n::translate(language, "내림차순"));
    // Used for measuring as well as for drawing the button, so the reserved width fits the text
    // shown. A text 24.3 wide gives 25 + 28 = 53 and is raised to 72; one of 50.2 gives 51 + 28 =
    // 79.
    const std::string status_label(vorlinth_i18n::translate(language, "상태"));
    // The kit's secondary button: 14 points each side, at least 72 wide.
    const float status_width = std::max(
        std::ceil(ui.layout(ui_toolkit::TextJob::simple(status_label, {.size = 12.5f}))->size.x) + 28, 72.0f);

    // The order here is the order on screen. A combo box's width appears twice, once for the flow
    // and once in its own call, and the two must be changed together.
    const std::vector<FleetFiltersItem> items{
        {110,
         [&](ui_toolkit::Ui& c) {
             // The entry count is one more than the groups, for the entry that turns the filter
             // off.
             fleet_filters_combo(c, theme, "fleet-group", 110,
                                 vorlinth_monitoring::fleet_group_closed_text(fields.group, groups, language),
                                 groups.size() + 1, [&](ui_toolkit::Ui& list) {
                                     bool chosen = false;
                                     if (fleet_filters_entry(list, theme, all, !fields.group)) {
                                         fields.group.reset();
                                         chosen = true;
                                     }
                                     // Groups are compared and stored by id, with the name just
                                     // for display, so two groups of the same name remain separate
                                     // choices.
                                     for (const auto& group : groups) {
                                         if (fleet_filters_entry(list, theme, group.name, fields.group == group.id)) {
                                             fields.group = group.id;
                                             chosen = true;
                                         }
                                     }
                                     return chosen;
                                 });
         }},
        {100,
         [&](ui_toolkit::Ui& c) {
             fleet_filters_combo(c, theme, "fleet-tag", 100,
                                 vorlinth_monitoring::fleet_tag_closed_text(fields.tag, language), tags.size() + 1,
                                 [&](ui_toolkit::Ui& list) {
                                     bool chosen = false;
                                     // The tag filter has no optional: an empty string is its off
                                     // state, so this entry clears the string where the group's
                                     // entry resets an optional.
                                     if (fleet_filters_entry(list, theme, all, fields.tag.empty())) {
                                         fields.tag.clear();
                                         chosen = true;
                                     }
                                     for (const auto& tag : tags) {
                                         if (fleet_filters_entry(list, theme, tag, fields.tag == tag)) {
                                             fields.tag = tag;
                                             chosen = true;
                                         }
                                     }
                                     return chosen;
                                 });
         }},
        {100,
         [&](ui_toolkit::Ui& c) {
             // No extra entry for an unset filter is drawn here. The loop draws exactly what this
             // call returns, so the count is the plain size, without the one more that groups and
             // tags need.
             const auto choices = vorlinth_monitoring::fleet_os_choices();
             fleet_filters_combo(c, theme, "fleet-os", 100,
                                 vorlinth_monitoring::fleet_os_closed_text(fields.os, language), choices.size(),
                                 [&](ui_toolkit::Ui& list) {
                                     bool chosen = false;
                                     for (const auto& choice : choices) {
                                         // The flag decides whether the label goes through
                                         // translation or is shown as it stands. What is compared
                                         // and stored is the separate value, so the saved filter
                                         // does not depend on the language.
                                         const std::string label =
                                             choice.translated
                                                 ? std::string(vorlinth_i18n::translate(language, choice.source_label))
                                                 : std::string(choice.source_label);
                                         if (fleet_filters_entry(list, theme, label, fields.os == choice.value)) {
                                             fields.os = std::string(choice.value);
                                             chosen = true;
                                         }
                                     }
                                     return chosen;
                                 });
         }},
        {fleet_filters_check_width(ui, attention),
         [&](ui_toolkit::Ui& c) { kestrune_ui_kit::choice::checkbox(c, theme, fields.attention_only, attention); }},
        {140,
         [&](ui_toolkit::Ui& c) {
             // Sorting has no off entry, so one of these values is picked at a time. The closed
             // box and the entries take their text from the same function and cannot drift apart.
             fleet_filters_combo(c, theme, "fleet-sort", 140, sort_caption(fields.sort),
                                 vorlinth_monitoring::kFleetSorts.size(), [&](ui_toolkit::Ui& list) {
                                     bool chosen = false;
                                     // Choosing an entry changes the sort key alone. The direction
                                     // has its own check box further on and keeps its state.
                                     for (const Sort sort : vorlinth_monitoring::kFleetSorts) {
                                         if (fleet_filters_entry(list, theme, sort_caption(sort), fields.sort == sort)) {
                                             fields.sort = sort;
                                             chosen = true;
                                         }
                                     }
                                     return chosen;
                                 });
         }},
        {fleet_filters_check_width(ui, descending),
         [&](ui_toolkit::Ui& c) { kestrune_ui_kit::choice::checkbox(c, theme, fields.descending, descending); }},
        {status_width,
         [&](ui_toolkit::Ui& c) { fleet_filters_status_menu(c, theme, fields.status, rows, status_label); }},
    };
    // The callbacks run inside this call, while the locals they refer to are still alive.
    fleet_filters_flow(ui, items);
}

// Binds the panel to the application's live preferences, so a click in the popup is already in
// them when the page builds its list later in the frame.
void fleet_filter_popup(DesktopApp& app, ui_toolkit::Ui& ui, std::span<const vorlinth_monitoring::FleetRow> rows) {
    auto& live = app.monitoring.preferences;
    const ui_toolkit::Rect area = ui.available();
    // The area offered can be narrower than the controls need, so 360 is the floor; a wider one is
    // used in full.
    const float width = std::max(area.width(), kFleetFiltersPopupWidth);
    // Room for four lines, 4 * 34 = 136 points high. The real height comes back from the child.
    const ui_toolkit::Rect max{area.min, {area.min.x + width, area.min.y + 4 * kFleetFiltersLineHeight}};
    const ui_toolkit::Rect used = ui.child(max, ui.make_id("fleet-filter-panel"), [&](ui_toolkit::Ui& panel) {
        fleet_filter_panel(panel,
                           {live.group, live.tag, live.os, live.status, live.attention_only, live.sort, live.descending},
                           app.vault_view.groups, rows);
    });
    // The popup claims the full width whatever the wrapped lines took, so it does not change width
    // as they break differently. The height follows the content but is at least one line.
    ui.allocate({width, std::max(used.height(), kFleetFiltersLineHeight)});
}

// A popup under `anchor`, opened and closed by the button's click, its
// content at least 280 points wide with no spacing between items.
static void fleet_filters_button_popup(ui_toolkit::Ui& ui, const ui_toolkit::Response& button, ui_toolkit::Id popup,
                                       const std::function<void(ui_toolkit::Ui&)>& body) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const auto theme = kestrune_ui_kit::widget_theme(palette);
    // The same click handling serves the view and the filter popup; the id passed in tells them
    // apart.
    if (button.clicked) {
        if (ui.is_popup_open(popup))
            ui.close_popup(popup);
        else
            ui.open_popup(popup);
    }
    // Right-aligned under the button, which stands at the toolbar's end;
    // last frame's width places it (the window keeps it in view at first).
    const auto last = ui.last_area_rect(popup);
    // With the button's right edge at 800 and a popup that was 300 wide, the left edge is 500 and
    // both right edges meet. Before a width is known it starts at the button's left edge.
    const float left = last ? button.rect.max.x - last->width() : button.rect.min.x;
    ui.popup(popup, {left, button.rect.max.y + 4}, [&](ui_toolkit::Ui& inner) {
        if (auto drawn = inner.last_area_rect(popup)) inner.painter().rect(*drawn, 8, theme.surface, {1, theme.border});
        // 10 points of frame around the content; a content-sized area
        // measures its first frame without a width.
        constexpr float margin = 10;
        const ui_toolkit::Rect room = inner.available();
        // The frame is taken off on both sides, so a room 320 wide leaves 300 for the content. The
        // floors of 280 and 600 give the content space to measure itself when the room is still
        // tiny.
        const ui_toolkit::Rect max = ui_toolkit::Rect::from_min_size(
            {room.min.x + margin, room.min.y + margin},
            {std::max(room.width() - 2 * margin, 280.0f), std::max(room.height() - 2 * margin, 600.0f)});
        // The id is derived from the popup's, so the contents of the two popups do not share
        // state.
        const ui_toolkit::Rect used = inner.child(max, popup.with("body"), [&](ui_toolkit::Ui& content) {
            content.set_spacing(0);
            // A strip without height that makes the used width at least 280, even if the body
            // draws something narrower.
            content.allocate({280, 0});
            body(content);
        });
        // The content sits 10 points in from the left and top, so its far edge already includes
        // that margin and the right and bottom ones are added here. Content 280 wide ends at 290
        // and the popup becomes 300.
        inner.allocate({used.max.x - room.min.x + margin, used.max.y - room.min.y + margin});
    });
}

// Draws the three buttons at the end of the toolbar and the two popups that hang from them. It has
// to run before the page's list is built for changes made here to show in the same frame.
void fleet_toolbar_actions(DesktopApp& app, ui_toolkit::Ui& ui, float button_size,
                           std::span<const vorlinth_monitoring::FleetRow> rows) {
    auto& monitoring = app.monitoring;
    // Taken before the popups run, so the filter button's look and hover text reflect the state at
    // the start of this call; a filter changed below shows on the button in the next frame.
    const auto query = vorlinth_monitoring::query_of(monitoring.preferences);
    const bool filtered = vorlinth_monitoring::fleet_filter_count(query) > 0;
    const std::string filter_text =
        vorlinth_monitoring::fleet_filter_hover_text(query, vorlinth_i18n::current_language());
    // The row's trailing room, laid out from the right edge leftwards.
    constexpr float gap = 4;
    const ui_toolkit::Rect row = ui.available();
    // Three buttons and the two gaps between them: at a size of 28 this is 84 + 8 = 92. The page
    // reserves the same width for this function.
    const float width = 3 * button_size + 2 * gap;
    const ui_toolkit::Rect trailing{{row.max.x - width, row.min.y}, row.max};
    ui.child(trailing, ui.make_id("fleet-toolbar-actions"), [&](ui_toolkit::Ui& buttons) {
        buttons.set_horizontal(true);
        buttons.set_spacing(gap);
        const auto filter = vorlinth_app_widgets::app_icon_button(buttons, vorlinth_app_widgets::AppIcon::Filter,
                                                                  filter_text, true, button_size, filtered);
        const auto view =
            vorlinth_app_widgets::app_icon_button(buttons, vorlinth_app_widgets::AppIcon::Columns,
                                                  vorlinth_i18n::translate_current("보기"), true, button_size, false);
        // Forgetting the order here takes effect at once, because the page's body sorts the rows
        // after the toolbar has been drawn.
        const auto refresh = vorlinth_app_widgets::app_icon_button(buttons, vorlinth_app_widgets::AppIcon::Refresh,
                                                                   vorlinth_i18n::translate_current("새로 고침"), true,
                                                                   button_size, false);
        // Sorting again is all a refresh does: no collection starts.
        if (refresh.clicked) monitoring.fleet.order.forget();
        // The popups come after the three buttons, and each is placed from the rectangle in its
        // own button's response.
        fleet_filters_button_popup(buttons, view, ui_toolkit::Id::from("fleet-view-popup"),
                                   [&](ui_toolkit::Ui& content) { view_popup(app, content); });
        // The rows pass straight through to the filter panel, which needs them for its tags and
        // status counts.
        fleet_filters_button_popup(buttons, filter, ui_toolkit::Id::from("fleet-filter-popup"),
                                   [&](ui_toolkit::Ui& content) { fleet_filter_popup(app, content, rows); });
    });
    // The buttons stand in a rectangle computed by hand, so the parent is told that this space is
    // taken.
    ui.mark_used(trailing);
}

}  // namespace vorlinth_desktop
