// A webhook address typed into a rule one key at a time, in the built
// program through X input alone: the field keeps every key while it has the
// focus; once it is left the rule's file holds the address masked, the
// Secret Service one new entry with the whole token, and "시험 실행" posts to
// the loopback receiver with the whole token in its query.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>

#include "scenario_on_x.hpp"
#include "test_support/process.hpp"
#include "test_support/secret_service.hpp"
#include "test_support/webhook_server.hpp"
#include "trigger_steps.hpp"
#include "vorlinth_secrets/accounts.hpp"
#include "vorlinth_secrets/secret_store.hpp"

namespace vorlinth_desktop {
namespace trigger_webhook_scenario_x11_test {

namespace steps = testing::trigger_steps;
namespace vt = vorlinth_triggers;
using ui_toolkit::Image;

constexpr std::string_view kRule = "배포 알림";
constexpr std::string_view kWebhookField = "웹훅 주소(비우면 보내지 않음)";
constexpr std::string_view kToken = "tok-8f3a91c2d7";

// The accounts of the trigger webhooks' entries in this process's private
// Secret Service, asked over its bus (the entries' schema is named by the
// credential service).
std::set<std::string> webhook_accounts() {
    std::set<std::string> accounts;
    const auto found = test_support::run_process(
        {"gdbus", "call", "--session", "--dest", "org.freedesktop.secrets", "--object-path", "/org/freedesktop/secrets",
         "--method", "org.freedesktop.Secret.Service.SearchItems",
         "{'xdg:schema': '" + vorlinth_secrets::credential_service_name() + "'}"});
    EXPECT_TRUE(found.ok()) << found.err;
    const std::regex item("'(/org/freedesktop/secrets/collection/[^']+)'");
    for (auto it = std::sregex_iterator(found.out.begin(), found.out.end(), item); it != std::sregex_iterator(); ++it) {
        const auto attributes = test_support::run_process(
            {"gdbus", "call", "--session", "--dest", "org.freedesktop.secrets", "--object-path", (*it)[1].str(),
             "--method", "org.freedesktop.DBus.Properties.Get", "org.freedesktop.Secret.Item", "Attributes"});
        std::smatch account;
        if (std::regex_search(attributes.out, account, std::regex("'account': '(trigger-webhook/[^']+)'")))
            accounts.insert(account[1].str());
    }
    return accounts;
}

// One rule, switched off, that only posts a webhook: none typed yet, or the
// address `webhook` as a save left it, masked, naming the credential
// store's entry `secret`.
void write_rule_file(const std::filesystem::path& folder, const std::string& webhook = {},
                     std::optional<vorlinth_domain::Uuid> secret = std::nullopt) {
    std::filesystem::create_directories(folder);
    vt::Store store;
    vt::Trigger rule;
    rule.name = std::string(kRule);
    rule.enabled = false;
    rule.actions.notify = false;
    rule.actions.webhook = webhook;
    rule.actions.webhook_secret = secret;
    rule.condition = {vt::Condition::Connected{}};
    store.triggers.push_back(rule);
    ASSERT_TRUE(vt::save_trigger_rules(store, folder / "triggers.json"));
}

// The rule's address and entry as "triggers.json" holds them now, once it
// reads.
std::optional<std::pair<std::string, vorlinth_domain::Uuid>> saved_webhook(const std::filesystem::path& file) {
    const auto rules = nlohmann::json::parse(test_support::read_file(file), nullptr, false);
    if (rules.is_discarded() || rules["triggers"].empty()) return std::nullopt;
    const auto& actions = rules["triggers"][0]["actions"];
    if (!actions.contains("webhook_secret") || !actions["webhook_secret"].is_string()) return std::nullopt;
    const auto entry = vorlinth_domain::Uuid::parse(actions["webhook_secret"].get<std::string>());
    if (!entry) return std::nullopt;
    return std::pair{actions.value("webhook", ""), *entry};
}

struct WebhookPlaces {
    std::optional<ui_toolkit::Rect> sidebar_entry, row, field, test_run;
    ui_toolkit::Vec2 editor_wheel{};
    // The colour a selected row is filled with.
    ui_toolkit::Color selection{};
    bool found() const { return sidebar_entry && row && field && test_run; }
};

// The editor turned to its end (the wheel's steps may differ, the end does
// not): where the webhook field and the footer's test run lie.
WebhookPlaces webhook_places(const std::filesystem::path& files) {
    WebhookPlaces p;
    p.sidebar_entry = steps::start_sidebar_entry();
    steps::TriggerPageShown page(files);
    p.row = page.place(ui_toolkit::AccessRole::ListItem, kRule);
    page.select(kRule);
    const auto footer = page.place(ui_toolkit::AccessRole::Button, "삭제");
    if (!p.row || !footer) return p;
    p.selection = steps::selected_row_colour(page, *p.row);
    p.editor_wheel = {footer->center().x + 100, (p.row->min.y + footer->min.y) / 2};
    // A notch at a time until the field no longer moves.
    std::optional<ui_toolkit::Rect> field = page.place(ui_toolkit::AccessRole::TextField, kWebhookField);
    for (int notch = 0, still = 0; notch < 80 && still < 3 && field; ++notch) {
        page.wheel_down(p.editor_wheel, 1);
        const auto now = page.place(ui_toolkit::AccessRole::TextField, kWebhookField);
        still = now && now->min.y == field->min.y ? still + 1 : 0;
        field = now;
    }
    p.field = field;
    p.test_run = page.place(ui_toolkit::AccessRole::Button, "시험 실행");
    return p;
}

using testing::restart_steps::changed_pixels;

// The page from the sidebar, the rule selected, and the wheel a notch at a
// time until the editor no longer moves: at its end. (A notch sent while
// the program was still taking in the click can go to the table.)
void turn_editor_to_its_end(testing::ScenarioOnX& scenario, const WebhookPlaces& at) {
    auto& run = scenario.run;
    auto& x = *run.x;
    const auto selection = [&](const Image& shot) { return steps::pixels_near(shot, *at.row, at.selection) > 200; };
    ASSERT_TRUE(
        scenario.click_until(at.sidebar_entry, [&](const Image& shot) { return steps::ink(shot, *at.row) > 100; }))
        << "the page shows the rule\n"
        << scenario.log();
    ASSERT_TRUE(scenario.click_until(at.row, selection)) << "the rule is selected\n" << scenario.log();
    const ui_toolkit::Rect editor{{at.field->min.x, at.row->min.y}, {at.field->max.x, at.test_run->min.y - 4}};
    for (int notch = 0, still = 0; notch < 80 && still < 3; ++notch) {
        const Image shown = run.shot();
        x.wheel(static_cast<int>(at.editor_wheel.x), static_cast<int>(at.editor_wheel.y), 1, true);
        // A notch counts as "no further" only after a wait well past the
        // program's own stalls on a loaded machine.
        const bool moved = run.wait_for_shot([&](const Image& shot) { return changed_pixels(shot, shown, editor) > 0; },
                                             std::chrono::seconds(10));
        still = moved ? 0 : still + 1;
    }
    scenario.shoot("editor-at-its-end");
}

// Keys typed one at a time into the focused field, each waited for on the
// screen.
void type_key_by_key(testing::ScenarioOnX& scenario, const ui_toolkit::Rect& field, std::string_view text) {
    auto& run = scenario.run;
    for (const char key : text) {
        const Image shown = run.shot();
        ASSERT_TRUE(run.x->type(std::string(1, key)));
        EXPECT_TRUE(run.wait_for_shot([&](const Image& shot) { return changed_pixels(shot, shown, field) > 0; },
                                      std::chrono::seconds(10)))
            << "the key '" << key << "' shows";
    }
}

TEST(TriggerWebhookScenarioOnX11, AnAddressTypedKeyByKeyKeepsItsWholeTokenAndIsStoredOnce) {
    test_support::WebhookServer receiver;
    const std::string address = receiver.url("/status/200?token=" + std::string(kToken));
    testing::ScenarioOnX scenario("trigger-webhook");
    auto& run = scenario.run;
    write_rule_file(run.data_folder());
    const auto rules_file = run.data_folder() / "triggers.json";
    const auto at = webhook_places(run.data_folder());
    ASSERT_TRUE(at.found());
    ASSERT_TRUE(scenario.start());
    auto& x = *run.x;
    const std::set<std::string> before = webhook_accounts();
    ASSERT_TRUE(run.wait_for_shot(testing::scenario_header_plain)) << scenario.log();

    // The page, the rule, and its editor turned to its end.
    turn_editor_to_its_end(scenario, at);

    // One key at a time, each waited for on the screen.
    ASSERT_TRUE(scenario.type_into(at.field, ""))
        << "the field at " << at.field->min.y << " to " << at.field->max.y << " takes the focus\n"
        << scenario.log();
    type_key_by_key(scenario, *at.field, address);
    scenario.shoot("typed");
    EXPECT_EQ(test_support::read_file(rules_file).find("/status/200"), std::string::npos)
        << "nothing of it saved while it is typed";

    // Tab leaves the field: the rule takes the address, masked in its file.
    ASSERT_TRUE(x.key(0xff09));
    const std::string mask(vt::kWebhookSecretMask);
    std::optional<vorlinth_domain::Uuid> entry;
    ASSERT_TRUE(testing::wait_until([&] {
        const auto rules = nlohmann::json::parse(test_support::read_file(rules_file), nullptr, false);
        if (rules.is_discarded() || rules["triggers"].empty()) return false;
        const auto& actions = rules["triggers"][0]["actions"];
        if (actions.value("webhook", "") != receiver.url("/status/200?" + mask) || !actions.contains("webhook_secret"))
            return false;
        const auto parsed = vorlinth_domain::Uuid::parse(actions["webhook_secret"].get<std::string>());
        if (!parsed) return false;
        entry = *parsed;
        return true;
    })) << test_support::read_file(rules_file)
        << "\n"
        << scenario.log();
    scenario.shoot("left-masked");
    std::set<std::string> added;
    for (const auto& account : webhook_accounts())
        if (!before.contains(account)) added.insert(account);
    EXPECT_EQ(added, (std::set<std::string>{vorlinth_secrets::trigger_webhook_account(*entry)}))
        << "one entry, not one a key";
    vorlinth_secrets::OsSecretStore store;
    const auto secret = store.read_secret(vorlinth_secrets::trigger_webhook_account(*entry));
    ASSERT_TRUE(secret && *secret);
    EXPECT_EQ((*secret)->view(), "\ntoken=" + std::string(kToken));
    EXPECT_FALSE(scenario.on_disk(kToken)) << "no file the program keeps holds the token";

    // "시험 실행": the receiver gets the whole token.
    ASSERT_TRUE(x.click_until(static_cast<int>(at.test_run->center().x), static_cast<int>(at.test_run->center().y),
                              [&] { return !receiver.request_lines().empty(); }))
        << scenario.log();
    const auto request = nlohmann::json::parse(receiver.request_lines().front());
    EXPECT_EQ(request["path"], "/status/200?token=" + std::string(kToken));
    scenario.shoot("posted");
}

// A saved address, its token and query in the Secret Service: clicked
// into, End, "&m=2" typed key by key, left. The field shows the whole
// address while it has the focus; afterwards the Secret Service holds the
// path's token and the whole query with what was typed, in one new entry,
// and no mask's dot; "시험 실행" posts all of it to the loopback receiver.
TEST(TriggerWebhookScenarioOnX11, EditingASavedMaskedAddressKeepsWhatItHides) {
    test_support::WebhookServer receiver;
    const std::string path_token = "T0AB12CD3EF";
    const std::string query = "token=" + std::string(kToken) + "&n=1";
    const std::string mask(vt::kWebhookSecretMask);
    const std::string masked = receiver.url("/hook/" + mask + "/200?" + mask);
    testing::ScenarioOnX scenario("trigger-webhook-edit");
    auto& run = scenario.run;
    // As a save of an earlier run left it: the address masked in the file,
    // its secret in the Secret Service under the entry the rule names.
    const auto first = vorlinth_domain::Uuid::new_v4();
    ASSERT_TRUE(test_support::SecretServiceSession::shared().ok())
        << test_support::SecretServiceSession::shared().error();
    vorlinth_secrets::OsSecretStore store;
    ASSERT_TRUE(store.write_secret(vorlinth_secrets::trigger_webhook_account(first), "\n" + query + "\n" + path_token));
    write_rule_file(run.data_folder(), masked, first);
    const auto rules_file = run.data_folder() / "triggers.json";
    const auto at = webhook_places(run.data_folder());
    ASSERT_TRUE(at.found());
    ASSERT_TRUE(scenario.start());
    auto& x = *run.x;
    ASSERT_TRUE(run.wait_for_shot(testing::scenario_header_plain)) << scenario.log();
    turn_editor_to_its_end(scenario, at);
    scenario.shoot("masked");

    // Clicked into: the whole address shows (longer than the masked one).
    const Image masked_shot = run.shot();
    ASSERT_TRUE(scenario.type_into(at.field, "")) << "the field takes the focus\n" << scenario.log();
    EXPECT_TRUE(run.wait_for_shot([&](const Image& shot) { return changed_pixels(shot, masked_shot, *at.field) > 200; },
                                  std::chrono::seconds(10)))
        << "the whole address shows while the field has the focus";
    scenario.shoot("whole-while-edited");
    ASSERT_TRUE(x.key(0xff57));  // End
    type_key_by_key(scenario, *at.field, "&m=2");
    scenario.shoot("typed-at-the-end");
    ASSERT_TRUE(x.key(0xff09));  // Tab: the field is left

    // The rule names a new entry, the address as masked as before.
    std::optional<vorlinth_domain::Uuid> entry;
    ASSERT_TRUE(testing::wait_until([&] {
        const auto saved = saved_webhook(rules_file);
        if (!saved || saved->second == first) return false;
        EXPECT_EQ(saved->first, masked);
        entry = saved->second;
        return true;
    })) << test_support::read_file(rules_file)
        << "\n"
        << scenario.log();
    // Masked again and shown from its start: the field as it was before the
    // edit.
    EXPECT_TRUE(run.wait_for_shot([&](const Image& shot) { return changed_pixels(shot, masked_shot, *at.field) == 0; },
                                  std::chrono::seconds(10)))
        << "the field shows the masked address from its start once left";
    scenario.shoot("left-masked");
    const auto secret = store.read_secret(vorlinth_secrets::trigger_webhook_account(*entry));
    ASSERT_TRUE(secret && *secret);
    EXPECT_EQ((*secret)->view(), "\n" + query + "&m=2\n" + path_token)
        << "the token and the query kept, and what was typed";
    EXPECT_TRUE(testing::wait_until([&] {
        const auto old = store.read_secret(vorlinth_secrets::trigger_webhook_account(first));
        return old && !*old;
    })) << "the entry the rule no longer names goes";
    for (const auto& account : webhook_accounts()) {
        const auto text = store.read_secret(account);
        ASSERT_TRUE(text && *text) << account;
        EXPECT_EQ((*text)->view().find(vt::kWebhookMaskDot), std::string::npos) << account << " holds a mask's dot";
    }
    EXPECT_FALSE(scenario.on_disk(kToken)) << "no file the program keeps holds the token";

    // "시험 실행": the receiver gets the token, the whole query and what was
    // typed, no dot in the request line.
    ASSERT_TRUE(x.click_until(static_cast<int>(at.test_run->center().x), static_cast<int>(at.test_run->center().y),
                              [&] { return !receiver.request_lines().empty(); }))
        << scenario.log();
    const auto request = nlohmann::json::parse(receiver.request_lines().front());
    EXPECT_EQ(request["path"], "/hook/" + path_token + "/200?" + query + "&m=2");
    scenario.shoot("posted");
}

}  // namespace trigger_webhook_scenario_x11_test
}  // namespace vorlinth_desktop
