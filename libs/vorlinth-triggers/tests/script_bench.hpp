#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

#include "action_fixtures.hpp"
#include "test_support/scoped_env.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_triggers/script_approval.hpp"
#include "vorlinth_triggers/trigger_script.hpp"

namespace vorlinth_triggers::testing {

// A rule whose scripts are approved as the editor's button approves them
// (the file's digest and the interpreter the runtime resolves to now) and
// started as its firing starts them, their copies in a data folder of the
// test's own.
struct ScriptRunBench {
    explicit ScriptRunBench(std::string_view prefix) : dir(prefix) {
        rule.name = "r";
        // Short enough for a test, long enough for a loaded machine.
        state.runners.scripts.time_limit = std::chrono::seconds(30);
        state.files.script_runs = runs;
        std::filesystem::create_directories(runs.folder.parent_path());
    }
    Script approved(const std::filesystem::path& path, ScriptRuntime runtime = ScriptRuntime::Python) {
        Script script;
        script.runtime = runtime;
        script.path = path.string();
        const ScriptCheck check = check_script(state.runners.digests, state.store, script);
        EXPECT_TRUE(can_approve(check)) << check.problem;
        approve_script(script, check);
        return script;
    }
    ScriptStart start(const Script& script, std::string event = "{}") {
        return spawn_trigger_script(state, rule, script, firing, std::move(event));
    }
    ScriptCompletion finished() {
        auto got = wait_for_messages(state.script_completions, 1);
        EXPECT_EQ(got.size(), 1u);
        return got.empty() ? ScriptCompletion{} : got[0];
    }
    // Started and waited for; an empty completion when it was refused.
    ScriptCompletion run_started(const Script& script) {
        const ScriptStart answer = start(script);
        EXPECT_EQ(answer, ScriptStart::Started);
        return answer == ScriptStart::Started ? finished() : ScriptCompletion{};
    }

    // The distribution's interpreters: a version manager's shim first on
    // PATH would be a user-owned script of its own, slow to start.
    test_support::ScopedEnv path{"PATH", "/usr/bin:/bin"};
    test_support::TempDir dir;
    // The user's data folder inside the test's own: the shared temporary
    // folder above it is one every user can write into, which a run would
    // refuse, so the look upwards stops at the test's folder.
    ScriptRunsPlace runs{.folder = dir.path() / "home" / "data" / "trigger-runs", .checked_below = dir.path()};
    TriggerState state;
    Trigger rule;
    TriggerFiring firing{
        .detail = "d", .event = "output", .rule_id = rule.id, .session_id = vorlinth_domain::Uuid::new_v4()};
};

}  // namespace vorlinth_triggers::testing
