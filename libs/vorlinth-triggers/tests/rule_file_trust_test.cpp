// Rules read from a file that another local user could have written: what
// it says is approved runs nothing before the user has looked again.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "action_fixtures.hpp"
#include "script_bench.hpp"
#include "test_support/process.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_triggers/private_folders.hpp"
#include "vorlinth_triggers/rule_store.hpp"
#include "vorlinth_triggers/trigger_clock.hpp"
#include "vorlinth_triggers/trigger_script.hpp"
#include "vorlinth_triggers/trigger_state.hpp"

namespace vorlinth_triggers {
namespace {

namespace fs = std::filesystem;

// The id of "nobody", the other local user a test running as root can hand
// a file to.
constexpr uid_t kOtherUser = 65534;

// Mode 0666.
constexpr fs::perms kEveryoneWrites = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                      fs::perms::group_write | fs::perms::others_read | fs::perms::others_write;

bool can_hand_to_another_user() {
    return ::geteuid() == 0;
}

void hand_to_another_user(const fs::path& path) {
    ASSERT_EQ(::chown(path.c_str(), kOtherUser, kOtherUser), 0) << path;
}

// A rule file planted beside the user's data, its one rule switched on and
// its script, another user's file, approved with its true digest as the
// editor's button approves it.
struct PlantedRules : testing::ScriptRunBench {
    PlantedRules() : ScriptRunBench("vorlinth-rule-trust") {
        fs::create_directories(data);
        fs::create_directories(others);
        state.files.rules = data / "triggers.json";
        script = testing::write_script(
            dir, "others/notify.py",
            "open(" + nlohmann::json(marker.string()).dump() + ", 'w').write('ran')\nprint('ran')\n");
        if (can_hand_to_another_user()) {
            hand_to_another_user(script);
            hand_to_another_user(others);
        }
        Trigger planted;
        planted.name = "planted";
        planted.enabled = true;
        planted.actions.script = approved(script);
        store.triggers.push_back(planted);
        store.python = "/usr/bin/python3";
    }
    void write() const { ASSERT_TRUE(save_trigger_rules(store, rules())); }
    fs::path rules() const { return data / "triggers.json"; }
    // The rules as the program loads them at its start.
    void load() {
        state.loaded = false;
        ensure_triggers_loaded(state, clock);
    }
    // What the first matching output would start.
    ScriptStart fire() {
        const Trigger& rule = state.store.triggers.at(0);
        return spawn_trigger_script(state, rule, *rule.actions.script, firing, "{}");
    }

