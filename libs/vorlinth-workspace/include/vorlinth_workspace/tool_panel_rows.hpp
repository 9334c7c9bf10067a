#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "vorlinth_desktop_prefs/workspace/desktop.hpp"
#include "vorlinth_desktop_prefs/workspace/layout.hpp"
#include "vorlinth_desktop_prefs/workspace/scene_kind.hpp"
#include "vorlinth_domain/records/host_records.hpp"
#include "vorlinth_domain/uuid.hpp"

// The tool panel's list as data: what each row shows and stands for, which
// rows a search keeps, the four sections, which one is open, and how the
// keyboard cursor walks the rows. Nothing here draws; every text is
// already translated into the current language.
namespace vorlinth_workspace {

using vorlinth_domain::Uuid;

// What a row stands for, and so what choosing it does.
namespace row_key {
struct OpenSession {
    Uuid session;
    friend bool operator==(const OpenSession&, const OpenSession&) = default;
};
struct NewHost {
    Uuid host;
    friend bool operator==(const NewHost&, const NewHost&) = default;
};
struct LocalTerminal {
    friend bool operator==(const LocalTerminal&, const LocalTerminal&) = default;
};
struct AdminTerminal {
    friend bool operator==(const AdminTerminal&, const AdminTerminal&) = default;
};
struct FleetOverview {
    friend bool operator==(const FleetOverview&, const FleetOverview&) = default;
};
struct HostDashboard {
    Uuid host;
    friend bool operator==(const HostDashboard&, const HostDashboard&) = default;
};
struct SceneChoice {
    vorlinth_desktop_prefs::workspace::SceneKind scene{};
    friend bool operator==(const SceneChoice&, const SceneChoice&) = default;
};
// The subheading of a scene group (its untranslated title); never chosen.
struct SceneGroup {
    std::string title;
    friend bool operator==(const SceneGroup&, const SceneGroup&) = default;
};
}  // namespace row_key

// Two keys are equal by kind and, where the kind carries one, its id,
// scene or title.
using RowKey = std::variant<row_key::OpenSession, row_key::NewHost, row_key::LocalTerminal, row_key::AdminTerminal,
                            row_key::FleetOverview, row_key::HostDashboard, row_key::SceneChoice, row_key::SceneGroup>;

struct RowIcon {
    enum class Kind : std::uint8_t { None, System, App };
    Kind kind = Kind::None;
    // An operating-system logo's or an app icon's number.
    std::uint8_t number = 0;
    friend bool operator==(const RowIcon&, const RowIcon&) = default;
};
// The administrator terminal's mark: the app's lock icon, by the number the
// desktop's icon set gives it (this library sits below that set).
inline constexpr std::uint8_t kAdminTerminalAppIcon = 51;

struct ToolPanelRow {
    std::string label;
    // "영역 N" (translated) for content already shown in the visible area N.
    std::string detail;
    // The status dot's palette colour.
    std::optional<std::uint8_t> dot;
    RowKey key;
    RowIcon icon;
};

// An open session as the list sees it.
struct OpenSessionEntry {
    Uuid id;
    std::string title;
    // "user@address:port", or the shell's name of a local session.
    std::string target;
    std::optional<Uuid> host;
    // 0 connecting, 1 connected, 2 closed, 3 failed.
    std::uint8_t state = 0;
    bool local = false;
    // Shown in a window of its own: the workspace cannot take it.
    bool own_window = false;
};

// What the areas of the workspace show, the first `visible` of them drawn.
struct AreaContents {
    const vorlinth_desktop_prefs::workspace::TabSlots& slots;
    const vorlinth_desktop_prefs::workspace::AreaPanes& panes;
    const vorlinth_desktop_prefs::workspace::AreaScenes& scenes;
    std::size_t visible = 0;
};

// The operating-system logo known for each host.
using HostSystems = std::unordered_map<Uuid, std::uint8_t>;

// The palette colour of a session state's dot: connecting 17, connected 16,
// closed 11, failed 18 (an unknown state reads as closed).
std::uint8_t session_state_colour(std::uint8_t state);
// "영역 N" in the current language, for the 0-based area `slot`.
std::string area_detail(std::size_t slot);
// The search text as the rows are matched: trimmed, in Unicode lower case.
std::string tool_panel_query(std::string_view search);

// The text, or its first `max` - 1 characters and "…" when it has more
// than `max`; with `max` 0 any text but the empty one becomes "…".
std::string truncate_chars(std::string_view text, std::size_t max);

// Whether a row passes the lowercase `query` (empty lets all pass).
bool session_matches_query(std::string_view query, const OpenSessionEntry& session);
// A host no open session uses yet, to connect anew.
bool unopened_host_matches_query(std::string_view query, std::span<const OpenSessionEntry> sessions,
                                 const vorlinth_domain::Host& host);
// A host of the monitoring list: with a query by name or address; without
// one only while a session uses it or it was connected lately.
bool host_row_visible(std::string_view query, std::span<const OpenSessionEntry> sessions,
                      std::span<const Uuid> recent_hosts, const vorlinth_domain::Host& host);
bool scene_matches_query(std::string_view query, vorlinth_desktop_prefs::workspace::SceneKind scene);

// The rows of each kind, in the order of their source lists.
std::vector<ToolPanelRow> open_session_rows(std::span<const OpenSessionEntry> sessions, std::string_view query,
                                            const AreaContents& areas, const HostSystems& systems,
                                            RowIcon local_system = {});
std::vector<ToolPanelRow> new_connection_host_rows(std::span<const vorlinth_domain::Host> hosts,
                                                   std::string_view query,
                                                   std::span<const OpenSessionEntry> sessions,
                                                   const HostSystems& systems);
std::vector<ToolPanelRow> monitor_host_rows(std::span<const vorlinth_domain::Host> hosts, std::string_view query,
                                            std::span<const OpenSessionEntry> sessions,
                                            std::span<const Uuid> recent_hosts, const AreaContents& areas);
std::vector<ToolPanelRow> scene_rows(std::span<const vorlinth_desktop_prefs::workspace::SceneKind> kinds,
                                     std::string_view query, const AreaContents& areas);

bool row_key_listed(const RowKey& key, std::span<const RowKey> keys);

// The scene groups of the list and of the area menu: their untranslated
// titles and kinds, in the order they are offered.
struct SceneGroupEntry {
    std::string_view title;
    std::span<const vorlinth_desktop_prefs::workspace::SceneKind> kinds;
};
std::span<const SceneGroupEntry> scene_groups();

// One section of the list: its untranslated title (also its identity) and rows.
struct ToolPanelSection {
    std::string_view title;
    std::vector<ToolPanelRow> rows;
};

struct ToolPanelSources {
    std::span<const OpenSessionEntry> sessions;
    std::span<const vorlinth_domain::Host> hosts;
    // Hosts connected lately.
    std::span<const Uuid> recent_hosts;
    const HostSystems& systems;
    AreaContents areas;
    // This machine's system, shown on the local and administrator shells.
    RowIcon local_system{};
};

// The sections that have rows under `query`, in list order: open
// sessions, new connections, monitoring, scenes (each scene group after
// its subheading).
std::vector<ToolPanelSection> tool_panel_sections(const ToolPanelSources& sources, std::string_view query);

// The rows of a section that count and take the cursor: all but the subheadings.
std::size_t section_row_count(const ToolPanelSection& section);

// The open section from the stored title: none without sections; the
// first section when nothing was stored yet or the stored title names no
// section; none for the empty text; else the stored section.
std::optional<std::size_t> open_section(std::span<const ToolPanelSection> sections,
                                        const std::optional<std::string>& stored);

// The keys the cursor walks: those of the open section, or of every
// section while searching, without the subheadings.
std::vector<RowKey> navigable_rows(std::span<const ToolPanelSection> sections, std::optional<std::size_t> open,
                                   bool searching);

// The cursor after a frame's arrows: down wins over up; neither wraps. A
// cursor that is not listed stays as it is.
RowKey moved_cursor(std::span<const RowKey> rows, const RowKey& cursor, bool down, bool up);

// The layout cells of the panel, in their order, with their labels and
// whether the room left for the areas lets a cell be chosen.
std::span<const vorlinth_desktop_prefs::workspace::Arrangement> tool_panel_arrangements();
std::string_view arrangement_label(vorlinth_desktop_prefs::workspace::Arrangement arrangement);
bool arrangement_cell_enabled(vorlinth_desktop_prefs::workspace::Arrangement cell,
                              vorlinth_desktop_prefs::workspace::Arrangement current, float width, float height);

}  // namespace vorlinth_workspace
