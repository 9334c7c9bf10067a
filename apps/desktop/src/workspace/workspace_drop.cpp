// Drops of sessions and hosts onto the area grid, and area moves.
#include "vorlinth_desktop/workspace/workspace_drop.hpp"

#include <algorithm>
#include <utility>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "vorlinth_app_widgets/form_modal.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/menus/top_menu.hpp"
#include "vorlinth_desktop/sessions/tab_bar.hpp"
#include "vorlinth_desktop/workspace/area_geometry.hpp"
#include "vorlinth_desktop/workspace/area_rearrangement.hpp"
#include "vorlinth_desktop/workspace/drag_previews.hpp"
#include "vorlinth_desktop/workspace/monitor_placement_menu.hpp"
#include "vorlinth_desktop/workspace/session_placement.hpp"
#include "vorlinth_desktop/workspace/workspace_body.hpp"
#include "vorlinth_desktop/workspace/workspace_spaces.hpp"
#include "vorlinth_desktop_prefs/workspace/arrangement_grid.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_sessions/session_lookup.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_workspace::AreaRemap;
using vorlinth_workspace::SplitSide;

// An area counts as taken when a session sits in its slot or its pane has a kind other than Empty;
// either alone is enough.
bool drop_area_holds_something(const TerminalWorkspace& workspace, std::size_t area) {
    return workspace.slots[area] ||
           workspace.settings.current.panes[area].kind != workspace_records::Pane::Kind::Empty;
}

// The one reason a refused drop gives, whatever rule refused it.
constexpr std::string_view kDropRefusedText = "배치할 수 없습니다: 빈 영역 또는 다른 분할 방향을 선택하세요";

// Painted in its own area at tooltip order, above the workspace. It takes no input, so it does not
// get in the way of the pointer it follows, and it is not constrained, so it stays exactly over
// `rect`.
void paint_drop_preview(ui_toolkit::Ui& ui, ui_toolkit::Id layer, ui_toolkit::Rect rect, bool allowed) {
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    const ui_toolkit::Color colour = allowed ? palette.accent : palette.danger;
    ui.area({.id = layer,
             .order = ui_toolkit::Order::Tooltip,
             .fixed_pos = rect.min,
             .size = rect.size(),
             .interactable = false,
             .constrain = false},
            [&](ui_toolkit::Ui& inner) {
                inner.painter().rect(rect, 0, colour.faded(0.18f), {2, colour, ui_toolkit::StrokeKind::Inside});
                if (!allowed) {
                    // Wrapped inside the preview: half an area may be narrower
                    // than the sentence.
                    auto job = ui_toolkit::TextJob::simple(vorlinth_i18n::translate_current(kDropRefusedText),
                                                           {.size = 13, .color = colour});
                    // Keeps 12 free on each side, but wraps no narrower than 40 so that a slim
                    // preview still gets readable lines.
                    job.wrap_width = std::max(rect.width() - 24, 40.0f);
                    job.align = ui_toolkit::TextAlign::Center;
                    const auto galley = inner.layout(job);
                    inner.painter().text(rect.center() - galley->size * 0.5f, galley);
                }
                inner.allocate(rect.size());
            });
}

// Only looks at the events and consumes nothing, so other code still sees the Escape.
// run_area_move, by contrast, consumes it.
bool drop_escape_pressed(ui_toolkit::Ui& ui) {
    return std::ranges::any_of(ui.input().events(), [](const ui_toolkit::Event& event) {
        const auto* key = std::get_if<ui_toolkit::KeyEvent>(&event);
        return key && key->pressed && key->key == ui_toolkit::Key::Escape;
    });
}

}  // namespace

// Takes the pointer's place in the area as fractions from 0 to 1. Left and right are tested first
// and so own the corners: (0.1, 0.1) is Left, while (0.5, 0.1) is Above. From 0.23 to 0.77 on both
// axes, limits included, the drop means the area itself and no split.
SplitSide drop_zone(float fx, float fy) {
    if (fx < 0.23f) return SplitSide::Left;
    if (fx > 0.77f) return SplitSide::Right;
    if (fy < 0.23f) return SplitSide::Above;
    if (fy > 0.77f) return SplitSide::Below;
    return SplitSide::None;
}

