// A rule file that another user can change: the triggers page says why its
// rules came switched off and unapproved, at 1×, 1.5× and 2× and in
// English, with the rule table still showing them. And an interpreter the
// script panel refuses, with its reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frame_window.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/triggers/trigger_page.hpp"
#include "vorlinth_desktop/triggers/trigger_page_open.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_triggers/rule_store.hpp"

namespace vorlinth_desktop {
namespace trigger_untrusted_rules_test {

namespace fs = std::filesystem;
namespace vt = vorlinth_triggers;

struct LanguageBack {
    ~LanguageBack() { vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::Ko); }
};

// The page open on rules read from a file of mode 0666 in the test's data
// folder: one rule switched on whose script was approved there.
struct OpenRules {
    explicit OpenRules(float zoom)
        : window(vorlinth_vault_service::VaultService::open(dir / "vault.json"), 1180 * zoom, {}, nullptr, 800 * zoom) {
        window.app->panels.zoom = zoom;
        vt::Store store;
        vt::Trigger rule;
        rule.name = "deploy hook";
        rule.enabled = true;
        vt::Script& script = rule.actions.script.emplace();
        script.path = (dir / "hook.py").string();
        script.approved_sha256 = std::string(64, 'a');
        script.approved_interpreter.emplace().path = "/usr/bin/python3";
        store.triggers.push_back(rule);
        EXPECT_TRUE(vt::save_trigger_rules(store, rules));
        fs::permissions(rules, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                   fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
        window.app->triggers.files = {.rules = rules, .history = std::nullopt, .script_runs = std::nullopt};
        window.app->triggers.loaded = false;
        open_triggers_page(*window.app);
        for (int i = 0; i < 3; ++i)
            window.frame();
    }
    // The page's line, the reason in the same language as the sentence.
    std::string notice() const {
        const std::string file = fs::canonical(rules).string();
        if (vorlinth_i18n::current_language() == vorlinth_i18n::UiLanguage::En)
            return "Another user can change the trigger rules file, so every rule was switched off and the script "
                   "approvals and interpreter settings were cleared. Check the rules, then switch them on and approve "
                   "them again: " +
                   file + " can be written by other users";
        return vorlinth_i18n::translate_fmt(vorlinth_i18n::UiLanguage::Ko, kUntrustedRulesNotice,
                                            file + " 은(는) 다른 사용자도 바꿀 수 있습니다");
    }

    test_support::TempDir dir{"vorlinth-trigger-untrusted"};
    fs::path rules = dir / "triggers.json";
    testing::FrameWindow window;
};

TEST(TriggerUntrustedRules, ThePageSaysWhyTheRulesCameOffAndUnapproved) {
    const LanguageBack back;
    for (const float zoom : {1.0F, 1.5F, 2.0F}) {
        OpenRules open(zoom);
        const auto& rules = open.window.app->triggers.store.triggers;
        ASSERT_EQ(rules.size(), 1u) << zoom;
        EXPECT_FALSE(rules[0].enabled) << zoom;
        EXPECT_TRUE(rules[0].actions.script->approved_sha256.empty()) << zoom;
        ASSERT_TRUE(open.window.app->triggers.untrusted_rules) << zoom;
        EXPECT_EQ(open.window.app->triggers.untrusted_rules->message(),
                  fs::canonical(open.rules).string() + " can be written by other users");
        EXPECT_NE(open.window.node(open.notice()), nullptr) << zoom << ": the page's line";
        EXPECT_NE(open.window.node(ui_toolkit::AccessRole::ListItem, "deploy hook"), nullptr) << "the rule stays";
        const std::string scale = zoom == 1.0F ? "1x" : zoom == 1.5F ? "1.5x" : "2x";
        open.window.shoot("trigger-page-untrusted-rules-" + scale);
    }
    vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::En);
    OpenRules english(1.0F);
    EXPECT_NE(english.window.node(english.notice()), nullptr) << english.notice();
    english.window.shoot("trigger-page-untrusted-rules-en");
}

// An interpreter whose "#!" line leads where no run follows: the script
// panel says so, with the reason, and offers no approval.
TEST(TriggerUntrustedRules, TheScriptPanelRefusesAnInterpreterWhoseLineIsNotFollowed) {
    test_support::TempDir dir{"vorlinth-trigger-refused"};
    testing::FrameWindow window(vorlinth_vault_service::VaultService::open(dir / "vault.json"), 1180, {}, nullptr, 1200);
    const fs::path shim = dir / "python";
    test_support::write_file(shim, "#!python3\n");
    fs::permissions(shim, fs::perms::owner_all);
    test_support::write_file(dir / "hook.py", "print('hi')\n");
    vt::Store store;
    vt::Trigger rule;
    rule.name = "deploy hook";
    rule.actions.script.emplace().path = (dir / "hook.py").string();
    store.triggers.push_back(rule);
    store.python = shim.string();
    ASSERT_TRUE(vt::save_trigger_rules(store, dir / "triggers.json"));
    window.app->triggers.files = {.rules = dir / "triggers.json", .history = std::nullopt, .script_runs = std::nullopt};
    window.app->triggers.loaded = false;
    open_triggers_page(*window.app);
    window.frame();
    window.app->triggers.selected_rule = window.app->triggers.store.triggers.at(0).id;
    for (int i = 0; i < 3; ++i)
        window.frame();
    const std::string refused = vorlinth_i18n::translate_fmt(
        vorlinth_i18n::current_language(), "이 해석기로는 실행할 수 없습니다: {0}",
        shim.string() + ": its first line \"#!python3\" names its program without a full path");
    EXPECT_NE(window.node(refused), nullptr);
    EXPECT_EQ(window.node(ui_toolkit::AccessRole::Button, "이 내용으로 승인"), nullptr) << "nothing to approve";
    window.shoot("rule-editor-script-interpreter-refused");
}

}  // namespace trigger_untrusted_rules_test
}  // namespace vorlinth_desktop
