#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "vorlinth_monitoring/probe_sections.hpp"
#include "vorlinth_monitoring/raw_snapshot.hpp"

namespace vorlinth_monitoring {

// The macOS probe, sent as this one line: the time, the boot time, memory
// size, load, vm_stat, two top samples a second apart (their "CPU usage"
// lines), df, netstat and the product version, each under its "__name__"
// header. It ends with "exit 0", so a tool that fails only leaves its
// section empty.
inline constexpr std::string_view kMacosMetricsCommand =
    R"(sh -c 'LC_ALL=C; export LC_ALL; printf "VORLINTH_MONITOR_MAC_V1\n"; printf "__now__\n"; date +%s 2>/dev/null; printf "__boottime__\n"; sysctl -n kern.boottime 2>/dev/null; printf "__memsize__\n"; sysctl -n hw.memsize 2>/dev/null; printf "__loadavg__\n"; sysctl -n vm.loadavg 2>/dev/null; printf "__vmstat__\n"; vm_stat 2>/dev/null; printf "__cpu__\n"; top -l 2 -s 1 -n 0 2>/dev/null | grep "^CPU usage"; printf "__df__\n"; df -Pk -l 2>/dev/null; printf "__netstat__\n"; netstat -ibn 2>/dev/null; printf "__swvers__\n"; sw_vers -productVersion 2>/dev/null; exit 0')";

inline constexpr std::string_view kMacosProbeMarker = "VORLINTH_MONITOR_MAC_V1";

// The snapshot in the probe's output; none only when the output does not
// begin with the marker line.
std::optional<RawSnapshot> parse_macos_metrics(std::string_view output);

// The first line of the section, trimmed, copied; empty when it has none.
std::string section_first_line(const SectionTable& sections, std::string_view name);

// vm_stat's lines after the first ("Pages free:  12345."): page counts by
// kind, the name trimmed of white space and then of double quotes, the
// count with its trailing dots taken off. Lines without ":" or with an
// unusable count are skipped; a repeated name keeps its last count.
std::map<std::string_view, std::uint64_t, std::less<>> parse_vm_stat_counters(std::span<const std::string_view> lines);

}  // namespace vorlinth_monitoring
