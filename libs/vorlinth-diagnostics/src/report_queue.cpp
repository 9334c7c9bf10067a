/*
 * Keeps reports waiting for upload as JSON files in a folder guarded by a lock file. Operations
 * such as enqueue, reschedule and clear take the lock and then call the helpers that list, load,
 * write and remove files; those take no lock and rely on their callers for it. Loading also cleans
 * up: json files that fail the checks are discarded, and of several files for one report the one
 * with the most attempts wins. A rescheduled record is written under a new name before its old
 * files go.
 */
#include "vorlinth_diagnostics/report_queue.hpp"

#include <fmt/format.h>
#include <sys/stat.h>

#include <algorithm>
#include <limits>
#include <system_error>
#include <vector>

#include "vorlinth_domain/text.hpp"
#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_storage/file_safety.hpp"

namespace vorlinth_diagnostics {

namespace fs = std::filesystem;

namespace {

// The match is case-sensitive and needs the dot, so queue.lock and names without an extension are
// passed over.
bool has_json_extension(const std::string& name) {
    const auto dot = name.rfind('.');
    return dot != std::string::npos && name.compare(dot + 1, std::string::npos, "json") == 0;
}

// Names of the folder's entries in listing order; `Io` when it cannot be listed.
DiagnosticsResult<std::vector<std::string>> list_names(const fs::path& folder) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return std::unexpected(DiagnosticsError::Io);
    std::vector<std::string> names;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) return std::unexpected(DiagnosticsError::Io);
        names.push_back(it->path().filename().string());
    }
    // A failed increment turns the iterator into the end iterator and so leaves the loop. Without
    // this check a partial list would look complete.
    if (ec) return std::unexpected(DiagnosticsError::Io);
    return names;
}

// A file that cannot be deleted is left in place; the next load meets it again and retries.
void discard(const fs::path& file) {
    std::error_code ignored;
    fs::remove(file, ignored);
}

// The record of one file, or none when the file must go.
std::optional<QueueRecord> read_record_file(const fs::path& file, UtcTime now) {
    struct stat info {};
    // lstat looks at the entry itself, so a symbolic link is refused as not regular instead of
    // being followed. The size must stay below the limit, which is why the read is given the limit
    // minus one.
    if (::lstat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::uint64_t>(info.st_size) >= kMaxRecordFileBytes)
        return std::nullopt;
    auto bytes = vorlinth_storage::read_file_limited(file, kMaxRecordFileBytes - 1, "queued report");
    if (!bytes) return std::nullopt;
    auto record = read_queue_record(*bytes);
    if (!record) return std::nullopt;
    auto report = read_report(record->payload);
    // The id of the record and the id inside its payload must agree, since files are removed by
    // the first while the payload is what gets sent.
    if (!report || report->report_id != record->report_id) return std::nullopt;
    auto text = validate_report(*report);
    if (!text) return std::nullopt;
    // The stored text is replaced by a fresh encoding, so spacing or key order in the file cannot
    // make enqueue_locked see a different payload for the same report.
    record->payload = std::move(*text);
    // A record exactly kMaxRecordAge old is still kept.
    if (record->enqueued_at < now - kMaxRecordAge) return std::nullopt;
    return std::move(*record);
}

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
    // Comparing a with the maximum minus b avoids the wrap that a + b could have; a wrapped sum
    // would look small and pass the size limit.
    return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