// Returns the rearrangement a drop would make, or nothing if some rule refuses it. It changes
// nothing, so run_workspace_drop can call it on every frame of a drag to colour the preview.
std::optional<AreaRemap> allowed_drop(const TerminalWorkspace& workspace, ui_toolkit::Rect body, std::uint8_t target,
                                     SplitSide zone, const DraggedItem& item) {
    const workspace_records::WorkspaceLayout& layout = workspace.settings.current;
    std::optional<AreaRemap> plan = vorlinth_workspace::split_area_remap(layout.arrangement, target, zone);
    if (!plan) return std::nullopt;
    // Only a drop in the middle needs an empty area. A drop at a side makes a new area, so the
    // target may be occupied.
    if (zone == SplitSide::None && drop_area_holds_something(workspace, target)) return std::nullopt;
    if (!layout.enabled || workspace.paused()) return std::nullopt;
    // Every cell of the resulting arrangement is measured, not just the two halves of the target,
    // because the split can shrink other areas too.
    for (const ui_toolkit::Rect& cell : workspace_area_rects(body, plan->arrangement, layout.x, layout.y))
        if (cell.width() < kDropMinAreaSize || cell.height() < kDropMinAreaSize) return std::nullopt;
    // The test for a session comes first because slots are optional as well: for a dragged host,
    // the empty `item.session` would match the first empty slot and refuse the drop.
    if (item.session && std::ranges::find(workspace.slots, item.session) != workspace.slots.end()) return std::nullopt;
    // A host's monitor may appear only once in the layout, just as a session may.
    if (item.host && std::ranges::find(layout.panes, workspace_records::Pane::monitor(*item.host)) != layout.panes.end())
        return std::nullopt;
    if (!vorlinth_workspace::rearrange_allowed(workspace.slots, layout, plan->arrangement, plan->moves, plan->new_area))
        return std::nullopt;
    return plan;
}

// Returns whether the drop took place; the caller ends the drag only then. A host takes precedence
// if the item holds both a host and a session.
bool carry_out_drop(DesktopApp& app, const AreaRemap& plan, const DraggedItem& item) {
    TerminalWorkspace& current = app.workspace;
    // Asked again before anything is touched, because clearing the session from the other layouts
    // below changes more than this window.
    if (!vorlinth_workspace::rearrange_allowed(current.slots, current.settings.current, plan.arrangement, plan.moves,
                                               plan.new_area))
        return false;
    if (item.host) return place_monitor_in_new_split(app, *item.host, plan.arrangement, plan.moves, plan.new_area);
    if (!item.session) return false;
    // This window's areas stay as they are while the session leaves every
    // other space and window: the remap moves what they show.
    const workspace_records::TabSlots slots = current.slots;
    const workspace_records::AreaPanes panes = current.settings.current.panes;
    const workspace_records::AreaHosts hosts = current.settings.current.hosts;
    clear_session_from_layouts(app, *item.session);
    // Puts back what clearing may have taken out of this window, so that the remap starts from the
    // areas the plan was made for.
    current.slots = slots;
    current.settings.current.panes = panes;
    current.settings.current.hosts = hosts;
    if (!rearrange_areas(current, plan.arrangement, plan.moves, plan.new_area)) return false;
    // Has to follow the rearrangement, because `new_area` is a number in the new arrangement and
    // may mean a different area, or none, in the old one.
    place_session_in_pane(app, plan.new_area, item.session);
    // The zoom is an area number too. Left in place, it could enlarge some other area and hide the
    // session just dropped.
    current.zoomed_area.reset();
    return true;
}

// Pane, host, scene and session slot together make up what an area shows, so all four are swapped;
// a new per-area list would have to join them. The focus follows the moved content to `target`.
void swap_areas(TerminalWorkspace& workspace, std::uint8_t source, std::uint8_t target) {
    workspace_records::WorkspaceLayout& layout = workspace.settings.current;
    std::swap(layout.panes[source], layout.panes[target]);
    std::swap(layout.hosts[source], layout.hosts[target]);
    std::swap(layout.scenes[source], layout.scenes[target]);
    std::swap(workspace.slots[source], workspace.slots[target]);
    workspace.focused_area = target;
    workspace.focus_request = true;
}

// The move is cleared before any test, so it ends whatever the outcome. No target, or the source
// itself, leaves the areas as they were.
void finish_area_move(TerminalWorkspace& workspace, std::optional<std::uint8_t> target) {
    const std::optional<std::uint8_t> source = std::exchange(workspace.area_move, std::nullopt);
    if (!source || !target || *target == *source) return;
    swap_areas(workspace, *source, *target);
}

// The pane's kind decides first, and the session's title is used only for the remaining kinds. A
// slot whose session is no longer registered gets the same text as an empty area.
std::string area_move_label(const DesktopApp& app, std::uint8_t area) {
    const workspace_records::WorkspaceLayout& layout = app.workspace.settings.current;
    switch (layout.panes[area].kind) {
        case workspace_records::Pane::Kind::Fleet:
            return vorlinth_i18n::translate_current("서버 모니터링");
        case workspace_records::Pane::Kind::Monitor:
            return vorlinth_i18n::translate_current("모니터링");
        case workspace_records::Pane::Kind::Hacker:
            return vorlinth_i18n::translate_current(scene_name(static_cast<std::size_t>(layout.scenes[area])));
        default:
            break;
    }
    if (const auto& slot = app.workspace.slots[area]) {
        if (const auto* session = vorlinth_sessions::find_session(app.session_registry.sessions, *slot))
            return session->title;
    }
    return vorlinth_i18n::translate_current("빈 영역");
}

