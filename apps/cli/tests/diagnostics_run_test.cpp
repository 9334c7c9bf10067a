#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli_run_fixture.hpp"
#include "test_support/report_service.hpp"
#include "vorlinth_diagnostics/privacy_scan.hpp"
#include "vorlinth_diagnostics/records.hpp"
#include "vorlinth_diagnostics/report_queue.hpp"
#include "vorlinth_diagnostics/settings_store.hpp"
#include "vorlinth_diagnostics/utc_time.hpp"

// "diagnostics" run as a person runs it, against a report service on loopback.
namespace {

namespace fs = std::filesystem;
namespace diag = vorlinth_diagnostics;

class CliDiagnostics : public vorlinth_cli::testing::CliRun {
protected:
    fs::path settings_dir;
    fs::path queue_dir;

    void SetUp() override {
        CliRun::SetUp();
        settings_dir = data_folder_path("diagnostics-v2/settings");
        queue_dir = data_folder_path("diagnostics-v2/queue");
    }

    diag::TelemetrySettings saved() const { return diag::load_latest_telemetry_settings(settings_dir); }
    std::size_t queued() const {
        if (!fs::exists(queue_dir)) return 0;
        return diag::count_queued_reports(queue_dir, diag::utc_now()).value_or(99);
    }
};

TEST_F(CliDiagnostics, StatusOfAFreshDataFolderIsDisabledWithAnEmptyQueue) {
    for (const auto& args : {std::vector<std::string>{"diagnostics", "status"}, {"--json", "diagnostics", "status"}}) {
        const auto result = run(args);
        EXPECT_EQ(result.exit_code, 0) << result.err;
        EXPECT_EQ(result.out, "diagnostics_status=Disabled\ndiagnostics_queue_count=0\n");
        EXPECT_EQ(result.err, "");
    }
}

TEST_F(CliDiagnostics, ConfigureWithoutAChoiceIsRefusedAndSavesNothing) {
    for (const auto& args :
         {std::vector<std::string>{"diagnostics", "configure"},
          {"diagnostics", "configure", "--automatic", "--endpoint", "https://127.0.0.1:9/api/telemetry/v2/reports"}}) {
        const auto result = run(args);
        EXPECT_EQ(result.exit_code, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "Error: choose --enable or --disable\n");
    }
    EXPECT_FALSE(fs::exists(settings_dir));
}

TEST_F(CliDiagnostics, AutomaticSendingIsChosenAtEveryConfigure) {
    const std::string endpoint = "https://127.0.0.1:4443/api/telemetry/v2/reports";
    auto result = run({"diagnostics", "configure", "--enable", "--automatic", "--endpoint", endpoint});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.out, "diagnostics_status=Ready\n");
    EXPECT_EQ(saved(), (diag::TelemetrySettings{true, true, endpoint}));

    // Enabling again without flags keeps the endpoint but not automatic sending.
    result = run({"diagnostics", "configure", "--enable"});
    EXPECT_EQ(result.out, "diagnostics_status=Ready\n");
    EXPECT_EQ(saved(), (diag::TelemetrySettings{true, false, endpoint}));
    EXPECT_EQ(run({"diagnostics", "status"}).out, "diagnostics_status=Ready\ndiagnostics_queue_count=0\n");

    // A disabled configuration never sends automatically.
    result = run({"diagnostics", "configure", "--disable", "--automatic"});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.out, "diagnostics_status=Disabled\n");
    EXPECT_EQ(saved(), (diag::TelemetrySettings{false, false, endpoint}));
}

TEST_F(CliDiagnostics, AnEndpointThatIsNotAReportAddressOverHttpsIsRefused) {
    const std::string endpoint = "https://127.0.0.1:4443/api/telemetry/v2/reports";
    ASSERT_EQ(run({"diagnostics", "configure", "--enable", "--endpoint", endpoint}).exit_code, 0);
    for (const char* bad :
         {"http://127.0.0.1:4443/api/telemetry/v2/reports", "https://user:secret@127.0.0.1/api/telemetry/v2/reports",
          "https://127.0.0.1/api/telemetry/v2/reports?x=1", "https://127.0.0.1/other", "not a url"}) {
        const auto result = run({"diagnostics", "configure", "--enable", "--automatic", "--endpoint", bad});
        EXPECT_EQ(result.exit_code, 1) << bad;
        EXPECT_EQ(result.out, "") << bad;
        EXPECT_EQ(result.err, "Error: cannot use this report endpoint: diagnostics_endpoint_invalid\n") << bad;
        EXPECT_EQ(saved(), (diag::TelemetrySettings{true, false, endpoint})) << bad;
    }
}

class CliReportUpload : public CliDiagnostics {
protected:
    test_support::ReportService service;

    void SetUp() override {
        CliDiagnostics::SetUp();
        set_failing(false);
        const auto result = run({"diagnostics", "configure", "--enable", "--endpoint", service.endpoint()});
        ASSERT_EQ(result.exit_code, 0) << result.err;
    }

    test_support::ProcessResult run_diagnostics(const std::string& subcommand) {
        return run({"diagnostics", subcommand}, true, {{"VORLINTH_REPORT_CA_FILE", service.ca_file().string()}});
    }
    // The service accepts every report, or answers 503 while failing.
    void set_failing(bool failing) {
        service.answer(failing ? nlohmann::json{{"mode", "plain"}, {"status", 503}}
                               : nlohmann::json{{"mode", "accept"}});
    }
    std::vector<nlohmann::json> posted() const {
        std::vector<nlohmann::json> bodies;
        for (const auto& request : service.requests())
            bodies.push_back(nlohmann::json::parse(request.at("body").get<std::string>()));
        return bodies;
    }
};

