#pragma once

#include <asio/awaitable.hpp>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "vorlinth_monitoring/collect_error.hpp"
#include "vorlinth_monitoring/raw_snapshot.hpp"
#include "vorlinth_sessions/semaphore.hpp"
#include "vorlinth_ssh/cancellation.hpp"
#include "vorlinth_ssh/channels/ssh_channel.hpp"

namespace vorlinth_monitoring {

// The operating-system family that chooses a host's probe. A host's
// collection task keeps one, unknown when it starts; the first collection
// asks the kernel name and fills it in for the task's later ones.
enum class ProbeOs : std::uint8_t {
    Linux = 0,
    MacOs = 1,
    Windows = 2,
    Unknown = 0xFF,
};

// The kernel-name command, sent as these 8 bytes.
inline constexpr std::string_view kKernelNameCommand = "uname -s";
// What a probe command may print, both streams together.
inline constexpr std::size_t kProbeOutputLimit = 256 * 1024;
// Probes running at once in the whole program, whatever the number of hosts.
inline constexpr std::size_t kCollectionPermits = 4;

// The limiter that all hosts' collections share: kCollectionPermits permits.
vorlinth_sessions::Semaphore make_collection_limiter();

// The family of a "uname -s" answer, trimmed: "Linux" and "Darwin" exactly
// (case matters); anything else is taken for Windows, whose probe then
// either answers or fails as Unsupported (a BSD host).
ProbeOs probe_os_of_kernel_name(std::string_view output);

// The family's probe command; none for Unknown.
std::optional<std::string> probe_command(ProbeOs os);

// The family's parser over a probe's standard output; none when the output
// is not that probe's answer (and for Unknown).
std::optional<RawSnapshot> parse_probe_output(ProbeOs os, std::string_view output);

// A parsed sample as the collection's result: it counts only with a cpu, a
// cpu_busy, a memory, a disk or an interface (uptime and load alone do
// not). One that does not is PermissionDenied when the probe met a
// permission error, else Unsupported.
std::expected<RawSnapshot, CollectError> sample_result(RawSnapshot snapshot);

// Whether a failed command's standard error speaks of a permission:
// "permission denied", "access is denied", "unauthorizedaccess",
// "accessdenied" or "0x80070005" in any ASCII case (invalid UTF-8 replaced).
bool is_permission_denied(std::string_view stderr_bytes);

// Runs one command over the session with the probe output limit. Its
// standard output, which must be UTF-8, when it exits with 0; else
// PermissionDenied or Unsupported by its standard error. A command the SSH
// core refuses or that prints too much is InvalidResponse; any other
// failure of the connection, Connection.
asio::awaitable<std::expected<std::string, CollectError>> run_probe_command(vorlinth_ssh::SshCommandHandle connection,
                                                                            vorlinth_ssh::CancellationToken cancel,
                                                                            std::string command);

// One sample of one host over a session's connection: one permit of
// `limiter` for the whole collection (returned whatever the end, also when
// the caller drops the collection), "uname -s" while `os` is unknown, then
// the family's probe and parser. `os` belongs to the host's collection task,
// which must not run two collections at once and must outlive the call;
// a kernel name that failed other than as Unsupported leaves it unknown.
// No deadline of its own: the caller bounds it (collect_within_deadline).
asio::awaitable<std::expected<RawSnapshot, CollectError>> collect_host_metrics(
    vorlinth_ssh::SshCommandHandle connection, vorlinth_ssh::CancellationToken cancel, ProbeOs& os,
    vorlinth_sessions::Semaphore limiter);

}  // namespace vorlinth_monitoring
