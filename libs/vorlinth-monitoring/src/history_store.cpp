// The 24-hour history: minutes averaged in memory, appended to the host's
// file as they close, pruned to a day once an hour.
#include <cmath>
#include <fstream>
#include <limits>
#include <system_error>

#include "kestrune_paths/data_home.hpp"
#include "vorlinth_monitoring/history_store.hpp"
#include "vorlinth_storage/file_safety.hpp"

namespace vorlinth_monitoring {

namespace {

// What a file may hold: a day of minutes is about 100 KiB; far more is not
// a history file and reads as none.
constexpr std::uint64_t kHistoryFileLimit = 16 * 1024 * 1024;

std::uint64_t history_store_cutoff(std::uint64_t now) {
    // Stops at 0, because the unsigned subtraction would wrap to a huge cutoff for a small now and
    // drop everything.
    return now > kHistoryRetentionSeconds ? now - kHistoryRetentionSeconds : 0;
}

void history_store_add(MinuteBucket::Sum& sum, std::optional<double> value) {
    // A missing or non-finite value adds nothing to the count either, so it does not pull the
    // average towards zero. One NaN let in would spoil the whole minute.
    if (!value || !std::isfinite(*value)) return;
    sum.total += *value;
    ++sum.count;
}

std::optional<float> history_store_average(const MinuteBucket::Sum& sum) {
    // A minute without a reading stays empty instead of dividing by zero or showing 0.
    if (sum.count == 0) return std::nullopt;
    return static_cast<float>(sum.total / static_cast<double>(sum.count));
}

HistoryPoint history_store_point_of(const MinuteBucket& bucket) {
    // The point carries the start of its minute, so readings from 120 to 179 seconds are stored
    // under 120.
    return {.t = bucket.minute,
            .cpu = history_store_average(bucket.cpu),
            .mem = history_store_average(bucket.mem),
            .disk = history_store_average(bucket.disk),
            .rx = history_store_average(bucket.rx),
            .tx = history_store_average(bucket.tx)};
}

// The sum of the rates that are present, finite and not negative; none
// when there is no such rate.
std::optional<double> history_store_rate_sum(const MonitorSample& sample, bool received) {
    std::optional<double> sum;
    for (const InterfaceRate& rate : sample.interface_rates) {
        const auto& value = received ? rate.received_per_sec : rate.sent_per_sec;
        if (!value || !std::isfinite(*value) || *value < 0) continue;
        // The sum comes into being with the first usable rate, which keeps a measured 0 distinct
        // from no rate at all. Rates of 100, none and 50 give 150.
        sum = sum.value_or(0) + *value;
    }
    return sum;
}

}  // namespace

std::optional<std::filesystem::path> monitor_history_folder(const kestrune_paths::AppDirs* dirs) {
    if (dirs == nullptr) return std::nullopt;
    return dirs->file_path(kestrune_paths::file_names::kMonitorHistory);
}

std::optional<std::filesystem::path> HistoryStore::host_file(const vorlinth_domain::Uuid& host) const {
    // Without a folder the store works in memory only: loading, appending and rewriting all return
    // early on this empty result.
    if (!folder_) return std::nullopt;
    return *folder_ / (host.hyphenated() + ".jsonl");
}

const HostHistory* HistoryStore::host(const vorlinth_domain::Uuid& host) const {
    const auto it = hosts_.find(host);
    return it == hosts_.end() ? nullptr : &it->second;
}

// Reads the file once per host. The other methods call it first, so points from disk are in place
// before new ones are added.
void HistoryStore::load_host_history(const vorlinth_domain::Uuid& host, std::uint64_t now) {
    HostHistory& history = hosts_[host];
    if (history.loaded) return;
    // Set before the read, so a missing, oversized or unreadable file is not tried again on every
    // call.
    history.loaded = true;
    // Loading prunes the points itself, so the hourly pruning is counted from here.
    history.last_compaction = now;
    const auto file = host_file(host);
    if (!file) return;
    auto text = vorlinth_storage::read_file_limited(*file, kHistoryFileLimit, "monitoring history");
    if (!text) return;
    std::vector<HistoryPoint> points = parse_history_lines(*text);
    const std::uint64_t cutoff = history_store_cutoff(now);
    const auto dropped = std::erase_if(points, [&](const HistoryPoint& p) { return p.t < cutoff; });
    // Damaged lines alone are left in the file until a rewrite.
    if (dropped > 0) rewrite_history_file(host, points);
    // Replaces instead of merging, which loses nothing because no sample is recorded for a host
    // before its history is loaded.
    history.points = std::move(points);
}

// Replaces the whole file with the given points. A failed write is ignored: the points in memory
// stay usable and the next rewrite tries again.
void HistoryStore::rewrite_history_file(const vorlinth_domain::Uuid& host,
                                        const std::vector<HistoryPoint>& points) const {
    const auto file = host_file(host);
    if (!file) return;
    std::string text;
    for (const HistoryPoint& point : points) {
        text += history_line(point);
        text += '\n';
    }
    (void)vorlinth_storage::write_file_atomic(*file, text);
}

void HistoryStore::append_history_point(const vorlinth_domain::Uuid& host, const HistoryPoint& point) const {
    const auto file = host_file(host);
    if (!file) return;
    std::error_code ignored;
    // The error can be ignored because a folder that could not be made shows up as a failed open
    // below, and the point is then kept in memory alone.
    std::filesystem::create_directories(*folder_, ignored);
    // Binary mode keeps the line end a single newline on every platform.
    std::ofstream out(*file, std::ios::binary | std::ios::app);
    if (!out) return;
    out << history_line(point) << '\n';
}

void HistoryStore::record_monitor_sample(const vorlinth_domain::Uuid& host, const MonitorSample& sample) {
    const WallClockMs seconds = sample.wall_clock_ms / 1000;
    // A clock value whose seconds do not fit in 64 bits is taken as second 0 instead of being cut
    // to an arbitrary time.
    const std::uint64_t now = seconds > std::numeric_limits<std::uint64_t>::max() ? 0
                                                                                  : static_cast<std::uint64_t>(seconds);
    load_host_history(host, now);
    HostHistory& history = hosts_[host];
    // The same sample is shown on every frame until the next one comes.
    if (sample.wall_clock_ms <= history.last_recorded) return;
    history.last_recorded = sample.wall_clock_ms;

    const RawSnapshot& raw = sample.raw_snapshot;
    std::optional<double> mem;
    // Without a memory reading the sample is left out of the average; a reading whose percentage
    // cannot be computed counts as 0.
    if (raw.memory) mem = memory_used_percent(raw).value_or(0);
    // Integer division rounds down to the minute: 125 becomes 120.
    const std::uint64_t minute = now / 60 * 60;

    // A minute is closed by the first sample of a different minute. Until then it is held only in
    // memory, and a minute without samples leaves a gap in the history.
    if (!history.open_minute || history.open_minute->minute != minute) {
        if (history.open_minute) {
            const HistoryPoint closed = history_store_point_of(*history.open_minute);
            history.points.push_back(closed);
            append_history_point(host, closed);
        }
        // Starts with empty sums, so the closing point has to be taken from the old bucket first.
        history.open_minute.emplace();
        history.open_minute->minute = minute;
    }
    MinuteBucket& bucket = *history.open_minute;
    history_store_add(bucket.cpu, sample.cpu_percent);
    history_store_add(bucket.mem, mem);
    history_store_add(bucket.disk, largest_disk_used_percent(raw));
    history_store_add(bucket.rx, history_store_rate_sum(sample, true));
    history_store_add(bucket.tx, history_store_rate_sum(sample, false));

    // The first comparison guards the unsigned subtraction. If the clock went back from 7200 to
    // 7000, the difference would wrap and look like more than an hour.
    if (now >= history.last_compaction && now - history.last_compaction >= kHistoryCompactionSeconds) {
        history.last_compaction = now;
        const std::uint64_t cutoff = history_store_cutoff(now);
        const auto dropped = std::erase_if(history.points, [&](const HistoryPoint& p) { return p.t < cutoff; });
        // The file is rewritten only if something expired. The minute closed above is already in
        // history.points, so the rewrite keeps it.
        if (dropped > 0) rewrite_history_file(host, history.points);
    }
}

std::vector<HistoryPoint> HistoryStore::history_points(const vorlinth_domain::Uuid& host, std::uint64_t now) {
    load_host_history(host, now);
    const HostHistory& history = hosts_[host];
    const std::uint64_t cutoff = history_store_cutoff(now);
    std::vector<HistoryPoint> points;
    // Old points are filtered out of the copy but not erased; erasing is left to loading and the
    // hourly pruning.
    for (const HistoryPoint& point : history.points)
        if (point.t >= cutoff) points.push_back(point);
    // The running minute goes last with its average so far, so this value can change between
    // calls.
    if (history.open_minute) points.push_back(history_store_point_of(*history.open_minute));
    return points;
}

void HistoryStore::clear_monitor_history() {
    // This also forgets which hosts were loaded, so a file that could not be removed below is read
    // again the next time its host is used.
    hosts_.clear();
    if (!folder_) return;
    std::error_code error;
    std::filesystem::directory_iterator entries(*folder_, error);
    if (error) return;
    // Listed first: removing while iterating may skip entries.
    std::vector<std::filesystem::path> files;
    for (; entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        if (error) break;
        // Takes only the extension that host_file gives, so other files in the folder are left
        // alone.
        if (entries->path().extension() == ".jsonl") files.push_back(entries->path());
    }
    for (const auto& file : files) {
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
    }
}

}  // namespace vorlinth_monitoring
