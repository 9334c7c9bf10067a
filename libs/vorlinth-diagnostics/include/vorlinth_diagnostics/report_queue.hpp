#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "vorlinth_diagnostics/diagnostics_error.hpp"
#include "vorlinth_diagnostics/records.hpp"
#include "vorlinth_diagnostics/report.hpp"
#include "vorlinth_diagnostics/settings_store.hpp"
#include "vorlinth_storage/vault_lock.hpp"

namespace vorlinth_diagnostics {

// The queue's bounds.
inline constexpr std::size_t kMaxQueuedReports = 100;
inline constexpr std::uint64_t kMaxQueueBytes = 4 * 1024 * 1024;
inline constexpr std::uint64_t kMaxRecordFileBytes = 131'072;    // files of this size or more are deleted
inline constexpr std::chrono::seconds kMaxRecordAge{2'505'600};  // 29 days

// How long a queue operation waits for another holder of "queue.lock" (the
// holders only keep it for file work, never across a network request) before
// giving up with `Io`.
inline constexpr std::chrono::milliseconds kQueueLockPatience = std::chrono::minutes(2);

using ReportQueue = std::map<std::string, QueueRecord>;

// The two readers below expect the caller to hold the queue lock.
// Reads every record file, deleting damaged, oversized, foreign and expired
// ones; of two files for one id the one with more attempts wins.
DiagnosticsResult<ReportQueue> load_report_queue(const std::filesystem::path& folder, UtcTime now);
// Total size of the ".json" files; `QueueFull` on overflow.
DiagnosticsResult<std::uint64_t> report_queue_size(const std::filesystem::path& folder);

// Writes "<id>-<attempts, 5 digits>-<uuid>.json"; gives the file's name.
DiagnosticsResult<std::string> write_queue_record(const std::filesystem::path& folder, const QueueRecord& record);
// Deletes the files of a report, except the one named `keep`.
DiagnosticsResult<void> remove_report_files(const std::filesystem::path& folder, std::string_view report_id,
                                            std::optional<std::string_view> keep);

// These take the queue lock themselves.
// True: added; false: this very report is already queued. A queued report
// with the same id but other content gives `Contract`. Evicts the oldest
// records to stay within 100 records and 4 MiB.
DiagnosticsResult<bool> enqueue_report(const ReportContext& context, const ErrorReportV2& report, UtcTime now);
DiagnosticsResult<void> remove_queued_report(const std::filesystem::path& folder, std::string_view report_id);
// One more attempt (at most 65,535), due at `next`; the report's other files
// go, so the new schedule is the only one left, even once attempts stop
// counting at 65,535.
DiagnosticsResult<void> reschedule_queued_report(const std::filesystem::path& folder, const QueueRecord& record,
                                                 UtcTime next);
DiagnosticsResult<std::size_t> count_queued_reports(const std::filesystem::path& folder, UtcTime now);
DiagnosticsResult<std::size_t> clear_report_queue(const std::filesystem::path& folder);

// Runs `work` while holding the folder's "queue.lock".
template <class Work>
auto with_queue_lock(const std::filesystem::path& folder, Work&& work) -> decltype(work());

namespace detail {
// The exclusive lock of a queue folder's "queue.lock" (the folder is prepared
// first), or `Io`. An operating-system file lock, so it orders processes too.
DiagnosticsResult<vorlinth_storage::VaultLockGuard> lock_queue(const std::filesystem::path& folder);
}  // namespace detail

template <class Work>
auto with_queue_lock(const std::filesystem::path& folder, Work&& work) -> decltype(work()) {
    auto lock = detail::lock_queue(folder);
    if (!lock) return std::unexpected(lock.error());
    return work();
}

}  // namespace vorlinth_diagnostics
