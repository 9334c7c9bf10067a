/*
 * Turns an SSH error into three things: a coded description for error reports, a retry decision
 * with its delay, and the text shown on standard error. The report and the printed text both start
 * from describe_ssh_error, so they agree on stage and kind. Only the printed text is then adjusted
 * for Windows Hello keys. The functions share no mutable state and can be called in any order.
 */
#include "run/ssh_failure.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "run/report_settings.hpp"
#include "vorlinth_diagnostics/utc_time.hpp"
#include "vorlinth_ssh/error_summary.hpp"

namespace vorlinth_cli {

namespace {

namespace diag = vorlinth_diagnostics;

constexpr std::string_view kSshFrame = "vorlinth_ssh.operation";

// Stages are compared exactly, case included. A host key failure counts as Authenticate and mosh
// as Terminal; an unlisted stage silently becomes Connect.
diag::ReportOperation operation_of(std::string_view stage) {
    if (stage == "authenticate" || stage == "hostKey") return diag::ReportOperation::Authenticate;
    if (stage == "channel") return diag::ReportOperation::Channel;
    if (stage == "terminal" || stage == "mosh") return diag::ReportOperation::Terminal;
    if (stage == "forward") return diag::ReportOperation::Forward;
    return diag::ReportOperation::Connect;
}

struct KindCode {
    std::string_view kind;
    std::string_view code;
};

// Rows match on the whole kind, so their order is free and "proxy" cannot catch
// "proxyAuthentication". A kind spelled differently from the summary's loses its own code and gets
// the general one.
constexpr KindCode kCodes[] = {
    {"timeout", "VLTH_CONNECT_TIMEOUT"},
    {"authenticationTimeout", "VLTH_AUTH_TIMEOUT"},
    {"channelTimeout", "VLTH_CHANNEL_TIMEOUT"},
    {"algorithm", "VLTH_ALGORITHM_INCOMPATIBLE"},
    {"dns", "VLTH_DNS_FAILED"},
    {"protocol", "VLTH_PROTOCOL_FAILED"},
    {"unknownHostKey", "VLTH_HOST_KEY_UNKNOWN"},
    {"hostKeyRejected", "VLTH_HOST_KEY_REJECTED"},
    {"agent", "VLTH_AGENT_FAILED"},
    {"identity", "VLTH_IDENTITY_FAILED"},
    {"authentication", "VLTH_AUTH_FAILED"},
    {"keyboardInteractiveCancelled", "VLTH_MFA_CANCELLED"},
    {"keyboardInteractive", "VLTH_MFA_FAILED"},
    {"network", "VLTH_NETWORK_FAILED"},
    {"cancelled", "VLTH_OPERATION_CANCELLED"},
    {"forwarding", "VLTH_FORWARD_FAILED"},
    {"proxyAuthentication", "VLTH_PROXY_AUTH_FAILED"},
    {"proxy", "VLTH_PROXY_FAILED"},
    {"jumpChain", "VLTH_JUMP_CHAIN_INVALID"},
    {"mosh", "VLTH_MOSH_FAILED"},
};

// The returned view points at string literals, so it stays valid after the call.
std::string_view code_of(std::string_view kind) {
    const auto* found =
        std::find_if(std::begin(kCodes), std::end(kCodes), [&](const KindCode& row) { return row.kind == kind; });
    return found == std::end(kCodes) ? "VLTH_SSH_FAILED" : found->code;
}

}  // namespace

// Severity follows the summary's retryable flag: a retryable "channelTimeout" at stage "channel"
// gives VLTH_CHANNEL_TIMEOUT, Channel and Medium, and the same without the flag gives High.
diag::FailureDescription ssh_failure_code(const vorlinth_ssh::SshError& error, diag::ReportSource source) {
    const auto summary = vorlinth_ssh::describe_ssh_error(error);
    return diag::FailureDescription{std::string(code_of(summary.kind)),
                                    {std::string(kSshFrame)},
                                    operation_of(summary.stage),
                                    diag::ReportComponent::Ssh,
                                    summary.retryable ? diag::ReportSeverity::Medium : diag::ReportSeverity::High,
                                    diag::ReportProtocol::Ssh,
                                    source};
}

// Asks the error itself through is_transient, not the summary's retryable flag that sets the
// report severity.
bool is_retryable_connect_error(const CommandError& error) {
    const auto* ssh = error.ssh_error();
    return ssh != nullptr && ssh->is_transient();
}

std::chrono::milliseconds retry_delay(std::uint32_t attempt) {
    // A shift of two already reaches the cap; larger ones would wrap.
    const auto shift = attempt % 64;
    // Attempts count from zero: 0 gives 750 ms, 1 gives 1500 and 2 gives 3000, just where the
    // doubling meets the cap. The shift binds tighter than the conditional, so only 750 is
    // shifted.
    return std::chrono::milliseconds(shift >= 2 ? 3000 : 750 << shift);
}

namespace {

// A Windows Hello key is kept inside Windows on the computer that made it;
// no agent is involved, and on this system the login fails before anything
// is signed. The headline and the next step say so (the summary's kind and
// stage, which error reports count, stay the agent's).
void tell_windows_hello(const vorlinth_ssh::SshError& error, vorlinth_ssh::SshErrorSummary& summary) {
    const vorlinth_ssh::SshError* inner = &error;
    // Walks to the innermost error, so a key failure on a jump host is recognised through the hop
    // errors wrapped around it.
    while (const auto* hop = inner->hop_source())
        inner = hop;
    // The detail is dereferenced below, so it must be present as well as the kind matching;
    // otherwise the summary stays untouched.
    if (inner->kind != vorlinth_ssh::SshErrorKind::WindowsHello || !inner->windows_hello) return;
    using Hello = vorlinth_ssh::WindowsHelloKeyError::Kind;
    if (inner->windows_hello->kind == Hello::NotOnThisSystem) {
        summary.title = "Windows Hello key cannot be used on this system";
        summary.hint =
            "Choose another key for this host (host-auth HOST identity --identity NAME), or connect with --auth key "
            "--key FILE.";
    } else {
        summary.title = "Windows Hello key could not be used";
        summary.hint = "Check the Windows Hello key of this host's identity, or choose another key for the host.";
    }
}

}  // namespace

void print_ssh_failure_report(const vorlinth_ssh::SshError& error) {
    auto summary = vorlinth_ssh::describe_ssh_error(error);
    // Must run before printing, since it replaces the title and hint in this local summary.
    tell_windows_hello(error, summary);
    fmt::print(stderr, "Error: {}\nPhase/category: {}/{}\nNext step: {}\nDetails: {}\n", summary.title, summary.stage,
               summary.kind, summary.hint, summary.message);
}

void queue_ssh_failure_report(const vorlinth_ssh::SshError& error) {
    const auto loaded = load_report_settings();
    // The load result is tested first because the settings are read through it. Only Disabled
    // stops here; any other readiness goes on to queue_report, whose result is dropped.
    if (!loaded || loaded->settings.readiness() == diag::TelemetryReadiness::Disabled) return;
    const auto build = cli_build_info();
    if (!build) return;
    (void)diag::queue_report(loaded->context(), ssh_failure_code(error, diag::ReportSource::Automatic), *build,
                             diag::utc_now());
}

}  // namespace vorlinth_cli
