#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vorlinth_domain/uuid.hpp"

// What the session view and the session rail keep in the app between
// frames.
namespace vorlinth_desktop {

// The rail's pages; 255 is only the "no change" of return values.
enum class RailPage : std::uint8_t { Snippets = 0, SessionInfo = 1, Monitoring = 2, Display = 3 };
inline constexpr std::uint8_t kRailPageUnchanged = 255;

// Which terminals a snippet is typed into: every connected one, an explicit
// list (while its mode is on or it holds ids), else the current terminal.
struct SnippetTargetState {
    bool all_terminals = false;
    bool explicit_mode = false;
    std::vector<vorlinth_domain::Uuid> explicit_targets;
    std::optional<vorlinth_domain::Uuid> current;
};

}  // namespace vorlinth_desktop
