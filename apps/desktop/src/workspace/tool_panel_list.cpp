// The tool panel's list: the focused area it fills, the search, the four
// sections with one open at a time (all while searching), the keyboard
// cursor, dragging a row onto an area and choosing a row.
#include <fmt/format.h>

#include <algorithm>
#include <ranges>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "ui_toolkit/style.hpp"
#include "vorlinth_app_widgets/app_fields.hpp"
#include "vorlinth_app_widgets/os_logo.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/sessions/session_actions.hpp"
#include "vorlinth_desktop/sessions/tab_strip.hpp"
#include "vorlinth_desktop/workspace/drag_previews.hpp"
#include "vorlinth_desktop/workspace/session_placement.hpp"
#include "vorlinth_desktop/workspace/tool_panel.hpp"
#include "vorlinth_desktop_prefs/workspace/arrangement_grid.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

namespace rows = vorlinth_workspace;
namespace key = vorlinth_workspace::row_key;
using workspace_records::Pane;

// Runs the panel's list from search to choice, always aiming at the focused area. Each frame
// rebuilds the sections from the open sessions, hosts and area contents, restores the open
// section, the cursor and the list's active state from the interface memory under these three ids,
// and handles the keys before any row is drawn. Clicks, drags and header presses are gathered
// while drawing and acted on after the loop, once the state has been written back. Choosing a row
// goes through `choose_tool_panel_row`, which opens a session where needed and puts the result
// into the area.
struct ListMemory {
    ui_toolkit::Id open;
    ui_toolkit::Id cursor;
    ui_toolkit::Id active;
};

// What the focused area shows already.
bool row_in_target(const TerminalWorkspace& workspace, const rows::RowKey& row) {
    const std::uint8_t t = workspace.focused_area;
    // The index is used on arrays of `kAreaSlots` entries, so one past them matches no row.
    if (t >= workspace_records::kAreaSlots) return false;
    const auto& layout = workspace.settings.current;
    const Pane& pane = layout.panes[t];
    if (const auto* s = std::get_if<key::OpenSession>(&row)) return workspace.slots[t] == s->session;
    if (std::holds_alternative<key::FleetOverview>(row)) return pane.kind == Pane::Kind::Fleet;
    // Compares the whole pane, not just its kind, so a dashboard of another host does not count.
    if (const auto* h = std::get_if<key::HostDashboard>(&row)) return pane == Pane::monitor(h->host);
    // Both tests are needed: the scene is stored beside the pane, and a matching scene means
    // nothing while the pane is of another kind.
    if (const auto* c = std::get_if<key::SceneChoice>(&row))
        return pane.kind == Pane::Kind::Hacker && layout.scenes[t] == c->scene;
    return false;
}

// Must agree with `start_row_drag`, which has a payload for just these two kinds; a further kind
// allowed here would show a preview with nothing to drop.
bool row_draggable(const rows::RowKey& row) {
    return std::holds_alternative<key::OpenSession>(row) || std::holds_alternative<key::HostDashboard>(row);
}

// A pointer button went down in this frame outside the block.
bool pressed_outside(ui_toolkit::Ui& ui, ui_toolkit::Rect block) {
    // Only presses count. A release outside, as at the end of a drag, does not take the keyboard
    // from the list.
    return std::ranges::any_of(ui.input().events(), [&](const ui_toolkit::Event& event) {
        const auto* button = std::get_if<ui_toolkit::PointerButtonEvent>(&event);
        return button && button->pressed && !block.contains(button->pos);
    });
}

void target_caption(ui_toolkit::Ui& ui, std::uint8_t focused) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const float height = ui_toolkit::style(ui.ctx()).spacing.interact_size.y;
    const ui_toolkit::Rect row = ui.allocate({std::max(ui.available().width(), 1.0f), height});
    ui_toolkit::TextFormat bold{.size = 11, .color = palette.text_faint};
    // The family is asked for only when the font set has it; otherwise the caption keeps the
    // default one.
    if (ui.ctx().text().fonts().families.contains("bold")) bold.family = "bold";
    auto put = ui.layout(ui_toolkit::TextJob::simple(vorlinth_i18n::translate_current("영역에 넣기"), bold));
    auto area = ui.layout(
        ui_toolkit::TextJob::simple(fmt::format("{} {}", vorlinth_i18n::translate_current("영역"), focused + 1),
                                    {.size = 11, .color = palette.accent}));
    auto painter = ui.painter();
    painter.text({row.min.x, row.center().y - put->size.y / 2}, put);
    painter.text({row.min.x + put->size.x + 6, row.center().y - area->size.y / 2}, area);
    ui.describe(ui.make_id("tool-panel-target"), ui_toolkit::AccessRole::Label,
                vorlinth_i18n::translate_current("영역에 넣기") + " " + vorlinth_workspace::area_detail(focused), row);
}

