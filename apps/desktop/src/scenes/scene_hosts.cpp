/*
 * Connects the scene painters to the application: it picks the theme, gathers session metrics, log
 * lines and terminal text into a feed, and paints scenes in workspace panes and on the lock
 * screen. A pane goes through show_hacker_pane, which plays the tick sound, paints with the live
 * feed and asks for the next repaint. The lock screen takes a separate path with an empty feed.
 * Tick times and the chosen operation scene live in the app's scene overlay state.
 */
#include "vorlinth_desktop/scenes/scene_hosts.hpp"

#include <cmath>
#include <limits>
#include <numbers>

#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/app/product.hpp"
#include "vorlinth_desktop/menus/top_menu.hpp"
#include "vorlinth_desktop/scenes/glyph_rain.hpp"
#include "vorlinth_desktop/scenes/hacker_console.hpp"
#include "vorlinth_desktop/scenes/scene_overlays.hpp"
#include "vorlinth_desktop/scenes/scene_pace.hpp"
#include "vorlinth_desktop/scenes/scene_painter.hpp"
#include "vorlinth_desktop/triggers/trigger_frame.hpp"
#include "vorlinth_desktop/workspace/area_geometry.hpp"
#include "vorlinth_desktop_prefs/workspace/arrangement_grid.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_terminal/row_text.hpp"

