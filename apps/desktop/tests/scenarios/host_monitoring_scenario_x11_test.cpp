// A monitored host's figures reach the event triggers, in the built program
// through X input alone: a session to the test sshd, its rail's monitoring
// page and "수집 시작"; a rule "CPU over 1 %" (kept in the rule file, with a
// loop in the session keeping a processor busy) fires, its run is kept in
// the history file, and the triggers page shows the rule as collecting
// (never "수집 안 함") and its editor "수집 중 1 / 대상 1" in the muted colour.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "connection_steps.hpp"
#include "on_x_places.hpp"
#include "scenario_on_x.hpp"
#include "test_support/pam_matrix.hpp"
#include "test_support/sshd.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

namespace vorlinth_desktop {
namespace host_monitoring_scenario_x11_test {

namespace steps = testing::connection_steps;
constexpr const char* kMonitoringPassword = "monitoring scenario password";
constexpr const char* kRuleName = "CPU 1% 넘음";
constexpr const char* kRuleId = "7d1f3a52-0c4e-4b6a-9d2e-5a8c1f000001";

// One enabled rule for every terminal: CPU above 1 %, at once, with a
// notification.
std::string cpu_rule_file() {
    return std::string(R"({
  "version": 1,
  "triggers": [
    {
      "id": ")") + kRuleId + R"(",
      "name": ")" + kRuleName + R"(",
      "enabled": true,
      "scope": {"kind": "all"},
      "condition": {"kind": "cpu", "above": 1},
      "actions": {
        "notify": true,
        "sound": false,
        "send": "",
        "send_enter": true,
        "send_to": {"kind": "same"},
        "script": null,
        "webhook": "",
        "webhook_detail": false
      },
      "cooldown_secs": 0,
      "sustain_secs": 0
    }
  ],
  "python": "",
  "node": ""
})";
}

// The amber of warnings (the light palette's #9A5A14 and its blends with
// the light page).
bool amber(ui_toolkit::Color c) {
    return c.r > c.b + 70 && c.g > c.b + 25 && c.r > c.g + 35;
}
int amber_pixels(const ui_toolkit::Image& shot, const ui_toolkit::Rect& r) {
    return testing::pixels_where(shot, static_cast<int>(r.min.x), static_cast<int>(r.min.y), static_cast<int>(r.max.x),
                                 static_cast<int>(r.max.y), amber);
}

// Where the scenario clicks, each read from the same window drawn headless
// on the program's data file: the session's rail with its monitoring page,
// the vault's tab and its triggers entry, the rule's row and its editor.
struct MonitoringPlaces {
    std::optional<ui_toolkit::Rect> rail_monitoring, start, vault_tab, triggers_entry, rule_name, coverage;
    bool found() const {
        return rail_monitoring && start && vault_tab && triggers_entry && rule_name && coverage;
    }
};

MonitoringPlaces monitoring_places(const testing::DesktopOnXRun& run, const vorlinth_domain::Uuid& host) {
    MonitoringPlaces p;
    const auto on_session = [&](bool monitoring_page) {
        return [&, monitoring_page](testing::FrameWindow& w) {
            auto session = testing::open_session(host);
            session.status = vorlinth_sessions::SessionState::Connected;
            w.app->session_registry.sessions.push_back(std::move(session));
            w.app->current_tab = DesktopTab{DesktopTab::Session{0}};
            if (monitoring_page) w.app->rail_page = RailPage::Monitoring;
        };
    };
    const auto data = [&] { return open_named_data_file(run.data_file()); };
    // The rail lies right of the terminal.
    p.rail_monitoring = testing::headless_place(data(), on_session(false), [](const testing::FrameWindow& w) {
        for (const auto& n : const_cast<testing::FrameWindow&>(w).last_output().access)
            if (n.label == "모니터링" && n.rect.min.x > 700) return &n;
        return static_cast<const ui_toolkit::AccessNode*>(nullptr);
    });
    p.start = testing::headless_place(data(), on_session(true),
                                      [](const testing::FrameWindow& w) { return w.node("수집 시작"); });
    p.vault_tab = testing::headless_place(data(), [](testing::FrameWindow&) {}, [](const testing::FrameWindow& w) {
        return w.node(ui_toolkit::AccessRole::ListItem, "볼트");
    });
    p.triggers_entry = testing::headless_place(data(), [](testing::FrameWindow&) {}, [](const testing::FrameWindow& w) {
        return w.node("이벤트 트리거");
    });
    const auto on_triggers = [&](bool selected) {
        return [&, selected](testing::FrameWindow& w) {
            w.app->triggers.files = {
                .rules = run.data_folder() / "triggers.json", .history = std::nullopt, .script_runs = std::nullopt};
            w.app->triggers.loaded = false;
            w.app->current_tab = DesktopTab{};
            w.app->vault_section = VaultSection::Triggers;
            if (selected) w.app->triggers.selected_rule = vorlinth_domain::Uuid::parse(kRuleId).value();
        };
    };
    p.rule_name = testing::headless_place(data(), on_triggers(false),
                                          [](const testing::FrameWindow& w) { return w.node(kRuleName); });
    p.coverage = testing::headless_place(data(), on_triggers(true), [](const testing::FrameWindow& w) {
        return w.node("수집 중 0 / 대상 0");
    });
    return p;
}

