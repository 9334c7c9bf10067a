/*
 * Keeps unsent crash reports as folders named by their ids, with a log and a summary inside.
 * list_crash_outbox decides what counts as an entry, and the empty check, the clearing and the
 * making of room in enqueue_crash_report build on it. A new entry gets its summary last, which
 * makes it visible to that listing.
 */
#include "kestrune_crash_report/crash_outbox.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "kestrune_crash_report/crash_file.hpp"
#include "kestrune_crash_report/crash_text.hpp"
#include "posix/outbox_files.hpp"

namespace kestrune_crash_report {

// The id becomes a folder name, so it may hold no slash, and the rule for its first character
// keeps out ".." and hidden names.
bool is_crash_report_id(std::string_view id) {
    if (id.size() < 8 || id.size() > 80) return false;
    const auto alphanumeric = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    };
    if (!alphanumeric(id.front())) return false;
    return std::all_of(id.begin() + 1, id.end(),
                       [&](char c) { return alphanumeric(c) || c == '.' || c == '-' || c == '_'; });
}

std::vector<CrashOutboxEntry> list_crash_outbox(const CrashOutbox& outbox) {
    std::vector<CrashOutboxEntry> entries;
    std::error_code error;
    // An error ends the walk with the entries found so far; a missing folder gives an empty list.
    for (std::filesystem::directory_iterator items(outbox.folder, error), end; !error && items != end;
         items.increment(error)) {
        const auto& item = *items;
        // An id is ASCII, so a valid one is valid UTF-8 too.
        const std::string name = item.path().filename().string();
        if (!is_crash_report_id(name)) continue;
        struct stat folder {};
        if (::lstat(item.path().c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode)) continue;
        // A link in place of the summary is not followed: what it points at
        // would be sent.
        struct stat summary {};
        if (::lstat((item.path() / outbox_files::kSummary).c_str(), &summary) != 0 || !S_ISREG(summary.st_mode))
            continue;
        const auto since_epoch =
            std::chrono::seconds(summary.st_mtim.tv_sec) + std::chrono::nanoseconds(summary.st_mtim.tv_nsec);
        entries.push_back(
            {item.path(), std::chrono::system_clock::time_point(
                              std::chrono::duration_cast<std::chrono::system_clock::duration>(since_epoch))});
    }
    // Oldest first, which enqueue_crash_report relies on when it removes entries from the front.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.summary_time < b.summary_time; });
    return entries;
}

bool crash_outbox_is_empty(const CrashOutbox& outbox) {
    return list_crash_outbox(outbox).empty();
}

std::size_t clear_crash_outbox(const CrashOutbox& outbox) {
    const auto entries = list_crash_outbox(outbox);
    for (const auto& entry : entries)
        outbox_files::remove_entry(entry.path);
    // Folders that the listing skips are neither removed nor counted.
    return entries.size();
}

CrashResult<void> enqueue_crash_report(const CrashOutbox& outbox, std::string_view id, std::string_view summary,
                                       std::string_view crash_text) {
    if (!is_crash_report_id(id)) return std::unexpected(CrashError::invalid_input("invalid crash report id"));
    // Adding an empty log tries out the merge that is done before an upload, where a summary that
    // fails it costs the whole entry.
    if (summary.size() > kMaxCrashSummaryBytes || !add_crash_log_field(summary, ""))
        return std::unexpected(CrashError::invalid_input("the crash summary is not a JSON object"));
    auto entries = list_crash_outbox(outbox);
    // Leaves one place free for the new entry. With a limit of 3 and 4 entries, 4 and 3 exceed 2,
    // so the two oldest go and two stay.
    for (std::size_t at = 0; entries.size() - at > kMaxOutboxEntries - 1; ++at)
        outbox_files::remove_entry(entries[at].path);

    const auto folder = outbox.folder / std::string(id);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return std::unexpected(CrashError{CrashErrorKind::Io, error, folder, {}});
    // An existing name must be a folder of its own: writing through a link
    // would put the files elsewhere.
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0) return std::unexpected(CrashError::io(errno, folder));
    if (!S_ISDIR(info.st_mode)) return std::unexpected(CrashError::io(ENOTDIR, folder));
    // The log goes first: if its write fails, a new folder has no summary yet and is not listed,
    // so no half entry is sent.
    if (auto written = write_crash_file_atomic(folder / outbox_files::kLog, truncate_crash_text(crash_text)); !written)
        return written;
    return write_crash_file_atomic(folder / outbox_files::kSummary, summary);
}

}  // namespace kestrune_crash_report
