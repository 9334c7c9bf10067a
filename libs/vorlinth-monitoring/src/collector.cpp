/*
 * Runs one metrics collection on a remote host and turns its printed output into a raw snapshot or
 * an error. collect_host_metrics leads: it waits for a permit, finds the OS family with a kernel
 * name command if the caller does not know it yet, runs that family's probe and hands the text to
 * the matching parser. The family goes back through the caller's reference, so a later call can
 * skip the first command. The limiter bounds how many collections run at once when callers share
 * it.
 */
#include "vorlinth_monitoring/collector.hpp"

#include <array>

#include "vorlinth_domain/text.hpp"
#include "vorlinth_monitoring/linux_probe.hpp"
#include "vorlinth_monitoring/macos_probe.hpp"
#include "vorlinth_monitoring/windows_probe.hpp"
#include "vorlinth_ssh/channels/remote_command.hpp"

namespace vorlinth_monitoring {

vorlinth_sessions::Semaphore make_collection_limiter() {
    return vorlinth_sessions::Semaphore(kCollectionPermits);
}

// Trims first, since a command's output tends to end in a newline: "Darwin\n" gives MacOs.
// Whatever is neither of the two names, an empty text included, counts as Windows.
ProbeOs probe_os_of_kernel_name(std::string_view output) {
    const std::string_view name = vorlinth_domain::trim_ws(output);
    if (name == "Linux") return ProbeOs::Linux;
    if (name == "Darwin") return ProbeOs::MacOs;
    return ProbeOs::Windows;
}

std::optional<std::string> probe_command(ProbeOs os) {
    switch (os) {
        case ProbeOs::Linux:
            return std::string(kLinuxMetricsCommand);
        case ProbeOs::MacOs:
            return std::string(kMacosMetricsCommand);
        case ProbeOs::Windows:
            return windows_metrics_command();
        case ProbeOs::Unknown:
            break;
    }
    return std::nullopt;
}

std::optional<RawSnapshot> parse_probe_output(ProbeOs os, std::string_view output) {
    switch (os) {
        case ProbeOs::Linux:
            return parse_linux_metrics(output);
        case ProbeOs::MacOs:
            return parse_macos_metrics(output);
        case ProbeOs::Windows:
            return parse_windows_metrics(output);
        case ProbeOs::Unknown:
            break;
    }
    return std::nullopt;
}

// One usable reading is enough for success. With none, a noted refusal is the more telling reason:
// an empty snapshot with permission_denied set gives PermissionDenied, without it Unsupported.
std::expected<RawSnapshot, CollectError> sample_result(RawSnapshot snapshot) {
    const bool has_data =
        snapshot.cpu || snapshot.cpu_busy || snapshot.memory || !snapshot.disks.empty() || !snapshot.network.empty();
    if (has_data) return snapshot;
    return std::unexpected(snapshot.permission_denied ? CollectError::PermissionDenied : CollectError::Unsupported);
}

bool is_permission_denied(std::string_view stderr_bytes) {
    static constexpr std::array<std::string_view, 5> kTexts = {
        "permission denied", "access is denied", "unauthorizedaccess", "accessdenied", "0x80070005",
    };
    // The needles are lower case, so the text must be too. Lossy decoding lets an error message
    // with broken bytes still be searched for the readable part.
    const std::string text = vorlinth_domain::ascii_lower(vorlinth_domain::lossy_utf8(stderr_bytes));
    for (const std::string_view needle : kTexts)
        if (text.find(needle) != std::string::npos) return true;
    return false;
}

asio::awaitable<std::expected<std::string, CollectError>> run_probe_command(vorlinth_ssh::SshCommandHandle connection,
                                                                            vorlinth_ssh::CancellationToken cancel,
                                                                            std::string command) {
    auto output =
        co_await vorlinth_ssh::run_remote_command(std::move(connection), std::move(command), kProbeOutputLimit, cancel);
    if (!output) {
        const auto kind = output.error().kind;
        // A command refused as invalid or an answer over kProbeOutputLimit says nothing about the
        // connection, so both become InvalidResponse; other failures count as Connection.
        const bool refused = kind == vorlinth_ssh::SshErrorKind::InvalidRemoteCommand ||
                             kind == vorlinth_ssh::SshErrorKind::RemoteCommandOutputLimit;
        co_return std::unexpected(refused ? CollectError::InvalidResponse : CollectError::Connection);
    }
    if (output->exit_status == 0u) {
        // No lenient decoding: what is not UTF-8 is no probe's answer.
        if (!vorlinth_domain::is_valid_utf8(output->stdout_bytes))
            co_return std::unexpected(CollectError::InvalidResponse);
        co_return std::move(output->stdout_bytes);
    }
    // A non-zero status, or none (the shell was killed): what was printed
    // does not count.
    co_return std::unexpected(is_permission_denied(output->stderr_bytes) ? CollectError::PermissionDenied
                                                                         : CollectError::Unsupported);
}

asio::awaitable<std::expected<RawSnapshot, CollectError>> collect_host_metrics(
    vorlinth_ssh::SshCommandHandle connection, vorlinth_ssh::CancellationToken cancel, ProbeOs& os,
    vorlinth_sessions::Semaphore limiter) {
    // Held until the collection ends: the frame going away (a dropped
    // collection) gives it back too.
    auto permit = co_await limiter.acquire(cancel);
    if (!permit) co_return std::unexpected(CollectError::Connection);

    if (os != ProbeOs::Linux && os != ProbeOs::MacOs && os != ProbeOs::Windows) {
        auto kernel = co_await run_probe_command(connection, cancel, std::string(kKernelNameCommand));
        if (kernel) {
            os = probe_os_of_kernel_name(*kernel);
        } else if (kernel.error() == CollectError::Unsupported) {
            // No uname at all: a Windows shell (cmd.exe, PowerShell).
            os = ProbeOs::Windows;
        } else {
            // Any other failure leaves os untouched, so the next call asks again.
            co_return std::unexpected(kernel.error());
        }
    }
    // The command and the parser must be for the same family, so both use this copy. It is one of
    // the three known ones by now, which is what makes dereferencing probe_command's result valid.
    const ProbeOs family = os;
    auto output = co_await run_probe_command(std::move(connection), cancel, *probe_command(family));
    if (!output) co_return std::unexpected(output.error());
    auto snapshot = parse_probe_output(family, *output);
    if (!snapshot) co_return std::unexpected(CollectError::InvalidResponse);
    co_return sample_result(std::move(*snapshot));
}

}  // namespace vorlinth_monitoring
