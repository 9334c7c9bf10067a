#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestrune_paths/app_dirs.hpp"
#include "vorlinth_domain/json/result.hpp"
#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_triggers/triggers_error.hpp"

namespace vorlinth_triggers {

// One recorded run: a summary only (the terminal and the condition, or the
// outcome of a script or webhook), never the matched line, the command or a
// script's output.
struct HistoryEntry {
    std::uint64_t at_ms = 0;  // Unix milliseconds
    vorlinth_domain::Uuid trigger;
    std::string name;  // the rule's name at the time
    std::optional<vorlinth_domain::Uuid> host;
    std::string terminal;
    bool ok = true;
    std::string summary;
    friend bool operator==(const HistoryEntry&, const HistoryEntry&) = default;
};

// The root of "trigger-history.json". A version read from the file is kept
// and written back; nothing sets it otherwise.
struct History {
    std::uint32_t version = 0;
    std::vector<HistoryEntry> entries;  // oldest first
    friend bool operator==(const History&, const History&) = default;
};

inline constexpr std::uint64_t kHistoryRetentionMs = 2'592'000'000;  // 30 days
inline constexpr std::size_t kHistoryMaxEntries = 2'000;

// Compact JSON: no spaces or line breaks anywhere.
vorlinth_domain::json::Result<std::string> write_history(const History& history);
// Keys in any order, unknown keys skipped, a missing key takes its default;
// a repeated key, a malformed UUID or a value of the wrong type fails the
// whole text.
vorlinth_domain::json::Result<History> read_history(std::string_view text);

// "trigger-history.json" of the data folder (or where a kept legacy folder
// holds it); none without a data home.
std::optional<std::filesystem::path> trigger_history_path(
    const kestrune_paths::AppDirs* dirs = kestrune_paths::shared_app_dirs());

// Drops the entries older than 30 days before `now_ms` (one exactly 30 days
// old stays), then the oldest beyond 2,000.
void apply_history_retention(History& history, std::uint64_t now_ms);

// Never fails: a missing, unreadable or damaged file without a good backup
// gives the empty history, without a word (the storage layer restores a
// good backup). The retention is applied at `now_ms`.
History load_trigger_history(const std::optional<std::filesystem::path>& file, std::uint64_t now_ms);

// Writes the history over the file, its previous good content becoming the
// backup. Without a data home it writes nothing and succeeds; content over
// 4 MiB is refused and the file keeps its content.
std::expected<void, TriggersError> save_trigger_history(const History& history,
                                                        const std::optional<std::filesystem::path>& file);

// The time of an entry as the history and the rule table show it, in local
// time: "09:05:07" on the day of `now_ms`, else "12-03 21:40" (no year); empty
// for a date the calendar cannot hold.
std::string history_time_label(std::uint64_t at_ms, std::uint64_t now_ms);

// "%H:%M:%S" of a wall-clock instant in local time.
std::string local_clock_label(std::uint64_t at_ms);

}  // namespace vorlinth_triggers
