#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <thread>

#include "kestrune_crash_report/crash_outbox.hpp"
#include "kestrune_crash_report/crash_paths.hpp"
#include "vorlinth_desktop/app/background_jobs.hpp"
#include "vorlinth_desktop/update/periphery_dialogs.hpp"
#include "vorlinth_diagnostics/report_builder.hpp"

// The previous run's crash as a report: its files in the data folder's
// "diagnostics-v2", the abnormal-termination report that goes into the crash
// outbox, and the thread that uploads the outbox.
namespace vorlinth_desktop {

// The crash files of "diagnostics-v2" (where a migration put it); none
// without a data folder.
std::optional<kestrune_crash_report::CrashPaths> crash_report_paths();

// Builds the report of an abnormal end under a fresh id, adds it with the
// crash text to the outbox and removes the marker. A report that cannot be
// stored leaves the marker, so the next start offers the crash again.
vorlinth_diagnostics::DiagnosticsResult<void> abnormal_termination_report(
    const kestrune_crash_report::CrashPaths& paths, std::string_view crash_text,
    vorlinth_diagnostics::ReportSource source, const vorlinth_diagnostics::BuildInfo& build,
    vorlinth_diagnostics::UtcTime now);

// One pass over the outbox: every body goes out through a client made for
// that call; any failure (no client, reporting off, no answer) leaves the
// entry for a later pass.
void crash_outbox_upload_job(const kestrune_crash_report::CrashOutbox& outbox,
                             const vorlinth_diagnostics::ReportContext& context, const ReportJobServices& services);

// Starts the pass on a thread of its own when reporting is ready, the outbox
// holds entries and the folders resolve; the thread, or nothing when no pass
// starts. Whoever must see the pass end (a test leaving its process) joins it.
std::optional<std::thread> start_crash_outbox_upload(const vorlinth_diagnostics::TelemetrySettings& settings,
                                                     const std::optional<kestrune_crash_report::CrashPaths>& paths,
                                                     const ReportJobServices& services = {});

// The same pass left to run on its own; whether it started.
bool spawn_crash_outbox_upload(const vorlinth_diagnostics::TelemetrySettings& settings,
                               const std::optional<kestrune_crash_report::CrashPaths>& paths,
                               const ReportJobServices& services = {});

class DiagnosticsCrashReports final : public CrashReports {
public:
    using PathSource = std::function<std::optional<kestrune_crash_report::CrashPaths>()>;
    explicit DiagnosticsCrashReports(PathSource paths = crash_report_paths, ReportJobServices upload = {})
        : paths_(std::move(paths)), upload_(std::move(upload)) {}

    std::optional<kestrune_crash_report::CrashPaths> report_paths() override { return paths_(); }
    vorlinth_diagnostics::DiagnosticsResult<vorlinth_diagnostics::BuildInfo> build_info() override;
    vorlinth_diagnostics::DiagnosticsResult<void> abnormal_termination_report(
        const kestrune_crash_report::CrashPaths& paths, std::string_view record,
        vorlinth_diagnostics::ReportSource source, const vorlinth_diagnostics::BuildInfo& build,
        vorlinth_diagnostics::UtcTime now) override;
    void remove_crash_marker(const kestrune_crash_report::CrashPaths& paths) override;
    void spawn_crash_outbox_upload(const vorlinth_diagnostics::TelemetrySettings& settings) override;

private:
    PathSource paths_;
    ReportJobServices upload_;
};

}  // namespace vorlinth_desktop
