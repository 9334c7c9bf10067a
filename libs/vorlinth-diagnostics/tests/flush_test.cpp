/*
 * Tests sending queued reports: the retry delays, the reading of Retry-After, and what a flush
 * does with a record after each kind of answer. Most cases put records in a temporary folder, tell
 * a local HTTPS service how to answer, flush with the real HTTP sender and then look at the
 * outcomes, the queue and the requests the service saw. The service is shared by the suite, while
 * the folder and the request log start fresh for each test. Time is passed in as a value, so
 * delays can be compared exactly.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <filesystem>

#include "report_fixtures.hpp"
#include "test_support/ports.hpp"
#include "test_support/report_service.hpp"
#include "vorlinth_diagnostics/report_queue.hpp"
#include "vorlinth_diagnostics/report_upload.hpp"

namespace vd = vorlinth_diagnostics;
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using nlohmann::json;
using vd::DiagnosticsError;
using vd::FlushOutcome;
using vd::testing::at_seconds;
using vd::testing::valid_report;

TEST(Backoff, GrowsDoublesAndCaps) {
    // The delay starts at 30 seconds and doubles per attempt up to 15360 at attempt 9. Attempt 10
    // would give 30720 and is held at 21600.
    const std::uint64_t bases[] = {30, 60, 120, 240, 480, 960, 1920, 3840, 7680, 15360, 21600};
    for (std::uint16_t a = 0; a <= 10; ++a) {
        for (const char* id : {"abcdefgh", "0f8fad5b-d9cb-469f-a165-70867728950e", "zzzzzzzzzzzz"}) {
            const auto delay = vd::backoff_delay_seconds(a, id, false);
            EXPECT_GE(delay, bases[a]) << a;
            // Up to a quarter of the base is added on top, so attempt 0 gives 30 to 37 seconds. At
            // attempt 10 both bounds are 21600, so the cap applies after the addition.
            EXPECT_LE(delay, std::min<std::uint64_t>(bases[a] + bases[a] / 4, 21600)) << a;
            EXPECT_EQ(delay, vd::backoff_delay_seconds(a, id, false));  // fixed per id
        }
    }
    // Attempt counts beyond the table must stay at the cap, up to the largest 16-bit value, where
    // plain doubling would have overflowed long before.
    EXPECT_EQ(vd::backoff_delay_seconds(12, "abcdefgh", false), 21600u);
    EXPECT_EQ(vd::backoff_delay_seconds(65535, "abcdefgh", true), 21600u);
    // The flag for an unavailable service raises the base to 300 seconds, and a quarter of that
    // gives the upper bound of 375.
    const auto unavailable = vd::backoff_delay_seconds(0, "abcdefgh", true);
    EXPECT_GE(unavailable, 300u);
    EXPECT_LE(unavailable, 375u);
    // The jitter: h = 0 for the empty id; a one-byte id gives its byte modulo (base / 4 + 1).
    EXPECT_EQ(vd::backoff_delay_seconds(0, "", false), 30u);
    // "A" is byte 65 and 30 / 4 + 1 is 8, so the addition is 65 % 8 = 1 and the delay is 31.
    EXPECT_EQ(vd::backoff_delay_seconds(0, "A", false), 30u + 65 % 8);
}

TEST(RetryAfter, OnlyWholeSeconds) {
    EXPECT_EQ(vd::parse_retry_after("120"), 120u);
    EXPECT_EQ(vd::parse_retry_after("+7"), 7u);
    // The largest 64-bit value is accepted, while one more, in the list below, must fail and not
    // wrap to 0.
    EXPECT_EQ(vd::parse_retry_after("18446744073709551615"), UINT64_MAX);
    for (const char* bad : {"", "+", "-", "-1", "18446744073709551616", "Wed, 21 Oct 2026 07:28:00 GMT", "1.5", "++1"})
        EXPECT_FALSE(vd::parse_retry_after(bad)) << bad;
}

class Flush : public ::testing::Test {
protected:
    // Google Test makes a new fixture object for each test, so a service that outlives them has to
    // be static. It is started once and deleted after the last test.
    static void SetUpTestSuite() { service_ = new test_support::ReportService(); }
    static void TearDownTestSuite() {
        delete service_;
        service_ = nullptr;
    }
    // Clears the log of the shared service, so a test that counts requests sees only its own.
    void SetUp() override { service_->forget_requests(); }

    vd::ReportHttpClient client(std::chrono::milliseconds total = 15s) {
        vd::HttpClientOptions options;
        // The service is reached over HTTPS, and its own CA file lets the client verify the
        // certificate.
        options.ca_file = service_->ca_file();
        options.total_timeout = total;
        return *vd::telemetry_http_client(options);
    }
    vd::ReportContext context(const fs::path& folder) { return {folder, service_->endpoint(), true, true}; }

    // Queues one report at `now`, flushes it against the given answer and
    // gives the outcome with the delay of its next attempt (none when it left).
    struct Result {
        FlushOutcome outcome;
        std::optional<long long> delay;
        // Stays 0 when the record has left the queue, so it says something only when `delay` is
        // set.
        std::uint16_t attempts = 0;
    };
    Result flush_one(const json& answer, std::uint16_t attempts = 0, std::chrono::milliseconds total = 15s) {
        // A new folder per call keeps a record left by one case out of the next flush, although
        // the report id is the same each time.
        const auto folder = dir_ / std::to_string(++round_);
        const auto report = valid_report();
        fs::create_directories(folder);
        const auto now = at_seconds(0);
        // The record is written directly so that the attempt count can be chosen. Its next attempt
        // is set to `now`, which makes it due at once.
        EXPECT_TRUE(
            vd::write_queue_record(folder, {report.report_id, *vd::validate_report(report), now, now, attempts}));
        service_->answer(answer);
        auto c = client(total);
        auto outcomes = vd::flush_report_queue(context(folder), c, vd::send_report_http, now);
        EXPECT_TRUE(outcomes);
        EXPECT_EQ(outcomes->size(), 1u);
        // Reads the queue at the same `now` as the flush, so the delay below is exactly what the
        // flush added.
        auto queue = vd::with_queue_lock(folder, [&] { return vd::load_report_queue(folder, now); });
        Result result{outcomes->front(), std::nullopt};
        if (auto found = queue->find(report.report_id); found != queue->end()) {
            result.delay =
                std::chrono::duration_cast<std::chrono::seconds>(found->second.next_attempt_at - now).count();
            result.attempts = found->second.attempts;
        }
        return result;
    }

    static test_support::ReportService* service_;
    test_support::TempDir dir_;
    int round_ = 0;
};

test_support::ReportService* Flush::service_ = nullptr;

TEST_F(Flush, AcceptedWithTheSameIdDeliversAndDeletes) {
    auto result = flush_one({{"mode", "accept"}});
    EXPECT_EQ(result.outcome, FlushOutcome::Delivered);
    EXPECT_FALSE(result.delay);
    auto requests = service_->requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]["path"], "/api/telemetry/v2/reports");
    EXPECT_EQ(requests[0]["type"], "application/json");
    EXPECT_EQ(requests[0]["accept"], "application/json");
    // The body sent must be the text that was queued, byte for byte.
    EXPECT_EQ(requests[0]["body"], *vd::validate_report(valid_report()));
}

TEST_F(Flush, AnswersDecideTheRecordsFate) {
    // A complete confirmation, used below with status 200 to show that the right body is not
    // enough without status 202.
    const std::string confirm =
        json{{"accepted", true}, {"duplicate", false}, {"reportId", valid_report().report_id}}.dump();
    // The expected delays can be computed in advance because the added part is fixed per report
    // id. The count is 0 because the delay is taken from the attempts before this failure.
    const std::uint64_t backoff0 = vd::backoff_delay_seconds(0, valid_report().report_id, false);
    const std::uint64_t backoff503 = vd::backoff_delay_seconds(0, valid_report().report_id, true);
    struct Case {
        const char* name;
        json answer;
        FlushOutcome outcome;
        // No value means the record must be gone from the queue.
        std::optional<std::uint64_t> delay;
    };
    // Statuses 400, 409 and 413 drop the record; the other answers here keep it for a retry. A
    // Retry-After in seconds replaces the backoff but is held within 1 to 21600, so 0 becomes 1
    // and 99999 becomes 21600. A date in that header is ignored in favour of the backoff.
    const Case cases[] = {
        {"202 for another id", {{"mode", "other-id"}}, FlushOutcome::RetryLater, backoff0},
        {"202 not accepted",
         {{"body", json{{"accepted", false}, {"duplicate", false}, {"reportId", valid_report().report_id}}.dump()}},
         FlushOutcome::RetryLater,
         backoff0},
        {"202 without duplicate",
         {{"body", json{{"accepted", true}, {"reportId", valid_report().report_id}}.dump()}},
         FlushOutcome::RetryLater,
         backoff0},
        {"202 without a body", {{"status", 202}}, FlushOutcome::RetryLater, backoff0},
        {"200 with the confirmation", {{"status", 200}, {"body", confirm}}, FlushOutcome::RetryLater, backoff0},
        {"400", {{"status", 400}}, FlushOutcome::Rejected, std::nullopt},
        {"409", {{"status", 409}}, FlushOutcome::Rejected, std::nullopt},
        {"413", {{"status", 413}}, FlushOutcome::Rejected, std::nullopt},
        {"429 retry-after 120",
         {{"status", 429}, {"headers", {{"Retry-After", "120"}}}},
         FlushOutcome::RetryLater,
         120},
        {"429 retry-after 0", {{"status", 429}, {"headers", {{"Retry-After", "0"}}}}, FlushOutcome::RetryLater, 1},
        {"429 retry-after 99999",
         {{"status", 429}, {"headers", {{"retry-after", "99999"}}}},
         FlushOutcome::RetryLater,
         21600},
        {"429 retry-after date",
         {{"status", 429}, {"headers", {{"Retry-After", "Wed, 21 Oct 2026 07:28:00 GMT"}}}},
         FlushOutcome::RetryLater,
         backoff0},
        {"429 without retry-after", {{"status", 429}}, FlushOutcome::RetryLater, backoff0},
        {"500", {{"status", 500}}, FlushOutcome::RetryLater, backoff0},
        {"503", {{"status", 503}}, FlushOutcome::RetryLater, backoff503},
        {"302 elsewhere",
         {{"status", 302}, {"headers", {{"Location", "https://127.0.0.1:1/"}}}},
         FlushOutcome::RetryLater,
         backoff0},
        {"declared answer of 16385 bytes",
         {{"status", 202}, {"body", std::string(16385, 'x')}},
         FlushOutcome::RetryLater,
         backoff0},
        {"unsized answer of 16385 bytes",
         {{"mode", "unsized"}, {"status", 202}, {"size", 16385}},
         FlushOutcome::RetryLater,
         backoff0},
    };
    for (const auto& c : cases) {
        auto result = flush_one(c.answer);
        EXPECT_EQ(result.outcome, c.outcome) << c.name;
        EXPECT_EQ(result.delay, c.delay) << c.name;
        if (c.delay) {
            // A kept record counts one more attempt, also when Retry-After and not the backoff set
            // the delay.
            EXPECT_EQ(result.attempts, 1) << c.name;
        }
    }
    // The redirect was not followed: one request per case, all to the endpoint.
    auto requests = service_->requests();
    EXPECT_EQ(requests.size(), std::size(cases));
}

TEST_F(Flush, SlowAnswerIsATransportFailureAndAttemptsStopAtTheTop) {
    // The count starts at the top of its 16-bit range, so one more attempt must leave it at 65535
    // and not wrap to 0. The one-second limit makes the client give up on the slow answer.
    auto result = flush_one({{"mode", "slow"}}, 65535, 1s);
    EXPECT_EQ(result.outcome, FlushOutcome::RetryLater);
    EXPECT_EQ(result.delay, 21600);
    EXPECT_EQ(result.attempts, 65535);
}

// Goes with the 16385-byte cases above: 16384 bytes still pass, both with a declared length and
// without one. The sender is called directly because a flush would show only the outcome, not the
// body.
TEST_F(Flush, AnswerSizeLimitIsInclusive) {
    auto c = client();
    service_->answer({{"status", 202}, {"body", std::string(16384, 'x')}, {"headers", {{"Retry-After", "+5"}}}});
    auto at_limit = vd::send_report_http(c, service_->endpoint(), "{}");
    ASSERT_TRUE(at_limit) << at_limit.error().detail;
    EXPECT_EQ(at_limit->body.size(), 16384u);
    EXPECT_EQ(at_limit->retry_after, 5u);
    service_->answer({{"mode", "unsized"}, {"status", 202}, {"size", 16384}});
    auto unsized = vd::send_report_http(c, service_->endpoint(), "{}");
    ASSERT_TRUE(unsized) << unsized.error().detail;
    EXPECT_EQ(unsized->body.size(), 16384u);
}

TEST_F(Flush, TakesTheTenEarliestDueRecords) {
    const auto folder = dir_ / "many";
    fs::create_directories(folder);
    const auto now = at_seconds(1000);
    // Due times fall while the numbers in the ids rise, so sending in the order of writing or of
    // ids would fail the check below.
    for (int i = 0; i < 20; ++i) {
        auto report = valid_report("report-" + std::to_string(100 + i));
        ASSERT_TRUE(vd::write_queue_record(
            folder, {report.report_id, *vd::validate_report(report), at_seconds(0), at_seconds(900 - i), 0}));
    }
    // Due one second after `now`, so this record must stay however much room the flush has.
    auto later = valid_report("report-later");
    ASSERT_TRUE(
        vd::write_queue_record(folder, {later.report_id, *vd::validate_report(later), at_seconds(0), now + 1s, 0}));
    service_->answer({{"mode", "accept"}});
    auto c = client();
    auto outcomes = vd::flush_report_queue(context(folder), c, vd::send_report_http, now);
    ASSERT_TRUE(outcomes);
    // Comparing with ten Delivered entries checks the number sent and each outcome at once.
    EXPECT_EQ(*outcomes, std::vector<FlushOutcome>(10, FlushOutcome::Delivered));
    auto requests = service_->requests();
    ASSERT_EQ(requests.size(), 10u);
    // Earliest next attempt first: report-119 is due at 881, report-110 at 890.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(json::parse(requests[i]["body"].get<std::string>())["reportId"], "report-" + std::to_string(119 - i));
    // Of 21 records ten were sent, which leaves ten that are due and the one for later.
    EXPECT_EQ(vd::count_queued_reports(folder, now), 11u);
}

TEST_F(Flush, NeverSendsOverPlainHttp) {
    const auto folder = dir_ / "plain";
    // Queued through the HTTPS endpoint first, so the flush below has a due record it could send.
    ASSERT_TRUE(vd::enqueue_report(context(folder), valid_report(), at_seconds(0)));
    // A real listener is needed: without one, a connection attempt would fail unseen and the test
    // would prove nothing.
    auto listener = test_support::listen_loopback();
    ASSERT_GE(listener.fd, 0);
    const std::string plain = "http://127.0.0.1:" + std::to_string(listener.port) + "/api/telemetry/v2/reports";
    auto c = client();
    vd::ReportContext ctx{folder, plain, true, true};
    EXPECT_EQ(vd::flush_report_queue(ctx, c, vd::send_report_http, at_seconds(0)).error(),
              DiagnosticsError::InvalidEndpoint);
    // Even a direct send to a plain address is refused before connecting.
    EXPECT_FALSE(vd::send_report_http(c, plain, "{}"));
    // A connection waiting to be accepted makes a listening socket readable. With a zero timeout,
    // a result of 0 means that none has arrived.
    pollfd waiting{listener.fd, POLLIN, 0};
    EXPECT_EQ(::poll(&waiting, 1, 0), 0);
    ::close(listener.fd);
    // A refused endpoint must not cost the user the report: it stays queued.
    EXPECT_EQ(vd::count_queued_reports(folder, at_seconds(0)), 1u);
}

TEST_F(Flush, MissingEndpointLeavesTheQueueUnread) {
    const auto folder = dir_ / "waiting";
    fs::create_directories(folder);
    // Not a valid record. It must still be there afterwards, as the missing endpoint ends the
    // flush before the queue is handled.
    test_support::write_file(folder / "damaged.json", "{");
    auto c = client();
    vd::ReportContext ctx{folder, std::nullopt, true, true};
    EXPECT_EQ(vd::flush_report_queue(ctx, c, vd::send_report_http, at_seconds(0)).error(),
              DiagnosticsError::WaitingForEndpoint);
    EXPECT_TRUE(fs::exists(folder / "damaged.json"));
    EXPECT_TRUE(service_->requests().empty());
}

// One context is changed step by step, so each result follows from the single field set before it.
TEST_F(Flush, CrashSummaryFollowsTheConsentAndEndpoint) {
    auto c = client();
    vd::ReportContext ctx{dir_.path(), service_->endpoint(), false, true};
    EXPECT_EQ(vd::send_crash_summary(ctx, c, vd::send_report_http, "{}").error(), DiagnosticsError::Disabled);
    EXPECT_TRUE(service_->requests().empty());
    ctx.enabled = true;
    service_->answer({{"status", 409}});
    // The status comes back as a plain value: 409 is a successful call here, whereas a flush turns
    // it into Rejected.
    EXPECT_EQ(vd::send_crash_summary(ctx, c, vd::send_report_http, "{}"), 409);
    // Relies on nothing listening on port 1 of the loopback address, so the connection fails and
    // gives Transport, not a status.
    ctx.endpoint = "https://127.0.0.1:1/api/telemetry/v2/reports";
    EXPECT_EQ(vd::send_crash_summary(ctx, c, vd::send_report_http, "{}").error(), DiagnosticsError::Transport);
}
