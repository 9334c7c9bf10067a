// Opening the triggers page, with and without a host to watch.
#include "vorlinth_desktop/triggers/trigger_page_open.hpp"

#include <gtest/gtest.h>

#include "app_state_fixture.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/start/start_switches.hpp"
#include "vorlinth_triggers/rule_store.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_domain::Uuid;

TEST(TriggerPageOpen, AScopeAddsARuleWatchingItSelectedAndSaved) {
    test_support::TempDir dir{"vorlinth-desktop-trigger-open"};
    auto app = testing::make_desktop_app_with_trigger_files(
        std::string("no data file"),
        {.rules = dir / "triggers.json", .history = dir / "trigger-history.json", .script_runs = std::nullopt});
    const Uuid host = Uuid::new_v4();
    open_triggers_page(*app, vorlinth_triggers::Scope{vorlinth_triggers::Scope::Host{host}});
    EXPECT_EQ(app->vault_section, VaultSection::Triggers);
    const auto& rules = app->triggers.store.triggers;
    ASSERT_EQ(rules.size(), 10u) << "the nine built-in rules of a first start, and the new one";
    const auto& added = rules.back();
    EXPECT_EQ(added.name, "새 트리거");
    EXPECT_EQ(added.scope, (vorlinth_triggers::Scope{vorlinth_triggers::Scope::Host{host}}));
    EXPECT_TRUE(added.enabled);
    EXPECT_FALSE(added.preset);
    EXPECT_EQ(app->triggers.selected_rule, added.id);
    EXPECT_FALSE(app->triggers.store_error);
    const auto saved = vorlinth_triggers::load_trigger_rules(dir / "triggers.json");
    ASSERT_FALSE(saved.error);
    EXPECT_EQ(saved.store.triggers, rules);
}

TEST(TriggerPageOpen, WithAHundredRulesAScopeOnlyOpensThePage) {
    auto app = testing::make_desktop_app(std::string("no data file"));
    vorlinth_triggers::ensure_triggers_loaded(app->triggers, *app->trigger_clock);
    app->triggers.store.triggers.resize(100);
    const auto before = app->triggers.store.triggers;
    open_triggers_page(*app, vorlinth_triggers::Scope{vorlinth_triggers::Scope::Host{Uuid::new_v4()}});
    EXPECT_EQ(app->vault_section, VaultSection::Triggers);
    EXPECT_EQ(app->triggers.store.triggers, before);
    EXPECT_FALSE(app->triggers.selected_rule);
}

TEST(TriggerPageOpen, TheOpeningOptionLoadsTheTriggersAndAddsNothing) {
    test_support::TempDir dir{"vorlinth-desktop-trigger-open"};
    auto app = testing::make_desktop_app_with_trigger_files(
        std::string("no data file"),
        {.rules = dir / "triggers.json", .history = dir / "trigger-history.json", .script_runs = std::nullopt});
    apply_open_switch(*app, "triggers");
    EXPECT_EQ(app->vault_section, VaultSection::Triggers);
    EXPECT_TRUE(app->triggers.loaded);
    EXPECT_EQ(app->triggers.store.triggers.size(), 9u);
    EXPECT_FALSE(std::filesystem::exists(dir / "triggers.json")) << "nothing written by opening alone";
}

}  // namespace
}  // namespace vorlinth_desktop
