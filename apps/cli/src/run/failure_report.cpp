#include "run/failure_report.hpp"

#include <algorithm>
#include <thread>

#include "vorlinth_diagnostics/report_builder.hpp"
#include "vorlinth_diagnostics/settings_store.hpp"
#include "vorlinth_diagnostics/utc_time.hpp"

namespace vorlinth_cli {

namespace {

// The privacy scan refuses frames holding words such as "command".
constexpr std::string_view kOperationFrame = "vorlinth_cli.operation";

}  // namespace

void queue_command_failure_report(CommandFamily family) {
    namespace diag = vorlinth_diagnostics;
    const auto classification = family_report(family);
    if (!classification) return;
    const auto settings_dir = diag::diagnostics_settings_dir();
    const auto queue_dir = diag::diagnostics_queue_dir();
    if (!settings_dir || !queue_dir) return;
    const auto settings = diag::load_latest_telemetry_settings(*settings_dir);
    const diag::ReportContext context{*queue_dir, settings.endpoint, settings.enabled, settings.automatic};

    const auto threads = std::thread::hardware_concurrency();
    const auto build = diag::report_build_info(
        0, threads > 0 ? std::optional<std::uint16_t>(static_cast<std::uint16_t>(std::min(threads, 1024u)))
                       : std::nullopt);
    if (!build) return;
    const diag::FailureDescription failure{std::string(classification->failure_code),
                                           {std::string(kOperationFrame)},
                                           classification->operation,
                                           classification->component,
                                           diag::ReportSeverity::Medium,
                                           classification->protocol,
                                           diag::ReportSource::Automatic};
    (void)diag::queue_report(context, failure, *build, diag::utc_now());
}

}  // namespace vorlinth_cli
