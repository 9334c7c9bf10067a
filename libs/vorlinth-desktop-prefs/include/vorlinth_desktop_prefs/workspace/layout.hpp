#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_desktop_prefs/workspace/scene_kind.hpp"
#include "vorlinth_desktop_prefs/workspace/variants.hpp"
#include "vorlinth_domain/json/codec.hpp"
#include "vorlinth_domain/uuid.hpp"

// One terminal workspace window: how it is divided into areas, what each of
// its nine area slots shows, where the boundaries lie, its placement rules,
// its extra windows (each with a layout of its own) and its own place, size,
// monitor and full-screen state. The same JSON form serves "ui.json" and the
// workspace file.
namespace vorlinth_desktop_prefs::workspace {

using vorlinth_domain::Uuid;

inline constexpr std::size_t kAreaSlots = 9;

// How the content is divided; the comment gives the visible areas.
enum class Arrangement : std::uint8_t {
    Single,      // 1
    Columns,     // 2
    Rows,        // 2
    Grid,        // 4: two rows of two
    MainSide,    // 3: a main area and a side column of two
    Columns3,    // 3
    Columns4,    // 4
    CenterWide,  // 3: a wide middle column
    MainSide3,   // 4: a main area and a side column of three
    Grid23,      // 6: two rows of three
    Grid24,      // 8: two rows of four
    Grid33,      // 9
};

// The boundaries of the Grid arrangement: shared (`x` and `y`), one vertical
// boundary per row (`row_x`) or one horizontal boundary per column (`column_y`).
enum class GridAdjust : std::uint8_t { Linked, PerRow, PerColumn };

// What fires a placement rule: an SSH session of the host connected, or the
// host's metric collection started or resumed.
enum class WorkspaceEvent : std::uint8_t { Connected, Collection };

// What one area slot shows. `id` is the host of Host and Monitor and nil for
// the others.
struct Pane {
    enum class Kind : std::uint8_t { Empty, Host, Local, Fleet, Monitor, Hacker };
    Kind kind = Kind::Empty;
    Uuid id;

    static constexpr bool carries_id(Kind kind) { return kind == Kind::Host || kind == Kind::Monitor; }
    static Pane host(const Uuid& host) { return {Kind::Host, host}; }
    static Pane monitor(const Uuid& host) { return {Kind::Monitor, host}; }

    // The kind, and the id where the kind has one.
    friend bool operator==(const Pane& a, const Pane& b) {
        return a.kind == b.kind && (!carries_id(a.kind) || a.id == b.id);
    }
};

// Puts a newly connected session of a host or group into an area slot of a
// workspace window (the nil window is the main one).
struct PlacementRule {
    Uuid id;
    bool enabled = true;
    WorkspaceEvent event = WorkspaceEvent::Connected;
    std::optional<Uuid> host;
    std::optional<Uuid> group;
    Uuid window;
    std::uint64_t slot = 0;

    friend bool operator==(const PlacementRule&, const PlacementRule&) = default;
};

struct Window;

using AreaHosts = std::array<std::optional<Uuid>, kAreaSlots>;
using AreaPanes = std::array<Pane, kAreaSlots>;
using AreaScenes = std::array<SceneKind, kAreaSlots>;

struct WorkspaceLayout {
    Arrangement arrangement = Arrangement::Single;
    float x = 0.5f;
    GridAdjust grid_adjust = GridAdjust::Linked;
    std::optional<std::array<float, 2>> row_x;
    std::optional<std::array<float, 2>> column_y;
    bool enabled = true;
    std::vector<PlacementRule> rules;
    // The centre point of the assigned monitor, in desktop pixels.
    std::optional<std::array<std::int32_t, 2>> monitor;
    float y = 0.5f;
    // In memory only, never written: the host of each Host pane.
    AreaHosts hosts{};
    AreaPanes panes{};
    AreaScenes scenes{};
    // Interior boundaries of Columns3 to Grid33; empty: the arrangement's own.
    std::vector<float> col_stops;
    std::vector<float> row_stops;
    std::vector<Window> windows;
    bool fullscreen = false;
    std::string place;
    std::array<float, 2> size{1000.0f, 700.0f};

    // The stored form as read: every key, the legacy "hosts" among them, as
    // given, before it becomes a layout.
    struct Wire {
        Arrangement arrangement = Arrangement::Single;
        std::optional<float> x;
        GridAdjust grid_adjust = GridAdjust::Linked;
        std::optional<std::array<float, 2>> row_x;
        std::optional<std::array<float, 2>> column_y;
        std::optional<bool> enabled;
        std::vector<PlacementRule> rules;
        std::optional<std::array<std::int32_t, 2>> monitor;
        std::optional<float> y;
        std::vector<std::optional<Uuid>> hosts;
        std::optional<std::vector<Pane>> panes;
        std::vector<SceneKind> scenes;
        std::vector<float> col_stops;
        std::vector<float> row_stops;
        std::vector<Window> windows;
        bool fullscreen = false;
        std::string place;
        std::optional<std::array<float, 2>> size;
    };

