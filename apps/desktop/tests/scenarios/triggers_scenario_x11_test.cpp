// A returning user on the triggers page of the built program, through X
// input alone: nothing under "최근 실행" yet after the restart, the kept runs
// in the full history; a rule
// whose webhook address an older version kept with its password and token
// in "triggers.json", saved at the start and then holding them only in the
// Secret Service; a script shown before it is approved and approved with Debian's
// Python; the error toast of its failing test run; and a new rule's row in
// view although the table had to scroll.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "scenario_on_x.hpp"
#include "trigger_steps.hpp"
#include "vorlinth_secrets/accounts.hpp"
#include "vorlinth_secrets/secret_store.hpp"
#include "vorlinth_triggers/script_digest.hpp"

namespace vorlinth_desktop {
namespace triggers_scenario_x11_test {

namespace steps = testing::trigger_steps;
using ui_toolkit::Image;

TEST(TriggersScenarioOnX11, AReturningUsersRulesRunsSecretsAndScript) {
    if (!std::filesystem::exists("/usr/bin/python3")) GTEST_SKIP() << "Debian's python3 is not installed";
    testing::ScenarioOnX scenario("triggers");
    auto& run = scenario.run;
    const auto script = run.home / "hooks" / "notify.py";
    std::filesystem::create_directories(script.parent_path());
    test_support::write_file(script, std::string(steps::kScript));
    steps::write_returning_user_files(run.data_folder(), script);
    const auto rules_file = run.data_folder() / "triggers.json";
    const auto at = steps::trigger_places(run.data_folder());
    ASSERT_TRUE(at.found());

    ASSERT_TRUE(scenario.start());
    auto& x = *run.x;
    ASSERT_TRUE(run.wait_for_shot(testing::scenario_header_plain)) << scenario.log();

    // The sidebar's "이벤트 트리거": the page, nothing run yet under "최근
    // 실행" (its rows are this start's own), and in the full history the
    // runs the history kept, the newest (a failure) first.
    ASSERT_TRUE(scenario.click_until(at.sidebar_entry,
                                     [&](const Image& shot) {
                                         return steps::ink(shot, *at.webhook_row) > 100 &&
                                                steps::ink(shot, *at.no_run_yet) > 50;
                                     }))
        << "the page shows its rules and no run of this start\n"
        << scenario.log();
    scenario.shoot("no-run-yet");
    ASSERT_TRUE(
        scenario.click_until(at.full_history, [&](const Image& shot) { return steps::red(shot, *at.newest_run) > 8; }))
        << "the kept runs show in the full history\n"
        << scenario.log();
    scenario.shoot("kept-runs");
    ASSERT_TRUE(scenario.click_until(at.rule_list,
                                     [&](const Image& shot) {
                                         return steps::red(shot, *at.newest_run) == 0 &&
                                                steps::ink(shot, *at.webhook_row) > 100;
                                     }))
        << "the rules again\n"
        << scenario.log();

    // The webhook rule: its address shows masked. The password and token
    // left the file for the Secret Service at the start, with nothing
    // changed.
    const auto moved = [&] {
        const std::string text = test_support::read_file(rules_file);
        return text.find(steps::kWebhookPassword) == std::string::npos && text.find("webhook_secret") != std::string::npos;
    };
    ASSERT_TRUE(testing::wait_until(moved)) << "the start saves the rules with the secrets moved out\n"
                                            << scenario.log();
    ASSERT_TRUE(scenario.click_until(
        at.webhook_row,
        [&](const Image& shot) { return steps::pixels_near(shot, *at.webhook_row, at.selection) > 200; }))
        << "the rule is selected\n"
        << scenario.log();
    scenario.shoot("webhook-rule");
    const auto saved = nlohmann::json::parse(test_support::read_file(rules_file));
    const auto& actions = saved["triggers"][0]["actions"];
    EXPECT_EQ(actions["webhook"], "http://\u2022\u2022\u2022@127.0.0.1:9/hook?\u2022\u2022\u2022");
    const auto entry = vorlinth_domain::Uuid::parse(actions["webhook_secret"].get<std::string>());
    ASSERT_TRUE(entry);
    vorlinth_secrets::OsSecretStore store;
    const auto secret = store.read_secret(vorlinth_secrets::trigger_webhook_account(*entry));
    ASSERT_TRUE(secret && *secret) << "in the Secret Service";
    EXPECT_EQ((*secret)->view(), "ops:" + std::string(steps::kWebhookPassword) + "\ntoken=" +
                                     std::string(steps::kWebhookToken));
    // The save after the move leaves the backup masked too.
    EXPECT_TRUE(testing::wait_until(
        [&] { return !scenario.on_disk(steps::kWebhookPassword) && !scenario.on_disk(steps::kWebhookToken); },
        std::chrono::seconds(10)))
        << "no file the program keeps holds the password or the token: "
        << steps::files_holding(run.home.path(), steps::kWebhookPassword)
        << steps::files_holding(run.home.path(), steps::kWebhookToken);

    // The script rule: the script itself shows beside the approval, then
    // "이 내용으로 승인" approves those bytes with /usr/bin/python3.
    ASSERT_TRUE(scenario.click_until(at.script_row, [&](const Image& shot) {
        return steps::pixels_near(shot, *at.script_row, at.selection) > 200;
    })) << "the script rule is selected\n" << scenario.log();
    // The wheel over the editor a notch at a time until the panel is in
    // view: the status's amber above the footer says how far the editor
    // turned, and the button and the script's text lie where the headless
    // window has them from it. (A notch sent while the program was still
    // taking in the click can go to the table.)
    const ui_toolkit::Rect editor{{at.approve->min.x - 8, at.webhook_row->min.y},
                                  {at.approve->min.x + 300, at.delete_rule->min.y - 4}};
    float turned = 0;
    const auto panel_in_view = [&](const Image& shot) {
        const auto middle = steps::warning_text_middle(shot, editor);
        if (!middle) return false;
        turned = *middle - at.status->center().y;
        const ui_toolkit::Rect view = steps::moved_down(*at.script_view, turned);
        return steps::moved_down(*at.approve, turned).min.y >= editor.min.y && view.max.y <= editor.max.y &&
               steps::ink(shot, view) > 150;
    };
    bool script_shown = false;
    int notches = 0;
    for (; notches < 40 && !script_shown; ++notches) {
        x.wheel(static_cast<int>(at.editor_wheel.x), static_cast<int>(at.editor_wheel.y), 1, true);
        script_shown = run.wait_for_shot(panel_in_view, std::chrono::seconds(3));
    }
    scenario.shoot("script-shown");
    ASSERT_TRUE(script_shown) << "the script's text shows after " << notches << " notches (" << at.editor_notches
                              << " headless)\n"
                              << scenario.log();
    const ui_toolkit::Rect approve = steps::moved_down(*at.approve, turned);
    const std::string digest = vorlinth_triggers::file_sha256_hex(script).value_or("?");
    const auto approved = [&] {
        const auto rules = nlohmann::json::parse(test_support::read_file(rules_file), nullptr, false);
        if (rules.is_discarded()) return false;
        const auto& approval = rules["triggers"][1]["actions"]["script"];
        return approval.value("approved_sha256", "") == digest && approval.contains("approved_interpreter") &&
               approval["approved_interpreter"].value("path", "") == "/usr/bin/python3";
    };
    const bool approved_now =
        x.click_until(static_cast<int>(approve.center().x), static_cast<int>(approve.center().y), approved);
    scenario.shoot("script-approved");
    ASSERT_TRUE(approved_now) << "the approval names the file's digest and the interpreter (clicked at "
                              << approve.center().x << ", " << approve.center().y << ")\n"
                              << scenario.log();

    // "시험 실행": the run fails and says so in an error toast. (Refused here
    // before the script starts: the program's data folder lies in the
    // shared temporary folder, where another user could have put a module
    // for Python to find; the library's tests run scripts in a private one.)
    const auto icons = steps::toast_icons(*at.delete_rule);
    ASSERT_TRUE(x.click_until(static_cast<int>(at.test_run->center().x), static_cast<int>(at.test_run->center().y),
                              [&] { return steps::red(run.shot(), icons) > 20; }))
        << "the failure's toast shows\n" << scenario.log();
    scenario.shoot("error-toast");

    // "새 트리거" with the table scrolled past its end: the new, selected
    // row is in view.
    ASSERT_TRUE(scenario.click_until(at.new_rule, [&](const Image& shot) {
        return steps::pixels_near(shot, *at.added_row, at.selection) > 200;
    })) << "the new rule's row shows\n" << scenario.log();
    scenario.shoot("new-rule");
}

}  // namespace triggers_scenario_x11_test
}  // namespace vorlinth_desktop
