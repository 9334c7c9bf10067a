// The app shell's background jobs: the failure report and the announcement
// fetch, with the pool and the report service in the test's hand.
#include "vorlinth_desktop/app/background_jobs.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "desktop_test_support.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/update/announcement_fetch.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

// The jobs run on the test's own thread except in the last test, because the submit functions here
// only count, hold or refuse what they are given. A report job writes its report to the queue
// folder and passes the body to the sender, and both ends are visible in ReportJobRig. An
// announcement fetch goes from a start call through a job into a slot, from which the frame takes
// the result later. Tests that hold jobs must run them by hand before they look for a result.
constexpr std::string_view kJobsEndpoint = "https://reports.example.invalid/api/telemetry/v2/reports";

std::size_t queued_report_files(const std::filesystem::path& folder) {
    std::size_t count = 0;
    // directory_iterator throws on a folder that does not exist, so a missing queue folder is
    // counted as empty first.
    if (!std::filesystem::exists(folder)) return 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        count += entry.path().extension() == ".json" ? 1 : 0;
    return count;
}

// The report job against a queue folder of its own and a recording sender.
struct ReportJobRig {
    test_support::TempDir dir{"vorlinth-desktop-report-job"};
    std::vector<std::string> sent;
    // Both callbacks keep a pointer to this rig, so it must stay where it is and outlive every job
    // that uses them.
    ReportJobServices services() {
        ReportJobServices s;
        s.queue_dir = [this] { return vorlinth_diagnostics::DiagnosticsResult<std::filesystem::path>(dir.path()); };
        // Each body is recorded and then answered with status 500, so a report counts as sent here
        // while its file stays in the queue.
        s.sender = [this](vorlinth_diagnostics::ReportHttpClient&, std::string_view, std::string_view body) {
            sent.emplace_back(body);
            return vorlinth_diagnostics::UploadResult(
                vorlinth_diagnostics::UploadResponse{.retry_after = std::nullopt, .body = {}, .status = 500});
        };
        return s;
    }
    // The kind is taken by value, so the shared constants such as kSessionFailure stay unchanged
    // when the endpoint and the two switches are filled in.
    OperationFailureJob job(bool enabled, bool automatic, OperationFailureJob kind = kSessionFailure) const {
        kind.endpoint = std::string(kJobsEndpoint);
        kind.enabled = enabled;
        kind.automatic = automatic;
        return kind;
    }
};

TEST(BackgroundJobs, WithReportingOrAutomaticSendingOffNothingIsQueuedOrSent) {
    // These are the three combinations with at least one switch off. A fresh rig for each keeps
    // one round's files and bodies out of the next.
    for (const auto& [enabled, automatic] : {std::pair{true, false}, std::pair{false, true}, std::pair{false, false}}) {
        ReportJobRig rig;
        report_operation_failure_job(rig.job(enabled, automatic), rig.services());
        EXPECT_EQ(queued_report_files(rig.dir.path()), 0u) << enabled << automatic;
        EXPECT_TRUE(rig.sent.empty()) << enabled << automatic;
    }
}

TEST(BackgroundJobs, AnAllowedFailureIsQueuedAndSentAtOnceWithItsKind) {
    // The quotes are part of the searched text, so the operation must appear as a whole JSON
    // string and not as part of a longer word.
    for (const auto& [kind, operation] :
         {std::pair{kSessionFailure, "\"connect\""}, std::pair{kSftpFailure, "\"sftp\""}}) {
        ReportJobRig rig;
        report_operation_failure_job(rig.job(true, true, kind), rig.services());
        // This must stop the test on failure, since the lines below index sent[0].
        ASSERT_EQ(rig.sent.size(), 1u);
        EXPECT_NE(rig.sent[0].find("VLTH_DESKTOP_OPERATION_FAILED"), std::string::npos);
        EXPECT_NE(rig.sent[0].find("vorlinth_client.operation"), std::string::npos);
        EXPECT_NE(rig.sent[0].find(operation), std::string::npos) << rig.sent[0];
        EXPECT_EQ(queued_report_files(rig.dir.path()), 1u) << "refused by the service: kept for a later attempt";
    }
}

