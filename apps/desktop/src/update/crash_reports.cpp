// The previous run's crash as a report, and the crash outbox's upload.
#include "vorlinth_desktop/update/crash_reports.hpp"

#include <chrono>
#include <system_error>
#include <thread>

#include "vorlinth_diagnostics/report.hpp"
#include "vorlinth_diagnostics/settings_store.hpp"
#include "vorlinth_domain/uuid.hpp"

namespace vorlinth_desktop {

namespace vd = vorlinth_diagnostics;
namespace kcr = kestrune_crash_report;

std::optional<kcr::CrashPaths> crash_report_paths() {
    auto folder = vd::diagnostics_dir();
    if (!folder) return std::nullopt;
    return kcr::CrashPaths::in_folder(*folder);
}

vd::DiagnosticsResult<void> abnormal_termination_report(const kcr::CrashPaths& paths, std::string_view crash_text,
                                                        vd::ReportSource source, const vd::BuildInfo& build,
                                                        vd::UtcTime now) {
    const std::string id = vorlinth_domain::Uuid::new_v4().hyphenated();
    auto report = vd::build_report(true, id, vd::abnormal_termination_failure(source), build, now);
    if (!report) return std::unexpected(report.error());
    auto text = vd::validate_report(*report);
    if (!text) return std::unexpected(text.error());
    if (!kcr::enqueue_crash_report(paths.crash_outbox(), id, *text, crash_text))
        return std::unexpected(vd::DiagnosticsError::Io);
    if (!kcr::remove_crash_marker(paths)) return std::unexpected(vd::DiagnosticsError::Io);
    return {};
}

void crash_outbox_upload_job(const kcr::CrashOutbox& outbox, const vd::ReportContext& context,
                             const ReportJobServices& services) {
    const auto upload = [&](std::string_view body) -> std::expected<std::uint16_t, kcr::CrashUploadFailure> {
        // A client of its own per body: a pass may outlive a broken one.
        auto client = services.client();
        if (!client) return std::unexpected(kcr::CrashUploadFailure{std::string(vd::message(client.error()))});
        auto status = vd::send_crash_summary(context, *client, services.sender, body);
        if (!status) return std::unexpected(kcr::CrashUploadFailure{std::string(vd::message(status.error()))});
        return *status;
    };
    (void)kcr::process_crash_outbox(outbox, std::chrono::system_clock::now(), upload);
}

std::optional<std::thread> start_crash_outbox_upload(const vd::TelemetrySettings& settings,
                                                     const std::optional<kcr::CrashPaths>& paths,
                                                     const ReportJobServices& services) {
    if (!paths) return std::nullopt;
    const kcr::CrashOutbox outbox = paths->crash_outbox();
    if (settings.readiness() != vd::TelemetryReadiness::Ready) return std::nullopt;
    if (kcr::crash_outbox_is_empty(outbox)) return std::nullopt;
    auto queue_dir = services.queue_dir();
    if (!queue_dir) return std::nullopt;
    vd::ReportContext context{.queue_dir = std::move(*queue_dir),
                              .endpoint = settings.endpoint,
                              .enabled = settings.enabled,
                              .automatic = settings.automatic};
    try {
        return std::thread([outbox, context = std::move(context), services] {
            crash_outbox_upload_job(outbox, context, services);
        });
    } catch (const std::system_error&) {
        return std::nullopt;
    }
}

bool spawn_crash_outbox_upload(const vd::TelemetrySettings& settings, const std::optional<kcr::CrashPaths>& paths,
                               const ReportJobServices& services) {
    auto pass = start_crash_outbox_upload(settings, paths, services);
    if (!pass) return false;
    // Nothing waits for the pass: what it does not send stays for the next.
    pass->detach();
    return true;
}

vd::DiagnosticsResult<vd::BuildInfo> DiagnosticsCrashReports::build_info() { return vd::desktop_build_info(); }

vd::DiagnosticsResult<void> DiagnosticsCrashReports::abnormal_termination_report(const kcr::CrashPaths& paths,
                                                                                 std::string_view record,
                                                                                 vd::ReportSource source,
                                                                                 const vd::BuildInfo& build,
                                                                                 vd::UtcTime now) {
    return vorlinth_desktop::abnormal_termination_report(paths, record, source, build, now);
}

void DiagnosticsCrashReports::remove_crash_marker(const kcr::CrashPaths& paths) {
    (void)kcr::remove_crash_marker(paths);
}

void DiagnosticsCrashReports::spawn_crash_outbox_upload(const vd::TelemetrySettings& settings) {
    (void)vorlinth_desktop::spawn_crash_outbox_upload(settings, paths_(), upload_);
}

std::shared_ptr<CrashReports> make_diagnostics_crash_reports() { return std::make_shared<DiagnosticsCrashReports>(); }

}  // namespace vorlinth_desktop
