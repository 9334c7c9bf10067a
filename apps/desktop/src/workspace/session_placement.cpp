// Session placement: by hand, by the rules each frame, and the notices that
// keep one area per session and per fleet or monitoring pane.
#include "vorlinth_desktop/workspace/session_placement.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/workspace/workspace_spaces.hpp"
#include "vorlinth_desktop/workspace/workspace_windows.hpp"
#include "vorlinth_desktop_prefs/workspace/arrangement_grid.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_sessions/session_lookup.hpp"
#include "vorlinth_workspace/placement_rules.hpp"

namespace vorlinth_desktop {
namespace {

using workspace_records::Pane;
using workspace_records::WorkspaceEvent;

// Decides which workspace area shows which session or monitoring pane. Placement by hand writes
// the area at once and queues a notice in the state shared by the workspace and its windows.
// auto_place_session is the frame pass: it collects new connections, settles which windows are
// open and active, offers the events to the current space and then to the parked ones, and applies
// the notices last. The order matters, because a later step reads what the earlier ones wrote.
constexpr std::string_view kPlacementSkipped = "자동 배치 제외: 비활성 또는 사용 중인 영역입니다.";

// Slots, panes and hosts are parallel arrays with the same index, so they are emptied together.
// The scene of the area is left as it is.
void empty_placement_area(TerminalWorkspace& workspace, std::size_t area) {
    workspace.slots[area].reset();
    workspace.settings.current.panes[area] = {};
    workspace.settings.current.hosts[area].reset();
}

// The arrays hold kAreaSlots entries whatever the arrangement; the ones from this count on are
// hidden but may still have content.
std::size_t placement_visible_areas(const TerminalWorkspace& workspace) {
    return workspace_records::area_count(workspace.settings.current.arrangement);
}

// Shows the host's monitoring pane in a visible area (active or not).
bool shows_monitor_pane(const TerminalWorkspace& workspace, const Uuid& host) {
    const std::size_t visible = placement_visible_areas(workspace);
    for (std::size_t area = 0; area < visible; ++area)
        if (workspace.settings.current.panes[area] == Pane::monitor(host)) return true;
    return false;
}

// Hidden areas do not count, so a session left behind by a smaller arrangement is not seen as
// shown.
bool shows_session_visibly(const TerminalWorkspace& workspace, const Uuid& session) {
    const std::size_t visible = placement_visible_areas(workspace);
    for (std::size_t area = 0; area < visible; ++area)
        if (workspace.slots[area] == session) return true;
    return false;
}

// An empty result alone is ambiguous: the host may have no group or may not be in the vault. The
// known flag tells the two apart.
std::optional<Uuid> placement_host_group(const DesktopApp& app, const Uuid& host, bool& known) {
    const auto& hosts = app.vault_view.hosts;
    const auto found = std::ranges::find(hosts, host, &vorlinth_domain::Host::id);
    known = found != hosts.end();
    return known ? found->group_id : std::nullopt;
}

// An event without a session, as for a monitor, also empties the slot. The host is stored for
// Connected alone, so no stale host stays behind for other events.
void place_event_into(TerminalWorkspace& target, std::uint64_t slot, const PlacementEvent& event) {
    target.slots[slot] = event.session;
    target.settings.current.panes[slot] = vorlinth_workspace::placement_pane(event.event, event.host);
    target.settings.current.hosts[slot] =
        event.event == WorkspaceEvent::Connected ? std::optional<Uuid>(event.host) : std::nullopt;
}

// The rule's target: the workspace itself for its own id, else its open
// extra window with the rule's window id.
TerminalWorkspace* placement_target(TerminalWorkspace& workspace, const Uuid& window) {
    if (window == workspace.id) return &workspace;
    WorkspaceWindow* open = workspace.find_window(window);
    return open ? &open->workspace : nullptr;
}

// The matching rules of a workspace and then of its extra windows, in order:
// the first eligible target takes the event. Returns whether one did.
template <class OnRefused>
bool place_by_rules(TerminalWorkspace& workspace, const PlacementEvent& event, const std::optional<Uuid>& group,
                    OnRefused on_refused) {
    const auto try_rules = [&](const std::vector<workspace_records::PlacementRule>& rules) {
        for (const workspace_records::PlacementRule& rule : rules) {
            if (!vorlinth_workspace::rule_matches(rule, event.event, event.host, group)) continue;
            TerminalWorkspace* target = placement_target(workspace, rule.window);
            // A rule for a window that is not open is passed over without calling on_refused.
            if (!target) continue;
            if (vorlinth_workspace::area_takes_placement(target->settings.current, target->slots, rule.slot)) {
                place_event_into(*target, rule.slot, event);
                return true;
            }
            // The search goes on after a refusal. If rule 1 points to an area that cannot take the
            // event and rule 2 to one that can, the first target is told and the second gets the
            // event.
            on_refused(*target);
        }
        return false;
    };
    if (try_rules(workspace.settings.current.rules)) return true;
    // Rules kept in an extra window are resolved against the same main workspace, so they can
    // point to it or to a sibling window.
    for (WorkspaceWindow& w : workspace.windows)
        if (try_rules(w.workspace.settings.current.rules)) return true;
    return false;
}

// Parked spaces count here whether they are enabled or not. The flag decides if their extra
// windows are searched too.
bool other_space_shows_monitor(const DesktopApp& app, const Uuid& host, bool with_windows) {
    for (const auto& [id, parked] : app.parked_workspaces) {
        if (shows_monitor_pane(parked, host)) return true;
        if (!with_windows) continue;
        for (const WorkspaceWindow& w : parked.windows)
            if (shows_monitor_pane(w.workspace, host)) return true;
    }
    return false;
}

void place_in_current_space(DesktopApp& app, const PlacementEvent& event) {
    bool known = false;
    const std::optional<Uuid> group = placement_host_group(app, event.host, known);
    // A host that is not in the vault is not placed by any rule.
    if (!known) return;
    if (event.session ? placed_in_other_space(app, *event.session) : other_space_shows_monitor(app, event.host, true))
        return;
    TerminalWorkspace& current = app.workspace;
    // Checking the main workspace and then its windows before the rules run keeps a repeated event
    // from filling a second area.
    if (workspace_already_shows(current, event)) return;
    for (const WorkspaceWindow& w : current.windows)
        if (workspace_already_shows(w.workspace, event)) return;
    const std::string message(vorlinth_i18n::translate(vorlinth_i18n::current_language(), kPlacementSkipped));
    place_by_rules(current, event, group, [&](TerminalWorkspace& refused) { refused.status_message = message; });
}

// Unlike workspace_already_shows, this ignores whether the workspace is enabled.
bool current_space_shows_session(const DesktopApp& app, const Uuid& session) {
    if (shows_session_visibly(app.workspace, session)) return true;
    return std::ranges::any_of(app.workspace.windows,
                               [&](const WorkspaceWindow& w) { return shows_session_visibly(w.workspace, session); });
}

void place_in_other_spaces(DesktopApp& app, const PlacementEvent& event) {
    if (event.session) {
        // The current space has had its turn by now, so a session it took in this frame stops
        // here.
        if (current_space_shows_session(app, *event.session) || placed_in_other_space(app, *event.session)) return;
    } else if (shows_monitor_pane(app.workspace, event.host) || other_space_shows_monitor(app, event.host, false)) {
        return;
    }
    bool known = false;
    const std::optional<Uuid> group = placement_host_group(app, event.host, known);
    if (!known) return;
    // Walking the space list, not the map, makes the order of the spaces decide which one takes
    // the event first. A space with no parked workspace, or a disabled one, is skipped.
    for (const workspace_records::Space& space : app.desktop.spaces) {
        const auto parked = app.parked_workspaces.find(space.id);
        if (parked == app.parked_workspaces.end() || !parked->second.settings.current.enabled) continue;
        // Refusals in a parked space leave no status message.
        if (place_by_rules(parked->second, event, group, [](TerminalWorkspace&) {})) return;
    }
}

void apply_session_notices(DesktopApp& app) {
    std::vector<SessionNotice> notices = std::exchange(app.workspace.shared->session_notices, {});
    std::vector<Uuid> counted;
    // Newest first, one notice per session. If S went to area 0 and then to area 2 in one frame,
    // the second notice clears area 0 and the first is skipped. Applying both would clear area 2
    // as well and leave S nowhere.
    for (auto notice = notices.rbegin(); notice != notices.rend(); ++notice) {
        if (std::ranges::find(counted, notice->session) != counted.end()) continue;
        counted.push_back(notice->session);
        clear_session_elsewhere(*notice, app.workspace);
        for (WorkspaceWindow& w : app.workspace.windows)
            clear_session_elsewhere(*notice, w.workspace);
    }
}

// Works like apply_session_notices, with the whole pane as the key, so the last placement of a
// pane wins.
void apply_pane_notices(DesktopApp& app) {
    std::vector<PaneNotice> notices = std::exchange(app.workspace.shared->pane_notices, {});
    std::vector<Pane> counted;
    for (auto notice = notices.rbegin(); notice != notices.rend(); ++notice) {
        if (std::ranges::find(counted, notice->pane) != counted.end()) continue;
        counted.push_back(notice->pane);
        clear_pane_elsewhere(*notice, app.workspace);
        for (WorkspaceWindow& w : app.workspace.windows)
            clear_pane_elsewhere(*notice, w.workspace);
    }
}

}  // namespace

void place_session_in_pane(DesktopApp& app, std::uint8_t slot, std::optional<Uuid> session) {
    TerminalWorkspace& current = app.workspace;
    // No session means the area is to be emptied; no notice is needed for that.
    if (!session) {
        empty_placement_area(current, slot);
        return;
    }
    clear_session_from_layouts(app, *session);
    // All slots are searched, hidden ones included, so the session cannot reappear in a second
    // area when the arrangement grows.
    for (std::size_t area = 0; area < workspace_records::kAreaSlots; ++area)
        if (area != slot && current.slots[area] == session) empty_placement_area(current, area);
    current.slots[slot] = session;
    auto* found = vorlinth_sessions::find_session(app.session_registry.sessions, *session);
    // Placed by hand, a session sent back to its tab belongs to the workspace again.
    if (found != nullptr) found->out_of_workspace = false;
    // A session that is not found or has no host gets a local pane and no host.
    if (found != nullptr && found->host_id) {
        current.settings.current.hosts[slot] = found->host_id;
        current.settings.current.panes[slot] = Pane::host(*found->host_id);
    } else {
        current.settings.current.hosts[slot].reset();
        current.settings.current.panes[slot] = {Pane::Kind::Local, {}};
    }
    // The loop above covers the main workspace; the notice lets the frame pass clear copies in the
    // extra windows.
    current.shared->session_notices.push_back({.session = *session, .workspace = current.id, .slot = slot});
}

void place_pane_in_area(DesktopApp& app, std::uint8_t slot, Pane pane) {
    // Emptying the area first drops its old session and host, which would otherwise remain beside
    // the new pane.
    place_session_in_pane(app, slot, std::nullopt);
    TerminalWorkspace& workspace = app.workspace;
    workspace.settings.current.panes[slot] = pane;
    workspace.shared->pane_notices.push_back({.pane = pane, .workspace = workspace.id, .slot = slot});
}

void place_scene_in_area(DesktopApp& app, std::uint8_t slot, workspace_records::SceneKind scene) {
    place_pane_in_area(app, slot, {Pane::Kind::Hacker, {}});
    // The scene lives in its own array, which emptying an area does not touch, so it is set here
    // after the pane.
    app.workspace.settings.current.scenes[slot] = scene;
}

bool workspace_already_shows(const TerminalWorkspace& workspace, const PlacementEvent& event) {
    // A disabled workspace counts as showing nothing, whatever its areas hold.
    if (!workspace.settings.current.enabled) return false;
    return event.session ? shows_session_visibly(workspace, *event.session) : shows_monitor_pane(workspace, event.host);
}

bool placed_in_other_space(const DesktopApp& app, const Uuid& session) {
    for (const auto& [id, parked] : app.parked_workspaces) {
        // Disabled and paused parked spaces do not hold a session back from being placed
        // elsewhere.
        if (!parked.settings.current.enabled || parked.paused()) continue;
        if (shows_session_visibly(parked, session)) return true;
        // For the extra windows the whole slot array is searched, hidden areas included, while the
        // parked workspace itself counts by its visible areas.
        for (const WorkspaceWindow& w : parked.windows)
            if (std::ranges::find(w.workspace.slots, std::optional<Uuid>(session)) != w.workspace.slots.end())
                return true;
    }
    return false;
}

void clear_session_elsewhere(const SessionNotice& notice, TerminalWorkspace& workspace) {
    for (std::size_t area = 0; area < workspace_records::kAreaSlots; ++area) {
        if (workspace.slots[area] != notice.session) continue;
        // Workspace and slot must both match for the area to be kept; the same slot number in
        // another window is cleared.
        if (workspace.id == notice.workspace && area == notice.slot) continue;
        empty_placement_area(workspace, area);
    }
}

void clear_pane_elsewhere(const PaneNotice& notice, TerminalWorkspace& workspace) {
    using Kind = Pane::Kind;
    // Fleet and monitor panes are the kinds limited to one area. Other kinds may appear several
    // times, so their notices clear nothing.
    if (notice.pane.kind != Kind::Fleet && notice.pane.kind != Kind::Monitor) return;
    for (std::size_t area = 0; area < workspace_records::kAreaSlots; ++area) {
        Pane& pane = workspace.settings.current.panes[area];
        if (!vorlinth_workspace::same_single_pane(pane, notice.pane)) continue;
        if (workspace.id == notice.workspace && area == notice.slot) continue;
        pane = {};
    }
}

void apply_window_active_toggles(DesktopApp& app) {
    TerminalWorkspace& current = app.workspace;
    // Toggles run in the order they were queued, so the last one for a workspace wins. An id that
    // matches neither the workspace nor an open window is dropped.
    for (const ActiveToggle& toggle : std::exchange(current.shared->active_toggles, {})) {
        if (toggle.workspace == current.id) {
            current.settings.current.enabled = toggle.active;
        } else if (WorkspaceWindow* w = current.find_window(toggle.workspace)) {
            w->workspace.settings.current.enabled = toggle.active;
        }
    }
}

std::array<std::int32_t, 2> monitor_centre(const ui_toolkit::PixelRect& monitor) {
    // Integer halves round toward zero, as the stored points always did.
    return {static_cast<std::int32_t>(monitor.x + monitor.width / 2),
            static_cast<std::int32_t>(monitor.y + monitor.height / 2)};
}

// The right and bottom edges are excluded, so neighbours do not share a point: with a width of
// 1920 from x 0, 1919 is inside and 1920 belongs to the next monitor. The sums are 64-bit so that
// an edge cannot overflow.
bool monitor_holds(const ui_toolkit::PixelRect& monitor, const std::array<std::int32_t, 2>& point) {
    const auto x = static_cast<std::int64_t>(point[0]);
    const auto y = static_cast<std::int64_t>(point[1]);
    return monitor.x <= x && x < static_cast<std::int64_t>(monitor.x) + monitor.width && monitor.y <= y &&
           y < static_cast<std::int64_t>(monitor.y) + monitor.height;
}

void open_requested_monitor_windows(DesktopApp& app) {
    const std::vector<ui_toolkit::PixelRect> requests = std::exchange(app.workspace.shared->monitor_open_requests, {});
    for (const ui_toolkit::PixelRect& monitor : requests) {
        // The list of the previous pass: two requests for one monitor in
        // one frame both open, and the next step keeps one of them active.
        const auto& listed = app.workspace.shared->window_list;
        // The list includes the main workspace and inactive windows, so those block a request too.
        // An entry without a monitor never does.
        if (std::ranges::any_of(listed, [&](const WorkspaceWindowEntry& entry) {
                return entry.monitor && monitor_holds(monitor, *entry.monitor);
            }))
            continue;
        const std::array<std::int32_t, 2> centre = monitor_centre(monitor);
        kestrune_ui_kit::WindowPlacement placement;
        placement.centre = kestrune_ui_kit::PixelPoint{centre[0], centre[1]};
        workspace_records::Window request;
        request.id = Uuid::new_v4();
        // The centre is stored in the layout as well as in the placement; later passes find the
        // window's monitor by testing this point.
        request.layout.monitor = centre;
        request.place = placement.to_text();
        open_workspace_window(app, std::move(request));
    }
}

void keep_one_active_window_per_monitor(DesktopApp& app, std::span<const ui_toolkit::PixelRect> monitors) {
    TerminalWorkspace& current = app.workspace;
    // Only the extra windows keep each other off a monitor. The main
    // window's workspace, which takes the monitor it is on by itself, would
    // otherwise switch off every window the user opens beside it; it is
    // never switched off itself either.
    std::vector<std::array<std::int32_t, 2>> occupied;
    for (WorkspaceWindow& w : current.windows) {
        workspace_records::WorkspaceLayout& layout = w.workspace.settings.current;
        // Disabled windows and windows without a monitor neither lose their state here nor occupy
        // a place.
        if (!layout.enabled || !layout.monitor) continue;
        const std::array<std::int32_t, 2> point = *layout.monitor;
        // The earlier window in the list wins. On a 1920x1080 monitor at the origin, points (100,
        // 100) and (1800, 900) lie on the same monitor, so the second window is switched off.
        const bool taken = std::ranges::any_of(occupied, [&](const std::array<std::int32_t, 2>& earlier) {
            // Equal points conflict even when no monitor in the list holds them, which also covers
            // an empty list.
            if (earlier == point) return true;
            return std::ranges::any_of(monitors, [&](const ui_toolkit::PixelRect& m) {
                return monitor_holds(m, point) && monitor_holds(m, earlier);
            });
        });
        if (taken) {
            layout.enabled = false;
        } else {
            occupied.push_back(point);
        }
    }
}

void rebuild_workspace_window_list(DesktopApp& app) {
    const TerminalWorkspace& current = app.workspace;
    std::vector<WorkspaceWindowEntry> list;
    list.reserve(current.windows.size() + 1);
    list.push_back({.monitor = current.settings.current.monitor,
                    .workspace = current.id,
                    .active = current.settings.current.enabled});
    for (const WorkspaceWindow& w : current.windows)
        list.push_back({.monitor = w.workspace.settings.current.monitor,
                        .workspace = w.id,
                        .active = w.workspace.settings.current.enabled});
    // The list is replaced as a whole; open_requested_monitor_windows reads it in the next pass.
    current.shared->window_list = std::move(list);
}

void open_requested_new_windows(DesktopApp& app) {
    // The counter is reset as it is read, so a request opens one window and not one in every
    // frame.
    const std::uint32_t count = std::exchange(app.workspace.shared->new_window_requests, 0);
    for (std::uint32_t n = 0; n < count; ++n)
        open_workspace_window(app);
}

void publish_open_window_ids(DesktopApp& app) {
    app.workspace.shared->open_window_ids = app.workspace.window_ids();
}

void auto_place_session(DesktopApp& app) {
    // With no monitors given, two windows clash only if their stored points are equal.
    auto_place_session(app, {});
}

void auto_place_session(DesktopApp& app, std::span<const ui_toolkit::PixelRect> monitors) {
    TerminalWorkspace& current = app.workspace;
    // A copy, because the parked spaces need the events again after the shared queue has been
    // drained for the current space.
    std::vector<PlacementEvent> frame = current.shared->placement_events;
    std::unordered_set<Uuid> connected;
    for (const vorlinth_sessions::TerminalSession& session : app.session_registry.sessions) {
        if (!session.host_id || session.status != vorlinth_sessions::SessionState::Connected) continue;
        connected.insert(session.session_id);
        // Only the change to connected makes an event; a session seen in the last pass is not
        // placed again.
        if (current.seen_connected.contains(session.session_id)) continue;
        const PlacementEvent event{
            .event = WorkspaceEvent::Connected, .host = *session.host_id, .session = session.session_id};
        frame.push_back(event);
        current.shared->placement_events.push_back(event);
    }
    // Replaced, not merged: a session that drops out for a pass and connects again makes a new
    // event.
    current.seen_connected = connected;
    // Toggles and new windows come before the check for one window per monitor, so that it sees
    // them, and the list is built after it, so that it holds the final active states.
    apply_window_active_toggles(app);
    open_requested_monitor_windows(app);
    keep_one_active_window_per_monitor(app, monitors);
    rebuild_workspace_window_list(app);
    // The queue is drained before the pause is tested, so events that arrive during a pause are
    // discarded, not placed later.
    const std::vector<PlacementEvent> pending = std::exchange(app.workspace.shared->placement_events, {});
    if (!app.workspace.paused())
        for (const PlacementEvent& event : pending)
            place_in_current_space(app, event);
    // Parked workspaces share the same set, so sessions already connected do not count as new when
    // one of them goes through this pass.
    for (auto& [id, parked] : app.parked_workspaces)
        parked.seen_connected = app.workspace.seen_connected;
    if (!app.workspace.paused())
        for (const PlacementEvent& event : frame)
            place_in_other_spaces(app, event);
    // These windows open after the list was built, so they enter it in the next pass, but their
    // ids are published at once below.
    open_requested_new_windows(app);
    publish_open_window_ids(app);
    app.workspace.shared->sessions_drawn.clear();
    // Notices come last so that they also settle those queued earlier in the pass.
    apply_session_notices(app);
    apply_pane_notices(app);
}

}  // namespace vorlinth_desktop
