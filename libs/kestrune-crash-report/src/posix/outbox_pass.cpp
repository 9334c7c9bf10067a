/*
 * Sends the outbox entries one after another through the caller's upload function and turns the
 * answers into outcomes. outbox_send_entry drops expired entries, merges the log into the summary
 * and uploads the result; when that is refused, outbox_send_summary_alone tries without the log.
 * The state between passes is on disk: the entry folder itself and the mark that its summary was
 * delivered.
 */
#include <sys/stat.h>

#include "kestrune_crash_report/crash_file.hpp"
#include "kestrune_crash_report/crash_outbox.hpp"
#include "kestrune_crash_report/crash_text.hpp"
#include "posix/outbox_files.hpp"
#include "posix/raw_files.hpp"

namespace kestrune_crash_report {
namespace {

// A refusal will not change by sending the same body again; 429 asks for a later try, so it leads
// to RetryLater as a 503 does.
bool outbox_is_refusal(std::uint16_t status) {
    return status >= 400 && status <= 499 && status != 429;
}

OutboxOutcome outbox_send_summary_alone(const CrashOutboxEntry& entry, std::string_view summary,
                                        const CrashUpload& upload) {
    const auto answer = upload(summary);
    if (!answer) return OutboxOutcome::RetryLater;
    if (*answer == 202 || *answer == 409) {
        (void)write_crash_file_atomic(entry.path / outbox_files::kSummarySent, "");
        return OutboxOutcome::SummaryDelivered;
    }
    if (outbox_is_refusal(*answer)) {
        outbox_files::remove_entry(entry.path);
        return OutboxOutcome::Rejected;
    }
    return OutboxOutcome::RetryLater;
}

std::optional<OutboxOutcome> outbox_send_entry(const CrashOutboxEntry& entry, std::chrono::system_clock::time_point now,
                                               const CrashUpload& upload) {
    // A time in the future counts as fresh; exactly 29 days is still fresh.
    if (now - entry.summary_time > kMaxOutboxEntryAge) {
        outbox_files::remove_entry(entry.path);
        return OutboxOutcome::Expired;
    }
    // The entry's files come back from disk: bounded, and never through a
    // link, whose target would be sent.
    bounded_read::ReadBack summary;
    // An unreadable or overlong summary skips the entry without an outcome and leaves it on disk.
    if (bounded_read::read_regular_file((entry.path / outbox_files::kSummary).string(), kMaxCrashSummaryBytes, false,
                                        summary) != 0 ||
        summary.unread > 0)
        return std::nullopt;
    bounded_read::ReadBack log;
    // Stays empty when the log cannot be read, so the summary is still sent.
    std::string log_text;
    if (bounded_read::read_regular_file((entry.path / outbox_files::kLog).string(), kCrashTextLimit + 4, false, log) ==
        0)
        log_text = read_back_crash_text(log.bytes, log.unread);
    struct stat sent {};
    const bool summary_sent = ::lstat((entry.path / outbox_files::kSummarySent).c_str(), &sent) == 0;

    const auto merged = add_crash_log_field(summary.bytes, log_text);
    if (!merged) {
        outbox_files::remove_entry(entry.path);
        return OutboxOutcome::Rejected;
    }
    const auto answer = upload(*merged);
    if (!answer) return OutboxOutcome::RetryLater;
    if (*answer == 202) {
        outbox_files::remove_entry(entry.path);
        return OutboxOutcome::Delivered;
    }
    // After a 413 the summary goes out alone unless it is marked as sent; after a 503 nothing more
    // is sent for this entry in this pass.
    if (!outbox_is_refusal(*answer)) return OutboxOutcome::RetryLater;
    if (summary_sent) return OutboxOutcome::SummaryAlreadyDelivered;
    return outbox_send_summary_alone(entry, summary.bytes, upload);
}

}  // namespace

std::vector<OutboxOutcome> process_crash_outbox(const CrashOutbox& outbox, std::chrono::system_clock::time_point now,
                                                const CrashUpload& upload) {
    std::vector<OutboxOutcome> outcomes;
    for (const auto& entry : list_crash_outbox(outbox))
        if (const auto outcome = outbox_send_entry(entry, now, upload)) outcomes.push_back(*outcome);
    return outcomes;
}

}  // namespace kestrune_crash_report
