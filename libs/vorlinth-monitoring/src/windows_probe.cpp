#include "vorlinth_monitoring/windows_probe.hpp"

#include <algorithm>
#include <cmath>

#include "vorlinth_domain/text.hpp"

namespace vorlinth_monitoring {
namespace windows_parse {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Appends `name` unless the list holds it already (byte for byte).
void name_once(std::vector<std::string>& unavailable, std::string_view name) {
    if (std::ranges::find(unavailable, name) == unavailable.end()) unavailable.emplace_back(name);
}

}  // namespace windows_parse

std::optional<RawSnapshot> parse_windows_metrics(std::string_view output) {
    // PowerShell may put byte-order marks before the line; only there.
    while (output.starts_with(windows_parse::kByteOrderMark))
        output.remove_prefix(windows_parse::kByteOrderMark.size());
    auto read = read_snapshot_json(vorlinth_domain::trim_ws(output));
    if (!read) return std::nullopt;
    RawSnapshot snapshot = std::move(*read);
    if (snapshot.os != "windows") return std::nullopt;
    // (The reader already refused more than 128 of either, before any was dropped.)
    if (snapshot.disks.size() > kMaxSnapshotDisks || snapshot.network.size() > kMaxSnapshotInterfaces)
        return std::nullopt;

    if (snapshot.cpu && snapshot.cpu->busy > snapshot.cpu->total) snapshot.cpu.reset();
    if (snapshot.memory && (snapshot.memory->total == 0 || snapshot.memory->available > snapshot.memory->total))
        snapshot.memory.reset();
    if (snapshot.uptime && (!std::isfinite(*snapshot.uptime) || *snapshot.uptime < 0)) snapshot.uptime.reset();
    std::erase_if(snapshot.disks, [](const Disk& disk) { return disk.total == 0 || disk.available > disk.total; });

    // Names the script wrote stay as they are, repeats included.
    auto& unavailable = snapshot.unavailable;
    if (!snapshot.cpu) windows_parse::name_once(unavailable, "cpu");
    if (!snapshot.memory) windows_parse::name_once(unavailable, "memory");
    if (!snapshot.uptime) windows_parse::name_once(unavailable, "uptime");
    if (snapshot.disks.empty()) windows_parse::name_once(unavailable, "disks");
    if (snapshot.network.empty()) windows_parse::name_once(unavailable, "network");
    return snapshot;
}

}  // namespace vorlinth_monitoring
