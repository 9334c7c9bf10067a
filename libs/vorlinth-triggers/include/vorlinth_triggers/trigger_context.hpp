#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_triggers/engine_session.hpp"

namespace vorlinth_triggers {

// A finished or failed transfer of an SFTP session opened to a saved host,
// queued by the SFTP screen for the engine.
struct TransferNotice {
    bool done = false;  // finished; false: failed
    vorlinth_domain::Uuid host_id;
    std::string message;  // the result text the SFTP worker reported
};

struct TransferResult {
    bool done = false;
    std::string message;
    friend bool operator==(const TransferResult&, const TransferResult&) = default;
};

// What the evaluation sees of one source in one frame: an open terminal
// session, or a host with transfer results and no connected terminal (a
// host context, which lives for the frame only).
struct TriggerContext {
    bool idle_known = false;  // connected, with a last output
    std::uint64_t idle_seconds = 0;
    std::optional<double> cpu;
    std::optional<double> memory;
    std::optional<double> disk;
    std::optional<double> network;  // Mbit/s, receive plus transmit
    // The host's group and its ancestors, nearest first, at most 33.
    std::vector<vorlinth_domain::Uuid> groups;
    std::string terminal_title;  // "SFTP · <host name>" for a host context
    std::string endpoint;        // the host's address for a host context
    std::vector<std::string> output_lines;
    std::vector<std::string> forward_failures;
    std::vector<TransferResult> transfers;
    std::optional<std::string> newly_known_os;
    std::uint64_t command_seconds = 0;
    std::optional<std::string> finished_command;
    vorlinth_domain::Uuid session_id;  // the host's id for a host context
    std::optional<vorlinth_domain::Uuid> host_id;
    ConnectionState state = ConnectionState::Connected;
    bool host_context = false;
};

// A rule fires in a context.
struct TriggerFiring {
    std::string detail;  // may be empty
    std::string event;   // the condition kind's tag ("disconnected")
    vorlinth_domain::Uuid rule_id;
    vorlinth_domain::Uuid session_id;
    friend bool operator==(const TriggerFiring&, const TriggerFiring&) = default;
};

}  // namespace vorlinth_triggers
