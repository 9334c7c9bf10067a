#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "vorlinth_diagnostics/diagnostics_error.hpp"
#include "vorlinth_diagnostics/utc_time.hpp"
#include "vorlinth_domain/json/json_error.hpp"

namespace vorlinth_diagnostics {

// The maker's report service: "https://<host>/api/telemetry/v2/reports" on
// the maker's service host (vorlinth_domain::maker_service_host).
std::string_view default_report_endpoint();

enum class TelemetryReadiness : std::uint8_t { Disabled, WaitingForEndpoint, InvalidEndpoint, Ready };

// The user's choice about error reports.
struct TelemetrySettings {
    bool enabled = false;
    bool automatic = false;
    // None: no address is set.
    std::optional<std::string> endpoint = std::string(default_report_endpoint());

    // Disabled, then WaitingForEndpoint (none or empty), then InvalidEndpoint.
    TelemetryReadiness readiness() const;

    friend bool operator==(const TelemetrySettings&, const TelemetrySettings&) = default;
};

// One report waiting in the queue.
struct QueueRecord {
    std::string report_id;
    std::string payload;
    UtcTime enqueued_at;
    UtcTime next_attempt_at;
    std::uint16_t attempts = 0;

    friend bool operator==(const QueueRecord&, const QueueRecord&) = default;
};

// The report service's answer to an upload.
struct Accepted {
    bool accepted = false;
    bool duplicate = false;
    std::string report_id;
};

// Compact JSON; failures are `Serialization`.
DiagnosticsResult<std::string> encode_settings(const TelemetrySettings& settings);
DiagnosticsResult<std::string> encode_queue_record(const QueueRecord& record);

// Strict readers: one object, only white space after it, no key twice.
// Settings refuse unknown keys; the other two skip them.
std::expected<TelemetrySettings, vorlinth_domain::JsonError> read_settings(std::string_view text);
std::expected<QueueRecord, vorlinth_domain::JsonError> read_queue_record(std::string_view text);
std::expected<Accepted, vorlinth_domain::JsonError> read_accepted(std::string_view text);

}  // namespace vorlinth_diagnostics
