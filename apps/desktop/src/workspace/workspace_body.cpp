// The workspace body: areas, their content, focus by click and splitters.
#include "vorlinth_desktop/workspace/workspace_body.hpp"

#include <algorithm>
#include <unordered_set>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "vorlinth_app_widgets/gui_memory.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/lock/app_lock_frame.hpp"
#include "vorlinth_desktop/menus/top_menu.hpp"
#include "vorlinth_desktop/monitoring/fleet/fleet_page.hpp"
#include "vorlinth_desktop/monitoring/host_monitor_page.hpp"
#include "vorlinth_desktop/scenes/scene_hosts.hpp"
#include "vorlinth_desktop/sessions/terminal_view.hpp"
#include "vorlinth_desktop/shell/content_route.hpp"
#include "vorlinth_desktop/workspace/area_geometry.hpp"
#include "vorlinth_desktop/workspace/area_view.hpp"
#include "vorlinth_desktop/workspace/canvas_pieces.hpp"
#include "vorlinth_desktop/workspace/tool_panel.hpp"
#include "vorlinth_desktop/workspace/workspace_drop.hpp"
#include "vorlinth_desktop_prefs/workspace/arrangement_grid.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_sessions/session_lookup.hpp"
#include "vorlinth_workspace/area_cells.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_desktop_prefs::workspace::Arrangement;
using vorlinth_desktop_prefs::workspace::GridAdjust;
using vorlinth_desktop_prefs::workspace::Pane;
using vorlinth_desktop_prefs::workspace::WorkspaceLayout;

// Takes `by` off all four sides, so the rect loses twice that in width and in height.
ui_toolkit::Rect body_shrunk(ui_toolkit::Rect r, float by) {
    return {{r.min.x + by, r.min.y + by}, {r.max.x - by, r.max.y - by}};
}

// Drawn over the splitters of one frame.
struct BodySplitters {
    // The members are references into the current frame, so this object must not outlive the
    // workspace_body call that builds it.
    ui_toolkit::Ui& ui;
    ui_toolkit::Id base;
    kestrune_ui_kit::Palette palette;
    WorkspaceBodyResult& result;

    // A splitter over `rect` moving `value`; whether the value changed.
    bool show(std::uint64_t n, ui_toolkit::Rect rect, float& value, bool stacked) {
        // `n` tells the splitters of one body apart. It has to be unique among those shown and
        // stay the same from frame to frame, or a drag would lose its splitter.
        const auto splitter = workspace_splitter(base.with(n), stacked);
        const auto r =
            splitter.show(ui, rect, value, palette.separator, palette.accent, kestrune_ui_kit::widget_theme(palette));
        // The flags are joined with those already in the result, because several splitters report
        // into it and a later idle one must not erase an earlier drag.
        result.dragged = result.dragged || r.dragging;
        result.drag_ended = result.drag_ended || r.finished;
        // `value` is already updated through the reference, so callers that pass a layout field
        // can ignore this. body_stop_splitters needs it, since it passes a copy.
        return r.changed;
    }
};

// The stop splitters of one list over the span [a, b] of the body
// (columns side by side, rows stacked), across `cross`.
void body_stop_splitters(BodySplitters& s, WorkspaceLayout& layout, bool rows, ui_toolkit::Rect over,
                         std::uint64_t first_n) {
    const auto [cols, row_list] = vorlinth_desktop_prefs::workspace::effective_stops(layout);
    const std::vector<float>& stops = rows ? row_list : cols;
    // A window is the stretch in which one stop may move, and its `fraction` is the stop's place
    // within that stretch.
    const auto windows = vorlinth_workspace::stop_windows(stops);
    const float a = rows ? over.min.y : over.min.x;
    const float span = rows ? over.height() : over.width();
    for (std::size_t i = 0; i < windows.size(); ++i) {
        // Along the moving axis the splitter gets only its window, which keeps the stop between
        // its neighbours. For a body from 100 with a span of 800, a window of 0.25 to 0.75 becomes
        // 300 to 700, and a fraction of 0.5 lies at 500.
        ui_toolkit::Rect rect = over;
        const float low = a + span * windows[i].low;
        const float high = a + span * windows[i].high;
        if (rows) {
            rect.min.y = low;
            rect.max.y = high;
        } else {
            rect.min.x = low;
            rect.max.x = high;
        }
        // A local copy, written back only after a change, so merely drawing the splitters does not
        // store explicit stops in the layout.
        float fraction = windows[i].fraction;
        if (s.show(first_n + i, rect, fraction, rows)) move_workspace_stop(layout, rows, i, fraction);
    }
}