namespace vorlinth_desktop {
namespace {

namespace ws = vorlinth_desktop_prefs::workspace;

constexpr double kTickSoundGapSeconds = 0.25;

// The slot must be valid for both arrays. Deck is excluded because it is painted by the console
// painter, not by paint_scene.
bool scene_pane_with_scene(const ws::WorkspaceLayout& layout, std::size_t slot) {
    return layout.panes[slot].kind == ws::Pane::Kind::Hacker && layout.scenes[slot] != ws::SceneKind::Deck;
}

}  // namespace

// Built-in themes win over installed ones with the same id. An unknown palette falls back to the
// first built-in theme, so that list must not be empty.
kestrune_ui_kit::SceneTheme find_scene_theme(std::span<const kestrune_ui_kit::SceneTheme> installed,
                                             std::string_view palette) {
    std::vector<kestrune_ui_kit::SceneTheme> builtin = kestrune_ui_kit::builtin_terminal_scene_themes();
    // The loop variable refers to an element of a local vector, so the move on return avoids a
    // copy that would otherwise be made.
    for (auto& theme : builtin)
        if (theme.id == palette) return std::move(theme);
    for (const auto& theme : installed)
        if (theme.id == palette) return theme;
    return std::move(builtin.front());
}

kestrune_ui_kit::SceneTheme current_scene_theme(const DesktopApp& app) {
    return find_scene_theme(app.installed_scene_themes, app.session_registry.terminal.scene_palette);
}

// Views are built in registry order, the order in which the log update lists its sessions as well;
// the two are later matched by index.
std::vector<vorlinth_triggers::SessionMetricsRow> scene_session_rows(const DesktopApp& app) {
    const auto& sessions = app.session_registry.sessions;
    std::vector<vorlinth_triggers::EngineSession> views;
    views.reserve(sessions.size());
    for (const auto& session : sessions) {
        vorlinth_triggers::EngineSession& view = views.emplace_back();
        view.session_id = session.session_id;
        view.host_id = session.host_id;
        view.title = session.title;
        view.endpoint = session.subtitle;
        view.state = trigger_connection_state(session.status);
    }
    return vorlinth_triggers::collect_session_metrics(views, *app.trigger_monitors,
                                                      app.trigger_clock->monotonic_now());
}

// Passes the stamp function itself, so the clock is read only if a line is written.
void update_event_log(DesktopApp& app, std::span<const vorlinth_triggers::SessionMetricsRow> rows) {
    std::vector<EventLogSession> sessions;
    sessions.reserve(app.session_registry.sessions.size());
    for (const auto& session : app.session_registry.sessions)
        sessions.push_back({session.session_id, static_cast<std::uint8_t>(session.status)});
    update_event_log(app.scene_event_log, app.session_status_seen, sessions, rows, event_log_stamp);
}

// Keeps the log up to date without painting a scene.
void follow_sessions_in_event_log(DesktopApp& app) {
    update_event_log(app, scene_session_rows(app));
}

// Returns the live screen of the first connected session, row by row, or nothing when no session
// is connected.
std::vector<std::string> scene_terminal_lines(const DesktopApp& app) {
    std::vector<std::string> lines;
    for (const auto& session : app.session_registry.sessions) {
        if (session.status != vorlinth_sessions::SessionState::Connected) continue;
        const auto& screen = session.screen;
        std::vector<vorlinth_terminal::Cell> cells;
        for (std::uint16_t row = 0; row < screen.rows(); ++row) {
            // Rows are counted from the top of the live screen. A failed read ends the loop and
            // keeps the lines gathered so far.
            if (!screen.read_line(screen.live_top_line() + row, cells)) break;
            lines.push_back(vorlinth_terminal::row_text(cells, 0, cells.size()));
        }
        break;
    }
    return lines;
}

void paint_scene_with_feed(DesktopApp& app, SceneCanvas& canvas, ui_toolkit::Rect rect, std::uint8_t kind,
                           double time) {
    SceneFeed feed;
    feed.sessions = scene_session_rows(app);
    // Must run before the events are copied, so that changes found in this frame already show in
    // it.
    update_event_log(app, feed.sessions);
    feed.events.reserve(app.scene_event_log.size());
    for (const auto& entry : app.scene_event_log)
        feed.events.push_back(entry.text);
    // The other kinds get no terminal lines, which spares them reading a whole screen at every
    // paint.
    if (kind == static_cast<std::uint8_t>(ws::SceneKind::Hex)) feed.terminal_lines = scene_terminal_lines(app);
    feed.version = std::string(kVersion);
    paint_scene(canvas, rect, kind, time, current_scene_theme(app), feed);
}

void show_hacker_pane(DesktopApp& app, ui_toolkit::Ui& ui, ws::SceneKind kind) {
    const double t = ui.time();
    const auto k = static_cast<std::uint8_t>(kind);
    // Comes before the Deck branch so that the console ticks as well.
    play_scene_tick_sound(app, ui.ctx(), k, t);
    if (kind == ws::SceneKind::Deck) {
        paint_hacker_console(app, ui);
        return;
    }
    const ui_toolkit::Rect rect = ui.max_rect();
    SceneCanvas canvas{ui.painter(), &ui.ctx().text(), &ui.memory()};
    canvas = canvas.clipped(rect);
    paint_scene_with_feed(app, canvas, rect, k, t);
    ui.allocate(rect.size());
    ask_scene_refresh(ui);
}

void ask_scene_refresh(ui_toolkit::Ui& ui) {
    // A minimized window asks for no further frame, which stops this source of repaints.
    if (!ui.viewport().minimized) ui.request_repaint_after(kSceneRepaintSeconds);
}

// Gives the sound and the seconds between ticks at theme speed 1. Kinds without a case share the
// default. A period must stay above zero, because the tick count divides by it.
SceneTickRule scene_tick_rule(std::uint8_t kind) {
    constexpr double radar = 5 * std::numbers::pi / 3;
    switch (kind) {
        case 6: return {0, 0.16};
        case 3: return {1, radar};
        case 15: case 27: return {1, 0.6};
        case 30: return {1, 6};
        case 7: case 33: return {2, 9};
        case 13: return {2, 40};
        case 19: return {2, 12};
        case 21: return {2, 8};
        case 22: return {2, 2.5};
        case 24: case 42: return {2, 14};
        case 28: return {2, 7};
        case 29: return {2, 10};
        case 31: return {2, 3.4906585};
        case 40: return {2, 20};
        case 41: return {2, 9.6};
        case 2: case 8: return {3, 1.5};
        case 5: case 10: return {3, 0.6};
        case 12: return {3, 1.2};
        case 14: return {3, 1.4};
        case 17: return {3, 0.36};
        case 18: return {3, 0.35};
        case 23: return {3, 0.3};
        case 25: return {3, 0.5};
        case 26: return {3, 1.6};
        case 34: return {3, 2.2};
        case 0: case 9: case 20: return {4, 4};
        case 16: return {4, 5};
        case 32: case 38: return {4, 8};
        case 11: return {5, 4};
        case 39: return {5, 12};
        default: return {4, 6};
    }
}

// Plays a sound when the number of whole periods passed has changed since the last call for this
// kind. With period 0.6 and speed 2, t = 3 is tick 10 and the next comes at 3.3 s. Two panes of
// one kind in the same frame sound once, as the second finds the tick already stored.
void play_scene_tick_sound(DesktopApp& app, ui_toolkit::Context& ctx, std::uint8_t kind, double t) {
    if (!app.session_registry.terminal.effect_sound) return;
    SceneOverlayState& state = app.scene_overlays;
    const SceneTickRule rule = scene_tick_rule(kind);
    const double ticks = std::floor(static_cast<double>(current_scene_theme(app).speed) * t / rule.period);
    std::int64_t tick = 0;
    if (!std::isnan(ticks)) {
        // Converting a double outside the integer's range is undefined, so it is clamped first.
        // The largest 64-bit value rounds up to 2^63 as a double, hence >= and not >.
        constexpr auto top = static_cast<double>(std::numeric_limits<std::int64_t>::max());
        constexpr auto bottom = static_cast<double>(std::numeric_limits<std::int64_t>::min());
        tick = ticks >= top      ? std::numeric_limits<std::int64_t>::max()
               : ticks <= bottom ? std::numeric_limits<std::int64_t>::min()
                                 : static_cast<std::int64_t>(ticks);
    }
    const auto key = static_cast<ws::SceneKind>(kind);
    const auto before = state.scene_ticks.find(key);
    // The first sight of a kind only records its tick, so opening a scene makes no sound.
    const bool new_tick = before != state.scene_ticks.end() && before->second != tick;
    // Stored before the exits below, so a tick held back by the gap or the lock is dropped, not
    // played late.
    state.scene_ticks.insert_or_assign(key, tick);
    if (!new_tick) return;
    // The gap is shared by all kinds, which keeps several panes from sounding at once. If t has
    // gone backwards the gap does not apply, otherwise the sounds would stay silent until the old
    // time came round again.
    if (t >= state.last_tick_sound_at && t - state.last_tick_sound_at < kTickSoundGapSeconds) return;
    state.last_tick_sound_at = t;
    if (!app.locked) play_interface_sound(ctx, rule.sound);
}

// Returns null when the setting is blank or names no saved workspace. The result points into the
// app's settings and lasts only as long as that list is unchanged.
const ws::SavedLayout* find_lock_workspace(const DesktopApp& app) {
    const std::string_view wanted = vorlinth_domain::trim_ws(app.session_registry.terminal.lock_workspace);
    if (wanted.empty()) return nullptr;
    for (const auto& saved : app.workspace.settings.saved)
        if (saved.id.hyphenated() == wanted) return &saved;
    return nullptr;
}

const ws::WorkspaceLayout* lock_workspace_layout(const DesktopApp& app) {
    const ws::SavedLayout* saved = find_lock_workspace(app);
    if (!saved) return nullptr;
    // For the active workspace the current layout is used, so the lock screen follows it and not
    // the saved copy.
    if (app.workspace.settings.active == saved->id) return &app.workspace.settings.current;
    return &saved->layout;
}

// Paints the chosen workspace's layout, or glyph rain over the whole rectangle when there is none.
// Panes that are not scenes, Deck included, get rain too, so their contents stay hidden.
void paint_lock_screen_scene(const DesktopApp& app, SceneCanvas& canvas, ui_toolkit::Rect rect, double t) {
    const kestrune_ui_kit::SceneTheme theme = current_scene_theme(app);
    const ws::WorkspaceLayout* layout = lock_workspace_layout(app);
    SceneCanvas inner = canvas.clipped(rect);
    if (!layout) {
        paint_glyph_rain(inner, rect, t * theme.speed, theme);
        return;
    }
    // Nothing of the sessions may show here: every scene gets an empty feed.
    SceneFeed empty;
    empty.version = std::string(kVersion);
    const auto areas = layout_workspace_areas(rect, *layout, std::nullopt);
    for (const AreaRect& area : areas) {
        SceneCanvas cell = inner.clipped(area.rect);
        if (scene_pane_with_scene(*layout, area.slot)) {
            paint_scene(cell, area.rect, static_cast<std::uint8_t>(layout->scenes[area.slot]), t, theme, empty);
        } else {
            paint_glyph_rain(cell, area.rect, t * theme.speed, theme);
        }
    }
    const ui_toolkit::Stroke separator{1, theme.colors[6]};
    // A second pass, so that no scene covers a separator. Lines go on right and bottom edges that
    // are not the outer border: in a rectangle from 0 to 800, an area ending at 400 gets a line at
    // 399.5 and one ending at 800 gets none.
    for (const AreaRect& area : areas) {
        const ui_toolkit::Rect r = area.rect;
        if (r.max.x < rect.max.x - 1)
            inner.painter.line({r.max.x - 0.5F, r.min.y}, {r.max.x - 0.5F, r.max.y}, separator);
        if (r.max.y < rect.max.y - 1)
            inner.painter.line({r.min.x, r.max.y - 0.5F}, {r.max.x, r.max.y - 0.5F}, separator);
    }
}

void paint_lock_screen_scene(const DesktopApp& app, ui_toolkit::Ui& ui, ui_toolkit::Rect rect, double t) {
    SceneCanvas canvas{ui.painter(), &ui.ctx().text(), &ui.memory()};
    paint_lock_screen_scene(app, canvas, rect, t);
}

// Takes the scene of the focused pane and falls back to Deck outside the workspace tab or when
// that pane is not a Hacker pane.
ws::SceneKind operation_mode_scene(const DesktopApp& app) {
    if (!app.current_tab.is<DesktopTab::Workspace>()) return ws::SceneKind::Deck;
    const auto& layout = app.workspace.settings.current;
    const std::uint8_t area = app.workspace.focused_area;
    // The range test must come first, as it guards the index into the panes.
    if (area >= ws::kAreaSlots || layout.panes[area].kind != ws::Pane::Kind::Hacker) return ws::SceneKind::Deck;
    return layout.scenes[area];
}

void open_operation_mode(DesktopApp& app) {
    // While the app is locked or a modal is open the request is ignored, and the stored scene
    // stays as it was.
    if (app.locked || app.any_modal_open()) return;
    app.scene_overlays.ops_scene = operation_mode_scene(app);
}

}  // namespace vorlinth_desktop
