/*
 * Runs the diagnostics subcommands: showing and changing the report settings, previewing a manual
 * report, and queueing and uploading reports. Each one loads the settings first, since they carry
 * the queue and settings folders as well as the choices themselves. Library failures come back as
 * a DiagnosticsError and leave as a CommandError that says which step failed. Results go to
 * standard output, and the caller reports the errors.
 */
#include "run/diagnostics_runners.hpp"

#include <fmt/format.h>

#include <string_view>
#include <type_traits>

#include "run/report_settings.hpp"
#include "vorlinth_diagnostics/report_queue.hpp"
#include "vorlinth_domain/text.hpp"

namespace vorlinth_cli {

namespace {

namespace diag = vorlinth_diagnostics;

// These words are the value of the diagnostics_status line, so scripts may depend on them. The
// switch has no default label, which lets a compiler warn about an enumerator without a name; the
// return after it serves values outside the enumeration.
std::string_view readiness_name(diag::TelemetryReadiness readiness) {
    switch (readiness) {
        case diag::TelemetryReadiness::Disabled:
            return "Disabled";
        case diag::TelemetryReadiness::WaitingForEndpoint:
            return "WaitingForEndpoint";
        case diag::TelemetryReadiness::InvalidEndpoint:
            return "InvalidEndpoint";
        case diag::TelemetryReadiness::Ready:
            return "Ready";
    }
    return "Disabled";
}

// The library's fixed code under a sentence of ours.
CommandError diagnostics_error(std::string_view doing, diag::DiagnosticsError error) {
    // `doing` is a verb phrase that completes "cannot …": "flush the report queue" becomes "cannot
    // flush the report queue", wrapped around the library's message.
    return CommandError(std::string(diag::message(error))).wrapped(fmt::format("cannot {}", doing));
}

// Shared by status and configure, so both print the same line for the same settings. The readiness
// is worked out from the settings passed in, which lets configure show the state it has just
// saved.
void print_status(const diag::TelemetrySettings& settings) {
    fmt::print("diagnostics_status={}\n", readiness_name(settings.readiness()));
}

std::expected<ReportSettings, CommandError> load_settings() {
    auto loaded = load_report_settings();
    if (!loaded) return std::unexpected(diagnostics_error("read the diagnostics settings", loaded.error()));
    return std::move(*loaded);
}

// The manual report as this program describes it.
diag::FailureDescription manual_report() {
    // Starts from the library's manual failure and changes just the component, so preview and send
    // describe the same report.
    auto failure = diag::manual_diagnostic_failure();
    failure.component = diag::ReportComponent::Cli;
    return failure;
}

std::expected<diag::BuildInfo, CommandError> build_info() {
    auto build = cli_build_info();
    if (!build) return std::unexpected(diagnostics_error("describe this build", build.error()));
    return std::move(*build);
}

// The number of upload outcomes of one flush of the queue.
std::expected<std::size_t, CommandError> flush_queue(const ReportSettings& loaded) {
    // The client is set up before the queue is touched, so a failed setup returns with the queue
    // not yet flushed.
    auto client = diag::telemetry_http_client(diag::report_client_options());
    if (!client) return std::unexpected(diagnostics_error("set up the report upload", client.error()));
    auto outcomes = diag::flush_report_queue(loaded.context(), *client, diag::send_report_http, diag::utc_now());
    if (!outcomes) return std::unexpected(diagnostics_error("flush the report queue", outcomes.error()));
    return outcomes->size();
}

CommandResult run_status() {
    auto loaded = load_settings();
    if (!loaded) return std::unexpected(loaded.error());
    print_status(loaded->settings);
    // Pushes the status line out before the queue is read, so it is already shown if the count
    // fails and an error follows.
    std::fflush(stdout);
    auto count = diag::count_queued_reports(loaded->queue_dir, diag::utc_now());
    if (!count) return std::unexpected(diagnostics_error("read the report queue", count.error()));
    fmt::print("diagnostics_queue_count={}\n", *count);
    return {};
}

CommandResult run_configure(const diagnostics::Configure& command) {
    // Giving neither flag is refused before anything is loaded. Giving both passes this check and
    // ends as disabled, because `enabled` below needs enable without disable.
    if (!command.enable && !command.disable) return std::unexpected(CommandError("choose --enable or --disable"));
    auto loaded = load_settings();
    if (!loaded) return std::unexpected(loaded.error());
    // A working copy: nothing is stored until the save below, so a refused endpoint leaves the
    // saved settings as they were.
    auto settings = loaded->settings;
    settings.enabled = command.enable && !command.disable;
    // Automatic sending is asked for afresh every time and never outlives reporting.
    settings.automatic = command.automatic && settings.enabled;
    // Without an endpoint in the command the one already saved stays. A given one is stored in the
    // form the validation returns, not as typed.
    if (command.endpoint) {
        auto endpoint = diag::validate_report_endpoint(*command.endpoint);
        if (!endpoint) return std::unexpected(diagnostics_error("use this report endpoint", endpoint.error()));
        settings.endpoint = std::move(*endpoint);
    }
    if (auto saved = diag::save_telemetry_settings(loaded->settings_dir, settings); !saved)
        return std::unexpected(diagnostics_error("save the diagnostics settings", saved.error()));
    print_status(settings);
    return {};
}

CommandResult run_preview() {
    auto loaded = load_settings();
    if (!loaded) return std::unexpected(loaded.error());
    auto build = build_info();
    if (!build) return std::unexpected(build.error());
    // A preview shows what would be sent and sends nothing, so it works
    // whether reporting is on or off.
    auto text = diag::build_manual_report_preview(true, manual_report(), *build, diag::utc_now());
    if (!text) return std::unexpected(diagnostics_error("preview a diagnostic report", text.error()));
    // Checked before printing, so an invalid text yields an error and no partial preview.
    if (!vorlinth_domain::is_valid_utf8(*text))
        return std::unexpected(CommandError("the diagnostic report preview is not valid UTF-8"));
    fmt::print("{}\n", *text);
    return {};
}

CommandResult run_send() {
    auto loaded = load_settings();
    if (!loaded) return std::unexpected(loaded.error());
    auto build = build_info();
    if (!build) return std::unexpected(build.error());
    // While reporting is off nothing is queued, and what is queued already is still flushed.
    auto queued = diag::queue_report(loaded->context(), manual_report(), *build, diag::utc_now());
    // Disabled is the one queueing error let through; any other ends the command before the flush.
    if (!queued && queued.error() != diag::DiagnosticsError::Disabled)
        return std::unexpected(diagnostics_error("queue a diagnostic report", queued.error()));
    auto outcomes = flush_queue(*loaded);
    if (!outcomes) return std::unexpected(outcomes.error());
    // Counts the outcomes of the whole flush, which may cover reports queued earlier, so the
    // number can differ from one.
    fmt::print("diagnostics_send_outcomes={}\n", *outcomes);
    return {};
}

CommandResult run_flush() {
    auto loaded = load_settings();
    if (!loaded) return std::unexpected(loaded.error());
    auto outcomes = flush_queue(*loaded);
    if (!outcomes) return std::unexpected(outcomes.error());
    fmt::print("diagnostics_flush_outcomes={}\n", *outcomes);
    return {};
}

}  // namespace

CommandResult run_diagnostics(const RunContext& /*context*/, const Diagnostics& command) {
    // The branch is chosen at compile time from the record's type. The last one takes whatever is
    // not named above it, so a new subcommand needs its own branch before it.
    return std::visit(
        [&]<typename R>(const R& record) -> CommandResult {
            if constexpr (std::is_same_v<R, diagnostics::Status>)
                return run_status();
            else if constexpr (std::is_same_v<R, diagnostics::Configure>)
                return run_configure(record);
            else if constexpr (std::is_same_v<R, diagnostics::Preview>)
                return run_preview();
            else if constexpr (std::is_same_v<R, diagnostics::Send>)
                return run_send();
            else
                return run_flush();
        },
        command.command);
}

}  // namespace vorlinth_cli