// Simple arrangements move the shared `x` and `y` or the per-row and per-column fractions
// directly. Those that fall to the default case work on lists of stops.
void body_splitters(BodySplitters& s, WorkspaceLayout& layout, ui_toolkit::Rect body) {
    switch (layout.arrangement) {
        case Arrangement::Single:
            return;
        case Arrangement::Columns:
            s.show(0, body, layout.x, false);
            return;
        case Arrangement::Rows:
            s.show(1, body, layout.y, true);
            return;
        case Arrangement::Grid: {
            if (layout.grid_adjust == GridAdjust::PerRow) {
                // Dereferenced without a test because workspace_body fills `row_x` for this mode
                // before the splitters run. `column_y` below relies on the same step.
                auto& fx = *layout.row_x;
                // This splitter is not shown; it only cuts the body at `layout.y` into the upper
                // and lower row, so that each row's splitter covers its own row. The cut precedes
                // any change to `y` in this frame, so the row splitters follow on the next one.
                const auto rows = workspace_splitter(ui_toolkit::Id::from("rows"), true).handle_rect(body, layout.y);
                s.show(0, rows.first, fx[0], false);
                s.show(1, rows.second, fx[1], false);
                s.show(2, body, layout.y, true);
            } else if (layout.grid_adjust == GridAdjust::PerColumn) {
                auto& fy = *layout.column_y;
                const auto columns =
                    workspace_splitter(ui_toolkit::Id::from("cols"), false).handle_rect(body, layout.x);
                s.show(0, columns.first, fy[0], true);
                s.show(1, columns.second, fy[1], true);
                s.show(2, body, layout.x, false);
            } else {
                s.show(0, body, layout.x, false);
                s.show(1, body, layout.y, true);
            }
            return;
        }
        case Arrangement::MainSide: {
            // Used for geometry only, to find the part right of the main area. The row splitter
            // below is confined to it, because the main area spans the full height.
            const auto right = workspace_splitter(ui_toolkit::Id::from("workspace-x"), false).handle_rect(body, layout.x);
            s.show(0, body, layout.x, false);
            s.show(1, right.second, layout.y, true);
            return;
        }
        default:
            break;
    }
    const auto [cols, rows] = vorlinth_desktop_prefs::workspace::effective_stops(layout);
    // Numbers start at 10 here, clear of the 0 to 2 used by the cases above.
    body_stop_splitters(s, layout, false, body, 10);
    ui_toolkit::Rect row_span = body;
    // The side column's rows start at the main area's edge.
    if (layout.arrangement == Arrangement::MainSide3 && !cols.empty())
        row_span.min.x = body.min.x + body.width() * cols.front();
    // The row splitters are numbered after the column ones: with two column stops the columns take
    // 10 and 11 and the rows begin at 12.
    body_stop_splitters(s, layout, true, row_span, 10 + cols.size());
}

