#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vorlinth_diagnostics/diagnostics_error.hpp"
#include "vorlinth_diagnostics/report.hpp"
#include "vorlinth_diagnostics/settings_store.hpp"
#include "vorlinth_diagnostics/utc_time.hpp"

namespace vorlinth_diagnostics {

// The program version every report names.
inline constexpr std::string_view kProgramVersion = "0.3.15";

// The build identity every report carries.
struct BuildInfo {
    std::string version;
    std::string build_commit;
    std::uint64_t memory_limit_bytes = 0;
    std::uint16_t thread_count = 1;
};

// What a caller says about a failure.
struct FailureDescription {
    std::string error_code;
    std::vector<std::string> stack_frames;
    ReportOperation operation = ReportOperation::Connect;
    std::optional<ReportComponent> component;
    ReportSeverity severity = ReportSeverity::Low;
    std::optional<ReportProtocol> protocol;
    ReportSource source = ReportSource::Manual;
};

// The report kinds of the desktop program.
FailureDescription manual_diagnostic_failure();
FailureDescription failed_operation_failure(ReportOperation operation, ReportProtocol protocol);
FailureDescription abnormal_termination_failure(ReportSource source);

// This build's identity; the thread count is clamped to 1..1024 (none or 0
// gives 1). `Build` when the compiled-in version or commit is malformed.
DiagnosticsResult<BuildInfo> report_build_info(std::uint64_t memory_limit_bytes,
                                               std::optional<std::uint16_t> thread_count);
// The build information of every report the desktop program makes: memory
// limit 0 and no thread count (`threadCount` 1), whatever the machine has.
// The preview the user approves shows these figures; no report sends the
// machine's own.
DiagnosticsResult<BuildInfo> desktop_build_info();
// As above with a given version and commit (40 lower-case hex digits).
DiagnosticsResult<BuildInfo> make_build_info(std::string version, std::string build_commit,
                                             std::uint64_t memory_limit_bytes,
                                             std::optional<std::uint16_t> thread_count);

// A report that passed the contract, or the first rule it breaks.
DiagnosticsResult<ErrorReportV2> build_report(bool consent, const std::string& report_id,
                                              const FailureDescription& failure, const BuildInfo& build,
                                              UtcTime occurred_at);

// Queues a report under a fresh id when the user allows it: `Disabled` while
// reporting is off, `AutomaticDisabled` for an automatic report while
// automatic reports are off; nothing is written then.
DiagnosticsResult<bool> queue_report(const ReportContext& context, const FailureDescription& failure,
                                     const BuildInfo& build, UtcTime now);

// The exact text such a report would be queued and sent as; stores nothing.
DiagnosticsResult<std::string> build_manual_report_preview(bool enabled, const FailureDescription& failure,
                                                           const BuildInfo& build, UtcTime now);

}  // namespace vorlinth_diagnostics