// Has to give the height the loop in `tool_panel_list` really draws, since the scroll area is
// sized before its rows exist. Headers and rows are 26, scene group headings 22. Four sections
// with one open, holding a heading and five rows, come to 4 * 26 + 22 + 5 * 26 = 256.
float rows_height(std::span<const rows::ToolPanelSection> sections, std::optional<std::size_t> open, bool searching) {
    float height = 0;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        height += 26;
        // With no section open the comparison is true for each index, so only the headers count. A
        // search counts the rows of them all.
        if (!searching && open != i) continue;
        for (const rows::ToolPanelRow& row : sections[i].rows)
            height += std::holds_alternative<key::SceneGroup>(row.key) ? 22 : 26;
    }
    return height;
}

void start_row_drag(DesktopApp& app, ui_toolkit::Ui& ui, const rows::RowKey& row, std::string_view label) {
    auto& drag = app.tab_bar.drag;
    // This runs in each frame of a drag, so the tab and space to go back to are noted only while
    // none is active. Later frames must not replace them with whatever is current by then.
    if (!drag.active()) {
        drag.remembered_tab = app.current_tab;
        drag.remembered_space = app.selected_space;
    }
    if (const auto* s = std::get_if<key::OpenSession>(&row)) {
        drag.session = s->session;
        // The record is replaced as a whole, so a session and a host are not set in it at once.
        app.workspace_drag = {.session = s->session, .host = std::nullopt};
    } else if (const auto* h = std::get_if<key::HostDashboard>(&row)) {
        drag.host = h->host;
        app.workspace_drag = {.session = std::nullopt, .host = h->host};
    }
    workspace_drag_preview(ui, label);
}

// A new session of the list, put into the area once it is open: its page
// is not shown, the workspace stays.
template <class Open>
std::optional<Uuid> open_keeping_page(DesktopApp& app, Open open) {
    const DesktopTab page = app.current_tab;
    // Success is read from the registry growing, and the new session is taken to be the last one.
    // If opening adds nothing, the result is empty and the caller places nothing.
    const std::size_t before = app.session_registry.sessions.size();
    open();
    app.current_tab = page;
    const auto& sessions = app.session_registry.sessions;
    if (sessions.size() > before) return sessions.back().session_id;
    return std::nullopt;
}

}  // namespace

std::vector<rows::OpenSessionEntry> tool_panel_session_entries(const DesktopApp& app) {
    std::vector<rows::OpenSessionEntry> entries;
    for (const vorlinth_sessions::TerminalSession& s : app.session_registry.sessions)
        entries.push_back({.id = s.session_id,
                           .title = s.title,
                           .target = s.subtitle,
                           .host = s.host_id,
                           .state = static_cast<std::uint8_t>(s.status),
                           .local = s.is_local,
                           .own_window = s.detached});
    return entries;
}

// Hosts whose stored system has no known logo are left out, so a lookup for them finds no entry.
rows::HostSystems tool_panel_host_systems(const DesktopApp& app) {
    rows::HostSystems systems;
    for (const auto& [host, system] : app.session_registry.terminal.host_os)
        if (const auto logo = vorlinth_app_widgets::os_logo_from_key(system))
            systems.emplace(host, static_cast<std::uint8_t>(*logo));
    return systems;
}