// One content cell: a terminal, a page or the hint.
void body_content(DesktopApp& app, ui_toolkit::Ui& ui, std::uint8_t area, ui_toolkit::Rect rect,
                  std::unordered_set<vorlinth_domain::Uuid>& drawn, ui_toolkit::Id key) {
    TerminalWorkspace& workspace = app.workspace;
    const WorkspaceLayout& layout = workspace.settings.current;
    const Pane& pane = layout.panes[area];
    ui.child(rect, ui_toolkit::Id::from("terminal-workspace-body").with(area), [&](ui_toolkit::Ui& inner) {
        switch (pane.kind) {
            case Pane::Kind::Fleet:
                // The id holds both the workspace key and the area, so the same page shown in two
                // areas or in two workspaces keeps separate state.
                inner.child(rect, ui_toolkit::Id::from("workspace-fleet").with(key.value()).with(area),
                            [&](ui_toolkit::Ui& page) { show_fleet_page(app, page); });
                return;
            case Pane::Kind::Monitor:
                inner.child(rect, ui_toolkit::Id::from("workspace-host-monitor").with(key.value()).with(area),
                            [&](ui_toolkit::Ui& page) {
                                show_host_monitor_page(app, page, pane.id);
                            });
                return;
            case Pane::Kind::Hacker:
                inner.child(rect, ui_toolkit::Id::from("workspace-hacker").with(key.value()).with(area),
                            [&](ui_toolkit::Ui& page) { show_hacker_pane(app, page, layout.scenes[area]); });
                return;
            default:
                break;
        }
        // The slot holds a session id, not a position, so it is looked up on each frame. An id no
        // longer in the registry gives no index and ends in the hint.
        const auto& slot = workspace.slots[area];
        const auto index = slot ? vorlinth_sessions::session_index(app.session_registry.sessions, *slot) : std::nullopt;
        // An ended session (a restored tab among them) is drawn as on its
        // own page: its last screen under the card that reconnects it.
        const bool drawable = index && !app.session_registry.sessions[*index].detached && !drawn.contains(*slot);
        // The hint covers four cases: no session in the area, an unknown one, a detached one, and
        // one that another area has already drawn in this frame.
        if (!drawable) {
            empty_area_hint(inner, rect, tool_panel_shown(workspace));
            return;
        }
        // Recorded before the terminal is drawn, so a second area holding the same session gets
        // the hint instead of a second view of it.
        drawn.insert(*slot);
        const bool focused = workspace.focused_area == area;
        // Only the focused area, and only if it draws a terminal, takes the request. If none does,
        // the request survives until workspace_body clears it and gives up the keyboard focus.
        if (workspace.focus_request && focused) {
            if (const auto focus = vorlinth_app_widgets::terminal_focus_key(inner.ctx(), *slot))
                inner.request_focus(*focus);
            workspace.focus_request = false;
        }
        terminal_view(inner, app, *index, {.hosted = true, .focus = focused, .in_workspace = true});
    });
}

}  // namespace

// Uses the workspace's own id, then the selected space, then the nil id. Splitter, page and drop
// preview ids build on it, so their state changes with the workspace shown.
ui_toolkit::Id workspace_key(const DesktopApp& app) {
    const vorlinth_domain::Uuid& id = app.workspace.id;
    const vorlinth_domain::Uuid key = !id.is_nil() ? id : app.selected_space.value_or(vorlinth_domain::Uuid{});
    return ui_toolkit::Id::from(key.simple());
}

void move_workspace_stop(WorkspaceLayout& layout, bool rows, std::size_t index, float fraction) {
    auto [cols, row_list] = vorlinth_desktop_prefs::workspace::effective_stops(layout);
    std::vector<float>& stops = rows ? row_list : cols;
    // An index past the end leaves the layout untouched.
    if (index >= stops.size()) return;
    const auto windows = vorlinth_workspace::stop_windows(stops);
    stops[index] = vorlinth_workspace::stop_at_fraction(windows[index], fraction);
    // Both lists are stored even though one stop moved. From then on the layout carries explicit
    // stops for columns and rows alike.
    layout.col_stops = std::move(cols);
    layout.row_stops = std::move(row_list);
}

