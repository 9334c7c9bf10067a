/*
 * Turns the text a macOS probe printed into a RawSnapshot. parse_macos_metrics checks the marker
 * line, splits what follows into named sections, and passes that one table to a row of readers
 * that each fill their own fields of the shared snapshot. A reader that meets absent or malformed
 * text leaves its fields unset instead of failing the parse, so only a wrong marker yields no
 * snapshot at all. The readers do not use each other's results, but the step that names missing
 * metrics has to follow them, because it looks at what they left empty.
 */
#include "vorlinth_monitoring/macos_probe.hpp"

#include <algorithm>
#include <array>
#include <limits>

#include "probe_text.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_monitoring/probe_numbers.hpp"

namespace vorlinth_monitoring {
namespace macos_parse {

constexpr std::uint64_t kU64Max = std::numeric_limits<std::uint64_t>::max();

// kern.boottime reads "{ sec = 1700000000, usec = 5 } Tue Nov 14 ...": the
// seconds stand after the first "sec =", before the comma (the microseconds'
// name ends in "sec =" too).
std::optional<std::uint64_t> boot_seconds(std::string_view record) {
    constexpr std::string_view kSec = "sec =";
    const std::size_t start = record.find(kSec);
    if (start == std::string_view::npos) return std::nullopt;
    // For the record above, the rest is " 1700000000, usec = 5 } Tue ...". Cutting at the next
    // "sec =" leaves " 1700000000, u", and cutting at the comma leaves the number. A cut whose
    // mark is absent finds npos and keeps the whole text, so probe_unsigned has the last word on
    // what remains.
    std::string_view seconds = record.substr(start + kSec.size());
    seconds = seconds.substr(0, seconds.find(kSec));
    seconds = seconds.substr(0, seconds.find(','));
    return probe_unsigned(vorlinth_domain::trim_ws(seconds));
}

void read_boot(RawSnapshot& snapshot, const SectionTable& sections) {
    const auto boot = boot_seconds(section_first_line(sections, "boottime"));
    if (!boot) return;
    // The boot time is kept even when "now" is unreadable: push_sample compares it as text to tell
    // whether two snapshots belong to the same boot.
    snapshot.boot = std::to_string(*boot);
    const auto now = probe_unsigned(section_first_line(sections, "now"));
    // A clock that reads earlier than the boot time leaves uptime unset, as the unsigned
    // difference would wrap. Boot 1700000000 and now 1700003600 give 3600 seconds.
    if (now && *boot <= *now) snapshot.uptime = static_cast<double>(*now - *boot);
}

// vm.loadavg reads "{ 1.50 1.20 0.90 }".
void read_load(RawSnapshot& snapshot, const SectionTable& sections) {
    // The string needs a name of its own, since bare is a view into it until the loads are read.
    const std::string line = section_first_line(sections, "loadavg");
    std::string_view bare = line;
    const auto framing = [](char c) { return c == ' ' || c == '{' || c == '}'; };
    while (!bare.empty() && framing(bare.front()))
        bare.remove_prefix(1);
    while (!bare.empty() && framing(bare.back()))
        bare.remove_suffix(1);
    snapshot.load = probe_text::three_loads(bare);
}

std::optional<std::uint64_t> checked_sum(std::initializer_list<std::uint64_t> values) {
    std::uint64_t sum = 0;
    for (const std::uint64_t value : values) {
        // The test comes before the addition: sum never exceeds kU64Max, so the subtraction cannot
        // wrap, while the addition could.
        if (value > kU64Max - sum) return std::nullopt;
        sum += value;
    }
    return sum;
}

std::optional<std::uint64_t> checked_product(std::uint64_t a, std::uint64_t b) {
    // a * b overflows exactly when a exceeds the whole quotient kU64Max / b. A zero b skips the
    // division and gives 0.
    if (b != 0 && a > kU64Max / b) return std::nullopt;
    return a * b;
}

// Used memory is what the kernel cannot hand out without paging: anonymous
// pages that are not purgeable, wired pages and the compressor's. Hosts
// whose vm_stat lacks those kinds count free, inactive and speculative
// pages as available instead.
std::optional<std::uint64_t> available_bytes(const std::map<std::string_view, std::uint64_t, std::less<>>& pages,
                                             std::uint64_t page_size, std::uint64_t installed) {
    // An absent counter stays distinct from one that reads 0, because absence decides which of the
    // two methods below is used.
    const auto count = [&pages](std::string_view name) -> std::optional<std::uint64_t> {
        const auto found = pages.find(name);
        if (found == pages.end()) return std::nullopt;
        return found->second;
    };
    const auto anonymous = count("Anonymous pages");
    const auto wired = count("Pages wired down");
    const auto compressor = count("Pages occupied by compressor");
    // With 16384-byte pages, 17179869184 bytes installed, 300000 anonymous, 20000 purgeable,
    // 100000 wired and 120000 compressor pages, 280000 + 100000 + 120000 = 500000 pages are used.
    // That is 8192000000 bytes, which leaves 8987869184 available.
    if (anonymous && wired && compressor) {
        const std::uint64_t purgeable = count("Pages purgeable").value_or(0);
        // The counters may disagree with each other, so more purgeable than anonymous pages count
        // as none kept rather than wrapping.
        const std::uint64_t kept = *anonymous > purgeable ? *anonymous - purgeable : 0;
        const auto used_pages = checked_sum({kept, *wired, *compressor});
        if (!used_pages) return std::nullopt;
        const auto used = checked_product(*used_pages, page_size);
        // Use above the installed size gives no figure at all; the free-page method is not tried
        // in its place.
        if (!used || *used > installed) return std::nullopt;
        return installed - *used;
    }
    const auto free_pages = count("Pages free");
    if (!free_pages) return std::nullopt;
    // Only the free count is required here. Inactive and speculative pages add to it when they are
    // listed.
    const auto loose_pages =
        checked_sum({*free_pages, count("Pages inactive").value_or(0), count("Pages speculative").value_or(0)});
    if (!loose_pages) return std::nullopt;
    const auto loose = checked_product(*loose_pages, page_size);
    if (!loose) return std::nullopt;
    // Capped so that the available bytes never exceed the total stored beside them.
    return std::min(*loose, installed);
}

// vm_stat's first line: "Mach Virtual Memory Statistics: (page size of 16384 bytes)".
std::optional<std::uint64_t> page_size(std::span<const std::string_view> lines) {
    if (lines.empty()) return std::nullopt;
    constexpr std::string_view kPageSize = "page size of";
    const std::size_t at = lines.front().find(kPageSize);
    if (at == std::string_view::npos) return std::nullopt;
    // The next word after the phrase is the bare number, as "bytes)" is a word of its own. A size
    // of 0 is refused because it would turn each page count into 0 bytes.
    ProbeFields fields(lines.front().substr(at + kPageSize.size()));
    const auto word = fields.next();
    if (!word) return std::nullopt;
    const auto size = probe_unsigned(*word);
    if (!size || *size == 0) return std::nullopt;
    return size;
}

void read_memory(RawSnapshot& snapshot, const SectionTable& sections) {
    const auto installed = probe_unsigned(section_first_line(sections, "memsize"));
    if (!installed || *installed == 0) return;
    const auto vmstat = sections.lines("vmstat");
    const auto size = page_size(vmstat);
    if (!size) return;
    // page_size has a value only when there is a first line, so subspan(1) stays in range here.
    const auto pages = parse_vm_stat_counters(vmstat.subspan(1));
    if (pages.empty()) return;
    if (const auto available = available_bytes(pages, *size, *installed))
        snapshot.memory = Memory{*installed, *available};
}

// "CPU usage: 3.27% user, 12.12% sys, 84.61% idle": the idle share of the
// last line that has a usable one (top's second sample measured over the
// second between the two).
void read_cpu(RawSnapshot& snapshot, const SectionTable& sections) {
    const auto lines = sections.lines("cpu");
    // Goes from the last line back to the first. A line without an idle piece, or with a figure
    // that is unreadable or above 100, hands over to the line before it.
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        std::string_view rest = *line;
        std::optional<std::string_view> idle;
        // Cuts the line at its commas until a piece ends in "idle". In the example that piece is "
        // 84.61% idle", its figure is 84.61, and the busy share becomes 15.39.
        while (!idle) {
            const std::size_t comma = rest.find(',');
            const std::string_view piece = rest.substr(0, comma);
            const std::string_view trailing = probe_text::trim_end(piece);
            if (trailing.size() >= 4 && trailing.ends_with("idle")) idle = piece;
            if (comma == std::string_view::npos) break;
            rest.remove_prefix(comma + 1);
        }
        if (!idle) continue;
        std::string_view figure = vorlinth_domain::trim_ws(*idle);
        figure = vorlinth_domain::trim_ws(figure.substr(0, figure.find('%')));
        const auto value = probe_float(figure);
        // probe_float already refuses negative values, so with this upper bound the stored busy
        // share lies between 0 and 100.
        if (!value || *value > 100) continue;
        snapshot.cpu_busy = 100 - *value;
        return;
    }
}

void read_disks(RawSnapshot& snapshot, const SectionTable& sections) {
    const auto lines = sections.lines("df");
    if (lines.empty()) return;
    // The first line is df's header. Reading stops once the snapshot holds kMaxSnapshotDisks, so
    // with more disks the ones df lists first are kept.
    for (const std::string_view line : lines.subspan(1)) {
        if (snapshot.disks.size() == kMaxSnapshotDisks) return;
        auto read = probe_text::read_df_line(line);
        if (!read || read->device.size() < 5 || !read->device.starts_with("/dev/") || !read->disk) continue;
        // The sealed system volume's companions and simulator images are no
        // disks of the user's.
        const std::string_view name = read->disk->name;
        // name is a view into the disk's own string, so it may only be used before the disk is
        // moved into the snapshot.
        if (name.starts_with("/System/Volumes/") || name.starts_with("/Library/Developer/CoreSimulator/")) continue;
        // APFS volumes share their container's space, and Used counts one
        // volume alone (the system's, of a few gigabytes, for "/"): the
        // container's use, size less available, tells how full the disk is.
        read->disk->used.reset();
        // With used empty, disk_used_bytes falls back to size less available.
        snapshot.disks.push_back(std::move(*read->disk));
    }
}

// netstat -ibn: Name Mtu Network Address Ipkts Ierrs Ibytes Opkts Oerrs
// Obytes Coll; the link-level line of an interface carries its counters,
// and one without an address has a column less.
void read_interfaces(RawSnapshot& snapshot, const SectionTable& sections) {
    const auto lines = sections.lines("netstat");
    if (lines.empty()) return;
    for (const std::string_view line : lines.subspan(1)) {
        if (snapshot.network.size() == kMaxSnapshotInterfaces) return;
        ProbeFields fields(line);
        // Ten slots are enough because both byte counters stand within the first ten words. count
        // runs on past them to tell a line with an address from one without.
        std::array<std::string_view, 10> columns{};
        std::size_t count = 0;
        while (const auto word = fields.next()) {
            if (count < columns.size()) columns[count] = *word;
            ++count;
        }
        if (count < 10 || columns[2].size() < 6 || !columns[2].starts_with("<Link#")) continue;
        std::string_view name = columns[0];
        // The trailing star is not part of the name that is stored, so "en5*" and "en5" count as
        // one interface.
        while (name.ends_with('*'))
            name.remove_suffix(1);
        if (name.size() >= 2 && name.starts_with("lo")) continue;
        // The first stored line of a name wins; push_sample later pairs interfaces by name.
        const bool taken = std::ranges::any_of(snapshot.network, [name](const Network& n) { return n.name == name; });
        if (taken) continue;
        // Ten words mean no address: Ibytes is at index 5 and Obytes at 8. With an address both
        // move one place right, to 6 and 9.
        const auto received = probe_unsigned(count == 10 ? columns[5] : columns[6]);
        const auto sent = probe_unsigned(count == 10 ? columns[8] : columns[9]);
        // An interface that has carried nothing in either direction is left out, and does not
        // claim its name.
        if (!received || !sent || (*received == 0 && *sent == 0)) continue;
        snapshot.network.push_back(Network{std::string(name), *received, *sent});
    }
}

}  // namespace macos_parse

