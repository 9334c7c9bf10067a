// Feeds arbitrary bytes to the Windows probe's parser, as a host's
// PowerShell (or anything answering in its place) could print them. A
// snapshot is of the "windows" family with at most 128 disks and 128
// interfaces, no busy time past its total, no empty or overfull memory or
// disk, no negative or non-finite uptime, and "cpu", "memory", "uptime",
// "disks" and "network" named where they are missing; byte-order marks in
// front change nothing.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "vorlinth_monitoring/windows_probe.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vorlinth_monitoring;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto snapshot = parse_windows_metrics(text);
    if (parse_windows_metrics("\xEF\xBB\xBF" + std::string(text)) != snapshot) __builtin_trap();
    if (!snapshot) return 0;

    if (snapshot->os != "windows") __builtin_trap();
    if (snapshot->cpu && snapshot->cpu->busy > snapshot->cpu->total) __builtin_trap();
    if (snapshot->memory && (snapshot->memory->total == 0 || snapshot->memory->available > snapshot->memory->total))
        __builtin_trap();
    if (snapshot->uptime && !(std::isfinite(*snapshot->uptime) && *snapshot->uptime >= 0)) __builtin_trap();
    if (snapshot->disks.size() > kMaxSnapshotDisks || snapshot->network.size() > kMaxSnapshotInterfaces)
        __builtin_trap();
    for (const auto& disk : snapshot->disks)
        if (disk.total == 0 || disk.available > disk.total) __builtin_trap();
    const auto named = [&](std::string_view name) {
        return std::ranges::find(snapshot->unavailable, name) != snapshot->unavailable.end();
    };
    if ((!snapshot->cpu && !named("cpu")) || (!snapshot->memory && !named("memory")) ||
        (!snapshot->uptime && !named("uptime")) || (snapshot->disks.empty() && !named("disks")) ||
        (snapshot->network.empty() && !named("network")))
        __builtin_trap();
    return 0;
}
