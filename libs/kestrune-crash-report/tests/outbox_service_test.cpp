/*
 * Runs one report from enqueueing to deletion with a real HTTP client in place of a scripted
 * upload function. The outbox merges summary and log and hands the body to a callback, which posts
 * it and returns the status. The outbox then acts on that status, and the test compares what the
 * service received with what was stored.
 */
#include "crash_fixtures.hpp"
#include "kestrune_crash_report/crash_outbox.hpp"
#include "test_support/report_service.hpp"
#include "vorlinth_diagnostics/report_upload.hpp"

namespace kestrune_crash_report::testing {
namespace {

namespace vd = vorlinth_diagnostics;

// The whole road of one entry: merged here, posted by the diagnostics
// library's HTTPS client to a report service on loopback, deleted once the
// service accepted it.
TEST(OutboxService, AMergedReportReachesTheService) {
    test_support::ReportService service;
    test_support::TempDir dir("crash-outbox-service");
    const CrashOutbox outbox{dir / "crash-outbox"};
    const std::string summary = R"({"reportId":"8d9e6f0a-crash","kind":"abnormal_termination"})";
    ASSERT_TRUE(enqueue_crash_report(outbox, "8d9e6f0a-crash", summary, "program: vorlinth 0.3.15\nbacktrace:\n"));

    const vd::ReportContext context{dir / "queue", service.endpoint(), true, true};
    // The callback holds references to the service and the context, so both must outlive the pass.
    // It passes the status on without judging it, since the outbox decides what the status means.
    const CrashUpload upload = [&](std::string_view body) -> std::expected<std::uint16_t, CrashUploadFailure> {
        vd::HttpClientOptions options;
        // The client needs the service's own CA file for its certificate to be accepted.
        options.ca_file = service.ca_file();
        auto client = vd::telemetry_http_client(options);
        // A client that could not be built and a request that got no status both become an upload
        // failure, so the outbox sees one kind of error.
        if (!client) return std::unexpected(CrashUploadFailure{std::string(vd::message(client.error()))});
        auto status = vd::send_crash_summary(context, *client, vd::send_report_http, body);
        if (!status) return std::unexpected(CrashUploadFailure{std::string(vd::message(status.error()))});
        return *status;
    };
    // The answer has to be set before the pass, which uploads during the call.
    service.answer({{"mode", "plain"}, {"status", 202}});

    EXPECT_EQ(process_crash_outbox(outbox, system_clock::now(), upload), std::vector{OutboxOutcome::Delivered});
    EXPECT_TRUE(crash_outbox_is_empty(outbox));
    EXPECT_FALSE(fs::exists(outbox.folder / "8d9e6f0a-crash"));
    const auto requests = service.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]["path"], "/api/telemetry/v2/reports");
    EXPECT_EQ(requests[0]["type"], "application/json");
    // In this raw string \n is a backslash and an "n", as the log's line breaks appear inside the
    // JSON body.
    EXPECT_EQ(
        requests[0]["body"],
        R"({"reportId":"8d9e6f0a-crash","kind":"abnormal_termination","crashLog":"program: vorlinth 0.3.15\nbacktrace:\n"})");
}

}  // namespace
}  // namespace kestrune_crash_report::testing