TEST(HostMonitoringScenarioOnX11, AMonitoredHostFiresACpuRuleAndTheRuleTableShowsItCollecting) {
    if (!test_support::SshdServer::available()) GTEST_SKIP() << "sshd is not installed";
    test_support::PamMatrix pam("sshd", {{test_support::PamMatrix::current_user(), kMonitoringPassword}});
    ASSERT_TRUE(pam.ok()) << pam.error();
    test_support::SshdServer sshd(pam.sshd_options());
    const std::string target = sshd.user() + "@127.0.0.1:" + std::to_string(sshd.port());

    testing::ScenarioOnX scenario("host-monitoring");
    auto& run = scenario.run;
    steps::trust_server_key(run, sshd);
    std::ofstream(run.data_folder() / "triggers.json") << cpu_rule_file();
    const auto history_file = run.data_folder() / "trigger-history.json";

    ASSERT_TRUE(scenario.start());
    auto& x = *run.x;
    ASSERT_TRUE(run.wait_for_shot(testing::scenario_header_plain)) << scenario.log();
    ASSERT_TRUE(steps::quick_connect(scenario, target, kMonitoringPassword));
    ASSERT_TRUE(sshd.wait_for_log("Accepted password for " + sshd.user(), std::chrono::seconds(60)))
        << sshd.log() << scenario.log();
    ASSERT_TRUE(run.wait_for_shot(steps::terminal_text_shown)) << "the shell's prompt shows";

    // One processor kept busy for the rest of the scenario (and no longer):
    // the host's CPU is then above 1 % on any machine of up to 100 of them.
    ASSERT_TRUE(x.click_until(400, 300, [&] {
        return x.type("timeout 300 sh -c 'while :; do :; done' >/dev/null 2>&1 &\n");
    }));
    scenario.shoot("connected");

    const auto hosts = vorlinth_vault_service::VaultService::open(run.data_file()).search_hosts(std::nullopt);
    ASSERT_TRUE(hosts && hosts->size() == 1);
    const auto places = monitoring_places(run, hosts->front().id);
    ASSERT_TRUE(places.found());

    // The rail's monitoring page, then "수집 시작": the host's monitoring
    // tab opens on its dashboard (the page turns light).
    ASSERT_TRUE(scenario.click_until(places.rail_monitoring, [&](const ui_toolkit::Image& shot) {
        const auto p = shot.pixel(static_cast<int>(places.start->center().x), static_cast<int>(places.start->center().y));
        return p.r + p.g + p.b > 450;
    })) << "the rail shows its monitoring page\n" << scenario.log();
    scenario.shoot("rail-monitoring");
    ASSERT_TRUE(scenario.click_until(places.start, [](const ui_toolkit::Image& shot) {
        return shot.pixel(300, 400).r > 200;
    })) << "collection starts and its tab shows\n" << scenario.log();

    // The second sample gives the first CPU share; the rule fires on it and
    // its run reaches the history file three seconds later.
    ASSERT_TRUE(testing::wait_until(
        [&] {
            std::error_code ignored;
            return std::filesystem::exists(history_file, ignored) &&
                   test_support::read_file(history_file).find(kRuleName) != std::string::npos;
        },
        std::chrono::seconds(120)))
        << "the CPU rule fired and its run was kept\n" << scenario.log();
    scenario.shoot("dashboard");

    // The triggers page: the rule's row (its whole width) shows its run, not
    // "수집 안 함" in the warning colour.
    ASSERT_TRUE(scenario.click_until(places.vault_tab, [](const ui_toolkit::Image&) { return true; }));
    ASSERT_TRUE(scenario.click_until(places.triggers_entry, [&](const ui_toolkit::Image& shot) {
        return testing::pixels_where(shot, static_cast<int>(places.rule_name->min.x),
                                     static_cast<int>(places.rule_name->min.y),
                                     static_cast<int>(places.rule_name->max.x),
                                     static_cast<int>(places.rule_name->max.y),
                                     [](ui_toolkit::Color c) { return c.r + c.g + c.b < 300; }) > 20;
    })) << "the triggers page lists the rule\n" << scenario.log();
    EXPECT_TRUE(run.wait_for_shot([&](const ui_toolkit::Image& shot) { return amber_pixels(shot, *places.rule_name) == 0; }))
        << "the rule's row says it is collecting";
    scenario.shoot("triggers-page");

    // Its editor counts the host as collecting: the count in the muted
    // colour, not the warning one.
    ASSERT_TRUE(scenario.click_until(places.rule_name, [&](const ui_toolkit::Image& shot) {
        return testing::pixels_where(shot, static_cast<int>(places.coverage->min.x),
                                     static_cast<int>(places.coverage->min.y),
                                     static_cast<int>(places.coverage->max.x),
                                     static_cast<int>(places.coverage->max.y),
                                     [](ui_toolkit::Color c) { return c.r + c.g + c.b < 500; }) > 20;
    })) << "the editor shows the monitoring count\n" << scenario.log();
    EXPECT_EQ(amber_pixels(run.shot(), *places.coverage), 0) << "\"수집 중 1 / 대상 1\", not 0 in the warning colour";
    scenario.shoot("rule-editor");
}

}  // namespace host_monitoring_scenario_x11_test
}  // namespace vorlinth_desktop