void run_area_move(TerminalWorkspace& workspace, ui_toolkit::Ui& ui, std::span<const AreaRect> cells,
                   std::string_view label) {
    if (!workspace.area_move) return;
    const std::size_t count = workspace_records::area_count(workspace.settings.current.arrangement);
    // A zoomed area leaves no other area to move to, so the move is dropped. As that test comes
    // first, Escape is consumed only when no zoom is in effect.
    if ((workspace.zoomed_area && *workspace.zoomed_area < count) || ui.consume_key({}, ui_toolkit::Key::Escape)) {
        workspace.area_move.reset();
        return;
    }
    // Stays empty over the source area and outside all cells, so letting go there cancels the
    // move.
    std::optional<std::uint8_t> target;
    if (const auto pointer = ui.input().pointer())
        for (const AreaRect& cell : cells)
            if (cell.slot != *workspace.area_move && cell.rect.contains(*pointer)) target = cell.slot;
    if (target) {
        const ui_toolkit::Color accent = kestrune_ui_kit::current_palette(ui.ctx()).accent;
        // The search cannot fail, as `target` was taken from these same cells.
        const auto cell = std::ranges::find(cells, *target, &AreaRect::slot);
        ui.painter().rect(cell->rect, 0, accent.faded(0.18f), {2, accent, ui_toolkit::StrokeKind::Inside});
    }
    ui.set_cursor(ui_toolkit::CursorShape::Grabbing);
    workspace_drag_preview(ui, label);
    if (vorlinth_app_widgets::primary_released(ui)) finish_area_move(workspace, target);
}

// Shows half of the area for a split and all of it for a drop in the middle. For an area of 400 by
// 300 at the origin, Left gives 0 to 200 across the full height of 300.
ui_toolkit::Rect drop_preview_rect(ui_toolkit::Rect area, SplitSide zone) {
    const ui_toolkit::Vec2 mid = area.center();
    switch (zone) {
        case SplitSide::Left:
            return {area.min, {mid.x, area.max.y}};
        case SplitSide::Right:
            return {{mid.x, area.min.y}, area.max};
        case SplitSide::Above:
            return {area.min, {area.max.x, mid.y}};
        case SplitSide::Below:
            return {{area.min.x, mid.y}, area.max};
        case SplitSide::None:
            break;
    }
    return area;
}

ui_toolkit::Id drop_preview_layer(ui_toolkit::Id key) { return key.with("workspace-drop"); }

void run_workspace_drop(DesktopApp& app, ui_toolkit::Ui& ui, ui_toolkit::Rect body, std::span<const AreaRect> cells) {
    // A copy, so the item stays unchanged while carry_out_drop works on the app it came from.
    const DraggedItem item = app.workspace_drag;
    if (!item.session && !item.host) return;
    const auto pointer = ui.input().pointer();
    if (!pointer) return;
    const auto cell = std::ranges::find_if(cells, [&](const AreaRect& c) { return c.rect.contains(*pointer); });
    if (cell == cells.end()) return;
    const ui_toolkit::Rect area = cell->rect;
    // With an area starting at 100 and 400 wide, a pointer at 150 gives 50 / 400 = 0.125, which is
    // Left. The floor of 1 avoids a division by zero in a collapsed area.
    const SplitSide zone = drop_zone((pointer->x - area.min.x) / std::max(area.width(), 1.0f),
                                    (pointer->y - area.min.y) / std::max(area.height(), 1.0f));
    const std::optional<AreaRemap> plan = allowed_drop(app.workspace, body, cell->slot, zone, item);
    // Painted for a refused drop as well, in the danger colour and with the reason.
    paint_drop_preview(ui, drop_preview_layer(workspace_key(app)), drop_preview_rect(area, zone), plan.has_value());
    // A release over a refused place leaves the drag as it is; end_workspace_drag is what clears
    // it.
    if (!plan || !vorlinth_app_widgets::primary_released(ui)) return;
    if (carry_out_drop(app, *plan, item)) {
        // The drop is where the drag went: the strip does not take it back.
        app.workspace_drag = {};
        forget_tab_drag(app);
    }
}

// Ends the drag on release or Escape, wherever the pointer is. It has to run after
// run_workspace_drop in a frame, since it clears the item that a drop on the same release still
// needs.
void end_workspace_drag(DesktopApp& app, ui_toolkit::Ui& ui) {
    const bool released = vorlinth_app_widgets::primary_released(ui);
    const bool escape = drop_escape_pressed(ui);
    if (!released && !escape) return;
    // Read before end_tab_drag, because the answer is needed again below, after that call has
    // ended the drag.
    const bool tab_drag = app.tab_bar.drag.active();
    app.workspace_drag = {};
    if (tab_drag) end_tab_drag(app);
    // Escape ends a tab drag for good: the held tab starts none again
    // before the button is let go.
    if (released)
        app.tab_bar.drag.cancelled = false;
    else if (tab_drag)
        app.tab_bar.drag.cancelled = true;
}

}  // namespace vorlinth_desktop
