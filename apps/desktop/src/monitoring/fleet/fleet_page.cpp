// The fleet page: rows built each frame from the inventory and the
// monitors, the page state kept consistent with them, and the toolbar, the
// table and the detail panel laid out by the page's width.
#include "vorlinth_desktop/monitoring/fleet/fleet_page.hpp"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "ui_toolkit/panels.hpp"
#include "vorlinth_app_widgets/app_buttons.hpp"
#include "vorlinth_app_widgets/panel_edges.hpp"
#include "vorlinth_app_widgets/split_panel.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/monitoring/fleet/fleet_cells.hpp"
#include "vorlinth_desktop/monitoring/fleet/fleet_detail_panel.hpp"
#include "vorlinth_desktop/monitoring/fleet/fleet_filters.hpp"
#include "vorlinth_desktop/monitoring/fleet/table/bulk_actions.hpp"
#include "vorlinth_desktop/monitoring/fleet/table/fleet_table.hpp"
#include "vorlinth_desktop/monitoring/fleet/views/view_popup.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_monitoring/fleet_order.hpp"
#include "vorlinth_monitoring/fleet_summary.hpp"
#include "vorlinth_monitoring/fleet_view.hpp"

namespace vorlinth_desktop {

using vorlinth_desktop_prefs::LayoutMode;
using vorlinth_monitoring::FleetRow;

// The toolbar's row height and also the side of its icon buttons, so a change here resizes the
// buttons and the room reserved for them.
constexpr float kFleetPageToolbarRow = 28;
// The title strip counts towards the overlay's height limit and is subtracted before the scrolling
// part gets its share.
constexpr float kFleetPageOverlayTitle = 40;

// Monitors, ticks, chosen sources and the focus of hosts no longer in the
// inventory go; dropping a monitor ends its tasks.
static void fleet_page_prune(vorlinth_monitoring::MonitoringState& monitoring, std::span<const FleetRow> rows) {
    // A host without a row counts as gone, so the full list must be passed. The visible rows would
    // drop the monitors of hosts that a filter merely hides, and an empty list clears everything
    // kept per host.
    std::set<vorlinth_domain::Uuid> hosts;
    for (const FleetRow& row : rows)
        hosts.insert(row.host_id);
    const auto gone = [&](const vorlinth_domain::Uuid& host) { return !hosts.contains(host); };
    std::erase_if(monitoring.monitors, [&](const auto& entry) { return gone(entry.first); });
    std::erase_if(monitoring.fleet.selected_hosts, gone);
    std::erase_if(monitoring.collection_sources, [&](const auto& entry) { return gone(entry.first); });
    auto& fleet = monitoring.fleet;
    // The focus and the open panel go together, so the detail is not left open for a host that no
    // longer exists. The optional is tested before it is read.
    if (fleet.focused_host && gone(*fleet.focused_host)) {
        fleet.focused_host.reset();
        fleet.detail_open = false;
    }
}

// The split of the table and the docked detail panel: the panel's width
// is the one remembered, 280 to 560 points, the table at least 480.
static vorlinth_app_widgets::SplitPanel fleet_page_split_panel() {
    // The id, limits and default width must agree with those of the splitter below, as both
    // describe the same remembered width.
    return {.minimum = vorlinth_monitoring::kDetailWidthMin,
            .maximum = vorlinth_monitoring::kDetailWidthMax,
            .id = ui_toolkit::Id::from("fleet-detail-split"),
            .default_width = 320};
}
static vorlinth_app_widgets::Splitter fleet_page_splitter() {
    // FromEnd makes the value the width of the second part, the detail panel, so resizing the page
    // changes the table's width first. The two minimums together ask for 480 + 280 = 760 points.
    return {.value_min = vorlinth_monitoring::kDetailWidthMin,
            .value_max = vorlinth_monitoring::kDetailWidthMax,
            .id = ui_toolkit::Id::from("fleet-detail-split"),
            .default_value = 320,
            .first_min = 480,
            .second_min = 280,
            .mode = vorlinth_app_widgets::SplitMode::FromEnd};
}

// The table gets the visible rows, while the detail panel gets the full list and can still find
// its host when a filter hides it from the table.
static void fleet_page_split(DesktopApp& app, ui_toolkit::Ui& ui, std::span<const FleetRow> rows,
                             std::span<const FleetRow* const> visible) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const ui_toolkit::Rect room = ui.available();
    // The sections above may have used up the height, so it is kept at 1 or more and the split
    // does not work on an empty or negative area.
    const ui_toolkit::Rect area =
        ui.allocate({room.width(), std::max(room.height(), 1.0f)});
    // Held by reference because the splitter below works on the stored width itself.
    auto& presentation = app.monitoring.fleet.views.presentation;
    const auto panel = fleet_page_split_panel();
    const auto splitter = fleet_page_splitter();
    const float width = panel.stored_width(ui, presentation.detail_width);
    const vorlinth_app_widgets::SplitRects rects = splitter.handle_rect(area, width);
    ui.child(rects.first, ui_toolkit::Id::from("fleet-list-body"),
             [&](ui_toolkit::Ui& list) { show_fleet_table(app, list, visible); });
    ui.child(rects.second, ui_toolkit::Id::from("fleet-detail-body"), [&](ui_toolkit::Ui& detail) {
        // Painted before the panel's content so that it lies beneath.
        detail.painter().rect(rects.second, 0, palette.bg_panel);
        // The last argument is true for the docked panel; the overlay calls the same function with
        // false.
        fleet_detail_panel(app, detail, rows, true);
    });
    // The handle comes after both bodies. Their rectangles were computed from the width read
    // earlier, so a drag in this frame moves them in the next one.
    const auto moved = panel.show(ui, splitter, area, presentation.detail_width, palette.separator, palette.accent,
                                  kestrune_ui_kit::widget_theme(palette));
    // The width is a view setting: on disk in the frame the drag ends.
    if (moved.finished) app.save_prefs();
}

