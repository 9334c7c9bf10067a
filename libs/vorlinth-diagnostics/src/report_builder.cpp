/*
 * Builds error reports from a failure description and facts about the build, then queues them or
 * returns them as preview text. A caller first gets a BuildInfo, whose version and commit have
 * been checked, and picks a failure description. build_report joins the two with a time and an id
 * and lets validate_report judge the whole. queue_report and build_manual_report_preview put the
 * enabling switches and a fresh id in front of it.
 */
#include "vorlinth_diagnostics/report_builder.hpp"

#include <algorithm>

#include "build_settings.hpp"
#include "vorlinth_diagnostics/report_queue.hpp"
#include "vorlinth_domain/uuid.hpp"

namespace vorlinth_diagnostics {

namespace {

// Each description below carries one of these fixed frame names and no captured stack;
// validate_report refuses a report without frames.
constexpr std::string_view kOperationFrame = "vorlinth_client.operation";
constexpr std::string_view kCrashFrame = "vorlinth_desktop.crash_recovery";

// The choice is made when compiling, so a 32-bit x86 build running on a 64-bit machine reports
// X86.
ReportArchitecture this_architecture() {
#if defined(__x86_64__)
    return ReportArchitecture::X86_64;
#elif defined(__aarch64__)
    return ReportArchitecture::Aarch64;
#elif defined(__i386__)
    return ReportArchitecture::X86;
#else
    return ReportArchitecture::Unknown;
#endif
}

std::vector<std::string> cpu_features() {
    std::vector<std::string> features{"sse2"};
#if defined(__x86_64__) || defined(__i386__)
    // The processor is asked at run time, so the list can name features the program was not
    // compiled to use.
    if (__builtin_cpu_supports("sse4.2")) features.emplace_back("sse4.2");
    if (__builtin_cpu_supports("avx")) features.emplace_back("avx");
    if (__builtin_cpu_supports("avx2")) features.emplace_back("avx2");
#endif
    // Sorting puts equal names side by side, which std::unique needs, and gives the list a fixed
    // order.
    std::sort(features.begin(), features.end());
    features.erase(std::unique(features.begin(), features.end()), features.end());
    return features;
}

// Stricter than the 7 to 64 characters validate_report allows: without a full 40-digit lowercase
// commit, make_build_info fails with Build.
bool is_build_commit(std::string_view commit) {
    return commit.size() == 40 && std::all_of(commit.begin(), commit.end(),
                                              [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::string fresh_report_id() {
    return vorlinth_domain::Uuid::new_v4().hyphenated();
}

}  // namespace

FailureDescription manual_diagnostic_failure() {
    return {"VLTH_MANUAL_DIAGNOSTIC", {std::string(kOperationFrame)},
            ReportOperation::Connect, ReportComponent::Desktop,
            ReportSeverity::Low,      std::nullopt,
            ReportSource::Manual};
}

// Marked Automatic, so queue_report answers AutomaticDisabled unless the context allows automatic
// reports.
FailureDescription failed_operation_failure(ReportOperation operation, ReportProtocol protocol) {
    return {"VLTH_DESKTOP_OPERATION_FAILED", {std::string(kOperationFrame)}, operation,
            ReportComponent::Desktop,        ReportSeverity::Medium,         protocol,
            ReportSource::Automatic};
}

// The caller chooses the source, and with it whether queue_report asks for the automatic switch.
FailureDescription abnormal_termination_failure(ReportSource source) {
    return {"VLTH_ABNORMAL_TERMINATION",
            {std::string(kCrashFrame)},
            ReportOperation::Terminal,
            ReportComponent::Desktop,
            ReportSeverity::Critical,
            std::nullopt,
            source};
}

DiagnosticsResult<BuildInfo> make_build_info(std::string version, std::string build_commit,
                                             std::uint64_t memory_limit_bytes,
                                             std::optional<std::uint16_t> thread_count) {
    if (!is_semantic_version(version) || !is_build_commit(build_commit))
        return std::unexpected(DiagnosticsError::Build);
    // A missing count becomes 1, and the clamp keeps the result within the 1 to 1024 that
    // validate_report accepts: 0 gives 1 and 5000 gives 1024.
    const std::uint16_t threads = std::clamp<std::uint16_t>(thread_count.value_or(1), 1, 1024);
    return BuildInfo{std::move(version), std::move(build_commit), memory_limit_bytes, threads};
}

DiagnosticsResult<BuildInfo> report_build_info(std::uint64_t memory_limit_bytes,
                                               std::optional<std::uint16_t> thread_count) {
    return make_build_info(std::string(kProgramVersion), std::string(detail::built_in_build_commit()),
                           memory_limit_bytes, thread_count);
}

// Records a memory limit of 0 and, through the missing count, one thread.
DiagnosticsResult<BuildInfo> desktop_build_info() {
    return report_build_info(0, std::nullopt);
}

DiagnosticsResult<ErrorReportV2> build_report(bool consent, const std::string& report_id,
                                              const FailureDescription& failure, const BuildInfo& build,
                                              UtcTime occurred_at) {
    // Consent has to be given before a report is filled in, which is why the field can be set to a
    // plain true below. The bare prefix VLTH_ gets past this check, but its 5 characters are too
    // few for validate_report, which also answers Contract.
    if (!consent || !is_valid_report_id(report_id) || failure.error_code.size() <= 4 ||
        !failure.error_code.starts_with("VLTH_"))
        return std::unexpected(DiagnosticsError::Contract);
    ErrorReportV2 report;
    report.schema_version = 2;
    report.report_id = report_id;
    report.product = "vorlinth";
    report.source = failure.source;
    report.consent = true;
    report.version = build.version;
    report.build_commit = build.build_commit;
    report.occurred_at = format_millis_time(occurred_at);
    report.severity = failure.severity;
    report.operation = failure.operation;
    report.error_code = failure.error_code;
    report.architecture = this_architecture();
    report.os_version = "Linux";
    report.cpu_features = cpu_features();
    report.memory_limit_bytes = build.memory_limit_bytes;
    report.thread_count = build.thread_count;
    report.stack_frames = failure.stack_frames;
    report.component = failure.component;
    report.protocol = failure.protocol;
    // Only the verdict is used here; the encoded text is dropped, and callers that need it run
    // validate_report again.
    if (auto checked = validate_report(report); !checked) return std::unexpected(checked.error());
    return report;
}

DiagnosticsResult<bool> queue_report(const ReportContext& context, const FailureDescription& failure,
                                     const BuildInfo& build, UtcTime now) {
    // The general switch is tested before the automatic one, so with both off the answer is
    // Disabled.
    if (!context.enabled) return std::unexpected(DiagnosticsError::Disabled);
    if (failure.source == ReportSource::Automatic && !context.automatic)
        return std::unexpected(DiagnosticsError::AutomaticDisabled);
    // A new id on each call makes two reports of the same failure two queue entries, not a
    // duplicate.
    auto report = build_report(true, fresh_report_id(), failure, build, now);
    if (!report) return std::unexpected(report.error());
    return enqueue_report(context, *report, now);
}

DiagnosticsResult<std::string> build_manual_report_preview(bool enabled, const FailureDescription& failure,
                                                           const BuildInfo& build, UtcTime now) {
    if (!enabled) return std::unexpected(DiagnosticsError::Disabled);
    // This id is drawn for the preview alone, so a report queued afterwards through queue_report
    // carries a different one. Nothing is written to the queue here.
    auto report = build_report(true, fresh_report_id(), failure, build, now);
    if (!report) return std::unexpected(report.error());
    return validate_report(*report);
}

}  // namespace vorlinth_diagnostics
