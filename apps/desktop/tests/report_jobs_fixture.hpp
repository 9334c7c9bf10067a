#pragma once

#include <filesystem>

#include "test_support/report_service.hpp"
#include "vorlinth_desktop/app/background_jobs.hpp"

namespace vorlinth_desktop::testing {

// Report jobs that queue in `queue` and post to the loopback report service,
// trusting its certificate.
inline ReportJobServices loopback_report_jobs(const test_support::ReportService& service,
                                              const std::filesystem::path& queue) {
    return ReportJobServices{
        .queue_dir = [queue] { return vorlinth_diagnostics::DiagnosticsResult<std::filesystem::path>(queue); },
        .client =
            [ca = service.ca_file()] {
                vorlinth_diagnostics::HttpClientOptions options;
                options.ca_file = ca;
                return vorlinth_diagnostics::telemetry_http_client(options);
            },
        .sender = vorlinth_diagnostics::send_report_http};
}

}  // namespace vorlinth_desktop::testing
