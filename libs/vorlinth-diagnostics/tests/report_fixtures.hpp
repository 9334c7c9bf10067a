#pragma once

#include <string>

#include "vorlinth_diagnostics/report.hpp"
#include "vorlinth_diagnostics/utc_time.hpp"

namespace vorlinth_diagnostics::testing {

// A report that passes the contract; tests change one field at a time.
inline ErrorReportV2 valid_report(std::string id = "0f8fad5b-d9cb-469f-a165-70867728950e") {
    ErrorReportV2 r;
    r.schema_version = 2;
    r.report_id = std::move(id);
    r.product = "vorlinth";
    r.source = ReportSource::Manual;
    r.consent = true;
    r.version = "0.3.15";
    r.build_commit = "0123456789abcdef0123456789abcdef01234567";
    r.occurred_at = "2026-12-17T03:39:11.250Z";
    r.severity = ReportSeverity::Low;
    r.operation = ReportOperation::Connect;
    r.error_code = "VLTH_MANUAL_DIAGNOSTIC";
    r.architecture = ReportArchitecture::X86_64;
    r.os_version = "Linux";
    r.cpu_features = {"avx", "sse2"};
    r.memory_limit_bytes = 0;
    r.thread_count = 1;
    r.stack_frames = {"vorlinth_client.operation"};
    r.component = ReportComponent::Desktop;
    return r;
}

// 2026-12-17T00:00:00Z plus the given seconds.
inline UtcTime at_seconds(long long seconds) {
    return UtcTime{std::chrono::seconds(1'797'465'600LL + seconds)};
}

}  // namespace vorlinth_diagnostics::testing
