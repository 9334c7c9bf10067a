#include "vorlinth_triggers/rule_store.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "test_support/rerun.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_storage/settings_file.hpp"
#include "vorlinth_triggers/trigger_file_texts.hpp"

namespace vorlinth_triggers {
namespace {

using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

class RuleStoreFile : public ::testing::Test {
protected:
    std::filesystem::path file() const { return dir_ / "triggers.json"; }
    std::filesystem::path backup() const { return dir_ / "triggers.json.bak"; }
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
            found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    }

    TempDir dir_;
};

TEST_F(RuleStoreFile, FirstStartGivesTheNineBuiltInRulesAndWritesNothing) {
    const LoadedTriggerRules loaded = load_trigger_rules(file());
    EXPECT_FALSE(loaded.error);
    EXPECT_EQ(loaded.store.version, 1u);
    ASSERT_EQ(loaded.store.triggers.size(), 9u);
    const std::string_view presets[] = {"disconnected", "failed", "error-output", "long-command", "idle",
                                        "cpu",          "memory", "disk",         "network"};
    const std::string_view names_ko[] = {
        "연결이 끊기면 알림",      "접속 실패 알림", "오류 출력 감지",  "오래 걸린 명령이 끝나면 알림",
        "출력이 5분 동안 없음",    "CPU 90% 넘음",   "메모리 90% 넘음", "디스크 90% 넘음",
        "네트워크 100 Mbit/s 넘음"};
    const bool sounds[] = {false, true, false, true, false, false, false, false, false};
    for (std::size_t i = 0; i < 9; ++i) {
        const Trigger& rule = loaded.store.triggers[i];
        EXPECT_EQ(rule.preset, std::string(presets[i]));
        EXPECT_EQ(rule.name, names_ko[i]);
        EXPECT_FALSE(rule.enabled);
        EXPECT_EQ(rule.actions.sound, sounds[i]);
        EXPECT_EQ(rule.cooldown_secs, 60u);
        EXPECT_EQ(rule.scope, Scope{});
        EXPECT_TRUE(rule.actions.notify && rule.actions.send.empty() && !rule.actions.script);
    }
    const auto& pattern = std::get<Condition::Output>(loaded.store.triggers[2].condition.value);
    EXPECT_EQ(pattern.pattern, R"(\b(error|fatal|panic)\b)");
    EXPECT_EQ(pattern.pattern.size(), 23u);
    EXPECT_TRUE(pattern.regex && !pattern.case_sensitive);
    EXPECT_EQ(loaded.store.triggers[8].condition, Condition{Condition::Network{100.0f}});
    EXPECT_TRUE(names().empty());

    // New ids on every start until the first save.
    EXPECT_NE(load_trigger_rules(file()).store.triggers[0].id, loaded.store.triggers[0].id);
}

TEST_F(RuleStoreFile, BuiltInNamesTakeTheLanguageCurrentWhenMade) {
    vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::En);
    const auto english = default_trigger_rules();
    vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::Ko);
    EXPECT_EQ(english[0].name, "Notify on disconnect");
    EXPECT_EQ(english[8].name, "Network above 100 Mbit/s");
    EXPECT_EQ(default_trigger_rules()[0].name, "연결이 끊기면 알림");
}