    fs::path data = dir.path() / "home" / "data";
    fs::path others = dir.path() / "others";
    fs::path marker = dir.path() / "planted-script-ran";
    fs::path script;
    Store store;
    SystemTriggerClock clock;
};

TEST(RuleFileTrust, ApprovalsFromAFileOthersCanChangeAreDroppedAndTheRulesSwitchedOff) {
    if (!test_support::find_system_program("python3")) GTEST_SKIP() << "python3 is not installed";
    const struct {
        const char* what;
        std::function<void(PlantedRules&)> make;
        bool needs_root;
        const char* why;  // empty: trusted
        std::function<fs::path(const PlantedRules&)> named;
    } cases[] = {
        {"the user's own file, mode 0600", [](PlantedRules& p) { p.write(); }, false, "",
         [](const PlantedRules&) { return fs::path(); }},
        {"another user's file, mode 0644",
         [](PlantedRules& p) {
             p.write();
             fs::permissions(p.rules(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                            fs::perms::others_read);
             hand_to_another_user(p.rules());
         },
         true, "belongs to another user", [](const PlantedRules& p) { return p.rules(); }},
        {"the user's own file rewritten by another user through mode 0666",
         [](PlantedRules& p) {
             p.write();
             fs::permissions(p.rules(), kEveryoneWrites);
         },
         false, "can be written by other users", [](const PlantedRules& p) { return p.rules(); }},
        {"a link to another user's file",
         [](PlantedRules& p) {
             const fs::path elsewhere = p.others / "rules.json";
             ASSERT_TRUE(save_trigger_rules(p.store, elsewhere));
             hand_to_another_user(elsewhere);
             fs::create_symlink(elsewhere, p.rules());
         },
         true, "belongs to another user", [](const PlantedRules& p) { return p.others / "rules.json"; }},
        {"a folder above that its group can write into",
         [](PlantedRules& p) {
             p.write();
             fs::permissions(p.data, fs::perms::owner_all | fs::perms::group_all);
         },
         false, "can be written by other users", [](const PlantedRules& p) { return p.data; }},
        {"another user's backup standing in for a damaged file",
         [](PlantedRules& p) {
             p.write();
             p.write();
             hand_to_another_user(p.rules().string() + ".bak");
             test_support::write_file(p.rules(), "{");
         },
         true, "belongs to another user", [](const PlantedRules& p) { return fs::path(p.rules().string() + ".bak"); }},
    };
    for (const auto& c : cases) {
        if (c.needs_root && !can_hand_to_another_user()) {
            std::cout << "[ SKIPPED  ] " << c.what << ": only root can hand a file to another user\n";
            continue;
        }
        PlantedRules p;
        c.make(p);
        p.load();
        const bool trusted = std::string_view(c.why).empty();
        ASSERT_EQ(p.state.store.triggers.size(), 1u) << c.what << ": the rule stays";
        const Trigger& rule = p.state.store.triggers[0];
        ASSERT_TRUE(rule.actions.script) << c.what;
        EXPECT_EQ(rule.name, "planted") << c.what;
        EXPECT_EQ(rule.enabled, trusted) << c.what;
        EXPECT_EQ(rule.actions.script->path, p.script.string()) << c.what << ": the script file stays named";
        EXPECT_EQ(rule.actions.script->approved_sha256.empty(), !trusted) << c.what;
        EXPECT_EQ(rule.actions.script->approved_interpreter.has_value(), trusted) << c.what;
        EXPECT_EQ(p.state.store.python, trusted ? "/usr/bin/python3" : "") << c.what << ": the interpreter command";
        ASSERT_EQ(p.state.untrusted_rules.has_value(), !trusted)
            << c.what << ": " << p.state.untrusted_rules.value_or("");
        if (!trusted) {
            const std::string& why = *p.state.untrusted_rules;
            EXPECT_TRUE(why.starts_with(fs::canonical(c.named(p)).string())) << c.what << ": " << why;
            EXPECT_NE(why.find(c.why), std::string::npos) << c.what << ": " << why;
        }

        const ScriptStart answer = p.fire();
        EXPECT_EQ(answer, trusted ? ScriptStart::Started : ScriptStart::NotApproved) << c.what;
        if (answer == ScriptStart::Started) {
            EXPECT_EQ(p.finished().output, "ran\n") << c.what;
        }
        EXPECT_EQ(fs::exists(p.marker), trusted) << c.what << ": the planted script ran";
    }
}

TEST(RuleFileTrust, TheSaveAfterAnUntrustedLoadLeavesNoApprovalInTheFileOrItsBackup) {
    if (!test_support::find_system_program("python3")) GTEST_SKIP() << "python3 is not installed";
    PlantedRules p;
    p.write();
    const std::string planted = p.store.triggers[0].actions.script->approved_sha256;
    ASSERT_FALSE(planted.empty());
    fs::permissions(p.rules(), kEveryoneWrites);
    p.load();
    ASSERT_TRUE(p.state.untrusted_rules);
    // The next save, as any change on the page makes it: what another user
    // wrote must not become the backup, which a damaged file would bring
    // back with its approval.
    ASSERT_TRUE(save_trigger_rules(p.state.store, p.rules()));
    for (const fs::path& file : {p.rules(), fs::path(p.rules().string() + ".bak")}) {
        const std::string text = test_support::read_file(file);
        EXPECT_EQ(text.find(planted), std::string::npos) << file << " keeps the approval";
        EXPECT_EQ(text.find("\"enabled\": true"), std::string::npos) << file << " keeps the rule switched on";
    }
    EXPECT_FALSE(untrusted_file_problem(p.rules())) << "the file written is the user's alone";
    p.load();
    EXPECT_FALSE(p.state.untrusted_rules) << "and trusted at the next start";
}

TEST(RuleFileTrust, AFileIsTrustedOnlyWhenNoOtherUserCanChangeIt) {
    test_support::TempDir dir{"vorlinth-file-trust"};
    const fs::path own = dir / "own" / "file";
    fs::create_directories(own.parent_path());
    test_support::write_file(own, "x");
    fs::permissions(own, fs::perms::owner_read | fs::perms::owner_write);
    // The shared temporary folder above is sticky: no one else can rename
    // or remove the user's own folder in it.
    EXPECT_EQ(untrusted_file_problem(own), std::nullopt);
    const fs::path sticky = dir / "sticky";
    fs::create_directories(sticky);
    fs::permissions(sticky, fs::perms::all | fs::perms::sticky_bit);
    test_support::write_file(sticky / "file", "x");
    fs::permissions(sticky / "file", fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(untrusted_file_problem(sticky / "file"), std::nullopt) << "a file of the user's own in a sticky folder";
    EXPECT_TRUE(shared_folder_problem(sticky, dir.path())) << "where anyone can still add a module";
    const fs::path open = dir / "open";
    fs::create_directories(open);
    fs::permissions(open, fs::perms::all);
    test_support::write_file(open / "file", "x");
    fs::permissions(open / "file", fs::perms::owner_read | fs::perms::owner_write);
    const auto shared = untrusted_file_problem(open / "file");
    ASSERT_TRUE(shared);
    EXPECT_EQ(*shared, fs::canonical(open).string() + " can be written by other users");
    const auto missing = untrusted_file_problem(dir / "missing");
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->starts_with((dir / "missing").string())) << *missing;
    EXPECT_EQ(untrusted_file_problem(dir.path()), fs::canonical(dir.path()).string() + ": not a regular file");
}

}  // namespace
}  // namespace vorlinth_triggers