TEST(BackgroundJobs, TheFrameQueuesAReportOnlyWhileReportingAndAutomaticSendingAreOn) {
    int submitted = 0;
    // Accepts the job but never runs it, so only the decision to submit is tested and no report is
    // made.
    const BackgroundSubmit count =
        [&](vorlinth_sessions::BackgroundJob) -> std::expected<void, vorlinth_domain::IoError> {
        ++submitted;
        return {};
    };
    queue_failure_report(kSessionFailure, std::string(kJobsEndpoint), true, false, count);
    queue_failure_report(kSftpFailure, std::string(kJobsEndpoint), false, true, count);
    EXPECT_EQ(submitted, 0);
    queue_failure_report(kSftpFailure, std::string(kJobsEndpoint), true, true, count);
    EXPECT_EQ(submitted, 1);
    // A refusal has no return value to check here: the test passes if the call comes back without
    // throwing.
    const BackgroundSubmit refuse =
        [](vorlinth_sessions::BackgroundJob) -> std::expected<void, vorlinth_domain::IoError> {
        return std::unexpected(vorlinth_domain::IoError::custom(std::errc::broken_pipe, "background workers stopped"));
    };
    queue_failure_report(kSessionFailure, std::string(kJobsEndpoint), true, true, refuse);  // dropped silently
}

// The frame's step: one job per failure it counted, each of its kind, with
// the settings in force; the counts start again either way.
TEST(BackgroundJobs, TheFrameQueuesOneReportJobPerFailureOfItsKind) {
    std::vector<vorlinth_sessions::BackgroundJob> held;
    // Keeps the jobs unrun, so their number can be checked before any report is written.
    const BackgroundSubmit hold =
        [&](vorlinth_sessions::BackgroundJob job) -> std::expected<void, vorlinth_domain::IoError> {
        held.push_back(std::move(job));
        return {};
    };
    // The held jobs reach back into this rig, which is destroyed before the list that holds them,
    // so they have to run inside the test body.
    ReportJobRig rig;
    vorlinth_diagnostics::TelemetrySettings settings{
        .enabled = true, .automatic = false, .endpoint = std::string(kJobsEndpoint)};
    FailureReportCounts counts{.sessions = 2, .sftp = 1};
    queue_failure_reports(counts, settings, rig.services(), hold);
    EXPECT_TRUE(held.empty()) << "automatic reports off";
    EXPECT_EQ(counts.sessions + counts.sftp, 0u) << "not kept for later";
    settings.automatic = true;
    // The call above set both counts to zero although it queued nothing, so they are filled again:
    // 2 sessions and 1 sftp must give 3 jobs.
    counts = {.sessions = 2, .sftp = 1};
    queue_failure_reports(counts, settings, rig.services(), hold);
    ASSERT_EQ(held.size(), 3u);
    EXPECT_EQ(counts.sessions + counts.sftp, 0u);
    for (auto& job : held)
        job();
    // Each job's report reaches the collector.
    std::size_t connects = 0, sftp = 0;
    for (const std::string& body : rig.sent) {
        connects += body.find("\"connect\"") != std::string::npos ? 1 : 0;
        sftp += body.find("\"sftp\"") != std::string::npos ? 1 : 0;
    }
    // Only a lower bound is checked, because a report kept after the 500 answer may go out again
    // with a later job.
    EXPECT_GE(connects, 1u) << "each job queues its report and sends the queue";
    EXPECT_GE(sftp, 1u);
}

// The counter is atomic because a fetch may ask for the repaint from a pool thread, as in the last
// test.
class CountingRepaint final : public vorlinth_sessions::GuiContext {
public:
    void request_repaint() override { ++requests; }
    std::atomic<int> requests{0};
};

