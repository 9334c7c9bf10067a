#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "cli_run_fixture.hpp"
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
        // The diagnostics folders are found as the program finds them.
        ::setenv("XDG_DATA_HOME", (home / "share").c_str(), 1);
        ::unsetenv("LOCALAPPDATA");
        settings_dir = *diag::diagnostics_settings_dir();
        queue_dir = *diag::diagnostics_queue_dir();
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

}  // namespace