// The order within the frame matters: headers first, then contents, then the headers that float
// over their content, then area moves and drops, and the splitters last. `result` tells the caller
// whether a splitter is being dragged or was let go, and whether the layout changed midway.
WorkspaceBodyResult workspace_body(DesktopApp& app, ui_toolkit::Ui& ui, ui_toolkit::Rect drawing) {
    WorkspaceBodyResult result;
    TerminalWorkspace& workspace = app.workspace;
    WorkspaceLayout& layout = workspace.settings.current;
    // The per-row and per-column fractions start where the shared ones are.
    if (layout.arrangement == Arrangement::Grid) {
        // Filled only when empty, so fractions the user has dragged survive switching modes. With
        // `x` at 0.6 both rows start at 0.6, and the grid looks the same until one of them is
        // moved.
        if (layout.grid_adjust == GridAdjust::PerRow && !layout.row_x) layout.row_x = std::array{layout.x, layout.x};
        if (layout.grid_adjust == GridAdjust::PerColumn && !layout.column_y)
            layout.column_y = std::array{layout.y, layout.y};
    }
    const ui_toolkit::Rect body = workspace_body_rect(drawing, workspace.tool_panel_open, workspace.fullscreen);
    const std::size_t count = vorlinth_desktop_prefs::workspace::area_count(layout.arrangement);
    // A zoomed area beyond the current arrangement does not count: area 3 stays stored but has no
    // effect while only two areas exist.
    const bool zoomed = workspace.zoomed_area && *workspace.zoomed_area < count;
    const auto cells = layout_workspace_areas(body, layout, workspace.zoomed_area);
    const ui_toolkit::Id key = workspace_key(app);

    std::vector<AreaRect> content;
    std::vector<AreaRect> overlay;
    std::optional<ui_toolkit::Rect> outline;
    for (const AreaRect& cell : cells) {
        // A press on the area itself: one on a menu, a popup, a dialog or
        // the floating tool panel above it is theirs.
        if (cell.slot != workspace.focused_area && ui.pressed_within(body_shrunk(cell.rect, 4))) {
            // The press is tested against the cell shrunk by 4 on each side, so one on its very
            // edge, where neighbouring areas meet, leaves the focus alone.
            workspace.focused_area = cell.slot;
            workspace.focus_request = true;
        }
        const Pane::Kind kind = layout.panes[cell.slot].kind;
        // Without a header row the content gets the whole cell. This holds in fullscreen or for
        // the zoomed area, and only for sessions, empty areas and the Hacker kind; Fleet and
        // Monitor keep their header row.
        const bool headerless = (workspace.fullscreen || workspace.zoomed_area == cell.slot) &&
                                (workspace.slots[cell.slot] || kind == Pane::Kind::Empty || kind == Pane::Kind::Hacker);
        if (headerless) {
            // The cell goes into both lists: its content is drawn at full size, and its area view
            // comes in a later pass on top.
            overlay.push_back(cell);
            content.push_back(cell);
            continue;
        }
        const AreaViewResult shown = workspace_area_view(app, ui, cell.slot, cell.rect, false);
        // `cells` was computed from the layout as it was, so after a change the rest of the frame
        // would draw areas that may no longer exist. The caller learns of it through the flag.
        if (shown == AreaViewResult::LayoutChanged) {
            result.layout_changed = true;
            return result;
        }
        if (shown == AreaViewResult::Highlight) outline = cell.rect;
        content.push_back({cell.slot, {{cell.rect.min.x, cell.rect.min.y + kAreaHeaderHeight}, cell.rect.max}});
    }
    // Lives for one frame and is shared by all areas, which is how a session is kept to a single
    // terminal view.
    std::unordered_set<vorlinth_domain::Uuid> drawn;
    for (const AreaRect& cell : content)
        body_content(app, ui, cell.slot, cell.rect, drawn, key);
    for (const AreaRect& cell : overlay) {
        const AreaViewResult shown = workspace_area_view(app, ui, cell.slot, cell.rect, true);
        if (shown == AreaViewResult::LayoutChanged) {
            result.layout_changed = true;
            return result;
        }
        if (shown == AreaViewResult::Highlight) outline = cell.rect;
    }
    run_area_move(workspace, ui, cells, workspace.area_move ? area_move_label(app, *workspace.area_move) : "");
    run_workspace_drop(app, ui, body, cells);
    // The focused area shows no terminal: nothing keeps the keys.
    if (std::exchange(workspace.focus_request, false))
        if (const auto focused = ui.focused()) ui.surrender_focus(*focused);
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    // Painted after the contents, which would otherwise cover it. If several areas ask for the
    // outline, the last one gets it.
    if (outline)
        ui.painter().rect(*outline, 0, ui_toolkit::Color::transparent(),
                          {1, palette.accent, ui_toolkit::StrokeKind::Inside});
    // A zoomed area hides the division between areas, so there is nothing to drag.
    if (!zoomed) {
        BodySplitters splitters{ui, ui_toolkit::Id::from("workspace-size").with(key.value()), palette, result};
        body_splitters(splitters, layout, body);
    }
    // Claims the whole drawing rect, including what workspace_body_rect left out of `body`.
    ui.mark_used(drawing);
    return result;
}

}  // namespace vorlinth_desktop
