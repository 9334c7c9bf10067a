// The fleet table on the toolkit's painter: the header, the rows in their
// pinned and scrolled columns, the groups, select-all, the focused host and
// its keyboard movement, and the row action of the frame.
#include "vorlinth_desktop/monitoring/fleet/table/fleet_table.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "kestrune_ui_kit/widgets/pixel.hpp"
#include "ui_toolkit/style.hpp"
#include "vorlinth_app_widgets/app_buttons.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/monitoring/fleet/table/bulk_actions.hpp"
#include "vorlinth_desktop/monitoring/fleet/table/table_cells.hpp"
#include "vorlinth_desktop/monitoring/host_monitor_start.hpp"
#include "vorlinth_desktop/sessions/session_actions.hpp"
#include "vorlinth_desktop/sessions/session_frame.hpp"
#include "vorlinth_desktop/sessions/session_page.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_monitoring/fleet_table_layout.hpp"
#include "vorlinth_monitoring/fleet_table_rows.hpp"
#include "vorlinth_monitoring/fleet_view.hpp"

namespace vorlinth_desktop {

using vorlinth_desktop_prefs::Column;
using vorlinth_desktop_prefs::Status;
using vorlinth_monitoring::FleetGroupKey;
using vorlinth_monitoring::FleetRow;
using vorlinth_monitoring::RowAction;

// Used only to build widget ids. An empty key becomes "-", which cannot be mistaken for the text
// of a real key.
static std::string fleet_table_key_text(const FleetGroupKey& key) { return key ? key->simple() : std::string("-"); }

// One display row placed in the content: its top and height.
struct FleetTablePlaced {
    float top = 0;
    float height = 0;
};

// The frame's table as laid out before anything is drawn.
struct FleetTableFrame {
    // Runs parallel to layout.columns: the same index names the same column in both. Index 0 is
    // the check box, 1 the host's name and the last one the row action; a spec without a column is
    // not a data column.
    std::vector<vorlinth_monitoring::FleetColumnSpec> specs;
    vorlinth_monitoring::FleetColumnLayout layout;
    // Host entries are pointers to the caller's rows, so those rows must outlive the frame.
    std::vector<vorlinth_monitoring::FleetDisplayRow> display;
    // placed[i] belongs to display[i]. The tops ascend but need not touch: below an expanded
    // group's row there is a gap as high as a header.
    std::vector<FleetTablePlaced> placed;
    // Header slots under expanded groups: their group and content top.
    std::vector<std::pair<FleetGroupKey, float>> slots;
    // Every host row of the display, in order, with its content top.
    std::vector<vorlinth_domain::Uuid> hosts;
    // Parallel to hosts, so the index found by the keyboard step also gives the place to scroll
    // to.
    std::vector<float> host_tops;
    bool hint = false;
    float hint_top = 0;
    float content_height = 0;
};

// Where the content starts and what of it is seen, in screen points.
struct FleetTableView {
    ui_toolkit::Rect viewport;
    // The screen x of the content's left edge. It moves left of the viewport as the table is
    // scrolled sideways: a viewport at 100 scrolled by 60 gives 40.
    float content_left = 0;
    float content_top = 0;
};

// The id of a host's primary text, whether or not its row is drawn: the
// cell's own region names it.
static ui_toolkit::Id fleet_table_cell_id(ui_toolkit::Id rows_id, const vorlinth_domain::Uuid& host,
                                          std::size_t column) {
    // Built from the host and not from the row's position, so focus and other remembered state
    // stay with a host when sorting or grouping moves its row.
    return rows_id.with("fleet-cell").with(host.simple()).with(static_cast<std::uint64_t>(column));
}
static ui_toolkit::Id fleet_table_primary_id(ui_toolkit::Id rows_id, const vorlinth_domain::Uuid& host) {
    // This chain has to repeat the nesting used when the cell is drawn: the cell's id, its
    // "content" child, then the host cell's own region. If either side changes alone, keyboard
    // focus no longer finds the name.
    return fleet_table_cell_id(rows_id, host, 1).with("content").with("fleet-host-cell").with(host.simple());
}

// The cell of column i in a row or header spanning `top` and `height`, and
// the clip it is drawn in: pinned columns at the viewport's left, the
// action column of host rows at its right, the rest with the content and
// kept off the pinned columns (and off the action column of host rows).
static std::pair<ui_toolkit::Rect, ui_toolkit::Rect> fleet_table_cell_place(const FleetTableFrame& frame,
                                                                            const FleetTableView& view, std::size_t i,
                                                                            float top, float height, bool host_row) {
    const auto& slot = frame.layout.columns[i];
    const float left = view.viewport.min.x;
    const float right = view.viewport.max.x;
    const bool last = i + 1 == frame.layout.columns.size();
    ui_toolkit::Rect clip{{left, top}, {right, top + height}};
    // With the viewport from 100 to 700, content_left 40 and a pinned width of 200, a column at
    // 220 that is 90 wide lies at 260 to 350 and is clipped to 300 to 350.
    float x = view.content_left + slot.x;
    if (i < frame.layout.pinned) {
        x = left + slot.x;
    } else if (host_row && last) {
        // The action column ignores the scroll: 80 wide in a viewport ending at 700, it stays at
        // 620 to 700. In a header the same column scrolls with the others.
        x = right - slot.width;
    } else {
        clip.min.x = left + frame.layout.pinned_width;
        // The max keeps the clip from turning inside out when the viewport is narrower than the
        // pinned columns and the action column together; the cell then has no width and the
        // callers skip it.
        if (host_row) clip.max.x = std::max(clip.min.x, right - frame.layout.columns.back().width);
    }
    const ui_toolkit::Rect cell{{x, top}, {x + slot.width, top + height}};
    return {cell, cell.intersect(clip)};
}

// Columns 2 to last, then 0, then 1: the pinned cells are drawn last, over
// whatever scrolled under them.
static std::vector<std::size_t> fleet_table_draw_order(std::size_t count) {
    // Five columns give 2, 3, 4, 0, 1.
    std::vector<std::size_t> order;
    for (std::size_t i = 2; i < count; ++i)
        order.push_back(i);
    // The min covers a table with fewer than two columns, where index 1 would be out of range.
    for (std::size_t i = 0; i < std::min<std::size_t>(2, count); ++i)
        order.push_back(i);
    return order;
}

// The width each shown column's header caption takes: its 12-point text in
// the cell's insets, clear of the resize handle.
static std::vector<float> fleet_table_caption_widths(ui_toolkit::Ui& ui,
                                                     std::span<const vorlinth_desktop_prefs::ColumnPref> prefs) {
    std::vector<float> widths;
    widths.reserve(prefs.size());
    for (const auto& pref : prefs) {
        const std::string caption = vorlinth_i18n::translate_current(vorlinth_monitoring::column_caption(pref.column));
        // Size 12 has to match the font fleet_table_header draws with. Of the 14 points, 8 are the
        // cell's insets of 4 on each side and 6 are left over for the handle.
        widths.push_back(ui.layout(ui_toolkit::TextJob::simple(caption, {.size = 12}))->size.x + 14);
    }
    return widths;
}

// Works out every position from content top 0 before anything is drawn: columns first, then one
// pass down the display rows adding up heights, then the hint. The drawing code only adds the
// scroll offset to these numbers, so heights used there must be the ones counted here.
static FleetTableFrame fleet_table_frame(ui_toolkit::Ui& ui, const vorlinth_monitoring::FleetPageState& fleet,
                                         std::span<const FleetRow* const> rows, float available, float hint_height) {
    const auto& presentation = fleet.views.presentation;
    FleetTableFrame frame;
    const auto prefs = vorlinth_monitoring::visible_table_columns(presentation);
    frame.specs = vorlinth_monitoring::fleet_column_specs(prefs, available, fleet_table_caption_widths(ui, prefs));
    frame.layout = vorlinth_monitoring::layout_columns(frame.specs, available);
    frame.display = vorlinth_monitoring::build_display_rows(rows, presentation.grouped, fleet.collapsed_groups);
    float y = 0;
    frame.placed.reserve(frame.display.size());
    for (const auto& row : frame.display) {
        if (const auto* group = std::get_if<vorlinth_monitoring::FleetGroupRow>(&row)) {
            frame.placed.push_back({y, vorlinth_monitoring::kFleetGroupRowHeight});
            y += vorlinth_monitoring::kFleetGroupRowHeight;
            // A collapsed group has no header and so takes no slot. For an expanded one the slot
            // is room left empty in the content; the header itself is drawn later, at its sticky
            // position.
            if (!fleet.collapsed_groups.contains(group->key)) {
                frame.slots.emplace_back(group->key, y);
                y += vorlinth_monitoring::kFleetHeaderHeight;
            }
            continue;
        }
        const FleetRow* host = std::get<const FleetRow*>(row);
        frame.placed.push_back({y, vorlinth_monitoring::kFleetHostRowHeight});
        // Group rows are not entered here, so moving by keyboard steps from host to host across
        // group borders.
        frame.hosts.push_back(host->host_id);
        frame.host_tops.push_back(y);
        y += vorlinth_monitoring::kFleetHostRowHeight;
    }
    // Asked of all rows given, not of the displayed ones, so collapsing a group does not change
    // the answer. The empty test is needed because all_of is true for an empty list.
    frame.hint =
        !rows.empty() && std::ranges::all_of(rows, [](const FleetRow* r) { return r->status == Status::Offline; });
    if (frame.hint) {
        frame.hint_top = y;
        // 12 points above the text and 12 below. With a hint 16 high at 400 the content ends at
        // 440, and fleet_table_rows gets its box from 412 to 428.
        y += hint_height + 24;
    }
    frame.content_height = y;
    return frame;
}

// The header rectangles of this frame in screen points with their group:
// the one above the rows, or the sticky ones of the expanded groups.
static std::vector<std::pair<FleetGroupKey, ui_toolkit::Rect>> fleet_table_header_rects(const FleetTableFrame& frame,
                                                                                       const FleetTableView& view,
                                                                                       bool grouped,
                                                                                       ui_toolkit::Rect ungrouped) {
    std::vector<std::pair<FleetGroupKey, ui_toolkit::Rect>> headers;
    if (!grouped) {
        // The single header has no group, hence the empty key.
        headers.emplace_back(std::nullopt, ungrouped);
        return headers;
    }
    for (std::size_t s = 0; s < frame.slots.size(); ++s) {
        const float slot_top = view.content_top + frame.slots[s].second;
        // Stays empty for the last expanded group, which has no following header to make way for.
        std::optional<float> next;
        if (s + 1 < frame.slots.size()) next = view.content_top + frame.slots[s + 1].second;
        const float top = vorlinth_monitoring::fleet_sticky_header_top(slot_top, view.viewport.min.y, next);
        const ui_toolkit::Rect rect{{view.viewport.min.x, top},
                                    {view.viewport.max.x, top + vorlinth_monitoring::kFleetHeaderHeight}};
        // Headers wholly outside the viewport are dropped, so they neither cut the rows' clips nor
        // get drawn.
        if (rect.max.y <= view.viewport.min.y || rect.min.y >= view.viewport.max.y) continue;
        headers.emplace_back(frame.slots[s].first, rect);
    }
    return headers;
}

// What the rows did in this frame.
struct FleetTableInput {
    // Filled while the rows are drawn and carried out by show_fleet_table afterwards. It holds one
    // action; a second one in the same frame would replace the first.
    std::optional<std::pair<vorlinth_domain::Uuid, RowAction>> action;
    // Set when the name cell that holds the focus was drawn in this frame; fleet_table_keyboard
    // handles the case where it was not.
    bool keyboard = false;
};

static void fleet_table_group_row(DesktopApp& app, ui_toolkit::Ui& ui, const vorlinth_monitoring::FleetGroupRow& group,
                                  ui_toolkit::Rect row, const kestrune_ui_kit::Palette& palette) {
    ui.painter().rect(row, 0, palette.bg_panel);
    auto& collapsed = app.monitoring.fleet.collapsed_groups;
    // Taken before the button so that the chevron and the toggle below agree on the state that was
    // shown.
    const bool closed = collapsed.contains(group.key);
    const ui_toolkit::Rect inner{{row.min.x + 6, row.min.y + 1}, {row.max.x - 6, row.max.y - 1}};
    ui.child(inner, ui.make_id("fleet-group-row").with(fleet_table_key_text(group.key)), [&](ui_toolkit::Ui& cell) {
        cell.set_spacing(0);
        const std::string text = group.caption + " (" + std::to_string(group.members) + ")";
        const auto response = vorlinth_app_widgets::icon_text_button(
            cell, vorlinth_app_widgets::ButtonStyle::Ghost,
            closed ? vorlinth_app_widgets::AppIcon::ChevronRight : vorlinth_app_widgets::AppIcon::ChevronDown, text,
            true, 28);
        // The caption without the count.
        kestrune_ui_kit::hover_tooltip(cell, response, kestrune_ui_kit::widget_theme(palette), group.caption);
        if (response.clicked) {
            if (closed)
                collapsed.erase(group.key);
            else
                collapsed.insert(group.key);
            // The frame was laid out from the set as it was before the click, so the rows appear
            // or vanish only in the next frame.
            cell.request_repaint();
        }
    });
}

// Fills one cell other than the action column: the tick box at index 0, the host's name with its
// clicks and focus, or plain data through fleet_cell.
static void fleet_table_host_cell(DesktopApp& app, ui_toolkit::Ui& content, const FleetTableFrame& frame,
                                  std::size_t i, const FleetRow& row, FleetTableInput& input) {
    auto& fleet = app.monitoring.fleet;
    content.set_horizontal(true);
    content.set_spacing(6);
    if (i == 0) {
        bool ticked = fleet.selected_hosts.contains(row.host_id);
        // The box writes the new state into ticked, which is then copied to the selection. The
        // bulk bar has already been handled in this frame, so the first tick brings it up in the
        // next.
        if (fleet_check_box(content, ticked, false, row.name).changed) {
            if (ticked)
                fleet.selected_hosts.insert(row.host_id);
            else
                fleet.selected_hosts.erase(row.host_id);
        }
        return;
    }
    const auto column = frame.specs[i].column;
    if (!column) return;
    if (*column != Column::Host) {
        fleet_cell(content, row, *column);
        return;
    }
    const auto response = fleet_host_cell(content, row);
    if (response.clicked) {
        fleet.focused_host = row.host_id;
        // In the list-and-detail layout a server clicked is one whose detail
        // is asked for, also where that layout was restored (from ui.json or
        // a saved view) on a page too narrow to dock it.
        if (fleet.views.presentation.layout == vorlinth_desktop_prefs::LayoutMode::Detail) fleet.detail_open = true;
    }
    // A double click asks for the detail whatever the layout was, where a single click in another
    // layout only moves the focused host.
    if (response.double_clicked) {
        fleet.views.presentation.layout = vorlinth_desktop_prefs::LayoutMode::Detail;
        fleet.detail_open = true;
    }
    if (response.has_focus) input.keyboard = true;
}

static void fleet_table_host_row(DesktopApp& app, ui_toolkit::Ui& ui, ui_toolkit::Id rows_id,
                                 const FleetTableFrame& frame, const FleetTableView& view, const FleetRow& row,
                                 ui_toolkit::Rect line, ui_toolkit::Rect row_clip,
                                 const kestrune_ui_kit::Palette& palette, FleetTableInput& input) {
    const auto& fleet = app.monitoring.fleet;
    // Kept as a value for the whole row. A click on the name changes the focused host halfway
    // through the cells, and the row still ends in one colour.
    const ui_toolkit::Color background = fleet.focused_host == row.host_id ? palette.accent_soft : palette.bg_surface;
    ui.painter().rect(line.intersect(row_clip), 0, background);
    const std::size_t count = frame.layout.columns.size();
    for (const std::size_t i : fleet_table_draw_order(count)) {
        auto [cell, clip] = fleet_table_cell_place(frame, view, i, line.min.y, line.height(), true);
        clip = clip.intersect(row_clip);
        // A column scrolled out of sight or a row hidden under a header costs no layout and takes
        // no input.
        if (clip.width() <= 0 || clip.height() <= 0) continue;
        const auto cell_id = fleet_table_cell_id(rows_id, row.host_id, i);
        const bool action = i + 1 == count;
        ui.scope(cell_id, cell, clip, [&](ui_toolkit::Ui& clipped) {
            // Each cell paints its own background again over the row's, so that a pinned cell
            // hides what scrolled beneath it.
            clipped.painter().rect(cell, 0, background);
            const float inset = action ? 10 : 4;
            const ui_toolkit::Rect inner{{cell.min.x + inset, cell.min.y}, {cell.max.x - inset, cell.max.y}};
            if (!action) {
                clipped.child(inner, cell_id.with("content"), [&](ui_toolkit::Ui& content) {
                    fleet_table_host_cell(app, content, frame, i, row, input);
                });
                return;
            }
            // Laid out from the right: the one control ends at the inset; a
            // label longer than the inset leaves ("Connect") takes the left
            // inset too, and then as much of the right one as it still
            // needs, rather than being cut. The text button's width is the
            // one it took when last drawn (measured before that).
            const auto width_id = rows_id.with("fleet-action-width");
            float width = 28;
            if (row.status == Status::Offline) {
                // The width is stored under the table's id, not the row's, so the offline rows
                // share one measurement.
                const float* drawn = clipped.memory().get<float>(width_id);
                width = drawn ? *drawn
                              : vorlinth_app_widgets::icon_text_button_size(clipped, false,
                                                                            vorlinth_i18n::translate_current("연결"))
                                    .x;
            }
            // With the cell at 620 to 700 and the inset 10, the inner area is 630 to 690. A width
            // of 28 gives 662 to 690; 75 gives 620 to 695, using the left inset and half the right
            // one; 90 is held to the whole cell.
            const float left = std::max(cell.min.x, inner.max.x - width);
            const float right = std::min(cell.max.x, std::max(inner.max.x, left + width));
            const ui_toolkit::Rect control{{left, inner.min.y}, {right, inner.max.y}};
            const ui_toolkit::Rect used = clipped.child(control, cell_id.with("content"), [&](ui_toolkit::Ui& content) {
                content.set_horizontal(true);
                // Only noted here: running the action now could change the application's state
                // while the remaining rows are still being drawn.
                if (const auto chosen = row_action_button(content, row)) input.action = {{row.host_id, *chosen}};
            });
            // A width that differs from the one used is stored and the frame repeated, so the
            // control settles at its right place. Once both agree no further repaint is asked for.
            if (row.status == Status::Offline && used.width() != width) {
                clipped.memory().insert(width_id, used.width());
                clipped.request_repaint();
            }
        });
    }
}

// The rows area's content: only the rows that reach the viewport are laid
// out; the others are counted by their heights.
static void fleet_table_rows(DesktopApp& app, ui_toolkit::Ui& ui, ui_toolkit::Id rows_id, const FleetTableFrame& frame,
                             const FleetTableView& view,
                             std::span<const std::pair<FleetGroupKey, ui_toolkit::Rect>> headers,
                             const kestrune_ui_kit::Palette& palette, FleetTableInput& input) {
    const ui_toolkit::Rect seen = view.viewport;
    // Binary search on the rows' bottoms, which ascend with their tops. With bottoms at 40, 80 and
    // 120 and the view starting at 80, it finds the third row: one that ends exactly at the edge
    // is not seen.
    const auto first = std::ranges::upper_bound(frame.placed, seen.min.y - view.content_top, {},
                                                [](const FleetTablePlaced& p) { return p.top + p.height; });
    for (auto it = first; it != frame.placed.end(); ++it) {
        const float top = view.content_top + it->top;
        // Later rows lie lower still, so the loop can end here.
        if (top >= seen.max.y) break;
        const ui_toolkit::Rect line{{seen.min.x, top}, {seen.max.x, top + it->height}};
        // A sticky header lies over the rows: what it covers takes no input.
        ui_toolkit::Rect row_clip = seen;
        for (const auto& [key, header] : headers) {
            if (header.max.y <= line.min.y || header.min.y >= line.max.y) continue;
            // Compares the middles to decide which end of the row the header covers. A header
            // lower than the row cuts its bottom; a higher one, or one exactly level, cuts its
            // top.
            if (line.center().y < header.center().y)
                row_clip.max.y = std::min(row_clip.max.y, header.min.y);
            else
                row_clip.min.y = std::max(row_clip.min.y, header.max.y);
        }
        // Happens when a header covers the row entirely.
        if (row_clip.height() <= 0) continue;
        // placed and display share their index, so the position found by the search also names the
        // row to draw.
        const auto index = static_cast<std::size_t>(it - frame.placed.begin());
        const auto& row = frame.display[index];
        ui.scope(rows_id.with("row").with(static_cast<std::uint64_t>(index)), line, row_clip,
                 [&](ui_toolkit::Ui& clipped) {
                     if (const auto* group = std::get_if<vorlinth_monitoring::FleetGroupRow>(&row))
                         fleet_table_group_row(app, clipped, *group, line, palette);
                     else
                         fleet_table_host_row(app, clipped, rows_id, frame, view, *std::get<const FleetRow*>(row),
                                              line, row_clip, palette, input);
                 });
    }
    // The hint lies below the last row and is laid out only once its top has come into view.
    if (frame.hint && view.content_top + frame.hint_top < seen.max.y) {
        const float top = view.content_top + frame.hint_top;
        const ui_toolkit::Rect box{{seen.min.x + 12, top + 12},
                                   {seen.max.x - 12, view.content_top + frame.content_height - 12}};
        ui.child(box, rows_id.with("fleet-connect-hint"),
                 [&](ui_toolkit::Ui& hint) { connect_hint(hint, palette.text_faint); });
    }
}

// The select-all box of a header.
static void fleet_table_select_all(DesktopApp& app, ui_toolkit::Ui& content, std::span<const FleetRow* const> rows,
                                   bool& requested) {
    const auto& selected = app.monitoring.fleet.selected_hosts;
    const bool any = std::ranges::any_of(rows, [&](const FleetRow* r) { return selected.contains(r->host_id); });
    // An empty table counts as not all selected, so its box stays unticked.
    const bool all =
        !rows.empty() && std::ranges::all_of(rows, [&](const FleetRow* r) { return selected.contains(r->host_id); });
    bool value = all;
    // Some but not all ticked shows the mixed state. The click is only reported: show_fleet_table
    // changes the selection after the last header, so that the headers of one frame agree. Under a
    // group's header too, the box stands for all rows of the table.
    if (fleet_check_box(content, value, any && !all, vorlinth_i18n::translate_current("모두 선택")).changed)
        requested = true;
}

// The resize handle on a data column's right edge and its divider.
static void fleet_table_resize_edge(DesktopApp& app, ui_toolkit::Ui& ui, const FleetGroupKey& key, Column column,
                                    float shown_width, ui_toolkit::Rect cell, ui_toolkit::Rect seen,
                                    const kestrune_ui_kit::Palette& palette) {
    const ui_toolkit::Rect header = cell.intersect({{cell.min.x, seen.min.y}, {cell.max.x + 3, seen.max.y}});
    // Cut to the part of the cell that is seen, so a column scrolled under the pinned ones offers
    // no handle there. With the cell's edge at 200 the strip runs from 197 to 203 before the cut.
    const ui_toolkit::Rect handle =
        ui_toolkit::Rect{{cell.max.x - 3, header.min.y}, {cell.max.x + 3, header.max.y}}.intersect(seen);
    bool active = false;
    if (handle.width() > 0 && handle.height() > 0) {
        // The group's key is part of the id because each expanded group repeats the same columns
        // in its own header.
        const auto id = ui.make_id("fleet-column-resize")
                            .with(fleet_table_key_text(key))
                            .with(static_cast<std::uint64_t>(column));
        const auto response = ui.interact(handle, id, ui_toolkit::Sense::click_and_drag());
        active = response.hovered || response.dragged;
        if (active) ui.set_cursor(ui_toolkit::CursorShape::ResizeHorizontal);
        auto& columns = app.monitoring.fleet.views.presentation.columns;
        const auto entry = std::ranges::find(columns, column, &vorlinth_desktop_prefs::ColumnPref::column);
        // A column without a saved entry keeps its handle but has nothing to change.
        if (entry != columns.end()) {
            if (response.double_clicked) {
                // Back to the column's default width, saved at once since no drag end needs to
                // follow.
                entry->width = vorlinth_monitoring::column_default_width(column);
                app.save_prefs();
            } else if (response.dragged && response.drag_delta.x != 0) {
                // Counts from the width on screen, not the saved one: the layout may show a column
                // at another width, and adding to the saved value would make the edge jump. The
                // new width takes effect in the next frame's layout.
                entry->width = vorlinth_monitoring::clamp_column_width(column, shown_width + response.drag_delta.x);
            }
            // Saved once when the drag ends, not for each movement.
            if (response.drag_stopped) app.save_prefs();
        }
    }
    auto painter = ui.painter();
    if (active) {
        painter.rect({{cell.max.x - 2, cell.min.y}, {cell.max.x, cell.max.y}}, 0, palette.accent);
        return;
    }
    // The floor keeps 1 / ppp finite. At 2 pixels per point the divider is half a point wide,
    // which is one pixel.
    const float ppp = std::max(ui.pixels_per_point(), 0.01f);
    const float x = kestrune_ui_kit::snap_to_pixel(cell.max.x - 1, ppp);
    const float centre = cell.center().y;
    painter.rect({{x, centre - 8}, {x + 1 / ppp, centre + 8}}, 0, palette.border_strong);
}

// A header: per column the surface, the check box or caption, and on the
// data columns the resize edge.
static void fleet_table_header(DesktopApp& app, ui_toolkit::Ui& ui, const FleetTableFrame& frame,
                               const FleetTableView& view, const FleetGroupKey& key, ui_toolkit::Rect rect,
                               std::span<const FleetRow* const> rows, const kestrune_ui_kit::Palette& palette,
                               bool& select_all) {
    const auto header_id = ui.make_id("fleet-header").with(fleet_table_key_text(key));
    FleetTableView header_view = view;
    // The copy spans only the header's own height, while its left and right edges still place the
    // pinned and scrolled columns.
    header_view.viewport.min.y = rect.min.y;
    header_view.viewport.max.y = rect.max.y;
    const std::size_t count = frame.layout.columns.size();
    // The captions stand on one baseline: "CPU" beside "호스트" would sit
    // higher by its top, its row being shorter without the Hangul font's.
    std::vector<std::string> caption_texts(count);
    // Indexed by column; entries stay null for the check box and for specs without a column, which
    // is what the drawing loop tests.
    std::vector<std::shared_ptr<const ui_toolkit::Galley>> captions(count);
    float baseline = 0;
    // A first pass lays out every caption to find the lowest baseline, since no caption can be
    // placed before that is known. Index 0 is the check box and has no text.
    for (std::size_t i = 1; i < count; ++i) {
        const auto column = frame.specs[i].column;
        if (!column) continue;
        ui_toolkit::TextFormat font{.size = 12};
        font.color = palette.text_muted;
        caption_texts[i] = vorlinth_i18n::translate_current(vorlinth_monitoring::column_caption(*column));
        ui_toolkit::TextJob job = ui_toolkit::TextJob::simple(caption_texts[i], font);
        job.wrap = false;
        job.max_rows = 1;
        // The cell less its two insets of 4, and at least one point; a longer caption is held to
        // one row.
        job.wrap_width = std::max(frame.layout.columns[i].width - 8, 1.0f);
        captions[i] = ui.layout(job);
        baseline = std::max(baseline, captions[i]->baseline);
    }
    for (const std::size_t i : fleet_table_draw_order(count)) {
        const auto [cell, clip] = fleet_table_cell_place(frame, header_view, i, rect.min.y, rect.height(), false);
        const ui_toolkit::Rect seen = clip.intersect(rect);
        if (seen.width() <= 0 || seen.height() <= 0) continue;
        const auto column = frame.specs[i].column;
        ui.scope(header_id.with(static_cast<std::uint64_t>(i)), cell, seen, [&](ui_toolkit::Ui& clipped) {
            clipped.painter().rect(cell, 0, palette.bg_surface);
            const ui_toolkit::Rect inner{{cell.min.x + 4, cell.min.y + 5}, {cell.max.x - 4, cell.max.y - 5}};
            clipped.child(inner, clipped.id().with("content"), [&](ui_toolkit::Ui& content) {
                content.set_spacing(0);
                content.add_space(3);
                if (i == 0) {
                    fleet_table_select_all(app, content, rows, select_all);
                    return;
                }
                if (!column || !captions[i]) return;
                const auto& galley = captions[i];
                // Moves a caption down by what its own baseline lacks: with a common baseline of
                // 12, one whose baseline is 10 starts 2 points lower.
                content.add_space(baseline - galley->baseline);
                const ui_toolkit::Rect text = content.allocate(galley->size);
                content.painter().text(text.min, galley);
                content.describe(content.make_id("caption"), ui_toolkit::AccessRole::Label, caption_texts[i], text);
            });
            // Comes after the caption so that the handle and divider lie over the cell's surface,
            // and skips the check box and action columns, whose widths are not set by the user.
            if (column)
                fleet_table_resize_edge(app, clipped, key, *column, frame.layout.columns[i].width, cell,
                                        clip.intersect(rect), palette);
        });
    }
}

// The bulk bar's frame in the selection colour and the hairline under it.
static void fleet_table_bulk_frame(DesktopApp& app, ui_toolkit::Ui& ui, const kestrune_ui_kit::Palette& palette) {
    // The 40 points less 6 above and 6 below leave 28, the height the bar's buttons are drawn
    // with; the two must change together.
    const ui_toolkit::Rect bar = ui.allocate({ui.available().width(), 40});
    ui.painter().rect(bar, 0, palette.accent_soft);
    ui.child({{bar.min.x + 12, bar.min.y + 6}, {bar.max.x - 12, bar.max.y - 6}}, ui.make_id("fleet-bulk-bar"),
             [&](ui_toolkit::Ui& inner) { fleet_bulk_bar(app, inner); });
    const float ppp = std::max(ui.pixels_per_point(), 0.01f);
    // One physical pixel high, whatever the scale of the screen.
    const ui_toolkit::Rect line = ui.allocate({bar.width(), 1 / ppp});
    auto painter = ui.painter();
    kestrune_ui_kit::fill_snapped_rect(painter, line, 0, palette.separator);
}

// Up and Down while a host's name holds the keyboard: the focus, the
// keyboard and the scroll follow to the next shown host.
static void fleet_table_keyboard(DesktopApp& app, ui_toolkit::Ui& ui, ui_toolkit::Id rows_id,
                                 const FleetTableFrame& frame, float viewport_height, bool keyboard) {
    auto& fleet = app.monitoring.fleet;
    // The focused host may be scrolled out of view, and then no cell was drawn to report its
    // focus. Asking by id keeps the arrow keys working in that case.
    if (!keyboard && fleet.focused_host && ui.has_focus(fleet_table_primary_id(rows_id, *fleet.focused_host)))
        keyboard = true;
    // Returns before any key is consumed, so the arrows stay available to others when the table
    // does not hold the keyboard.
    if (!keyboard || frame.hosts.empty()) return;
    int step = 0;
    if (ui.consume_key(ui_toolkit::Modifiers::none(), ui_toolkit::Key::ArrowDown))
        step = 1;
    else if (ui.consume_key(ui_toolkit::Modifiers::none(), ui_toolkit::Key::ArrowUp))
        step = -1;
    if (step == 0) return;
    const auto index = vorlinth_monitoring::fleet_focus_step(frame.hosts, fleet.focused_host, step);
    if (!index) return;
    fleet.focused_host = frame.hosts[*index];
    ui.request_focus(fleet_table_primary_id(rows_id, frame.hosts[*index]));
    const float top = frame.host_tops[*index];
    // Only the stored offset changes here; show_fleet_table hands it to the scroll area in the
    // next frame, which the repaint below brings about. The row's height must be the one used in
    // the layout.
    fleet.table_scroll.y = vorlinth_monitoring::fleet_scroll_to_show(
        fleet.table_scroll.y, viewport_height, top, top + vorlinth_monitoring::kFleetHostRowHeight);
    ui.request_repaint();
}

// Draws in a fixed order: bulk bar, space for the header, layout, rows, then headers. The headers
// come last because they lie over the rows, but their places are worked out before, since the rows
// must know what is covered. Row actions, select-all and keyboard steps are carried out once the
// rows are drawn.
void show_fleet_table(DesktopApp& app, ui_toolkit::Ui& ui, std::span<const FleetRow* const> rows) {
    auto& fleet = app.monitoring.fleet;
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    ui.set_spacing(0);
    // Appears with the first tick and goes with the last, which moves the table down or up by the
    // bar's height.
    if (!fleet.selected_hosts.empty()) fleet_table_bulk_frame(app, ui, palette);
    const bool grouped = fleet.views.presentation.grouped;
    const float available = ui.available().width();
    // Grouped tables reserve no height here, because their headers have slots inside the content.
    const ui_toolkit::Rect header_space =
        ui.allocate({available, grouped ? 0.0f : vorlinth_monitoring::kFleetHeaderHeight});
    // The hint's height is known before the rows are laid out.
    float hint_height = 0;
    if (!rows.empty()) {
        ui_toolkit::TextJob job = ui_toolkit::TextJob::simple(
            vorlinth_i18n::translate_current("호스트에 연결하면 수집을 시작할 수 있습니다."), {.size = 12});
        // The same width as the hint's box, which is 12 points in on both sides, so the height
        // measured here fits the text drawn there.
        job.wrap_width = std::max(available - 24, 1.0f);
        hint_height = ui.layout(job)->size.y;
    }
    const auto frame = fleet_table_frame(ui, fleet, rows, available, hint_height);
    const auto rows_id = ui.make_id("fleet-rows");
    // A horizontal scroll bar is drawn along the viewport's bottom edge:
    // when the columns are wider than the table, room for it under the last
    // row, so it never covers that row.
    const float bar = frame.layout.total_width > available ? ui_toolkit::style(ui.ctx()).spacing.scroll_bar_width : 0;
    // A short table takes only the height it needs; a long one is held to the space available and
    // scrolls.
    const ui_toolkit::Rect viewport = ui_toolkit::Rect::from_min_size(
        ui.available().min, {available, std::min(ui.available().height(), frame.content_height + bar)});
    // The page's stored offset is handed in first and read back after the area has run. That order
    // lets a keyboard step set the scroll, while scrolling by the user is kept for the next frame.
    ui.set_scroll_offset(rows_id, {fleet.table_scroll.x, fleet.table_scroll.y});
    FleetTableView view{viewport};
    FleetTableInput input;
    std::vector<std::pair<FleetGroupKey, ui_toolkit::Rect>> headers;
    const ui_toolkit::Vec2 content{std::max(frame.layout.total_width, available), frame.content_height};
    ui.scroll_area(rows_id, viewport, content, vorlinth_monitoring::kFleetHostRowHeight, [&](ui_toolkit::Ui& inner) {
        const ui_toolkit::Vec2 offset = inner.scroll_offset(rows_id);
        view.content_left = viewport.min.x - offset.x;
        view.content_top = viewport.min.y - offset.y;
        // What the area really shows can be less than the rectangle asked for, so rows and headers
        // work from its clip. Headers must be computed after this line and before the rows.
        view.viewport = inner.clip_rect();
        headers = fleet_table_header_rects(frame, view, grouped, header_space);
        fleet_table_rows(app, inner, rows_id, frame, view, headers, palette, input);
    });
    // The viewport was placed by hand and not allocated, so its space has to be claimed here.
    ui.mark_used(viewport);
    const ui_toolkit::Vec2 scrolled = ui.scroll_offset(rows_id);
    fleet.table_scroll = {scrolled.x, scrolled.y};
    // Waits until the scroll area is finished, as the action may change sessions and monitors.
    if (input.action) run_fleet_row_action(app, ui, input.action->first, input.action->second);
    bool select_all = false;
    for (const auto& [key, rect] : headers) {
        // The header above the rows spans the rows' width, not their bars'.
        FleetTableView header_view = view;
        const ui_toolkit::Rect shown =
            grouped ? rect : ui_toolkit::Rect{rect.min, {rect.min.x + view.viewport.width(), rect.max.y}};
        header_view.viewport = shown;
        fleet_table_header(app, ui, frame, header_view, key, shown, rows, palette, select_all);
    }
    // Runs once even if the request came from one of several headers.
    if (select_all) vorlinth_monitoring::toggle_select_all(fleet.selected_hosts, rows);
    // Uses the viewport's height as seen in this frame to judge whether the next host needs
    // scrolling.
    fleet_table_keyboard(app, ui, rows_id, frame, view.viewport.height(), input.keyboard);
}

// The same table inside a border, with 8 points of padding on each side.
void show_framed_fleet_table(DesktopApp& app, ui_toolkit::Ui& ui, std::span<const FleetRow* const> rows) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const ui_toolkit::Rect outer = ui.available();
    auto painter = ui.painter();
    kestrune_ui_kit::paint_snapped_rect(painter, outer, 0, palette.bg_surface,
                                        {1, palette.border, ui_toolkit::StrokeKind::Inside});
    ui.child({{outer.min.x + 8, outer.min.y + 8}, {outer.max.x - 8, outer.max.y - 8}}, ui.make_id("fleet-table-frame"),
             [&](ui_toolkit::Ui& inner) { show_fleet_table(app, inner, rows); });
    // Claims the whole frame including its border, since the child was placed at a rectangle
    // computed by hand.
    ui.mark_used(outer);
}

