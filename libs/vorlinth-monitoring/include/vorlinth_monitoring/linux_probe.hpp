#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string_view>

#include "vorlinth_monitoring/raw_snapshot.hpp"

namespace vorlinth_monitoring {

// How long the Linux probe may run on the host before it ends itself with
// everything it started: past the collection's deadline, so a slow answer
// still counts as timed out here first.
inline constexpr int kLinuxProbeHostLimitSeconds = 15;

// The Linux probe, sent as this one line. Its script (the second word) prints
// the marker, then each /proc file under its "__name__" header (or
// "__permission__" for a file that exists but may not be read,
// "__unavailable__" otherwise), df's local file systems and /etc/os-release.
// It ends with "exit 0": a host without os-release (a minimal container)
// still reports what it printed, and a host whose shell cannot run the line
// still fails. It runs under `timeout` where the host's takes "-s KILL"
// (coreutils, busybox): a probe whose df waits on a hung mount is killed
// with what it started even when the server will not signal the command
// of a dropped channel (OpenSSH does not for root's logins).
inline constexpr std::string_view kLinuxMetricsCommand =
    R"(sh -c 'if timeout -s KILL 15 true 2>/dev/null; then exec timeout -s KILL 15 sh -c "$1"; fi; exec sh -c "$1"' sh 'LC_ALL=C; export LC_ALL; printf "VORLINTH_MONITOR_V1\n"; for n in stat meminfo uptime loadavg net/dev; do printf "__%s__\n" "$n"; cat "/proc/$n" 2>/dev/null || { if test -e "/proc/$n" && ! test -r "/proc/$n"; then printf "__permission__\n"; else printf "__unavailable__\n"; fi; }; done; printf "__df__\n"; df -Pk -l 2>/dev/null || printf "__unavailable__\n"; printf "__osrelease__\n"; cat /etc/os-release 2>/dev/null; exit 0')";

// The first line of the probe's output.
inline constexpr std::string_view kLinuxProbeMarker = "VORLINTH_MONITOR_V1";

// The snapshot in the probe's output (standard output, as text); none only
// when the output does not begin with the marker line. Whatever is missing
// or malformed leaves its metric absent and named in `unavailable`.
std::optional<RawSnapshot> parse_linux_metrics(std::string_view output);

// The "meminfo" lines as byte counts by key (the text before the first ":",
// as the kernel starts the line with it); the kibibyte figure times 1024.
// A line without ":", with an unusable figure or one whose bytes pass 64
// bits is skipped; a repeated key keeps its last value. The keys are slices
// of the lines.
std::map<std::string_view, std::uint64_t, std::less<>> parse_meminfo(std::span<const std::string_view> lines);

}  // namespace vorlinth_monitoring
