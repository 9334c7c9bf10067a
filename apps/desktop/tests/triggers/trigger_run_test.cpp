// A rule firing end to end: a real local shell's output through the session
// poll, the collector and the engine, to a toast and a history entry.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "app_state_fixture.hpp"
#include "running_app_window.hpp"
#include "test_support/scoped_env.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/sessions/session_actions.hpp"
#include "vorlinth_triggers/rule_store.hpp"

namespace vorlinth_desktop {
namespace {

TEST(TriggerRun, ALocalShellPrintingAnErrorFiresAnEnabledOutputRuleOnce) {
    test_support::TempDir dir{"vorlinth-desktop-trigger-run"};
    const auto script = dir.path() / "erroring-shell";
    std::ofstream(script) << "#!/bin/sh\nprintf 'starting\\nERROR: x\\nerror again\\n'; exit 0\n";
    ::chmod(script.c_str(), 0755);
    // SHELL names the printing script for the test's length.
    const test_support::ScopedEnv shell("SHELL", script.string());
    // The built-in rules, the error-output one switched on.
    vorlinth_triggers::Store store;
    store.triggers = vorlinth_triggers::default_trigger_rules();
    vorlinth_triggers::Trigger& errors = store.triggers[2];
    ASSERT_EQ(errors.preset, "error-output");
    errors.enabled = true;
    const std::string name = errors.name;
    ASSERT_TRUE(vorlinth_triggers::save_trigger_rules(store, dir / "triggers.json"));

    testing::RunningAppWindow w(testing::make_desktop_app_with_trigger_files(
        vorlinth_vault_service::VaultService::open(dir / "vault.json"),
        {.rules = dir / "triggers.json", .history = dir / "trigger-history.json", .script_runs = std::nullopt}));
    w.before_update = [&](ui_toolkit::Ui& ui) { open_local_session(*w.app, ui); };
    w.frames(1);
    ASSERT_EQ(w.app->session_registry.sessions.size(), 1u) << w.app->status_message.value_or("");
    const auto& session = w.app->session_registry.sessions[0];
    ASSERT_TRUE(w.frames_until([&] { return session.status == vorlinth_sessions::SessionState::Closed; }));
    w.frames(3);
    const std::string title = session.title;

    std::vector<std::string> fired;
    for (const auto& toast : w.app->toasts().items())
        if (toast.message == name) fired.push_back(toast.detail);
    EXPECT_EQ(fired, std::vector<std::string>{title + " · ERROR: x"}) << "once, with the first matching line";
    ASSERT_EQ(w.app->triggers.recent_runs.size(), 1u);
    EXPECT_EQ(w.app->triggers.recent_runs[0].summary, title + " · ERROR: x");

    w.app->shutdown();
    const std::string file = test_support::read_file(dir / "trigger-history.json");
    const auto saved = vorlinth_triggers::read_history(file);
    ASSERT_TRUE(saved) << file;
    ASSERT_EQ(saved->entries.size(), 1u);
    const auto& entry = saved->entries[0];
    EXPECT_EQ(entry.trigger, errors.id);
    EXPECT_EQ(entry.name, name);
    EXPECT_EQ(entry.terminal, title);
    EXPECT_EQ(entry.summary, title + " · 출력에 글자가 나타남") << "the terminal and the condition only";
    EXPECT_FALSE(entry.host) << "a local terminal";
    EXPECT_EQ(file.find("ERROR: x"), std::string::npos) << "no matched line in the file: " << file;
}

}  // namespace
}  // namespace vorlinth_desktop