DiagnosticsResult<bool> enqueue_locked(const fs::path& folder, std::string payload, const std::string& id,
                                       UtcTime now) {
    auto queue = load_report_queue(folder, now);
    if (!queue) return std::unexpected(queue.error());
    // Queueing the same report again returns false and writes nothing. The same id with other text
    // is refused instead of replacing what is queued.
    if (auto found = queue->find(id); found != queue->end()) {
        if (found->second.payload == payload) return false;
        return std::unexpected(DiagnosticsError::Contract);
    }
    const QueueRecord record{id, std::move(payload), now, now, 0};
    auto encoded = encode_queue_record(record);
    if (!encoded) return std::unexpected(encoded.error());
    // A record larger than the whole queue could not fit even after every eviction, so it is
    // refused before an older report is deleted.
    if (encoded->size() > kMaxQueueBytes) return std::unexpected(DiagnosticsError::QueueFull);

    // The pointers refer to entries of queue, which is not changed after this, so they stay valid
    // through the loop.
    std::vector<const QueueRecord*> oldest_first;
    for (const auto& [key, value] : *queue)
        oldest_first.push_back(&value);
    std::stable_sort(oldest_first.begin(), oldest_first.end(),
                     [](const QueueRecord* a, const QueueRecord* b) { return a->enqueued_at < b->enqueued_at; });

    std::size_t count = queue->size();
    // Each round measures the folder on disk, then either writes or evicts the next oldest report.
    // If the limit were 3 with 3 queued, the first round would remove the oldest and the second,
    // at count 2, would write if the bytes fit. Running out of reports to evict gives QueueFull.
    for (std::size_t evicted = 0;; ++evicted) {
        auto size = report_queue_size(folder);
        if (!size) return std::unexpected(size.error());
        if (count < kMaxQueuedReports && saturating_add(*size, encoded->size()) <= kMaxQueueBytes) {
            if (auto written = write_queue_record(folder, record); !written) return std::unexpected(written.error());
            return true;
        }
        if (evicted == oldest_first.size()) return std::unexpected(DiagnosticsError::QueueFull);
        if (auto removed = remove_report_files(folder, oldest_first[evicted]->report_id, std::nullopt); !removed)
            return std::unexpected(removed.error());
        --count;
    }
}

}  // namespace

// The folder is prepared first because the lock file lives in it. The caller has to keep the
// returned guard for as long as it works on the queue. Failing to get the lock is reported as Io.
DiagnosticsResult<vorlinth_storage::VaultLockGuard> detail::lock_queue(const fs::path& folder) {
    if (auto ready = prepare_diagnostics_folder(folder); !ready) return std::unexpected(ready.error());
    // The lock file of the path "queue" is its companion "queue.lock".
    auto guard = vorlinth_storage::lock_vault_file(folder / "queue", kQueueLockPatience);
    if (!guard) return std::unexpected(DiagnosticsError::Io);
    return std::move(*guard);
}

DiagnosticsResult<ReportQueue> load_report_queue(const fs::path& folder, UtcTime now) {
    auto names = list_names(folder);
    if (!names) return std::unexpected(names.error());
    ReportQueue queue;
    for (const auto& name : *names) {
        // Names that are not valid UTF-8 or lack the extension are skipped, not deleted.
        if (!vorlinth_domain::is_valid_utf8(name) || !has_json_extension(name)) continue;
        const fs::path file = folder / name;
        auto record = read_record_file(file, now);
        if (!record) {
            discard(file);
            continue;
        }
        // The record is copied into the map, not moved, because the next line still needs it when
        // the id is already there. More attempts marks the newer state, so a leftover from an
        // interrupted reschedule loses.
        auto [slot, added] = queue.try_emplace(record->report_id, *record);
        if (!added && slot->second.attempts <= record->attempts) slot->second = std::move(*record);
    }
    return queue;
}

// Adds up the json files on disk, including leftovers that load_report_queue merged away, so the
// total can exceed what the loaded records suggest.
DiagnosticsResult<std::uint64_t> report_queue_size(const fs::path& folder) {
    auto names = list_names(folder);
    if (!names) return std::unexpected(names.error());
    std::uint64_t total = 0;
    for (const auto& name : *names) {
        if (!vorlinth_domain::is_valid_utf8(name) || !has_json_extension(name)) continue;
        struct stat info {};
        if (::stat((folder / name).c_str(), &info) != 0) return std::unexpected(DiagnosticsError::Io);
        const auto size = static_cast<std::uint64_t>(info.st_size);
        if (total > std::numeric_limits<std::uint64_t>::max() - size)
            return std::unexpected(DiagnosticsError::QueueFull);
        total += size;
    }
    return total;
}

