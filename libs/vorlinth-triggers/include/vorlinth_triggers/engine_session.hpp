#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_triggers/output_lines.hpp"
#include "vorlinth_triggers/pending_command.hpp"
#include "vorlinth_triggers/trigger_clock.hpp"

namespace vorlinth_triggers {

enum class ConnectionState : std::uint8_t { Connecting, Connected, Disconnected, Failed };

// One open terminal session as the trigger engine sees it in one frame: what
// it reads, and the slots of the session it takes from. The program builds
// these from its session list, in tab order, for the length of one step.
struct EngineSession {
    vorlinth_domain::Uuid session_id;
    std::optional<vorlinth_domain::Uuid> host_id;  // none for a local terminal
    std::string_view title;
    std::string_view endpoint;
    ConnectionState state = ConnectionState::Connecting;
    // The last non-empty output; cleared when the session resets, drops or fails.
    std::optional<Instant> last_output;
    OutputLineCollector* output_lines = nullptr;
    // Port-forward failures, "<name>: <message>", at most 20 waiting.
    std::vector<std::string>* forward_failures = nullptr;
    std::optional<PendingCommand>* pending_command = nullptr;
    const PromptScreen* screen = nullptr;
};

}  // namespace vorlinth_triggers