// The detail panel in a window of its own at the top right, while the page
// is too narrow to dock it; closing the window leaves the detail layout.
static void fleet_page_overlay(DesktopApp& app, ui_toolkit::Ui& ui, std::span<const FleetRow> rows) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const ui_toolkit::Rect screen = ui.screen_rect();
    // The window follows the screen between 240 and 420 points: a screen 1000 wide gives 420, one
    // of 400 gives 368, and one of 250 is raised from 218 to 240.
    const float width = std::clamp(screen.width() - 32, 240.0f, 420.0f);
    // The window starts 100 points down, so taking off 140 leaves 40 free at the bottom. A screen
    // 800 high allows 660.
    const float max_height = std::max(screen.height() - 140, 1.0f);
    const ui_toolkit::Id id = ui_toolkit::Id::from("fleet-detail-overlay");
    // The close button clears this inside the window's callback, and the state is changed after
    // the window has been drawn to its end.
    bool open = true;
    // The pivot makes the fixed position the window's top right corner, 8 points in from the
    // screen's edge. The window therefore grows to the left and downwards and needs no width in
    // advance.
    ui.area({.id = id,
             .order = ui_toolkit::Order::Foreground,
             .fixed_pos = ui_toolkit::Vec2{screen.max.x - 8, screen.min.y + 100},
             .pivot = {1, 0}},
            [&](ui_toolkit::Ui& window) {
                // The fill must be painted before the content, whose size is not known yet, so
                // last frame's rectangle is used.
                if (auto last = window.last_area_rect(id))
                    window.painter().rect(*last, 8, palette.bg_surface, {1, palette.border_strong});
                // The title and the scrolling part must touch, or the height limit worked out from
                // their sum would be exceeded by the gaps.
                window.set_spacing(0);
                const ui_toolkit::Rect title = window.allocate({width, kFleetPageOverlayTitle});
                ui_toolkit::TextFormat format{.size = 13};
                format.weight = ui_toolkit::FontWeight::Bold;
                format.color = palette.text;
                const std::string caption = vorlinth_i18n::translate_current("서버 모니터링");
                const auto laid = window.layout(ui_toolkit::TextJob::simple(caption, format));
                window.painter().text({title.min.x + 12, title.center().y - laid->size.y / 2}, laid);
                // The caption is painted directly and not drawn by a widget, so its text and place
                // are given to accessibility separately.
                window.describe(id.with("title"), ui_toolkit::AccessRole::Label, caption, title);
                // A square of 24 whose right edge is 8 points inside the title, centred on its
                // height.
                const ui_toolkit::Rect close =
                    ui_toolkit::Rect::from_min_size({title.max.x - 8 - 24, title.center().y - 12}, {24, 24});
                window.child(close, id.with("close"), [&](ui_toolkit::Ui& c) {
                    if (vorlinth_app_widgets::app_icon_button(c, vorlinth_app_widgets::AppIcon::Close,
                                                              vorlinth_i18n::translate_current("닫기"), true, 24, false)
                            .clicked)
                        open = false;
                });
                auto painter = window.painter();
                vorlinth_app_widgets::paint_hairline(painter, true, {{title.min.x, title.max.y - 1}, title.max},
                                                     palette.separator);
                // The scroll area needs its content's height: last frame's,
                // laid out again when it changed.
                const ui_toolkit::Id scroll = ui_toolkit::Id::from("fleet-overlay-scroll");
                // Kept under an id of its own, derived from the scroll area's, so it does not mix
                // with whatever is stored under that id.
                const ui_toolkit::Id height_key = scroll.with("content-height");
                const float body_max = std::max(max_height - kFleetPageOverlayTitle, 1.0f);
                // With nothing measured so far the height counts as 1, which starts the measuring
                // below.
                const float last = window.memory().get_or<float>(height_key, 1.0f);
                // The window is as high as its content until it reaches the limit, then it
                // scrolls. With a limit of 620, content of 300 gets a viewport of 300, while
                // content of 900 gets 620.
                const ui_toolkit::Rect viewport =
                    window.allocate({width, std::clamp(last, 1.0f, body_max)});
                // Starts at the old value, so if the content is not drawn nothing looks changed
                // and no second layout is asked for.
                float measured = last;
                window.scroll_area(scroll, viewport, {width, last}, 16, [&](ui_toolkit::Ui& inner) {
                    const ui_toolkit::Rect at = inner.available();
                    // The very tall room keeps the panel from fitting itself to the viewport, so
                    // the used rectangle shows its natural height.
                    const ui_toolkit::Rect used = inner.child(
                        ui_toolkit::Rect::from_min_size(at.min, {width, 100000}), id.with("body"),
                        [&](ui_toolkit::Ui& body) { fleet_detail_panel(app, body, rows, false); });
                    measured = std::max(used.max.y - at.min.y, 1.0f);
                });
                // The half point of tolerance stops rounding differences from asking for a new
                // layout again and again. The new height is stored before the request, so the
                // repeated pass already reads it.
                if (std::abs(measured - last) > 0.5f) {
                    window.memory().insert(height_key, measured);
                    window.request_discard();
                }
            });
    // Leaving the detail layout as well as closing the panel means that the docked panel does not
    // come back when the page is widened later.
    if (!open) {
        app.monitoring.fleet.detail_open = false;
        app.monitoring.fleet.views.presentation.layout = LayoutMode::Overview;
    }
}