DiagnosticsResult<std::string> write_queue_record(const fs::path& folder, const QueueRecord& record) {
    auto encoded = encode_queue_record(record);
    if (!encoded) return std::unexpected(encoded.error());
    // For id abcd1234 with 3 attempts the name is abcd1234-00003- followed by a new UUID and
    // .json. The UUID keeps it apart from the file it replaces, so both can exist for a moment.
    // The loader takes the attempts from the content, not from the name.
    std::string name = fmt::format("{}-{:05}-{}.json", record.report_id, record.attempts,
                                   vorlinth_domain::Uuid::new_v4().hyphenated());
    if (auto written = write_diagnostics_file_atomic(folder, name, *encoded); !written)
        return std::unexpected(written.error());
    return name;
}

DiagnosticsResult<void> remove_report_files(const fs::path& folder, std::string_view report_id,
                                            std::optional<std::string_view> keep) {
    auto names = list_names(folder);
    if (!names) return std::unexpected(names.error());
    const std::string prefix = std::string(report_id) + "-";
    for (const auto& name : *names) {
        if (!vorlinth_domain::is_valid_utf8(name) || !name.starts_with(prefix) || !name.ends_with(".json")) continue;
        if (keep && name == *keep) continue;
        std::error_code ec;
        // fs::remove returns false without an error when the file is already gone, and that too
        // counts as Io. Finding no matching name at all is success.
        if (!fs::remove(folder / name, ec) || ec) return std::unexpected(DiagnosticsError::Io);
    }
    return {};
}

DiagnosticsResult<bool> enqueue_report(const ReportContext& context, const ErrorReportV2& report, UtcTime now) {
    // Validation comes before the lock, so a refused report leaves the folder untouched, and the
    // queued payload is the checked encoding.
    auto payload = validate_report(report);
    if (!payload) return std::unexpected(payload.error());
    return with_queue_lock(context.queue_dir, [&] {
        return enqueue_locked(context.queue_dir, std::move(*payload), report.report_id, now);
    });
}

DiagnosticsResult<void> remove_queued_report(const fs::path& folder, std::string_view report_id) {
    return with_queue_lock(folder, [&] { return remove_report_files(folder, report_id, std::nullopt); });
}

DiagnosticsResult<void> reschedule_queued_report(const fs::path& folder, const QueueRecord& record, UtcTime next) {
    return with_queue_lock(folder, [&]() -> DiagnosticsResult<void> {
        QueueRecord moved = record;
        // Stopping at 65535 avoids a wrap to 0, which would restart the backoff and let the old
        // file win in load_report_queue. The enqueue time is not renewed, so retries do not extend
        // a record's life.
        if (moved.attempts < std::numeric_limits<std::uint16_t>::max()) ++moved.attempts;
        moved.next_attempt_at = next;
        // The new file is written before the others are removed, so a failed write or a stop in
        // between leaves the earlier file in place. The opposite order could lose the report.
        auto written = write_queue_record(folder, moved);
        if (!written) return std::unexpected(written.error());
        return remove_report_files(folder, moved.report_id, *written);
    });
}

// Counting loads the queue and so also discards expired and invalid files; several files for one
// report count once.
DiagnosticsResult<std::size_t> count_queued_reports(const fs::path& folder, UtcTime now) {
    return with_queue_lock(folder, [&]() -> DiagnosticsResult<std::size_t> {
        auto queue = load_report_queue(folder, now);
        if (!queue) return std::unexpected(queue.error());
        return queue->size();
    });
}

// The result is the number of reports, not of files. A removal that fails ends the call with an
// error, and reports cleared before it stay deleted.
DiagnosticsResult<std::size_t> clear_report_queue(const fs::path& folder) {
    return with_queue_lock(folder, [&]() -> DiagnosticsResult<std::size_t> {
        auto queue = load_report_queue(folder, utc_now());
        if (!queue) return std::unexpected(queue.error());
        for (const auto& [id, record] : *queue)
            if (auto removed = remove_report_files(folder, id, std::nullopt); !removed)
                return std::unexpected(removed.error());
        return queue->size();
    });
}

}  // namespace vorlinth_diagnostics