TEST_F(RuleStoreFile, AFileIsReadAsItStandsAndWrittenPretty) {
    struct Case {
        std::string_view file;
        Store expected;
    };
    const Case cases[] = {
        {"{}", Store{}},  // no built-in rules: those come only without a file
        {R"({"triggers": []})", Store{}},
        {R"({"node": "/usr/bin/node", "version": 7, "other": {"x": 1}})",
         Store{.version = 7, .triggers = {}, .python = {}, .node = "/usr/bin/node"}},
        {R"([3, [], "py"])", Store{.version = 3, .triggers = {}, .python = "py", .node = {}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        write_file(file(), c.file);
        const LoadedTriggerRules loaded = load_trigger_rules(file());
        EXPECT_FALSE(loaded.error);
        EXPECT_EQ(loaded.store, c.expected);
    }

    // A version read is written back; unknown root keys are not, and both
    // interpreter commands always are.
    write_file(file(), R"({"version": 7, "other": {"x": 1}})");
    ASSERT_TRUE(save_trigger_rules(load_trigger_rules(file()).store, file()));
    const std::string empty_seven =
        "{\n  \"version\": 7,\n  \"triggers\": [],\n  \"python\": \"\",\n  \"node\": \"\"\n}";
    EXPECT_EQ(read_file(file()), empty_seven);

    Store store;
    store.version = 7;
    Trigger rule;
    rule.id = vorlinth_domain::Uuid::parse("0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0").value();
    rule.name = "빌드 실패";
    rule.condition = {Condition::Cpu{85.5f}};
    store.triggers.push_back(rule);
    ASSERT_TRUE(save_trigger_rules(store, file()));
    EXPECT_EQ(read_file(file()), R"({
  "version": 7,
  "triggers": [
    {
      "id": "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0",
      "name": "빌드 실패",
      "enabled": true,
      "scope": {
        "kind": "all"
      },
      "condition": {
        "kind": "cpu",
        "above": 85.5
      },
      "actions": {
        "notify": true,
        "sound": false,
        "send": "",
        "send_enter": true,
        "send_to": {
          "kind": "same"
        },
        "script": null,
        "webhook": "",
        "webhook_detail": false
      },
      "cooldown_secs": 10,
      "sustain_secs": 0
    }
  ],
  "python": "",
  "node": ""
})");
    // The previous file became the backup; the store reads back as saved.
    EXPECT_EQ(read_file(backup()), empty_seven);
    EXPECT_EQ(load_trigger_rules(file()).store, store);

    ASSERT_TRUE(save_trigger_rules(Store{}, file()));
    EXPECT_EQ(read_file(file()), "{\n  \"version\": 1,\n  \"triggers\": [],\n  \"python\": \"\",\n  \"node\": \"\"\n}");
}

// The backup, one save older, stands in, and the load says so: where the
// damaged file now lies, for the program's notice.
TEST_F(RuleStoreFile, ADamagedFileWithAGoodBackupLoadsTheBackupAndSaysSo) {
    Store good;
    good.triggers.push_back(Trigger{});
    write_file(backup(), write_store(good).value());
    const std::string damaged = R"({"triggers": [{"cooldown_secs": -1}]})";
    write_file(file(), damaged);
    const LoadedTriggerRules loaded = load_trigger_rules(file());
    EXPECT_FALSE(loaded.error);
    EXPECT_EQ(loaded.store, good);
    EXPECT_EQ(read_file(file()), write_store(good).value());
    ASSERT_TRUE(loaded.restored);
    EXPECT_EQ(loaded.restored->data_path, file());
    EXPECT_EQ(loaded.restored->backup_path, backup());
    ASSERT_TRUE(loaded.restored->corrupt_path.filename().string().starts_with("triggers.json.corrupt-"));
    EXPECT_EQ(read_file(loaded.restored->corrupt_path), damaged) << "the damaged bytes kept";
    EXPECT_TRUE(loaded.restored->backup_saved);

    // Missing, with a backup: brought back too, nothing set aside.
    std::filesystem::remove(file());
    const LoadedTriggerRules again = load_trigger_rules(file());
    ASSERT_TRUE(again.restored);
    EXPECT_TRUE(again.restored->corrupt_path.empty());
    EXPECT_EQ(again.store, good);
    // A file that reads tells nothing.
    EXPECT_FALSE(load_trigger_rules(file()).restored);
}

// Without a usable backup the rules are not lost without a word: the load
// says why the list is empty, and the damaged file stays until a save.
TEST_F(RuleStoreFile, ADamagedFileWithoutABackupLoadsEmptyAndSaysWhy) {
    const std::string damaged = R"({"triggers": [{"name": "mine", "condition": {"kind": "Output"}}]})";
    write_file(file(), damaged);
    const LoadedTriggerRules loaded = load_trigger_rules(file());
    EXPECT_EQ(loaded.store, Store{});
    ASSERT_TRUE(loaded.error);
    EXPECT_TRUE(loaded.error->message().starts_with("triggers.json could not be read: stored data is invalid: "))
        << loaded.error->message();
    EXPECT_NE(loaded.error->message().find("unknown variant `Output`"), std::string::npos);
    EXPECT_EQ(read_file(file()), damaged);
    EXPECT_EQ(names(), std::vector<std::string>{"triggers.json"});

    // The storage layer sets a damaged file aside at the next save rather
    // than refuse every save: its bytes are kept beside the new file, and
    // the save says where, for the page to show.
    const auto saved = save_trigger_rules(loaded.store, file());
    ASSERT_TRUE(saved) << saved.error().message();
    const auto after = names();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_TRUE(after[1].starts_with("triggers.json.corrupt-")) << after[1];
    EXPECT_EQ(read_file(dir_ / after[1]), damaged);
    EXPECT_EQ(saved->set_aside, dir_ / after[1]);
    EXPECT_EQ(saved->message(), "triggers.json could not be read and was kept as " + (dir_ / after[1]).string());
    EXPECT_EQ(load_trigger_rules(file()).store, Store{});

    // The next save has nothing to set aside.
    const auto again = save_trigger_rules(loaded.store, file());
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->set_aside);
    EXPECT_EQ(again->message(), "");

    // And once the user removes the file, saves go on as before.
    std::filesystem::remove(file());
    const auto fresh = save_trigger_rules(loaded.store, file());
    ASSERT_TRUE(fresh);
    EXPECT_FALSE(fresh->set_aside);
}

