// A person who agreed to error reports sends one by hand from the settings
// window in the built program, through X input alone, to the report
// collector on loopback: "수동 보고 보내기" on the error-report page says
// under its buttons that the reports were sent; with the collector gone
// (its port closed), a second press says there, in the danger colour, that
// they were not. The line stands where the button was pressed, whether or
// not the result's toast can be seen (a toast stack older than the raised
// settings window stands behind it).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "scenario_on_x.hpp"
#include "settings_pages_steps.hpp"
#include "test_support/report_service.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/settings/settings_pages.hpp"
#include "vorlinth_diagnostics/report_builder.hpp"
#include "vorlinth_diagnostics/settings_store.hpp"
#include "vorlinth_diagnostics/utc_time.hpp"

namespace vorlinth_desktop {
namespace error_report_send_scenario_x11_test {

namespace steps = testing::settings_pages_steps;
namespace vd = vorlinth_diagnostics;
using ui_toolkit::AccessRole;

constexpr std::string_view kSend = "수동 보고 보내기";

struct ReportPlaces {
    std::optional<ui_toolkit::Rect> page, send, status, result;
};

// The page scrolled to its end, then the result line's message under the
// buttons (the page grows by it; the view stays where it was).
ReportPlaces report_places() {
    ReportPlaces p;
    p.page = steps::list_place(SettingsPage::ErrorReport);
    p.send = steps::page_place(SettingsPage::ErrorReport, AccessRole::Button, kSend, true);
    testing::FrameWindow w(std::string("no data file"), 1180);
    w.app->settings_open = true;
    w.app->settings_page = static_cast<std::uint8_t>(SettingsPage::ErrorReport);
    w.app->app_lock.loaded = true;
    for (int i = 0; i < 4; ++i)
        w.frame(0.5);
    w.platform().input(w.window())->push(ui_toolkit::PointerMoved{{steps::kPageWheelX, steps::kPageWheelY}});
    for (int i = 0; i < 40; ++i) {
        w.platform().input(w.window())->push(ui_toolkit::WheelEvent{.delta = {0, -60.0F}});
        w.frame();
    }
    const auto place_of = [&](std::string_view prefix) -> std::optional<ui_toolkit::Rect> {
        for (const auto& n : w.last_output().access)
            if (n.role == AccessRole::Label && n.label.starts_with(prefix) && n.rect.min.x > 400) return n.rect;
        ADD_FAILURE() << "no label \"" << prefix << "…\" on the page";
        return std::nullopt;
    };
    p.status = place_of("사용 안 함");
    w.app->error_report.manual.shown_result = ReportActionResult{"보고서 1건을 보냈습니다", "", false};
    for (int i = 0; i < 3; ++i)
        w.frame(0.5);
    p.result = place_of("보고서 1건을 보냈습니다");
    return p;
}

int count(const ui_toolkit::Image& shot, const ui_toolkit::Rect& r, bool (*test)(ui_toolkit::Color)) {
    return testing::pixels_where(shot, static_cast<int>(r.min.x), static_cast<int>(r.min.y), static_cast<int>(r.max.x),
                                 static_cast<int>(r.max.y), test);
}
bool green(ui_toolkit::Color c) { return c.g > c.r + 40 && c.g > c.b + 10; }
bool red(ui_toolkit::Color c) { return c.r > c.g + 60 && c.r > c.b + 40; }

// One automatic report of a failed connection waits in the queue, as a
// session leaves it.
void queue_one_report(const std::filesystem::path& diagnostics, const std::string& endpoint) {
    const vd::ReportContext context{
        .queue_dir = diagnostics / "queue", .endpoint = endpoint, .enabled = true, .automatic = true};
    const auto build = vd::report_build_info(0, std::nullopt);
    ASSERT_TRUE(build);
    ASSERT_TRUE(vd::queue_report(context, vd::failed_operation_failure(vd::ReportOperation::Connect, vd::ReportProtocol::Ssh),
                                 *build, vd::utc_now()));
}

TEST(ErrorReportSendScenarioOnX11, TheManualSendSaysOnThePageThatItWentAndThatItDidNot) {
    const ReportPlaces at = report_places();
    ASSERT_TRUE(at.page && at.send && at.status && at.result);
    test_support::ReportService collector;
    collector.answer({{"mode", "accept"}, {"status", 202}});
    testing::ScenarioOnX scenario("error-report-send");
    const auto diagnostics = scenario.run.data_folder() / "diagnostics-v2";
    std::filesystem::create_directories(diagnostics / "settings");
    ASSERT_TRUE(vd::save_telemetry_settings(diagnostics / "settings",
                                            {.enabled = true, .automatic = false, .endpoint = collector.endpoint()}));
    queue_one_report(diagnostics, collector.endpoint());
    ASSERT_TRUE(scenario.start({{"VORLINTH_REPORT_CA_FILE", collector.ca_file().string()}}));
    auto& run = scenario.run;
    ASSERT_TRUE(run.wait_for_shot(testing::scenario_header_plain)) << scenario.log();
    ASSERT_TRUE(testing::open_settings_by_chord(scenario)) << scenario.log();
    ASSERT_TRUE(steps::choose_page(scenario, at.page)) << scenario.log();
    // Scrolled to the page's end: the queue's line says it is ready, in green.
    ASSERT_TRUE(steps::scroll_page_until(
        scenario, [&](const ui_toolkit::Image& shot) { return count(shot, *at.status, green) > 40; }))
        << "the page's end shows the queue ready to send\n" << scenario.log();
    const auto before = run.shot();
    EXPECT_LT(count(before, *at.result, green) + count(before, *at.result, red), 10) << "no result before a press";
    scenario.shoot("ready");

    run.x->click(static_cast<int>(at.send->center().x), static_cast<int>(at.send->center().y));
    ASSERT_TRUE(testing::wait_until([&] { return collector.requests().size() >= 2; }))
        << "the queued report and the manual one reach the collector\n" << scenario.log();
    EXPECT_TRUE(run.wait_for_shot([&](const ui_toolkit::Image& shot) { return count(shot, *at.result, green) > 40; }))
        << "the page says the reports were sent\n" << scenario.log();
    scenario.shoot("sent");

    // The collector goes away; a report waits again, so the button opens.
    collector.stop();
    queue_one_report(diagnostics, collector.endpoint());
    ASSERT_TRUE(scenario.click_until(at.send, [&](const ui_toolkit::Image& shot) {
        return count(shot, *at.result, red) > 40;
    })) << "the page says the reports were not sent\n" << scenario.log();
    scenario.shoot("not-sent");
}

}  // namespace error_report_send_scenario_x11_test
}  // namespace vorlinth_desktop
