// A person who agreed to error reports and to sending them automatically
// connects to a port nothing listens on, in the built program through X
// input alone: the refused connection's report reaches the report collector
// on loopback by itself, and it is the report the preview builds for a
// failed connection, but for its id and time.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "connection_steps.hpp"
#include "scenario_on_x.hpp"
#include "test_support/ports.hpp"
#include "test_support/report_service.hpp"
#include "vorlinth_diagnostics/report_builder.hpp"
#include "vorlinth_diagnostics/settings_store.hpp"
#include "vorlinth_diagnostics/utc_time.hpp"

namespace vorlinth_desktop {
namespace failure_report_scenario_x11_test {

namespace steps = testing::connection_steps;
namespace vd = vorlinth_diagnostics;

// A report without what differs between two builds of it.
nlohmann::json without_id_and_time(nlohmann::json report) {
    report.erase("reportId");
    report.erase("occurredAt");
    return report;
}

TEST(FailureReportScenarioOnX11, ARefusedConnectionsReportReachesTheCollectorAsThePreviewHasIt) {
    test_support::ReportService collector;
    collector.answer({{"mode", "accept"}, {"status", 202}});
    const auto port = test_support::free_loopback_port();
    testing::ScenarioOnX scenario("failure-report");
    auto& run = scenario.run;
    const auto diagnostics = run.data_folder() / "diagnostics-v2";
    std::filesystem::create_directories(diagnostics / "settings");
    ASSERT_TRUE(vd::save_telemetry_settings(diagnostics / "settings",
                                            {.enabled = true, .automatic = true, .endpoint = collector.endpoint()}));
    ASSERT_TRUE(scenario.start({{"VORLINTH_REPORT_CA_FILE", collector.ca_file().string()}}));
    ASSERT_TRUE(run.wait_for_shot(testing::scenario_header_plain)) << scenario.log();
    ASSERT_TRUE(steps::quick_connect(scenario, "deploy@127.0.0.1:" + std::to_string(port), "any password"));
    ASSERT_TRUE(run.wait_for_shot([&](const ui_toolkit::Image& shot) {
        return steps::failure_card_button(shot).has_value() && !steps::session_dialog_shown(shot);
    })) << "the tab's card shows the refused connection\n"
        << scenario.log();
    scenario.shoot("refused");

    ASSERT_TRUE(testing::wait_until([&] { return !collector.requests().empty(); }, std::chrono::seconds(60)))
        << "the failure's report reaches the collector without a click\n"
        << scenario.log();
    const auto build = vd::desktop_build_info();
    ASSERT_TRUE(build);
    const auto preview = vd::build_manual_report_preview(
        true, vd::failed_operation_failure(vd::ReportOperation::Connect, vd::ReportProtocol::Ssh), *build,
        vd::utc_now());
    ASSERT_TRUE(preview);
    // (An automatic reconnect that fails again would send one more, alike.)
    for (const auto& request : collector.requests()) {
        EXPECT_EQ(request["path"], "/api/telemetry/v2/reports");
        const auto sent = nlohmann::json::parse(request["body"].get<std::string>());
        EXPECT_EQ(without_id_and_time(sent), without_id_and_time(nlohmann::json::parse(*preview)));
        EXPECT_EQ(sent["errorCode"], "VLTH_DESKTOP_OPERATION_FAILED");
        EXPECT_EQ(sent["source"], "automatic");
    }
}

}  // namespace failure_report_scenario_x11_test
}  // namespace vorlinth_desktop
