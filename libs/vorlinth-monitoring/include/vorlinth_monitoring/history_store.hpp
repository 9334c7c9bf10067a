#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestrune_paths/app_dirs.hpp"
#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_monitoring/monitor_sample.hpp"

namespace vorlinth_monitoring {

// How far back the history reaches, and how often it is pruned to that.
inline constexpr std::uint64_t kHistoryRetentionSeconds = 86'400;
inline constexpr std::uint64_t kHistoryCompactionSeconds = 3'600;

// One completed minute of a host: the averages of the samples that had
// each metric. Also one line of the host's file.
struct HistoryPoint {
    std::uint64_t t = 0;  // the minute's start, Unix seconds
    std::optional<float> cpu;
    std::optional<float> mem;
    std::optional<float> disk;
    std::optional<float> rx;
    std::optional<float> tx;

    friend bool operator==(const HistoryPoint&, const HistoryPoint&) = default;
};

// One line of a history file, without its line feed: a compact object,
// keys in the order t, cpu, mem, disk, rx, tx, absent values as null.
std::string history_line(const HistoryPoint& point);
// The points of a file's text: lines at line feeds (one carriage return
// before each dropped), every line that does not read as a point skipped.
std::vector<HistoryPoint> parse_history_lines(std::string_view text);
// One line; none when it is not a point (a repeated key, a value of the
// wrong type, anything after the value).
std::optional<HistoryPoint> parse_history_line(std::string_view line);

// "monitor-history" beside "ui.json" in the data folder; none without one.
std::optional<std::filesystem::path> monitor_history_folder(
    const kestrune_paths::AppDirs* dirs = kestrune_paths::shared_app_dirs());

// The minute being filled: per metric a sum and a count.
struct MinuteBucket {
    std::uint64_t minute = 0;
    struct Sum {
        double total = 0;
        std::uint32_t count = 0;
    };
    Sum cpu, mem, disk, rx, tx;
};

struct HostHistory {
    bool loaded = false;
    std::vector<HistoryPoint> points;
    std::optional<MinuteBucket> open_minute;
    WallClockMs last_recorded = 0;
    std::uint64_t last_compaction = 0;
};

// The 24-hour history of every collected host: one-minute averages in
// memory and, with a folder, one JSON Lines file per host in it. Used on
// the GUI thread only; every file failure is silent and the memory goes on.
class HistoryStore {
public:
    explicit HistoryStore(std::optional<std::filesystem::path> folder = monitor_history_folder())
        : folder_(std::move(folder)) {}

    const std::optional<std::filesystem::path>& folder() const { return folder_; }
    // The host's file: its id in lowercase hyphenated form and ".jsonl".
    std::optional<std::filesystem::path> host_file(const vorlinth_domain::Uuid& host) const;

    // Takes a sample into the host's open minute once; the minute before is
    // closed and appended when a sample of a later minute arrives.
    void record_monitor_sample(const vorlinth_domain::Uuid& host, const MonitorSample& sample);
    // The host's points of the last 24 hours before `now` (Unix seconds),
    // then the open minute's averages so far.
    std::vector<HistoryPoint> history_points(const vorlinth_domain::Uuid& host, std::uint64_t now);
    // Forgets every host and deletes the folder's ".jsonl" files.
    void clear_monitor_history();

    // Reads the host's file once (before its first record or read), keeping
    // the last 24 hours and rewriting the file when older points were in it.
    void load_host_history(const vorlinth_domain::Uuid& host, std::uint64_t now);
    // Replaces the host's file with `points`, one line each.
    void rewrite_history_file(const vorlinth_domain::Uuid& host, const std::vector<HistoryPoint>& points) const;

    const HostHistory* host(const vorlinth_domain::Uuid& host) const;

private:
    void append_history_point(const vorlinth_domain::Uuid& host, const HistoryPoint& point) const;

    std::optional<std::filesystem::path> folder_;
    std::map<vorlinth_domain::Uuid, HostHistory> hosts_;
};

}  // namespace vorlinth_monitoring