TEST_F(RuleStoreFile, TheFourMiBLimitHoldsBothWays) {
    const auto limit = vorlinth_storage::kSettingsSizeLimit;
    const std::string big_name(limit, 'x');
    const std::string oversized = R"({"triggers": [{"name": ")" + big_name + R"("}]})";
    write_file(file(), oversized);
    const LoadedTriggerRules loaded = load_trigger_rules(file());
    EXPECT_EQ(loaded.store, Store{});
    ASSERT_TRUE(loaded.error);
    EXPECT_TRUE(loaded.error->message().starts_with("triggers.json could not be read: settings file "))
        << loaded.error->message();
    EXPECT_NE(loaded.error->message().find("4194304"), std::string::npos) << loaded.error->message();
    EXPECT_EQ(names(), std::vector<std::string>{"triggers.json"}) << "the load moves nothing";
    // With no backup to stand in, the person has to find the file: its path
    // is named, in English and on the page's line in the UI language.
    EXPECT_NE(loaded.error->message().find(file().string()), std::string::npos) << loaded.error->message();
    EXPECT_NE(triggers_error_text(*loaded.error).find(file().string()), std::string::npos)
        << triggers_error_text(*loaded.error);
    // A save sets the oversized file aside, as a damaged one, keeps it and
    // names it.
    const auto set_aside = save_trigger_rules(loaded.store, file());
    ASSERT_TRUE(set_aside) << set_aside.error().message();
    ASSERT_EQ(names().size(), 2u);
    ASSERT_TRUE(set_aside->set_aside);
    EXPECT_EQ(set_aside->set_aside->parent_path(), dir_.path());
    EXPECT_TRUE(set_aside->set_aside->filename().string().starts_with("triggers.json.corrupt-"));
    EXPECT_EQ(read_file(*set_aside->set_aside), oversized);
    EXPECT_EQ(read_file(file()), write_store(Store{}).value());

    // A store that would be written larger than 4 MiB is refused, and the
    // file keeps what it held.
    write_file(file(), "{}");
    Store store;
    store.triggers.push_back(Trigger{});
    store.triggers.back().name = big_name;
    const auto saved = save_trigger_rules(store, file());
    ASSERT_FALSE(saved);
    EXPECT_NE(saved.error().message().find("4194304"), std::string::npos) << saved.error().message();
    EXPECT_EQ(read_file(file()), "{}");
}

TEST_F(RuleStoreFile, WithoutADataHomeNothingIsReadOrWritten) {
    const LoadedTriggerRules loaded = load_trigger_rules(std::nullopt);
    EXPECT_EQ(loaded.store, Store{});
    EXPECT_FALSE(loaded.error);
    Store store;
    store.triggers.push_back(Trigger{});
    EXPECT_TRUE(save_trigger_rules(store, std::nullopt));
}

// The data folder is found once per process: these need a process of their own.
TEST(RuleStorePlaces, TheFileLivesInTheDataFolder) {
    if (!test_support::in_rerun()) {
        TempDir home;
        test_support::ProcessOptions options;
        options.env["KESTRUNE_DATA_HOME"] = home.path().string();
        EXPECT_TRUE(test_support::rerun_passed(test_support::rerun_current_test(options)));
        EXPECT_TRUE(std::filesystem::exists(home / "kestrune" / "ssh" / "triggers.json"));
        return;
    }
    const std::filesystem::path home = std::getenv("KESTRUNE_DATA_HOME");
    EXPECT_EQ(trigger_rules_path(), home / "kestrune" / "ssh" / "triggers.json");
    EXPECT_EQ(load_trigger_rules().store.triggers.size(), 9u);
    ASSERT_TRUE(save_trigger_rules(Store{}));
    EXPECT_EQ(load_trigger_rules().store, Store{});
}

TEST(RuleStorePlaces, WithoutADataHomeSavesSucceedAndWriteNothing) {
    if (!test_support::in_rerun()) {
        TempDir cwd;
        test_support::ProcessOptions options;
        options.unset_env = {"KESTRUNE_DATA_HOME", "LOCALAPPDATA", "XDG_DATA_HOME", "HOME"};
        options.cwd = cwd.path();
        EXPECT_TRUE(test_support::rerun_passed(test_support::rerun_current_test(options)));
        EXPECT_TRUE(std::filesystem::is_empty(cwd.path()));
        return;
    }
    EXPECT_EQ(trigger_rules_path(), std::nullopt);
    EXPECT_EQ(load_trigger_rules().store, Store{});
    EXPECT_TRUE(save_trigger_rules(Store{.version = 1, .triggers = default_trigger_rules(), .python = {}, .node = {}}));
}

}  // namespace
}  // namespace vorlinth_triggers