// Carries out a row for the focused area. Headings are turned away at the start, before anything
// in the workspace changes.
void choose_tool_panel_row(DesktopApp& app, ui_toolkit::Ui& ui, const rows::RowKey& row) {
    if (std::holds_alternative<key::SceneGroup>(row)) return;
    // Copied before anything is opened, so the result goes to the area that had the focus at the
    // time of the choice.
    const std::uint8_t t = app.workspace.focused_area;
    std::visit(
        [&]<class K>(const K& k) {
            if constexpr (std::is_same_v<K, key::OpenSession>) {
                place_session_in_pane(app, t, k.session);
            } else if constexpr (std::is_same_v<K, key::NewHost>) {
                // Opening a host may switch to its page; the former tab is put back so the
                // workspace stays in view.
                const DesktopTab page = app.current_tab;
                app.selected_host = k.host;
                open_selected_host(app, ui);
                app.current_tab = page;
                const auto& sessions = app.session_registry.sessions;
                // Searched from the back to find the latest session of this host. Unlike
                // `open_keeping_page` it does not ask for a new one, so an earlier session of the
                // host is placed when opening added none. The key is wrapped in an optional to
                // compare with `host_id`.
                const auto last = std::ranges::find(std::views::reverse(sessions), std::optional(k.host),
                                                    &vorlinth_sessions::TerminalSession::host_id);
                if (last != std::views::reverse(sessions).end()) place_session_in_pane(app, t, last->session_id);
            } else if constexpr (std::is_same_v<K, key::LocalTerminal> || std::is_same_v<K, key::AdminTerminal>) {
                constexpr bool elevated = std::is_same_v<K, key::AdminTerminal>;
                // A failed opening skips the placement and leaves the area's content as it was.
                if (const auto opened = open_keeping_page(app, [&] { open_local_session(app, ui, elevated); }))
                    place_session_in_pane(app, t, *opened);
            } else if constexpr (std::is_same_v<K, key::FleetOverview>) {
                place_pane_in_area(app, t, {Pane::Kind::Fleet, {}});
            } else if constexpr (std::is_same_v<K, key::HostDashboard>) {
                place_pane_in_area(app, t, Pane::monitor(k.host));
            } else if constexpr (std::is_same_v<K, key::SceneChoice>) {
                place_scene_in_area(app, t, k.scene);
            }
        },
        row);
    app.workspace.focus_request = true;
    // The overlay would cover the area just filled, so it closes. The wide panel stands beside the
    // areas and keeps its own flag.
    app.workspace.narrow_tool_panel_open = false;
}