// Every free text of the report passes the privacy scan, and no text names
// this machine's user, home or the report service. The build commit, 40 hex
// digits by its own rule, is shaped like a token and not scanned.
void expect_nothing_private(const nlohmann::json& value, const std::string& home, bool scanned = true) {
    if (value.is_string()) {
        const auto text = value.get<std::string>();
        if (scanned) {
            EXPECT_FALSE(diag::is_sensitive_text(text)) << text;
        }
        EXPECT_EQ(text.find(home), std::string::npos) << text;
        EXPECT_EQ(text.find("127.0.0.1"), std::string::npos) << text;
        if (const char* user = std::getenv("USER"); user != nullptr && std::string(user).size() > 2) {
            EXPECT_EQ(text.find(user), std::string::npos) << text;
        }
    }
    if (value.is_object()) {
        for (const auto& [key, item] : value.items())
            expect_nothing_private(item, home, key != "buildCommit");
    } else if (value.is_array()) {
        for (const auto& item : value)
            expect_nothing_private(item, home);
    }
}

TEST_F(CliReportUpload, PreviewShowsTheManualReportAndQueuesNothing) {
    const auto result = run_diagnostics("preview");
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.err, "");
    ASSERT_TRUE(result.out.ends_with("}\n")) << result.out;
    const auto report = nlohmann::json::parse(result.out);
    EXPECT_EQ(result.out.find('\n'), result.out.size() - 1);  // compact, one line
    EXPECT_EQ(report.at("errorCode"), "VLTH_MANUAL_DIAGNOSTIC");
    expect_nothing_private(report, home.path().string());
    EXPECT_EQ(queued(), 0u);
    EXPECT_TRUE(posted().empty());

    // What send then delivers differs only in its id and time.
    ASSERT_EQ(run_diagnostics("send").exit_code, 0);
    ASSERT_EQ(posted().size(), 1u);
    auto sent = posted()[0];
    auto shown = report;
    for (auto* fields : {&sent, &shown}) {
        fields->erase("reportId");
        fields->erase("occurredAt");
    }
    EXPECT_EQ(shown, sent);
}

TEST_F(CliReportUpload, SendAndFlushDeliverAndEmptyTheQueue) {
    auto result = run_diagnostics("send");
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.out, "diagnostics_send_outcomes=1\n");
    EXPECT_EQ(queued(), 0u);
    ASSERT_EQ(posted().size(), 1u);
    EXPECT_EQ(posted()[0].at("errorCode"), "VLTH_MANUAL_DIAGNOSTIC");
    expect_nothing_private(posted()[0], home.path().string());

    // A report left by a failed command goes out with the next flush.
    ASSERT_EQ(run({"diagnostics", "configure", "--enable", "--automatic"}).exit_code, 0);
    EXPECT_EQ(run({"host-favorite", "nowhere"}).exit_code, 3);
    ASSERT_EQ(queued(), 1u);
    result = run_diagnostics("flush");
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.out, "diagnostics_flush_outcomes=1\n");
    EXPECT_EQ(queued(), 0u);
    ASSERT_EQ(posted().size(), 2u);
    EXPECT_EQ(posted()[1].at("errorCode"), "VLTH_CLI_OPERATION_FAILED");

    EXPECT_EQ(run_diagnostics("flush").out, "diagnostics_flush_outcomes=0\n");
}

TEST_F(CliReportUpload, AFailingServiceKeepsTheQueue) {
    set_failing(true);
    auto result = run_diagnostics("send");
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.out, "diagnostics_send_outcomes=1\n");
    EXPECT_EQ(queued(), 1u);
    EXPECT_EQ(posted().size(), 1u);
    // The report waits for its next attempt; an unreachable service is no error either.
    EXPECT_EQ(run_diagnostics("flush").out, "diagnostics_flush_outcomes=0\n");
    service.stop();
    result = run_diagnostics("send");
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.out, "diagnostics_send_outcomes=1\n");
    EXPECT_EQ(queued(), 2u);
    // Without the service's certificate nothing is delivered either.
    service.start();
    set_failing(false);
    ASSERT_EQ(run({"diagnostics", "configure", "--enable", "--endpoint", service.endpoint()}).exit_code, 0);
    EXPECT_EQ(run({"diagnostics", "send"}).out, "diagnostics_send_outcomes=1\n");
    EXPECT_EQ(queued(), 3u);
}

TEST_F(CliReportUpload, SendWhileDisabledQueuesNothingAndPreviewStillShowsTheReport) {
    ASSERT_EQ(run({"diagnostics", "configure", "--disable"}).exit_code, 0);
    auto result = run_diagnostics("send");
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.out, "diagnostics_send_outcomes=0\n");
    EXPECT_EQ(queued(), 0u);
    EXPECT_TRUE(posted().empty());
    result = run_diagnostics("preview");
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_NE(result.out.find("\"errorCode\":\"VLTH_MANUAL_DIAGNOSTIC\""), std::string::npos) << result.out;
    EXPECT_EQ(queued(), 0u);
    EXPECT_TRUE(posted().empty());
}

}  // namespace
