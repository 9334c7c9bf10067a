#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "vorlinth_diagnostics/records.hpp"
#include "vorlinth_diagnostics/report_upload.hpp"
#include "vorlinth_sessions/background_pool.hpp"
#include "vorlinth_sessions/gui_context.hpp"
#include "vorlinth_sessions/oneshot.hpp"

// What the app shell runs on the "vorlinth-io" pool: the automatic report of
// a failed session operation, and the fetch of a JSON document whose result
// goes back to the frame.
namespace vorlinth_desktop {

// One failed operation to report: the report settings as they were when it
// failed, and what failed (0 and 0 for a terminal connection, 1 and 4 for an
// SFTP operation).
struct OperationFailureJob {
    std::optional<std::string> endpoint;
    bool enabled = false;
    bool automatic = false;
    std::uint8_t operation_code = 0;
    std::uint8_t component_code = 0;
};

inline const OperationFailureJob kSessionFailure{
    .endpoint = std::nullopt, .enabled = false, .automatic = false, .operation_code = 0, .component_code = 0};
inline const OperationFailureJob kSftpFailure{
    .endpoint = std::nullopt, .enabled = false, .automatic = false, .operation_code = 1, .component_code = 4};

// Where the report job reaches the machine; tests put their own here.
struct ReportJobServices {
    std::function<vorlinth_diagnostics::DiagnosticsResult<std::filesystem::path>()> queue_dir =
        vorlinth_diagnostics::diagnostics_queue_dir;
    std::function<vorlinth_diagnostics::DiagnosticsResult<vorlinth_diagnostics::ReportHttpClient>()> client = [] {
        return vorlinth_diagnostics::telemetry_http_client(vorlinth_diagnostics::report_client_options());
    };
    vorlinth_diagnostics::ReportSender sender = vorlinth_diagnostics::send_report_http;
};

// Queues the failure's report when reporting and automatic sending are on,
// then sends the queue's due reports. Every failure is silent.
void report_operation_failure_job(const OperationFailureJob& job, const ReportJobServices& services = {});

// A fetched JSON document, or the text of why none came.
using JsonFetchResult = std::expected<std::string, std::string>;
// The blocking fetch of a document for a language code.
using JsonFetcher = std::function<JsonFetchResult(const std::string& language)>;

// One fetch on a pool thread: its result goes through `result` (dropped
// when the frame stopped waiting), then the frame is woken.
struct FetchJsonJob {
    vorlinth_sessions::OneShotSender<JsonFetchResult> result;
    std::string language;
    std::shared_ptr<vorlinth_sessions::GuiContext> gui;
};
void fetch_json_job(FetchJsonJob job, const JsonFetcher& fetch);

// Queues a job on a pool without waiting; its refusal's error.
using BackgroundSubmit =
    std::function<std::expected<void, vorlinth_domain::IoError>(vorlinth_sessions::BackgroundJob job)>;

// The app's failure report for one failed session or SFTP operation, on the
// I/O pool, only while reporting and automatic sending are on; a refusal
// of the pool is dropped.
void queue_failure_report(const OperationFailureJob& kind, const std::optional<std::string>& endpoint, bool enabled,
                          bool automatic, const BackgroundSubmit& submit = vorlinth_sessions::submit_io_job,
                          const ReportJobServices& services = {});

// The failures the frame's session poll and SFTP events reported, not yet
// handed to a report job.
struct FailureReportCounts {
    std::size_t sessions = 0;
    std::size_t sftp = 0;
};

// The frame's step: one report job per failure counted (a connect over SSH
// for a session, an SFTP operation for the SFTP screen), with the report
// settings in force now, while reporting and automatic sending are both
// on; the counts start again from none either way.
void queue_failure_reports(FailureReportCounts& counts, const vorlinth_diagnostics::TelemetrySettings& settings,
                           const ReportJobServices& services,
                           const BackgroundSubmit& submit = vorlinth_sessions::submit_io_job);

}  // namespace vorlinth_desktop
