// Feeds arbitrary bytes to the Linux probe's parser, as a host could print
// them. Only output without the marker line is refused; a snapshot keeps
// its bounds (128 disks and interfaces, os-release values of 64
// characters), never holds "lo", an empty or overfull memory or disk, a
// busy time past its total, or a negative or non-finite uptime or load,
// and names exactly the metrics it lacks.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_domain/text.hpp"
#include "vorlinth_monitoring/linux_probe.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vorlinth_monitoring;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto snapshot = parse_linux_metrics(text);
    const bool marked = text.starts_with("VORLINTH_MONITOR_V1\n");
    if (snapshot.has_value() != marked) __builtin_trap();
    if (!snapshot) return 0;

    const auto usable = [](double value) { return std::isfinite(value) && value >= 0 && !std::signbit(value); };
    if (snapshot->os != "linux" || snapshot->cpu_busy) __builtin_trap();
    if (vorlinth_domain::char_count(snapshot->os_id) > 64 || vorlinth_domain::char_count(snapshot->os_like) > 64)
        __builtin_trap();
    if (snapshot->cpu && snapshot->cpu->busy > snapshot->cpu->total) __builtin_trap();
    if (snapshot->memory && (snapshot->memory->total == 0 || snapshot->memory->available > snapshot->memory->total))
        __builtin_trap();
    if (snapshot->uptime && !usable(*snapshot->uptime)) __builtin_trap();
    if (snapshot->load)
        for (const double value : *snapshot->load)
            if (!usable(value)) __builtin_trap();
    if (snapshot->disks.size() > kMaxSnapshotDisks || snapshot->network.size() > kMaxSnapshotInterfaces)
        __builtin_trap();
    for (const auto& disk : snapshot->disks)
        if (disk.name.empty() || disk.total == 0 || disk.available > disk.total) __builtin_trap();
    for (const auto& interface : snapshot->network)
        if (interface.name == "lo") __builtin_trap();
    if (snapshot->permission_denied != (text.find("__permission__") != std::string_view::npos)) __builtin_trap();

    std::vector<std::string> missing;
    if (!snapshot->cpu) missing.emplace_back("cpu");
    if (!snapshot->memory) missing.emplace_back("memory");
    if (!snapshot->uptime) missing.emplace_back("uptime");
    if (!snapshot->load) missing.emplace_back("load");
    if (snapshot->disks.empty()) missing.emplace_back("disks");
    if (snapshot->network.empty()) missing.emplace_back("network");
    if (snapshot->unavailable != missing) __builtin_trap();
    return 0;
}
