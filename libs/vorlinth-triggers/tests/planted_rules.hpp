#pragma once

// Rule files planted where another local user could have written them, and
// the accounts a test running as root hands files to.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "action_fixtures.hpp"
#include "script_bench.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_triggers/rule_store.hpp"
#include "vorlinth_triggers/trigger_clock.hpp"
#include "vorlinth_triggers/trigger_script.hpp"
#include "vorlinth_triggers/trigger_state.hpp"

namespace vorlinth_triggers::testing {

// The id of "nobody", the other local user a test running as root can hand
// a file to.
inline constexpr uid_t kOtherUser = 65534;

// Mode 0666.
inline constexpr std::filesystem::perms kEveryoneWrites =
    std::filesystem::perms::owner_read | std::filesystem::perms::owner_write | std::filesystem::perms::group_read |
    std::filesystem::perms::group_write | std::filesystem::perms::others_read | std::filesystem::perms::others_write;

inline bool can_hand_to_another_user() {
    return ::geteuid() == 0;
}

inline void hand_to_another_user(const std::filesystem::path& path) {
    ASSERT_EQ(::chown(path.c_str(), kOtherUser, kOtherUser), 0) << path;
}

// What a rule file on disk would let run: a rule switched on, a script
// approved, an interpreter command; and whose file it is.
struct RulesOnDisk {
    bool read = false;
    bool any_enabled = false;
    bool any_approved = false;
    bool interpreters = false;
    uid_t owner = 0;
};
inline RulesOnDisk rules_on_disk(const std::filesystem::path& file) {
    RulesOnDisk seen;
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return seen;
    seen.owner = info.st_uid;
    auto store = read_store(test_support::read_file(file));
    if (!store) return seen;
    seen.read = true;
    for (const Trigger& rule : store->triggers) {
        seen.any_enabled = seen.any_enabled || rule.enabled;
        if (rule.actions.script) seen.any_approved = seen.any_approved || !rule.actions.script->approved_sha256.empty();
    }
    seen.interpreters = !store->python.empty() || !store->node.empty();
    return seen;
}

// A rule file planted beside the user's data, its one rule switched on and
// its script, another user's file, approved with its true digest as the
// editor's button approves it.
struct PlantedRules : ScriptRunBench {
    PlantedRules() : ScriptRunBench("vorlinth-rule-trust") {
        std::filesystem::create_directories(data);
        std::filesystem::create_directories(others);
        state.files.rules = data / "triggers.json";
        script = write_script(dir, "others/notify.py",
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
    std::filesystem::path rules() const { return data / "triggers.json"; }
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

    std::filesystem::path data = dir.path() / "home" / "data";
    std::filesystem::path others = dir.path() / "others";
    std::filesystem::path marker = dir.path() / "planted-script-ran";
    std::filesystem::path script;
    // Why a case could not be planted here; empty when it was.
    std::string skipped;
    Store store;
    SystemTriggerClock clock;
};

}  // namespace vorlinth_triggers::testing
