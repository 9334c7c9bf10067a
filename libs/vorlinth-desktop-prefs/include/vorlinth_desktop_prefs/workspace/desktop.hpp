#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_desktop_prefs/workspace/layout.hpp"
#include "vorlinth_desktop_prefs/workspace/variants.hpp"
#include "vorlinth_domain/json/codec.hpp"
#include "vorlinth_domain/uuid.hpp"

// The stored form of the top-level tab strip: the workspace spaces with
// their layouts and the terminal tabs in their areas, the terminal tabs and
// their groups, the host-monitor tabs, the selected tab, the vault tab's
// library page, the serial and new-tab tabs and the group of each tab that is
// not a terminal. A terminal tab's id is the id of its session.
namespace vorlinth_desktop_prefs::workspace {

// A top-level tab. `id` is the tab (session) of Terminal, the space of
// Workspace and the host of Monitor; nil for the others.
struct Screen {
    enum class Kind : std::uint8_t { Vault, Terminal, Workspace, Monitor, Sftp, Serial, NewTab };
    Kind kind = Kind::Vault;
    Uuid id;

    static constexpr bool carries_id(Kind kind) {
        return kind == Kind::Terminal || kind == Kind::Workspace || kind == Kind::Monitor;
    }
    friend bool operator==(const Screen& a, const Screen& b) {
        return a.kind == b.kind && (!carries_id(a.kind) || a.id == b.id);
    }
};

// What a terminal tab is connected to: an SSH session of a vault host (`id`)
// or a local shell.
struct TerminalRef {
    enum class Kind : std::uint8_t { Ssh, Local };
    Kind kind = Kind::Local;
    Uuid id;

    static constexpr bool carries_id(Kind kind) { return kind == Kind::Ssh; }
    friend bool operator==(const TerminalRef& a, const TerminalRef& b) {
        return a.kind == b.kind && (!carries_id(a.kind) || a.id == b.id);
    }
};

// The terminal tab in each area slot, none for an area without one.
using TabSlots = std::array<std::optional<Uuid>, kAreaSlots>;

// The terminal tabs of one extra workspace window of a space's layout.
struct SpaceWindow {
    Uuid id;
    TabSlots tabs{};

    friend bool operator==(const SpaceWindow&, const SpaceWindow&) = default;
};

struct Space {
    Uuid id;
    std::string name;
    // Taken modulo 6 into the tab strip's colour table.
    std::uint8_t color = 0;
    WorkspaceLayout layout;
    TabSlots tabs{};
    std::vector<SpaceWindow> windows;

    friend bool operator==(const Space&, const Space&) = default;
};

struct TabRef {
    Uuid id;
    TerminalRef content;
    std::optional<Uuid> group;

    friend bool operator==(const TabRef&, const TabRef&) = default;
};

struct TabGroup {
    Uuid id;
    std::string name;
    std::uint8_t color = 0;
    bool collapsed = false;

    friend bool operator==(const TabGroup&, const TabGroup&) = default;
};

// The group of a tab that is not a terminal tab.
struct ControlGroup {
    Screen screen;
    Uuid group;

    friend bool operator==(const ControlGroup&, const ControlGroup&) = default;
};

struct Desktop {
    std::vector<Space> spaces;
    std::vector<TabRef> tabs;
    std::vector<TabGroup> groups;
    // Hosts of the open host-monitor tabs, in tab order.
    std::vector<Uuid> monitors;
    Screen selected;
    // The library page of the vault tab ("hosts", "keychain", …) as stored.
    std::optional<std::string> vault_page;
    bool serial = false;
    bool new_tab = false;
    std::vector<ControlGroup> control_groups;

    // Repairs the record in place so that every kept or stored desktop holds
    // the same invariants: at most 32 spaces, 256 tabs and 64 groups with
    // unique, non-nil ids; clean names of at most 40 characters; colours
    // below 6; repaired layouts; group references, control groups, window
    // entries and area tabs that name what exists, each tab in one area at
    // most; no monitor twice. `selected` and `vault_page` stay. Reading ends
    // with it, and it changes nothing in a desktop it has repaired.
    void sanitize();

    bool eq(const Desktop& other) const { return *this == other; }

    friend bool operator==(const Desktop&, const Desktop&) = default;
};

inline constexpr std::size_t kMaxSpaces = 32;
inline constexpr std::size_t kMaxTabs = 256;
inline constexpr std::size_t kMaxTabGroups = 64;
inline constexpr std::size_t kMaxNameChars = 40;
inline constexpr std::uint8_t kColorCount = 6;

// A space or group name as a repaired desktop keeps it: without control
// characters, trimmed of white space, at most 40 characters; `fallback` when
// nothing is left.
std::string clean_name(std::string_view name, std::string_view fallback);

}  // namespace vorlinth_desktop_prefs::workspace

namespace vorlinth_domain {

template <>
struct WireNames<vorlinth_desktop_prefs::workspace::Screen::Kind> {
    static constexpr std::string_view type_name = "Screen";
    static constexpr std::array<std::string_view, 7> names{"Vault", "Terminal", "Workspace", "Monitor",
                                                           "Sftp",  "Serial",   "NewTab"};
};
template <>
struct WireNames<vorlinth_desktop_prefs::workspace::TerminalRef::Kind> {
    static constexpr std::string_view type_name = "TerminalRef";
    static constexpr std::array<std::string_view, 2> names{"Ssh", "Local"};
};

}  // namespace vorlinth_domain

namespace vorlinth_domain::json {

template <>
struct Codec<vorlinth_desktop_prefs::workspace::Screen>
    : WorkspaceIdVariantCodec<vorlinth_desktop_prefs::workspace::Screen> {};
template <>
struct Codec<vorlinth_desktop_prefs::workspace::TerminalRef>
    : WorkspaceIdVariantCodec<vorlinth_desktop_prefs::workspace::TerminalRef> {};

// A desktop is read by its table and ends repaired.
template <>
struct Codec<vorlinth_desktop_prefs::workspace::Desktop> {
    static Result<void> read(Cursor& c, vorlinth_desktop_prefs::workspace::Desktop& out);
    static void write(Writer& w, const vorlinth_desktop_prefs::workspace::Desktop& value);
};

// Written as a two-element array: the window's id, then its nine area tabs.
template <>
struct Codec<vorlinth_desktop_prefs::workspace::SpaceWindow> {
    static Result<void> read(Cursor& c, vorlinth_desktop_prefs::workspace::SpaceWindow& out);
    static void write(Writer& w, const vorlinth_desktop_prefs::workspace::SpaceWindow& value);
};
// Written as a two-element array: the tab's Screen, then the group's id.
template <>
struct Codec<vorlinth_desktop_prefs::workspace::ControlGroup> {
    static Result<void> read(Cursor& c, vorlinth_desktop_prefs::workspace::ControlGroup& out);
    static void write(Writer& w, const vorlinth_desktop_prefs::workspace::ControlGroup& value);
};

VORLINTH_WORKSPACE_RECORD(Desktop);
VORLINTH_WORKSPACE_RECORD(Space);
VORLINTH_WORKSPACE_RECORD(TabRef);
VORLINTH_WORKSPACE_RECORD(TabGroup);

}  // namespace vorlinth_domain::json