void run_fleet_row_action(DesktopApp& app, ui_toolkit::Ui& ui, const vorlinth_domain::Uuid& host, RowAction action) {
    using vorlinth_sessions::SessionState;
    switch (action) {
        case RowAction::Connect: {
            // Set before the branches because open_selected_host is given no host of its own.
            app.selected_host = host;
            auto& sessions = app.session_registry.sessions;
            // A session that is connected or still connecting counts as live, and then no idle one
            // is revived beside it.
            const bool live = std::ranges::any_of(sessions, [&](const auto& s) {
                return s.host_id == host &&
                       (s.status == SessionState::Connected || s.status == SessionState::Connecting);
            });
            // The first remote session of this host that is neither connected nor connecting.
            // Local sessions are passed over.
            const auto idle = std::ranges::find_if(sessions, [&](const auto& s) {
                return !s.is_local && s.host_id == host && s.status != SessionState::Connected &&
                       s.status != SessionState::Connecting;
            });
            if (!live && idle != sessions.end()) {
                // The session functions below take a position in the list, not an iterator.
                const auto index = static_cast<std::size_t>(idle - sessions.begin());
                open_session_page(app, index);
                // Puts the reconnect state back to its defaults before the user's own attempt
                // begins.
                idle->reconnect = {};
                reconnect_by_user(app, ui, index);
            } else {
                open_selected_host(app, ui);
            }
            // Both ways of connecting end on the monitoring page with the drawer open. Set last,
            // so that this holds whatever page the calls above may have chosen.
            app.rail_page = RailPage::Monitoring;
            app.drawer_open = true;
            return;
        }
        case RowAction::Start:
            // The source is looked up at the click; if there is none, nothing is started.
            if (const auto source = find_monitor_source(app, host))
                start_host_monitor(app, host, *source, session_gui_context(ui));
            return;
        case RowAction::Pause:
            send_host_monitor_command(app, host, vorlinth_monitoring::MonitorCommand::Pause);
            return;
        case RowAction::Continue:
            // Without a monitor there is nothing to resume, so neither the command nor the
            // placement event is sent. Unlike the bulk start, this opens no tab and leaves the
            // current one in place.
            if (!app.monitoring.monitor(host)) return;
            send_host_monitor_command(app, host, vorlinth_monitoring::MonitorCommand::Run);
            app.workspace.shared->placement_events.push_back(
                {.event = workspace_records::WorkspaceEvent::Collection, .host = host, .session = std::nullopt});
            return;
    }
}

}  // namespace vorlinth_desktop
