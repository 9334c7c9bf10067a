#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_desktop_prefs/workspace/desktop.hpp"
#include "vorlinth_desktop_prefs/workspace/layout.hpp"
#include "vorlinth_desktop_prefs/workspace/variants.hpp"
#include "vorlinth_domain/json/codec.hpp"

// The persisted state of the terminal workspace ("terminal_layouts" of
// "ui.json"): the main window's layout, the saved configurations, the one
// last applied, the key bindings and the tab strip that goes with the layout.
namespace vorlinth_desktop_prefs::workspace {

// What a key binding runs; Apply names a saved configuration (`id`).
struct WorkspaceCommand {
    enum class Kind : std::uint8_t { Open, Settings, Pause, NextPane, Zoom, Apply };
    Kind kind = Kind::Open;
    Uuid id;

    static constexpr bool carries_id(Kind kind) { return kind == Kind::Apply; }
    friend bool operator==(const WorkspaceCommand& a, const WorkspaceCommand& b) {
        return a.kind == b.kind && (!carries_id(a.kind) || a.id == b.id);
    }
};

struct Binding {
    WorkspaceCommand command;
    // The chord as the user registered it ("Ctrl+Alt+W").
    std::string chord;

    friend bool operator==(const Binding&, const Binding&) = default;
};

// A named layout with the tab strip saved beside it, if any. Names are
// checked where they are given, not when read.
struct SavedLayout {
    Uuid id;
    std::string name;
    WorkspaceLayout layout;
    std::optional<Desktop> desktop;

    // Every field equal, floats exactly; two absent desktops are equal.
    bool eq(const SavedLayout& other) const { return *this == other; }

    friend bool operator==(const SavedLayout&, const SavedLayout&) = default;
};

struct Settings {
    WorkspaceLayout current;
    // Oldest first.
    std::vector<SavedLayout> saved;
    // The configuration last applied or saved; it may name none that exists.
    std::optional<Uuid> active;
    // In registration order.
    std::vector<Binding> bindings;
    std::optional<Desktop> desktop;

    friend bool operator==(const Settings&, const Settings&) = default;
};

}  // namespace vorlinth_desktop_prefs::workspace

namespace vorlinth_domain {

template <>
struct WireNames<vorlinth_desktop_prefs::workspace::WorkspaceCommand::Kind> {
    static constexpr std::string_view type_name = "WorkspaceCommand";
    static constexpr std::array<std::string_view, 6> names{"Open", "Settings", "Pause", "NextPane", "Zoom", "Apply"};
};

}  // namespace vorlinth_domain

namespace vorlinth_domain::json {

template <>
struct Codec<vorlinth_desktop_prefs::workspace::WorkspaceCommand>
    : WorkspaceIdVariantCodec<vorlinth_desktop_prefs::workspace::WorkspaceCommand> {};

VORLINTH_WORKSPACE_RECORD(Settings);
VORLINTH_WORKSPACE_RECORD(SavedLayout);
VORLINTH_WORKSPACE_RECORD(Binding);

}  // namespace vorlinth_domain::json