TEST(BackgroundJobs, TwoStartsInOneFrameFetchOnceInTheLanguagesCode) {
    vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::ZhHant);
    std::vector<vorlinth_sessions::BackgroundJob> held;
    const BackgroundSubmit hold =
        [&](vorlinth_sessions::BackgroundJob job) -> std::expected<void, vorlinth_domain::IoError> {
        held.push_back(std::move(job));
        return {};
    };
    std::vector<std::string> asked;
    const AnnouncementFetcher fetch = [&](const std::string& language) {
        asked.push_back(language);
        return kestrune_ui_kit::FetchedAnnouncements{.list = std::vector<kestrune_ui_kit::Announcement>(1)};
    };
    auto gui = std::make_shared<CountingRepaint>();
    AnnouncementFetchSlot slot;
    start_announcement_fetch(slot, gui, fetch, hold);
    // The slot is still waiting for the first fetch, so this second start must submit nothing.
    start_announcement_fetch(slot, gui, fetch, hold);
    // Changed after the start but before the job runs: the fetch must still ask for "zh-hant",
    // which shows that the language is fixed at the start.
    vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::Ko);
    ASSERT_EQ(held.size(), 1u);
    EXPECT_FALSE(take_announcement_result(slot)) << "still awaited";
    held[0]();
    EXPECT_EQ(asked, std::vector<std::string>{"zh-hant"});
    EXPECT_EQ(gui->requests, 1);
    const auto result = take_announcement_result(slot);
    // Two levels are checked: an empty result means nothing has arrived yet, while a result
    // without a list means the fetch failed.
    ASSERT_TRUE(result && result->list);
    EXPECT_EQ(result->list->size(), 1u);
    EXPECT_FALSE(slot.running);
}

TEST(BackgroundJobs, AStoppedPoolGivesAResultWithoutAListAndADroppedReceiverEndsTheFetchQuietly) {
    const BackgroundSubmit stopped =
        [](vorlinth_sessions::BackgroundJob) -> std::expected<void, vorlinth_domain::IoError> {
        return std::unexpected(vorlinth_domain::IoError::custom(std::errc::broken_pipe, "background workers stopped"));
    };
    bool fetched = false;
    AnnouncementFetchSlot slot;
    start_announcement_fetch(
        slot, nullptr,
        [&](const std::string&) {
            fetched = true;
            return kestrune_ui_kit::FetchedAnnouncements{.list = std::vector<kestrune_ui_kit::Announcement>{}};
        },
        stopped);
    // No wait is needed, as the refused submit leaves its failed result in the slot before the
    // start returns. Without it the slot would seem to be waiting for a job that never runs.
    const auto result = take_announcement_result(slot);
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->list) << "counts as a failed fetch, retried later";
    EXPECT_FALSE(fetched);

    // Moving the receiver into the inner block destroys it there, so the sender is left with
    // nobody to deliver to.
    auto [sender, receiver] = vorlinth_sessions::oneshot<JsonFetchResult>();
    { auto gone = std::move(receiver); }
    auto gui = std::make_shared<CountingRepaint>();
    // Called directly on this thread. The send has no taker, yet the job must return normally and
    // still ask for its one repaint.
    fetch_json_job({std::move(sender), "ko", gui},
                   [](const std::string&) { return JsonFetchResult(std::string("{}")); });
    EXPECT_EQ(gui->requests, 1);
}

TEST(BackgroundJobs, TheRealIoPoolRunsTheFetchOnItsThread) {
    AnnouncementFetchSlot slot;
    auto gui = std::make_shared<CountingRepaint>();
    std::promise<void> ran;
    // No submit function is passed, so the default one is used. The fetcher borrows the promise by
    // reference, and set_value would throw if it were called twice.
    start_announcement_fetch(slot, gui, [&](const std::string& language) {
        ran.set_value();
        kestrune_ui_kit::Announcement a;
        a.id = language;
        return kestrune_ui_kit::FetchedAnnouncements{.list = std::vector{a}};
    });
    ASSERT_EQ(ran.get_future().wait_for(std::chrono::seconds(60)), std::future_status::ready);
    std::optional<kestrune_ui_kit::FetchedAnnouncements> result;
    // The promise is set before the fetcher returns, so the result may come a little later and has
    // to be polled for. The predicate stores what it takes, so the value that ends the wait is the
    // one checked below.
    ASSERT_TRUE(testing::wait_until([&] { return (result = take_announcement_result(slot)).has_value(); }));
    ASSERT_TRUE(result->list && result->list->size() == 1);
    // The fetcher copied the language code into the id, so this shows which language was asked for
    // as well as that its result came through the slot.
    EXPECT_EQ(result->list->front().id, "ko");
}

}  // namespace
}  // namespace vorlinth_desktop
