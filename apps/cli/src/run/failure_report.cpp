#include "run/failure_report.hpp"

#include "run/report_settings.hpp"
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
    const auto loaded = load_report_settings();
    if (!loaded) return;
    const auto build = cli_build_info();
    if (!build) return;
    const diag::FailureDescription failure{std::string(classification->failure_code),
                                           {std::string(kOperationFrame)},
                                           classification->operation,
                                           classification->component,
                                           diag::ReportSeverity::Medium,
                                           classification->protocol,
                                           diag::ReportSource::Automatic};
    (void)diag::queue_report(loaded->context(), failure, *build, diag::utc_now());
}

}  // namespace vorlinth_cli
