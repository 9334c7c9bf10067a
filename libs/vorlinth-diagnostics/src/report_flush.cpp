/*
 * Sends queued reports that are due and updates the queue from each answer. A flush takes a sorted
 * batch under the queue lock, then for each record sends the payload, turns the answer into a
 * decision, and either removes the record or stores it again with a later time. The lock is taken
 * separately for the load and for each change, not around the uploads. Crash summaries go straight
 * to the sender without touching the queue.
 */
#include <algorithm>

#include "vorlinth_diagnostics/report_queue.hpp"
#include "vorlinth_diagnostics/report_upload.hpp"

namespace vorlinth_diagnostics {

namespace {

struct Decision {
    FlushOutcome outcome;
    std::uint64_t delay_seconds = 0;  // for RetryLater
};

// A 202 status alone is not enough: the body has to parse, say accepted and name this very report.
// Otherwise decide falls through to a retry and the report stays queued.
bool confirms(const UploadResponse& answer, const std::string& report_id) {
    auto accepted = read_accepted(answer.body);
    return accepted && accepted->accepted && accepted->report_id == report_id;
}

Decision decide(const UploadResult& answer, const QueueRecord& record) {
    if (!answer) return {FlushOutcome::RetryLater, backoff_delay_seconds(record.attempts, record.report_id, false)};
    const std::uint16_t status = answer->status;
    if (status == 202 && confirms(*answer, record.report_id)) return {FlushOutcome::Delivered};
    // Rejected makes the flush delete the record, so 429 is kept out: it means too many requests,
    // and the same report may get through later.
    if (status >= 400 && status <= 499 && status != 429) return {FlushOutcome::Rejected};
    // The server's own wait is used within limits: 0 becomes 1 second, and larger values stop at
    // the maximum. A 429 without one gets the backoff below.
    if (status == 429 && answer->retry_after)
        return {FlushOutcome::RetryLater, std::clamp<std::uint64_t>(*answer->retry_after, 1, kMaxRetryDelaySeconds)};
    return {FlushOutcome::RetryLater, backoff_delay_seconds(record.attempts, record.report_id, status == 503)};
}

// The due records, earliest first, at most one flush's worth.
DiagnosticsResult<std::vector<QueueRecord>> take_due(const std::filesystem::path& folder, UtcTime now) {
    return with_queue_lock(folder, [&]() -> DiagnosticsResult<std::vector<QueueRecord>> {
        auto queue = load_report_queue(folder, now);
        if (!queue) return std::unexpected(queue.error());
        std::vector<QueueRecord> due;
        for (auto& [id, record] : *queue)
            if (record.next_attempt_at <= now) due.push_back(std::move(record));
        // The sort has to come before the cut, or the cut would drop records by map order instead
        // of by due time. Equal due times fall back to the enqueue time.
        std::stable_sort(due.begin(), due.end(), [](const QueueRecord& a, const QueueRecord& b) {
            if (a.next_attempt_at != b.next_attempt_at) return a.next_attempt_at < b.next_attempt_at;
            return a.enqueued_at < b.enqueued_at;
        });
        if (due.size() > kMaxUploadsPerFlush) due.resize(kMaxUploadsPerFlush);
        return due;
    });
}

DiagnosticsResult<std::string> usable_endpoint(const ReportContext& context) {
    if (!context.endpoint) return std::unexpected(DiagnosticsError::WaitingForEndpoint);
    return validate_report_endpoint(*context.endpoint);
}

}  // namespace

// The base doubles from 30 seconds with each attempt, and the id adds up to a quarter more. With 3
// attempts the base is 240; a 503 lifts it to 300, and h % 76 then adds 0 to 75, all subject to
// the maximum. The id spreads reports apart, yet the same input gives the same delay.
std::uint64_t backoff_delay_seconds(std::uint16_t attempts, std::string_view report_id, bool service_unavailable) {
    // Capping the shift at 10 keeps it below the 64-bit width, where shifting would be undefined;
    // the base can reach 30 * 1024 = 30720 before the maximum applies.
    std::uint64_t base = std::min<std::uint64_t>(30ULL << std::min<unsigned>(attempts, 10), kMaxRetryDelaySeconds);
    if (service_unavailable) base = std::max<std::uint64_t>(base, 300);
    std::uint64_t h = 0;
    for (unsigned char b : report_id)
        h = h * 1'099'511'628'211ULL + b;
    return std::min<std::uint64_t>(base + h % (base / 4 + 1), kMaxRetryDelaySeconds);
}

DiagnosticsResult<std::vector<FlushOutcome>> flush_report_queue(const ReportContext& context, ReportHttpClient& client,
                                                                const ReportSender& sender, UtcTime now) {
    auto endpoint = usable_endpoint(context);
    if (!endpoint) return std::unexpected(endpoint.error());
    auto due = take_due(context.queue_dir, now);
    if (!due) return std::unexpected(due.error());
    std::vector<FlushOutcome> outcomes;
    for (const auto& record : *due) {
        const Decision decision = decide(sender(client, *endpoint, record.payload), record);
        DiagnosticsResult<void> changed;
        if (decision.outcome == FlushOutcome::RetryLater)
            changed =
                reschedule_queued_report(context.queue_dir, record, now + std::chrono::seconds(decision.delay_seconds));
        else
            changed = remove_queued_report(context.queue_dir, record.report_id);
        // A queue change that fails ends the flush at once, and the records after it in the batch
        // are not sent.
        if (!changed) return std::unexpected(changed.error());
        outcomes.push_back(decision.outcome);
    }
    return outcomes;
}

DiagnosticsResult<std::uint16_t> send_crash_summary(const ReportContext& context, ReportHttpClient& client,
                                                    const ReportSender& sender, std::string_view body) {
    if (!context.enabled) return std::unexpected(DiagnosticsError::Disabled);
    auto endpoint = usable_endpoint(context);
    if (!endpoint) return std::unexpected(endpoint.error());
    auto answer = sender(client, *endpoint, body);
    // Any HTTP status counts as an answer and is returned, 4xx and 5xx included; Transport means
    // that the sender gave no answer.
    if (!answer) return std::unexpected(DiagnosticsError::Transport);
    return answer->status;
}

}  // namespace vorlinth_diagnostics
