/*
 * Holds the text helpers that probe parsers build on: trimming, the marker check, load averages,
 * df lines and the list of missing metrics. Words come from ProbeFields and numbers from the
 * strict readers, so bad input shows up as an empty optional.
 */
#include "probe_text.hpp"

#include <limits>

#include "vorlinth_domain/text.hpp"

namespace vorlinth_monitoring::probe_text {

std::string first_chars(std::string_view text, std::size_t count) {
    std::size_t at = 0;
    for (std::size_t taken = 0; taken < count && at < text.size(); ++taken)
        at += vorlinth_domain::next_utf8(text, at).length;
    return std::string(text.substr(0, at));
}

std::string_view trim_end(std::string_view text) {
    // trim_ws cuts both ends, so the leading blanks are put back by pointer distance: "  ab "
    // trims to "ab" at offset 2, and the first 2 + 2 bytes are returned. An all-blank text leaves
    // early and needs no such distance.
    const std::string_view trimmed = vorlinth_domain::trim_ws(text);
    if (trimmed.empty()) return {};
    return text.substr(0, static_cast<std::size_t>(trimmed.data() - text.data()) + trimmed.size());
}

std::string join_rest(ProbeFields& fields) {
    std::string joined;
    while (const auto word = fields.next()) {
        if (!joined.empty()) joined += ' ';
        joined += *word;
    }
    return joined;
}

bool starts_with_marker(std::string_view output, std::string_view marker) {
    // The size test keeps the index in range and refuses a marker with nothing after it.
    return output.size() > marker.size() && output.starts_with(marker) && output[marker.size()] == '\n';
}

std::optional<std::array<double, 3>> three_loads(std::string_view line) {
    ProbeFields fields(line);
    std::array<double, 3> load{};
    for (double& value : load) {
        const auto word = fields.next();
        // All three loads are needed; one bad word discards the others.
        if (!word) return std::nullopt;
        const auto read = probe_float(*word);
        if (!read) return std::nullopt;
        value = *read;
    }
    return load;
}

// "/dev/disk3s1 1000 400 500 45% /Volumes/My Disk" gives 1024000 bytes in total, 512000 available
// and 409600 used, as 400 is not above 1000 - 500.
std::optional<DfLine> read_df_line(std::string_view line) {
    ProbeFields fields(line);
    std::array<std::string_view, 5> columns{};
    for (auto& column : columns) {
        const auto word = fields.next();
        if (!word) return std::nullopt;
        column = *word;
    }
    std::string mount = join_rest(fields);
    if (mount.empty()) return std::nullopt;
    DfLine read{columns[0], std::nullopt};
    // Capacity is not read: df works it out from Used and Available.
    constexpr std::uint64_t kBlock = 1024;
    constexpr std::uint64_t kMaxBlocks = std::numeric_limits<std::uint64_t>::max() / kBlock;
    const auto total = probe_unsigned(columns[1]);
    const auto available = probe_unsigned(columns[3]);
    // From here on a line with unusable counts still returns its device, only without a disk. The
    // bound keeps the products below from overflowing.
    if (!total || !available || *total > kMaxBlocks || *available > kMaxBlocks) return read;
    if (*total == 0 || *available > *total) return read;
    read.disk = Disk{std::move(mount), *total * kBlock, *available * kBlock, std::nullopt};
    // Used is the size less the free blocks: with blocks kept back for the
    // superuser it falls short of size less available. One that does not
    // hold together with the other two is left to them.
    const auto used = probe_unsigned(columns[2]);
    // The subtraction cannot wrap, because available above total has already returned.
    if (used && *used <= *total - *available) read.disk->used = *used * kBlock;
    return read;
}

// Appends without looking for earlier entries, so it should run once per snapshot, after its
// metrics are filled.
void name_missing_metrics(RawSnapshot& snapshot, bool has_cpu) {
    if (!has_cpu) snapshot.unavailable.emplace_back("cpu");
    if (!snapshot.memory) snapshot.unavailable.emplace_back("memory");
    if (!snapshot.uptime) snapshot.unavailable.emplace_back("uptime");
    if (!snapshot.load) snapshot.unavailable.emplace_back("load");
    if (snapshot.disks.empty()) snapshot.unavailable.emplace_back("disks");
    if (snapshot.network.empty()) snapshot.unavailable.emplace_back("network");
}

}  // namespace vorlinth_monitoring::probe_text
