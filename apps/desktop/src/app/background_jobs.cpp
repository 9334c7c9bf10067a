// The app shell's jobs on the background I/O pool.
#include "vorlinth_desktop/app/background_jobs.hpp"

#include <utility>

#include "vorlinth_diagnostics/report_builder.hpp"
#include "vorlinth_diagnostics/settings_store.hpp"
#include "vorlinth_diagnostics/utc_time.hpp"

namespace vorlinth_desktop {
namespace {

namespace vd = vorlinth_diagnostics;

constexpr std::uint8_t kSftpOperationCode = 1;

// The report's classification: a terminal connection is a connect over
// SSH, the other kind an SFTP operation.
vd::FailureDescription failure_of(const OperationFailureJob& job) {
    return job.operation_code == kSftpOperationCode
               ? vd::failed_operation_failure(vd::ReportOperation::Sftp, vd::ReportProtocol::Sftp)
               : vd::failed_operation_failure(vd::ReportOperation::Connect, vd::ReportProtocol::Ssh);
}

}  // namespace

void report_operation_failure_job(const OperationFailureJob& job, const ReportJobServices& services) {
    auto queue_dir = services.queue_dir();
    if (!queue_dir) return;
    auto build = vd::desktop_build_info();
    if (!build) return;
    const vd::ReportContext context{.queue_dir = std::move(*queue_dir),
                                    .endpoint = job.endpoint,
                                    .enabled = job.enabled,
                                    .automatic = job.automatic};
    auto queued = vd::queue_report(context, failure_of(job), *build, vd::utc_now());
    if (!queued || !*queued) return;
    // A client that cannot be made leaves the report queued for a later
    // flush.
    auto client = services.client();
    if (!client) return;
    (void)vd::flush_report_queue(context, *client, services.sender, vd::utc_now());
}

void fetch_json_job(FetchJsonJob job, const JsonFetcher& fetch) {
    JsonFetchResult result = fetch(job.language);
    (void)job.result.send(std::move(result));
    if (job.gui) job.gui->request_repaint();
}

void queue_failure_report(const OperationFailureJob& kind, const std::optional<std::string>& endpoint, bool enabled,
                          bool automatic, const BackgroundSubmit& submit, const ReportJobServices& services) {
    if (!enabled || !automatic) return;
    OperationFailureJob job = kind;
    job.endpoint = endpoint;
    job.enabled = enabled;
    job.automatic = automatic;
    // A full or stopped pool loses the report without a word.
    (void)submit([job, services] { report_operation_failure_job(job, services); });
}

void queue_failure_reports(FailureReportCounts& counts, const vd::TelemetrySettings& settings,
                           const ReportJobServices& services, const BackgroundSubmit& submit) {
    const FailureReportCounts taken = std::exchange(counts, {});
    for (std::size_t i = 0; i < taken.sessions; ++i)
        queue_failure_report(kSessionFailure, settings.endpoint, settings.enabled, settings.automatic, submit,
                             services);
    for (std::size_t i = 0; i < taken.sftp; ++i)
        queue_failure_report(kSftpFailure, settings.endpoint, settings.enabled, settings.automatic, submit, services);
}

}  // namespace vorlinth_desktop