// Draws what lies below the toolbar, from top to bottom. The toolbar must have run already,
// because the query made here reads the preferences its popups write.
static void fleet_page_body(DesktopApp& app, ui_toolkit::Ui& ui, std::span<const FleetRow> rows) {
    auto& monitoring = app.monitoring;
    auto& fleet = monitoring.fleet;
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    // The sections add their own margins to the heights they claim, so automatic spacing would
    // come on top of them.
    ui.set_spacing(0);
    fleet_naming_row(app, ui);

    if (vorlinth_monitoring::fleet_wrapped_summary_shown(ui.available().width())) {
        const ui_toolkit::Rect room = ui.available();
        // Inset 12 points at the sides and 6 at the top. The lower 6 are added when the space is
        // claimed: chips 24 high end at 30 and take 36.
        const ui_toolkit::Rect inner{{room.min.x + 12, room.min.y + 6}, {room.max.x - 12, room.max.y}};
        const ui_toolkit::Rect used = ui.child(inner, ui.make_id("fleet-compact-summary"), [&](ui_toolkit::Ui& row) {
            fleet_wrapped_summary_chips(row, rows, monitoring.preferences);
        });
        ui.allocate({room.width(), used.max.y - room.min.y + 6});
    }

    // Built after the chips have been drawn, so a change they make to the preferences counts in
    // this frame.
    const auto query = vorlinth_monitoring::query_of(monitoring.preferences);
    // The order has to be brought up to date before the visible rows are picked, since the next
    // call reads it.
    vorlinth_monitoring::refresh_row_order(fleet.order, rows, query);
    // These are pointers into the rows owned by show_fleet_page. They hold for this frame and must
    // not be stored beyond it.
    const std::vector<const FleetRow*> visible = vorlinth_monitoring::visible_fleet_rows(fleet.order, rows, query);

    // Skipped when there are no results, as the margins alone would leave an empty strip of 8
    // points.
    if (!fleet.bulk_results.empty()) {
        // Inset like the toolbar's content, 4 points above and below.
        const ui_toolkit::Rect room = ui.available();
        const ui_toolkit::Rect used =
            ui.child({{room.min.x + 12, room.min.y + 4}, {room.max.x - 12, room.max.y}}, ui.make_id("fleet-bulk"),
                     [&](ui_toolkit::Ui& section) { bulk_result_section(section, fleet.bulk_results, rows); });
        ui.allocate({room.width(), used.max.y - room.min.y + 4});
    }

    // The message stands above the table and does not replace it: the function goes on and draws
    // the table without rows.
    if (visible.empty()) {
        const ui_toolkit::Rect room = ui.available();
        ui_toolkit::TextFormat format{.size = 13};
        format.color = palette.text_muted;
        const std::string text = vorlinth_i18n::translate_current("항목이 없습니다");
        const auto laid = ui.layout(ui_toolkit::TextJob::simple(text, format));
        // The text's height plus 12 points above and 12 below, matching the label's offset in the
        // next line.
        const ui_toolkit::Rect frame = ui.allocate({room.width(), laid->size.y + 24});
        const ui_toolkit::Rect label = ui_toolkit::Rect::from_min_size({frame.min.x + 12, frame.min.y + 12}, laid->size);
        ui.painter().text(label.min, laid);
        ui.describe(ui.make_id("fleet-empty"), ui_toolkit::AccessRole::Label, text, label);
    }

    const float width = ui.available().width();
    // The flag is an optional and is empty until the first pass; comparing it with true treats
    // empty like narrow, so the branch below sets it.
    if (fleet.wide_layout == true) {
        // Going from wide to narrow closes the detail, so shrinking the window does not make the
        // overlay appear by itself. It takes a new opening to show it.
        if (width < kFleetWideLayoutWidth) {
            fleet.detail_open = false;
            fleet.wide_layout = false;
        }
    } else {
        // Covers the first pass and the narrow state. The detail's open flag is left alone here,
        // so widening the page does not change it.
        fleet.wide_layout = width >= kFleetWideLayoutWidth;
    }
    const bool detail = fleet.views.presentation.layout == LayoutMode::Detail;
    // The flag has a value by now, because it was true or was set just above. The docked split
    // depends on the width and the layout, not on whether the detail was opened.
    if (*fleet.wide_layout && detail) {
        fleet_page_split(app, ui, rows, visible);
        return;
    }
    show_framed_fleet_table(app, ui, visible);
    // The open flag is read after the table has been drawn, so opening a host there can show the
    // overlay in the same frame. The layout was read before it and changes from the next frame on.
    if (width < kFleetWideLayoutWidth && fleet.detail_open && detail) fleet_page_overlay(app, ui, rows);
}

