/*
 * Turns the text printed by the Linux probe into a RawSnapshot. parse_linux_metrics checks the
 * marker, splits the output into sections and hands each one to a reader that fills its own part
 * of the snapshot. A reader that finds nothing usable leaves its part unset, so one bad section
 * does not spoil the others. What is missing is named at the end, once the readers have run.
 */
#include "vorlinth_monitoring/linux_probe.hpp"

#include <array>
#include <limits>

#include "probe_text.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_monitoring/probe_numbers.hpp"
#include "vorlinth_monitoring/probe_sections.hpp"
#include "vorlinth_sessions/os_release_value.hpp"

namespace vorlinth_monitoring {
namespace linux_parse {

// The length os-release values are cut to.
constexpr std::size_t kOsReleaseChars = 64;

// "cpu" and its first eight counters (user, nice, system, idle, iowait,
// irq, softirq, steal): busy is everything but idle and iowait.
std::optional<Cpu> cpu_line(ProbeFields& fields) {
    std::array<std::uint64_t, 8> counters{};
    for (auto& counter : counters) {
        const auto word = fields.next();
        // All eight counters are required; a shorter line gives no CPU reading. Later fields such
        // as guest time are not read, since the kernel already counts them in user and nice.
        if (!word) return std::nullopt;
        const auto value = probe_unsigned(*word);
        if (!value) return std::nullopt;
        counter = *value;
    }
    std::uint64_t total = 0;
    for (const std::uint64_t counter : counters) {
        // Tests the room left before adding, because an unsigned sum would wrap without notice.
        if (counter > std::numeric_limits<std::uint64_t>::max() - total) return std::nullopt;
        total += counter;
    }
    const std::uint64_t idle = counters[3] + counters[4];
    if (idle > total) return std::nullopt;
    // Counters 100 0 50 800 50 0 0 0 give a total of 1000, idle 850 and busy 150. They run from
    // boot, so a current load needs the difference between two snapshots.
    return Cpu{total - idle, total};
}

void read_stat(RawSnapshot& snapshot, std::span<const std::string_view> lines) {
    for (const std::string_view line : lines) {
        ProbeFields fields(line);
        const auto first = fields.next();
        if (!first) continue;
        // Words are compared whole, so the per-core lines cpu0, cpu1 and so on are passed over and
        // only the combined line counts.
        if (*first == "btime") {
            snapshot.boot = std::string(fields.next().value_or(std::string_view()));
        } else if (*first == "cpu") {
            if (auto cpu = cpu_line(fields)) snapshot.cpu = *cpu;
        }
    }
}

void read_memory(RawSnapshot& snapshot, std::span<const std::string_view> lines) {
    const auto values = parse_meminfo(lines);
    const auto total = values.find("MemTotal");
    const auto available = values.find("MemAvailable");
    if (total == values.end() || available == values.end()) return;
    // A zero total would leave nothing to take a percentage of, and more available than total
    // would make the used amount wrap below zero. Memory then stays unset.
    if (total->second == 0 || available->second > total->second) return;
    snapshot.memory = Memory{total->second, available->second};
}

void read_uptime(RawSnapshot& snapshot, std::span<const std::string_view> lines) {
    if (lines.empty()) return;
    ProbeFields fields(lines.front());
    // Only the first number, the time since boot, is read; the second is idle time summed over the
    // cores.
    if (const auto word = fields.next()) snapshot.uptime = probe_float(*word);
}

void read_load(RawSnapshot& snapshot, std::span<const std::string_view> lines) {
    if (!lines.empty()) snapshot.load = probe_text::three_loads(lines.front());
}

void read_os_release(RawSnapshot& snapshot, std::span<const std::string_view> lines) {
    for (const std::string_view line : lines) {
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string_view key = vorlinth_domain::trim_ws(line.substr(0, equals));
        // The key must match exactly, so VERSION_ID is not taken for ID. If a key occurs twice,
        // the later line wins.
        if (key != "ID" && key != "ID_LIKE") continue;
        const std::string_view value = vorlinth_sessions::unquote_os_release_value(line.substr(equals + 1));
        (key == "ID" ? snapshot.os_id : snapshot.os_like) = probe_text::first_chars(value, kOsReleaseChars);
    }
}

void read_interfaces(RawSnapshot& snapshot, std::span<const std::string_view> lines) {
    for (const std::string_view line : lines) {
        if (snapshot.network.size() == kMaxSnapshotInterfaces) return;
        const std::size_t colon = line.find(':');
        // This also passes over the two heading lines of net/dev, which contain no colon.
        if (colon == std::string_view::npos) continue;
        const std::string_view name = vorlinth_domain::trim_ws(line.substr(0, colon));
        // Loopback traffic never leaves the machine and would inflate the network rates.
        if (name == "lo") continue;
        // Receive bytes come first, transmit bytes ninth.
        ProbeFields fields(line.substr(colon + 1));
        // Splitting at the colon first matters because the number may follow it without a space.
        // From "eth0:1000 10 0 0 0 0 0 0 2000" the loop takes 1000 as received and 2000 as sent.
        std::optional<std::string_view> received;
        std::optional<std::string_view> sent;
        for (int index = 1; index <= 9; ++index) {
            const auto word = fields.next();
            if (!word) break;
            if (index == 1) received = word;
            if (index == 9) sent = word;
        }
        // A ninth word implies a first one, so received is certainly set once this test has
        // passed.
        if (!sent) continue;
        const auto received_bytes = probe_unsigned(*received);
        const auto sent_bytes = probe_unsigned(*sent);
        if (!received_bytes || !sent_bytes) continue;
        snapshot.network.push_back(Network{std::string(name), *received_bytes, *sent_bytes});
    }
}

// df -Pk: Filesystem, 1024-blocks, Used, Available, Capacity, Mounted on.
void read_disks(RawSnapshot& snapshot, std::span<const std::string_view> lines) {
    // Needed before the subspan below: with no lines, size() - 1 would wrap and there would be no
    // heading to skip. The limit counts lines, so an unreadable one uses up a place as well.
    if (lines.empty()) return;
    // No file system is left out by type, device or mount point.
    for (const std::string_view line : lines.subspan(1, std::min(lines.size() - 1, kMaxSnapshotDisks))) {
        auto read = probe_text::read_df_line(line);
        if (read && read->disk) snapshot.disks.push_back(std::move(*read->disk));
    }
}

}  // namespace linux_parse

// The keys are views into the given lines, so the text behind them must outlive the map.
std::map<std::string_view, std::uint64_t, std::less<>> parse_meminfo(std::span<const std::string_view> lines) {
    std::map<std::string_view, std::uint64_t, std::less<>> values;
    for (const std::string_view line : lines) {
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        ProbeFields fields(line.substr(colon + 1));
        const auto word = fields.next();
        if (!word) continue;
        const auto kibibytes = probe_unsigned(*word);
        // The division tests whether the multiplication below would overflow; such a value is
        // skipped like an unreadable one.
        if (!kibibytes || *kibibytes > std::numeric_limits<std::uint64_t>::max() / 1024) continue;
        // The file gives kibibytes and the map holds bytes: "MemTotal: 2048 kB" is stored as
        // 2097152. The unit itself is not checked.
        values.insert_or_assign(line.substr(0, colon), *kibibytes * 1024);
    }
    return values;
}

std::optional<RawSnapshot> parse_linux_metrics(std::string_view output) {
    // Output that fails the marker test is the only case that gives no result. Past this point a
    // snapshot is returned, however little of it could be filled.
    if (!probe_text::starts_with_marker(output, kLinuxProbeMarker)) return std::nullopt;
    const SectionTable sections = SectionTable::read(output, kLinuxSectionRules);
    RawSnapshot snapshot;
    snapshot.os = "linux";
    // Looked for in the whole output, so it is noticed whichever section it was printed in.
    snapshot.permission_denied = output.find("__permission__") != std::string_view::npos;
    linux_parse::read_stat(snapshot, sections.lines("stat"));
    linux_parse::read_memory(snapshot, sections.lines("meminfo"));
    linux_parse::read_uptime(snapshot, sections.lines("uptime"));
    linux_parse::read_load(snapshot, sections.lines("loadavg"));
    linux_parse::read_os_release(snapshot, sections.lines("osrelease"));
    linux_parse::read_interfaces(snapshot, sections.lines("net/dev"));
    linux_parse::read_disks(snapshot, sections.lines("df"));
    // Has to come after the readers, because it works on the snapshot they filled.
    probe_text::name_missing_metrics(snapshot, snapshot.cpu.has_value());
    return snapshot;
}

}  // namespace vorlinth_monitoring
