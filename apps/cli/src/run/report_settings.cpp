/*
 * Resolves the diagnostics folders and settings into one value, and describes this build with a
 * bounded thread count.
 */
#include "run/report_settings.hpp"

#include <algorithm>
#include <thread>

namespace vorlinth_cli {

namespace diag = vorlinth_diagnostics;

diag::DiagnosticsResult<ReportSettings> load_report_settings() {
    auto settings_dir = diag::diagnostics_settings_dir();
    if (!settings_dir) return std::unexpected(settings_dir.error());
    auto settings = diag::load_latest_telemetry_settings(*settings_dir);
    auto queue_dir = diag::diagnostics_queue_dir();
    if (!queue_dir) return std::unexpected(queue_dir.error());
    return ReportSettings{std::move(*settings_dir), std::move(*queue_dir), std::move(settings)};
}

diag::DiagnosticsResult<diag::BuildInfo> cli_build_info() {
    // hardware_concurrency may return 0 when the count is unknown, which becomes nullopt. Larger
    // counts are capped at 1024, so the cast to 16 bits cannot wrap.
    const auto threads = std::thread::hardware_concurrency();
    return diag::report_build_info(
        0, threads > 0 ? std::optional<std::uint16_t>(static_cast<std::uint16_t>(std::min(threads, 1024u)))
                       : std::nullopt);
}

}  // namespace vorlinth_cli