// A missing section and a blank first line both come out as the empty string, which the number
// readers refuse, so callers need no separate check.
std::string section_first_line(const SectionTable& sections, std::string_view name) {
    const auto lines = sections.lines(name);
    if (lines.empty()) return {};
    return std::string(vorlinth_domain::trim_ws(lines.front()));
}

// The keys are views into the given lines, so the map must not outlive the probe output. A line
// "Pages free: 12345." yields "Pages free" and 12345: quotes around the name and full stops after
// the figure are stripped. Lines without a colon or a plain number are skipped, and a repeated
// name keeps its last count.
std::map<std::string_view, std::uint64_t, std::less<>> parse_vm_stat_counters(std::span<const std::string_view> lines) {
    std::map<std::string_view, std::uint64_t, std::less<>> counts;
    for (const std::string_view line : lines) {
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        std::string_view name = vorlinth_domain::trim_ws(line.substr(0, colon));
        while (name.starts_with('"'))
            name.remove_prefix(1);
        while (name.ends_with('"'))
            name.remove_suffix(1);
        std::string_view figure = vorlinth_domain::trim_ws(line.substr(colon + 1));
        while (figure.ends_with('.'))
            figure.remove_suffix(1);
        const auto count = probe_unsigned(figure);
        if (!count) continue;
        counts.insert_or_assign(name, *count);
    }
    return counts;
}

std::optional<RawSnapshot> parse_macos_metrics(std::string_view output) {
    // Checked first because SectionTable::read drops the first line without looking at it.
    if (!probe_text::starts_with_marker(output, kMacosProbeMarker)) return std::nullopt;
    const SectionTable sections = SectionTable::read(output, kMacosSectionRules);
    RawSnapshot snapshot;
    snapshot.os = "macos";
    snapshot.os_id = "macos";
    macos_parse::read_boot(snapshot, sections);
    macos_parse::read_load(snapshot, sections);
    macos_parse::read_memory(snapshot, sections);
    macos_parse::read_cpu(snapshot, sections);
    macos_parse::read_disks(snapshot, sections);
    macos_parse::read_interfaces(snapshot, sections);
    // Has to come last. The CPU flag looks at cpu_busy, the only CPU field that the macOS readers
    // fill.
    probe_text::name_missing_metrics(snapshot, snapshot.cpu_busy.has_value());
    return snapshot;
}

}  // namespace vorlinth_monitoring