    // The layout a stored form describes, repaired.
    static WorkspaceLayout from_wire(Wire wire);

    // Brings every value into range, in place: boundaries and sizes, window
    // ids, legacy hosts into panes, the extra windows' own layouts, rules for
    // slots that do not exist. Reading ends with it, writing writes its
    // result, and it changes nothing in a layout it has repaired.
    void sanitize();

    // Every field equal, `hosts` included; floats compare as numbers, so a
    // boundary that is not a number makes a layout differ from itself.
    bool eq(const WorkspaceLayout& other) const;

    // Defaulted in one file of the library rather than in every object that
    // copies a layout (each UI preference record holds many).
    WorkspaceLayout() = default;
    WorkspaceLayout(const WorkspaceLayout&);
    WorkspaceLayout(WorkspaceLayout&&) noexcept;
    WorkspaceLayout& operator=(const WorkspaceLayout&);
    WorkspaceLayout& operator=(WorkspaceLayout&&) noexcept;
    ~WorkspaceLayout();

    friend bool operator==(const WorkspaceLayout&, const WorkspaceLayout&);
};

// One extra workspace window, which owns its layout (whose own `windows`
// stay empty).
struct Window {
    Uuid id;
    WorkspaceLayout layout;
    std::string place;
    std::array<float, 2> size{1000.0f, 700.0f};
    bool fullscreen = false;

    // Defaulted beside the layout's, out of line: inline, the two compare
    // each other (a layout holds windows), which Clang 16 cannot resolve.
    friend bool operator==(const Window&, const Window&);
};

inline bool WorkspaceLayout::eq(const WorkspaceLayout& other) const {
    return *this == other;
}

// The stored "panes" as area slots: the first nine panes, Empty behind the
// end of a shorter list.
AreaPanes wire_panes_to_slots(std::span<const Pane> panes);

}  // namespace vorlinth_desktop_prefs::workspace

namespace vorlinth_domain {

template <>
struct WireNames<vorlinth_desktop_prefs::workspace::Arrangement> {
    static constexpr std::string_view type_name = "Arrangement";
    static constexpr std::array<std::string_view, 12> names{"Single",    "Columns",  "Rows",     "Grid",
                                                            "MainSide",  "Columns3", "Columns4", "CenterWide",
                                                            "MainSide3", "Grid23",   "Grid24",   "Grid33"};
};
template <>
struct WireNames<vorlinth_desktop_prefs::workspace::GridAdjust> {
    static constexpr std::string_view type_name = "GridAdjust";
    static constexpr std::array<std::string_view, 3> names{"Linked", "PerRow", "PerColumn"};
};
template <>
struct WireNames<vorlinth_desktop_prefs::workspace::WorkspaceEvent> {
    static constexpr std::string_view type_name = "WorkspaceEvent";
    static constexpr std::array<std::string_view, 2> names{"Connected", "Collection"};
};
template <>
struct WireNames<vorlinth_desktop_prefs::workspace::Pane::Kind> {
    static constexpr std::string_view type_name = "Pane";
    static constexpr std::array<std::string_view, 6> names{"Empty", "Host", "Local", "Fleet", "Monitor", "Hacker"};
};

}  // namespace vorlinth_domain

namespace vorlinth_domain::json {

template <>
struct Codec<vorlinth_desktop_prefs::workspace::Arrangement>
    : WorkspaceEnumCodec<vorlinth_desktop_prefs::workspace::Arrangement> {};
template <>
struct Codec<vorlinth_desktop_prefs::workspace::GridAdjust>
    : WorkspaceEnumCodec<vorlinth_desktop_prefs::workspace::GridAdjust> {};
template <>
struct Codec<vorlinth_desktop_prefs::workspace::WorkspaceEvent>
    : WorkspaceEnumCodec<vorlinth_desktop_prefs::workspace::WorkspaceEvent> {};
template <>
struct Codec<vorlinth_desktop_prefs::workspace::Pane>
    : WorkspaceIdVariantCodec<vorlinth_desktop_prefs::workspace::Pane> {};

// A layout reads its stored form (an object by key, or an array of its 18
// values in order; other values are refused naming "struct Wire") and ends
// repaired; it is written repaired, as an object of 17 keys ("hosts" stays
// in memory).
template <>
struct Codec<vorlinth_desktop_prefs::workspace::WorkspaceLayout> {
    static Result<void> read(Cursor& c, vorlinth_desktop_prefs::workspace::WorkspaceLayout& out);
    static void write(Writer& w, const vorlinth_desktop_prefs::workspace::WorkspaceLayout& value);
};

template <>
struct RecordFields<vorlinth_desktop_prefs::workspace::WorkspaceLayout::Wire> {
    static constexpr std::string_view expecting = "struct Wire";
    static std::span<const Field<vorlinth_desktop_prefs::workspace::WorkspaceLayout::Wire>> fields();
};
VORLINTH_WORKSPACE_RECORD(PlacementRule);
VORLINTH_WORKSPACE_RECORD(Window);

}  // namespace vorlinth_domain::json
