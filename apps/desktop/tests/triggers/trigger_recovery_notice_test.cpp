// A "triggers.json" that the start finds damaged is replaced from its
// backup, one save older; the window says so on its first frames, as for the
// data file: which file, what the backup holds (how many rules are on), that
// later changes are gone, and where the damaged file was kept.
#include "vorlinth_desktop/triggers/trigger_recovery_notice.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frame_window.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_triggers/rule_store.hpp"

namespace vorlinth_desktop {
namespace trigger_recovery_notice_test {

namespace fs = std::filesystem;
namespace vt = vorlinth_triggers;

vt::Store rules_of(std::initializer_list<bool> enabled) {
    vt::Store store;
    for (const bool on : enabled) {
        vt::Trigger rule;
        rule.name = on ? "on" : "off";
        rule.enabled = on;
        store.triggers.push_back(rule);
    }
    return store;
}

// The window's first frames load the rules from `rules`, as at a start.
void load_rules_at_start(testing::FrameWindow& window, const fs::path& rules) {
    window.app->triggers.files = {.rules = rules, .history = std::nullopt, .script_runs = std::nullopt};
    window.app->triggers.loaded = false;
    window.frame();
    window.frame();
}

TEST(TriggerRulesRecoveryNotice, ARestoredRuleFileIsToldAtTheStartUntilClosed) {
    test_support::TempDir dir{"vorlinth-trigger-recovery"};
    const fs::path rules = dir / "triggers.json";
    // The backup: three rules, two on. The file after it, with the second
    // switched off, is then damaged.
    ASSERT_TRUE(vt::save_trigger_rules(rules_of({true, true, false}), rules));
    ASSERT_TRUE(vt::save_trigger_rules(rules_of({true, false, false}), rules));
    test_support::write_file(rules, test_support::read_file(rules).substr(0, 40));

    testing::FrameWindow window(std::string("no data file"), 1280);
    load_rules_at_start(window, rules);
    ASSERT_TRUE(window.app->triggers.restored_rules);
    const fs::path kept = window.app->triggers.restored_rules->corrupt_path;
    ASSERT_TRUE(kept.filename().string().starts_with("triggers.json.corrupt-"));
    EXPECT_EQ(window.app->triggers.store.triggers.size(), 3u) << "the backup's rules";
    EXPECT_TRUE(window.app->any_modal_open());
    EXPECT_TRUE(window.node("트리거 규칙 파일이 손상되어 백업에서 복원했습니다"));
    EXPECT_TRUE(window.node("복원한 파일: " + rules.string()));
    EXPECT_TRUE(window.node("복원한 내용: 규칙 3, 켜진 규칙 2"));
    EXPECT_TRUE(window.node("손상된 파일은 다음 위치에 보관했습니다: " + kept.string()));
    window.shoot("trigger-rules-recovery-notice-ko");

    window.press(ui_toolkit::Key::Escape);
    window.frame();
    EXPECT_FALSE(window.node("트리거 규칙 파일이 손상되어 백업에서 복원했습니다"));
    EXPECT_FALSE(window.app->triggers.restored_rules);
    EXPECT_FALSE(window.app->any_modal_open());
}

// Another user's "triggers.json" removed (or any file gone) leaves its
// backup to stand in: the notice says the file was missing, not damaged,
// and names no damaged copy.
TEST(TriggerRulesRecoveryNotice, AMissingRuleFileIsToldAsMissing) {
    test_support::TempDir dir{"vorlinth-trigger-recovery"};
    const fs::path rules = dir / "triggers.json";
    ASSERT_TRUE(vt::save_trigger_rules(rules_of({true, false}), rules));
    ASSERT_TRUE(vt::save_trigger_rules(rules_of({false, false}), rules));
    fs::remove(rules);

    testing::FrameWindow window(std::string("no data file"), 1280);
    load_rules_at_start(window, rules);
    ASSERT_TRUE(window.app->triggers.restored_rules);
    EXPECT_TRUE(window.app->triggers.restored_rules->corrupt_path.empty()) << "nothing to set aside";
    EXPECT_TRUE(window.node("트리거 규칙 파일이 없어 백업에서 복원했습니다"));
    EXPECT_FALSE(window.node("트리거 규칙 파일이 손상되어 백업에서 복원했습니다"));
    EXPECT_TRUE(window.node("복원한 내용: 규칙 2, 켜진 규칙 1"));
    window.shoot("trigger-rules-recovery-notice-missing-ko");
    vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::En);
    const std::string english = trigger_rules_recovery_title(*window.app->triggers.restored_rules);
    vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::Ko);
    EXPECT_EQ(english, "The trigger rules file was missing and has been restored from its backup");
}

TEST(TriggerRulesRecoveryNotice, TheLinesInEnglish) {
    vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::En);
    const vorlinth_storage::BackupRecovery notice{"/d/triggers.json", "/d/triggers.json.bak", {}, std::nullopt, {}};
    const auto lines = trigger_rules_recovery_lines(notice, rules_of({true, false}));
    vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::Ko);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Restored file: /d/triggers.json", "Restored: rules 2, switched on 1",
                         "Changes made after the backup was saved were not restored.",
                         "Rules that are on run scripts and send webhooks. A rule you switched off after the backup "
                         "may be on again: check them in Event triggers."}))
        << "a missing file: nothing set aside, so no such line";
}

}  // namespace trigger_recovery_notice_test
}  // namespace vorlinth_desktop