// Runs one frame of the page: build the rows, prune the state against them, then draw the toolbar
// and the body. The rows live in this function for the whole frame, and the spans and pointers
// handed out below refer to them.
void show_fleet_page(DesktopApp& app, ui_toolkit::Ui& ui) {
    // Asks for another frame within a second even without input, because the rows are built
    // against the current time and would otherwise stand still.
    ui.request_repaint_after(1.0);
    auto& monitoring = app.monitoring;
    // Refreshed before the rows are built so that they and the controls below work with the
    // current policy.
    monitoring.preferences.policy = vorlinth_monitoring::live_monitor_preferences(monitoring.preferences).policy;
    const std::vector<FleetRow> rows = vorlinth_monitoring::build_fleet_rows(
        app.vault_view.hosts, app.vault_view.groups, app.session_registry.sessions, monitoring,
        vorlinth_monitoring::MonitorClock::now(), vorlinth_i18n::current_language());
    // Done before anything is drawn, so the toolbar, table and detail do not meet a selection or
    // focus that has no row.
    fleet_page_prune(monitoring, rows);
    // Records the frame number on the row order before the body brings that same order up to date.
    vorlinth_monitoring::note_page_pass(monitoring.fleet.order, ui.frame());
    ui.set_spacing(8);

    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    ui_toolkit::PanelLayout layout(ui.available());
    // The row of 28 with 8 points above and below makes the bar 44 high. It has to be laid out
    // before the remaining area is asked for, since that is what is left beneath it.
    const ui_toolkit::Rect toolbar = layout.side(
        ui,
        {.id = ui_toolkit::Id::from("fleet-docked-toolbar"),
         .side = ui_toolkit::PanelSide::Top,
         .margin = {.left = 12, .right = 12, .top = 8, .bottom = 8},
         .fill = palette.bg_panel},
        [&](ui_toolkit::Ui& bar) {
            const float width = bar.available().width();
            const ui_toolkit::Rect row = bar.allocate({width, kFleetPageToolbarRow});
            bar.child(row, ui_toolkit::Id::from("fleet-toolbar"), [&](ui_toolkit::Ui& line) {
                line.set_horizontal(true);
                fleet_toolbar_row(line, monitoring.preferences, width, kFleetPageToolbarRow, rows);
                // Three buttons of 28 and two gaps of 4 make 92 points, the same width that
                // fleet_toolbar_actions works out, so its buttons fill this room exactly.
                const ui_toolkit::Rect trailing{{row.max.x - 3 * kFleetPageToolbarRow - 8, row.min.y}, row.max};
                line.child(trailing, ui_toolkit::Id::from("fleet-toolbar-trailing"), [&](ui_toolkit::Ui& end) {
                    fleet_toolbar_actions(app, end, kFleetPageToolbarRow, rows);
                });
            });
        });
    // Drawn after the bar so that the line lies over the bar's fill, on its last point of height.
    auto painter = ui.painter();
    vorlinth_app_widgets::paint_hairline(painter, true, {{toolbar.min.x, toolbar.max.y - 1}, toolbar.max},
                                         palette.separator);
    const ui_toolkit::Rect body = layout.remaining();
    // Comes after the toolbar on purpose: a filter, a sort or a refresh clicked there is applied
    // to the list in this same frame.
    ui.child(body, ui_toolkit::Id::from("fleet-page-body"),
             [&](ui_toolkit::Ui& page) { fleet_page_body(app, page, rows); });
    // The body was placed in a rectangle taken from the panel layout, so the parent is told here
    // that the space is used.
    ui.mark_used(body);
}

}  // namespace vorlinth_desktop