// The order matters: state is restored and checked, keys move the cursor, rows are drawn with the
// result, then the state is stored and the choice carried out.
void tool_panel_list(DesktopApp& app, ui_toolkit::Ui& ui) {
    TerminalWorkspace& workspace = app.workspace;
    const ui_toolkit::Rect block = ui.max_rect();
    const float width = std::max(block.width(), 1.0f);
    ui.set_spacing(0);
    target_caption(ui, workspace.focused_area);
    ui.add_space(4);
    vorlinth_app_widgets::search_field(ui, workspace.tool_panel_search,
                                       vorlinth_i18n::translate_current("세션 · 호스트 검색"), width, 28);
    ui.add_space(4);

    const std::string query = rows::tool_panel_query(workspace.tool_panel_search);
    const bool searching = !query.empty();
    const std::vector<rows::OpenSessionEntry> sessions = tool_panel_session_entries(app);
    const rows::HostSystems systems = tool_panel_host_systems(app);
    const auto& layout = workspace.settings.current;
    // Limited to the areas of the present arrangement, so the list is told how many of the slots
    // are in use.
    const rows::AreaContents areas{workspace.slots, layout.panes, layout.scenes,
                                   workspace_records::area_count(layout.arrangement)};
    const auto local = local_os_logo();
    const rows::RowIcon local_system =
        local ? rows::RowIcon{rows::RowIcon::Kind::System, static_cast<std::uint8_t>(*local)} : rows::RowIcon{};
    const std::vector<rows::ToolPanelSection> sections = rows::tool_panel_sections(
        {sessions, app.vault_view.hosts, app.session_registry.recent_hosts, systems, areas, local_system}, query);

    auto& memory = ui.ctx().memory();
    const ListMemory ids{ui.make_id("tool-panel-open-section"), ui.make_id("tool-panel-cursor"),
                         ui.make_id("tool-panel-list-active")};
    const std::string* stored = memory.get<std::string>(ids.open);
    // The open section is remembered by its untranslated title, not its index, so neither a new
    // order of sections nor another language opens the wrong one.
    std::optional<std::size_t> open = rows::open_section(sections, stored ? std::optional(*stored) : std::nullopt);
    const std::vector<rows::RowKey> navigable = rows::navigable_rows(sections, open, searching);
    std::optional<rows::RowKey> cursor = memory.get_or<std::optional<rows::RowKey>>(ids.cursor, std::nullopt);
    // A search or a closed section can take the cursor's row away. The cursor is then dropped, so
    // Enter cannot choose a row that is not on show.
    if (cursor && !rows::row_key_listed(*cursor, navigable)) cursor.reset();
    // Active implies that there is a cursor, which the key handling below relies on when it
    // dereferences it.
    bool active = memory.get_or<bool>(ids.active, false) && cursor;
    // Once a widget such as the search field has the focus, or a press lands elsewhere, the arrows
    // and Enter no longer belong to the list.
    if (active && (ui.focused() || pressed_outside(ui, block))) active = false;
    bool moved = false;
    bool enter = false;
    // Keys are consumed only while the list is active; otherwise they stay for whatever else wants
    // them.
    if (active) {
        using ui_toolkit::Key;
        const auto none = ui_toolkit::Modifiers::none();
        const bool down = ui.consume_key(none, Key::ArrowDown);
        const bool up = ui.consume_key(none, Key::ArrowUp);
        enter = ui.consume_key(none, Key::Enter);
        if (ui.consume_key(none, Key::Escape)) active = false;
        if (down || up) {
            rows::RowKey next = rows::moved_cursor(navigable, *cursor, down, up);
            // At the end of the list the cursor may stay where it is, and then no scrolling is
            // asked for.
            moved = next != *cursor;
            cursor = std::move(next);
        }
    }

    std::optional<rows::RowKey> chosen;
    std::optional<std::size_t> header_clicked;
    const rows::ToolPanelRow* dragged = nullptr;
    // The rows get what the caption and search field left of the block. When nothing is left, the
    // bottom is held at the top edge so the height is 0 and not negative.
    const ui_toolkit::Rect room{ui.available().min, {block.max.x, std::max(block.max.y, ui.available().min.y)}};
    ui.scroll_area(ui.make_id("tool-panel-rows"), room, {width, rows_height(sections, open, searching)}, 26,
                   [&](ui_toolkit::Ui& list) {
                       list.set_spacing(0);
                       for (std::size_t i = 0; i < sections.size(); ++i) {
                           const rows::ToolPanelSection& section = sections[i];
                           const bool shown_open = searching || open == i;
                           // While searching, all sections are shown open, so a click on a header
                           // is ignored and the remembered section survives the search.
                           if (section_row(list, vorlinth_i18n::translate_current(section.title),
                                           rows::section_row_count(section), shown_open)
                                   .clicked &&
                               !searching)
                               header_clicked = i;
                           if (!shown_open) continue;
                           for (const rows::ToolPanelRow& row : section.rows) {
                               if (std::holds_alternative<key::SceneGroup>(row.key)) {
                                   rule_header(list, row.label);
                                   continue;
                               }
                               const bool is_cursor = cursor == row.key;
                               const bool drag = row_draggable(row.key);
                               const ui_toolkit::Response r = panel_list_row(
                                   list, row, row_in_target(workspace, row.key), is_cursor, active, drag);
                               // Scrolls only in the frame in which a key moved the cursor; doing
                               // so each frame would hold the view there against the user's own
                               // scrolling.
                               if (is_cursor && moved) list.scroll_to_rect(r.rect);
                               if (r.clicked) {
                                   cursor = row.key;
                                   active = true;
                                   // The focus is taken from the search field, or the test at the
                                   // start of the next frame would make the list inactive again.
                                   if (const auto focused = list.focused()) list.surrender_focus(*focused);
                               }
                               // A single click only sets the cursor; a double click or Enter
                               // chooses.
                               if (r.double_clicked) chosen = row.key;
                               // Points into `sections`, which lives until the function ends, so
                               // it is still valid after the loop.
                               if (drag && r.dragged) dragged = &row;
                           }
                       }
                   });
    // Stored after drawing, because a click in the loop may have changed both the active state and
    // the cursor.
    memory.insert(ids.active, active);
    memory.insert(ids.cursor, cursor);
    if (header_clicked) {
        // Clicking the open header closes it and clicking another replaces it, so at most one
        // section is open. The rows were already drawn, hence the repaint.
        open = open == header_clicked ? std::nullopt : header_clicked;
        ui.request_repaint();
    }
    memory.insert(ids.open, open ? std::string(sections[*open].title) : std::string());

    if (dragged) start_row_drag(app, ui, dragged->key, dragged->label);
    // A double click wins over Enter. Enter takes the cursor as it stands after the arrow keys and
    // clicks of this frame.
    if (!chosen && enter && cursor) chosen = cursor;
    // Comes last because choosing may open a session and so change the registry from which this
    // frame's rows were built.
    if (chosen) choose_tool_panel_row(app, ui, *chosen);
}

}  // namespace vorlinth_desktop
