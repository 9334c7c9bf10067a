#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_monitoring/monitor_sample.hpp"
#include "vorlinth_monitoring/monitor_status.hpp"

// The fleet table's bulk actions: what one ticked host's outcome is, from
// what is known of it, and what must be done for it.
namespace vorlinth_monitoring {

enum class BulkAction : std::uint8_t { Start = 0, Pause = 1, Stop = 2 };

// One host's outcome; `reason` is a Korean source text, translated when
// shown.
struct BulkResult {
    bool applied = false;
    vorlinth_domain::Uuid host_id;
    std::string_view reason;

    friend bool operator==(const BulkResult&, const BulkResult&) = default;
};

// What the bulk action knows of one host when it gets to it.
struct BulkHostState {
    // Some session to it is connected.
    bool connected = false;
    // Its monitor's collection task still runs.
    bool monitor_running = false;
    // That monitor's status (read only for a running one).
    std::optional<MonitorStatus> status{};
    // A collection source was determined for it.
    bool source_found = false;
    // Some connected session of it has an open SSH connection.
    bool usable_ssh_session = false;
};

// What is done for the host besides recording the result.
enum class BulkEffect : std::uint8_t {
    None,
    // The command goes to the running monitor.
    SendRun,
    SendPause,
    SendStop,
    // A monitor starts over the determined source.
    StartMonitor,
};

struct BulkOutcome {
    bool applied = false;
    std::string_view reason;
    BulkEffect effect = BulkEffect::None;
};

BulkOutcome bulk_outcome(BulkAction action, const BulkHostState& host);

// "적용: <applied> / <all>" with the translated word, the section's header.
std::string bulk_results_header(std::string_view applied_word, std::size_t applied, std::size_t all);

}  // namespace vorlinth_monitoring
