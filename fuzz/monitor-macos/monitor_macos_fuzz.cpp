// Feeds arbitrary bytes to the macOS probe's parser. Only output without
// the marker line is refused; a snapshot has a busy share from 0 to 100 and
// no tick counters, at most 128 disks (none of the system's own volumes)
// and 128 interfaces (no loopback, each once, none silent both ways),
// memory within the installed figure, and names exactly what it lacks.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_monitoring/macos_probe.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vorlinth_monitoring;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto snapshot = parse_macos_metrics(text);
    if (snapshot.has_value() != text.starts_with("VORLINTH_MONITOR_MAC_V1\n")) __builtin_trap();
    if (!snapshot) return 0;

    if (snapshot->os != "macos" || snapshot->os_id != "macos" || !snapshot->os_like.empty()) __builtin_trap();
    if (snapshot->cpu || snapshot->permission_denied) __builtin_trap();
    if (snapshot->cpu_busy && !(*snapshot->cpu_busy >= 0 && *snapshot->cpu_busy <= 100)) __builtin_trap();
    if (snapshot->uptime && snapshot->boot.empty()) __builtin_trap();
    if (!snapshot->boot.empty() &&
        (snapshot->boot.size() > 20 || (snapshot->boot.size() > 1 && snapshot->boot[0] == '0')))
        __builtin_trap();
    if (snapshot->memory && (snapshot->memory->total == 0 || snapshot->memory->available > snapshot->memory->total))
        __builtin_trap();
    if (snapshot->disks.size() > kMaxSnapshotDisks || snapshot->network.size() > kMaxSnapshotInterfaces)
        __builtin_trap();
    for (const auto& disk : snapshot->disks) {
        if (disk.total == 0 || disk.available > disk.total) __builtin_trap();
        if (disk.name.starts_with("/System/Volumes/") || disk.name.starts_with("/Library/Developer/CoreSimulator/"))
            __builtin_trap();
    }
    for (std::size_t i = 0; i < snapshot->network.size(); ++i) {
        const auto& interface = snapshot->network[i];
        if ((interface.name.size() >= 2 && interface.name.starts_with("lo")) || interface.name.ends_with('*'))
            __builtin_trap();
        if (interface.received == 0 && interface.sent == 0) __builtin_trap();
        for (std::size_t j = 0; j < i; ++j)
            if (snapshot->network[j].name == interface.name) __builtin_trap();
    }

    std::vector<std::string> missing;
    if (!snapshot->cpu_busy) missing.emplace_back("cpu");
    if (!snapshot->memory) missing.emplace_back("memory");
    if (!snapshot->uptime) missing.emplace_back("uptime");
    if (!snapshot->load) missing.emplace_back("load");
    if (snapshot->disks.empty()) missing.emplace_back("disks");
    if (snapshot->network.empty()) missing.emplace_back("network");
    if (snapshot->unavailable != missing) __builtin_trap();
    return 0;
}
