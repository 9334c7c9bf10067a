// A webhook secret an older version left written out in "triggers.json",
// moved into a Secret Service that does not answer: the keyring holds no
// collection yet, so the store asks the person for the new keyring's
// password ("Choose password for new keyring"), and nobody answers. The
// built program, through X alone: the window paints its page all the same,
// says that a secret waits for the keyring, and ends on SIGTERM; the rule
// file still holds the secret as it was, nothing lost. Runs in a process of
// its own: the keyring it empties must not stay empty for other tests.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "scenario_on_x.hpp"
#include "test_support/process.hpp"
#include "test_support/rerun.hpp"
#include "test_support/secret_service.hpp"
#include "vorlinth_triggers/rule_store.hpp"

namespace vorlinth_desktop {
namespace webhook_secret_keyring_scenario_x11_test {

namespace vt = vorlinth_triggers;
using namespace std::chrono_literals;

constexpr std::string_view kPassword = "s3cret-pw";
constexpr std::string_view kToken = "tok-8f3a91c2d7";
// How long the program may take to end after SIGTERM: its shutdown waits
// a few seconds for the store, then writes its files, and a machine loaded
// with the sanitizer build's scenarios (frames of seconds were seen) takes
// long over that; the hang this guards against never ends.
constexpr auto kEndAfterTerm = 120s;

// The amber of a warning toast's icon in the window's bottom-right corner,
// where the toast stack stands (cards 340 wide, 12 from the right edge):
// red over green over blue, each well apart (an error's red has as much
// blue as green). The keyring's question, with no window manager to place
// it, stands at the screen's top left, away from it.
int warning_toast_icons(const ui_toolkit::Image& shot) {
    constexpr int kCardLeft = 1180 - 12 - 340;
    return testing::pixels_where(shot, kCardLeft, 560, kCardLeft + 40, 760 - 20,
                                 [](ui_toolkit::Color c) { return c.r > c.g + 30 && c.g > c.b + 30; });
}

// Whether gnome-keyring's prompter is on the bus: the keyring starts it to
// ask the person something (here the new keyring's password, a window with
// no title).
bool keyring_asks() {
    const auto owned = test_support::run_process(
        {"gdbus", "call", "--session", "--dest", "org.freedesktop.DBus", "--object-path", "/org/freedesktop/DBus",
         "--method", "org.freedesktop.DBus.NameHasOwner", "org.gnome.keyring.SystemPrompter"});
    return owned.ok() && owned.out.find("true") != std::string::npos;
}

// Every collection of the private Secret Service deleted, as on an account
// whose keyring was never made: the next store makes one, and asks for its
// password.
bool remove_keyrings() {
    const auto listed = test_support::run_process(
        {"gdbus", "call", "--session", "--dest", "org.freedesktop.secrets", "--object-path", "/org/freedesktop/secrets",
         "--method", "org.freedesktop.DBus.Properties.Get", "org.freedesktop.Secret.Service", "Collections"});
    if (!listed.ok()) return false;
    for (std::size_t at = listed.out.find("'/org/freedesktop/secrets/collection/"); at != std::string::npos;
         at = listed.out.find("'/org/freedesktop/secrets/collection/", at + 1)) {
        const std::size_t end = listed.out.find('\'', at + 1);
        const std::string collection = listed.out.substr(at + 1, end - at - 1);
        // The session's own collection lives in memory and is no keyring.
        if (collection.ends_with("/session")) continue;
        if (!test_support::run_process({"gdbus", "call", "--session", "--dest", "org.freedesktop.secrets",
                                        "--object-path", collection, "--method",
                                        "org.freedesktop.Secret.Collection.Delete"})
                 .ok())
            return false;
    }
    return true;
}

TEST(WebhookSecretKeyringScenarioOnX11, AStoreThatDoesNotAnswerLeavesTheWindowPaintingAndEndingOnSigterm) {
    if (!test_support::in_rerun()) {
        EXPECT_TRUE(test_support::rerun_passed(test_support::rerun_current_test({}, std::chrono::minutes(5))));
        return;
    }
    testing::ScenarioOnX scenario("webhook-secret-keyring");
    auto& run = scenario.run;
    auto& keyring = test_support::SecretServiceSession::shared();
    ASSERT_TRUE(keyring.ok()) << keyring.error();
    ASSERT_TRUE(remove_keyrings());
    ASSERT_TRUE(keyring.show_prompts_on(run.server.display(), run.server.xauthority()));

    // The rule as an older version kept it: password and token in the clear.
    const auto rules_file = run.data_folder() / "triggers.json";
    std::filesystem::create_directories(rules_file.parent_path());
    const std::string address =
        "http://ops:" + std::string(kPassword) + "@127.0.0.1:9/hook?token=" + std::string(kToken);
    vt::Store store;
    vt::Trigger rule;
    rule.name = "deploy";
    rule.enabled = false;
    rule.actions.notify = false;
    rule.actions.webhook = address;
    store.triggers.push_back(rule);
    ASSERT_TRUE(vt::save_trigger_rules(store, rules_file));

    // The shutdown's steps go to the program's log, which a program still
    // running after SIGTERM is told with.
    ASSERT_TRUE(scenario.start({{"KESTRUNE_EXIT_TRACE", "1"}}));
    ASSERT_TRUE(testing::wait_until(keyring_asks)) << "the store asks for the new keyring's password\n"
                                                   << scenario.log();
    // Nobody answers: the window still paints, and says what it waits for.
    EXPECT_TRUE(run.wait_for_shot([](const ui_toolkit::Image& shot) { return warning_toast_icons(shot) > 20; }))
        << "a toast says a secret waits for the keyring\n"
        << scenario.log();
    scenario.shoot("waiting-for-the-keyring");
    EXPECT_TRUE(keyring_asks()) << "the question is still open";

    // SIGTERM ends the program while the store still has not answered.
    ASSERT_TRUE(run.child);
    ASSERT_EQ(::kill(run.child->pid(), SIGTERM), 0);
    EXPECT_TRUE(testing::wait_until([&] { return !run.child->running(); }, kEndAfterTerm))
        << "the program ends on SIGTERM\n"
        << scenario.log();
    // Nothing lost: the secret is where the file had it, the store having
    // taken nothing.
    const auto kept = vt::load_trigger_rules(rules_file);
    ASSERT_FALSE(kept.error) << kept.error->message();
    ASSERT_EQ(kept.store.triggers.size(), 1u);
    EXPECT_EQ(kept.store.triggers[0].actions.webhook, address);
}

}  // namespace webhook_secret_keyring_scenario_x11_test
}  // namespace vorlinth_desktop
