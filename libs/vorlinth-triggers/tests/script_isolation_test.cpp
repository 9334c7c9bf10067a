// What an approved script's run may load beside what was approved: nothing
// another local user could have put where the interpreter looks (a module
// folder above the script's copy, a program on PATH, a variable that names
// code), and no interpreter but the file that was checked.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "action_fixtures.hpp"
#include "script_bench.hpp"
#include "test_support/process.hpp"
#include "test_support/scoped_env.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_triggers/private_folders.hpp"
#include "vorlinth_triggers/script_approval.hpp"
#include "vorlinth_triggers/trigger_script.hpp"

namespace vorlinth_triggers {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A folder as another local user's would be to this one: owned by someone
// else when the test runs as root (it can hand a folder to "nobody"),
// otherwise open for everyone to write into. Either way the program must
// treat what lies in it as code it never approved.
void make_other_users_folder(const fs::path& folder) {
    fs::create_directories(folder);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
        fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
    } else {
        fs::permissions(folder, fs::perms::all);
    }
}

// A path as a string literal that JavaScript and Python both read.
std::string quoted_path(const fs::path& path) {
    return nlohmann::json(path.string()).dump();
}

struct IsolationBench : testing::ScriptRunBench {
    IsolationBench() : ScriptRunBench("vorlinth-script-isolation") {}
    ScriptCompletion run(const Script& script) { return run_started(script); }
};

TEST(ScriptIsolation, AFolderIsPrivateOnlyWhenNoOneElseCanWriteAtAnyLevel) {
    test_support::TempDir dir{"vorlinth-private-folders"};
    const fs::path own = dir.path() / "own" / "data";
    fs::create_directories(own);
    const fs::path group = dir.path() / "group" / "data";
    fs::create_directories(group);
    fs::permissions(dir.path() / "group", fs::perms::owner_all | fs::perms::group_all);
    const fs::path sticky = dir.path() / "sticky" / "data";
    fs::create_directories(sticky);
    fs::permissions(dir.path() / "sticky", fs::perms::all | fs::perms::sticky_bit);
    const fs::path other = dir.path() / "other";
    make_other_users_folder(other);
    fs::create_directories(other / "data");
    // A link that leads into the shared folder is judged where it leads.
    fs::create_symlink(sticky, dir.path() / "own" / "link");
    const struct {
        const char* what;
        fs::path folder;
        std::optional<fs::path> named;  // the folder the problem names; none: private
    } cases[] = {
        {"the user's own folders all the way", own, std::nullopt},
        {"a folder above that its group can write into", group, dir.path() / "group"},
        {"a sticky folder open to everyone, as /tmp is", sticky, dir.path() / "sticky"},
        {"another user's folder above", other / "data", other},
        {"a link into a shared folder", dir.path() / "own" / "link", dir.path() / "sticky"},
        {"a folder that does not exist", dir.path() / "own" / "gone", dir.path() / "own" / "gone"},
    };
    for (const auto& c : cases) {
        const auto problem = shared_folder_problem(c.folder, dir.path());
        ASSERT_EQ(problem.has_value(), c.named.has_value()) << c.what << ": " << problem.value_or("");
        if (c.named) {
            EXPECT_TRUE(problem->starts_with(c.named->string())) << c.what << ": " << *problem;
        }
    }
    // Looked at with no folder to stop at, the walk goes up to the root: the
    // shared folder is found whatever the machine's temporary folder is.
    const auto up_to_root = shared_folder_problem(sticky);
    ASSERT_TRUE(up_to_root.has_value());
    EXPECT_TRUE(up_to_root->starts_with((dir.path() / "sticky").string())) << *up_to_root;
    EXPECT_NE(up_to_root->find("can be written by other users"), std::string::npos) << *up_to_root;

    // A PATH keeps the folders no one else can write into, in their order.
    const std::string path = other.string() + "::relative:/usr/bin:" + group.string() + ":/bin";
    EXPECT_EQ(private_search_path(path), "/usr/bin:/bin");
    EXPECT_FALSE(private_search_path(other.string()).empty()) << "never an empty PATH, which means the working folder";
    EXPECT_EQ(private_search_path(other.string()).find(other.string()), std::string::npos);
}

TEST(ScriptIsolation, AnotherUsersModuleNeverRunsFromAnApprovedScript) {
    IsolationBench b;
    // The other user's folder is this program's temporary folder and on its
    // module and import paths; the runtime folder is not a private one.
    const fs::path other = b.dir.path() / "other-users-tmp";
    make_other_users_folder(other);
    const fs::path marker = b.dir.path() / "other-users-code-ran";
    const std::string mark = "require('fs').writeFileSync(" + quoted_path(marker.string()) + ", 'ran');\n";
    fs::create_directories(other / "node_modules" / "vorlinth-probe");
    test_support::write_file(other / "node_modules" / "vorlinth-probe" / "index.js", mark);
    test_support::write_file(other / "vorlinth_probe.py",
                             "open(" + quoted_path(marker.string()) + ", 'w').write('ran')\n");
    test_support::write_file(other / "startup.py", "open(" + quoted_path(marker.string()) + ", 'w').write('ran')\n");
    const fs::path runtime = b.dir.path() / "runtime";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    const test_support::ScopedEnv xdg("XDG_RUNTIME_DIR", runtime.string());
    const test_support::ScopedEnv tmp("TMPDIR", other.string());
    const test_support::ScopedEnv node_path("NODE_PATH", (other / "node_modules").string());
    const test_support::ScopedEnv node_options(
        "NODE_OPTIONS", "--require=" + (other / "node_modules" / "vorlinth-probe" / "index.js").string());
    const test_support::ScopedEnv python_path("PYTHONPATH", other.string());
    const test_support::ScopedEnv python_startup("PYTHONSTARTUP", (other / "startup.py").string());

    // Nor a module of the user's own, unapproved, in the folder the script
    // lies in, which is the home folder above the data folder.
    const fs::path home = b.dir.path() / "home";
    fs::create_directories(home / "node_modules" / "vorlinth-own");
    test_support::write_file(home / "node_modules" / "vorlinth-own" / "index.js", mark);
    test_support::write_file(home / "node_modules" / "vorlinth-own" / "package.json",
                             R"({"name":"vorlinth-own","main":"index.js"})");
    const auto esm = home / "notify.mjs";
    test_support::write_file(esm, R"(let found = [];
for (const name of ['vorlinth-probe', 'vorlinth-own']) {
  try { await import(name); found.push(name); } catch (e) { if (e.code !== 'ERR_MODULE_NOT_FOUND') throw e; }
}
await import('node:fs');
console.log(found.length ? 'FOUND ' + found : 'not found');
)");
    const auto node = home / "notify.js";
    test_support::write_file(node, R"(let found = false;
for (const name of ['vorlinth-probe', 'vorlinth-own']) {
  try { require(name); found = true; } catch (e) { if (e.code !== 'MODULE_NOT_FOUND') throw e; }
}
require('fs');
console.log(found ? 'FOUND' : 'not found');
)");
    const auto python = testing::write_script(b.dir, "notify.py", R"(try:
    import vorlinth_probe
    print('FOUND')
except ImportError:
    print('not found')
)");
    const struct {
        const char* what;
        fs::path script;
        ScriptRuntime runtime;
        const char* needs;
    } cases[] = {
        {"Node", node, ScriptRuntime::Node, "node"},
        {"Node, an ES module", esm, ScriptRuntime::Node, "node"},
        {"Python", python, ScriptRuntime::Python, "python3"},
    };
    for (const auto& c : cases) {
        if (!test_support::find_system_program(c.needs)) {
            ADD_FAILURE() << c.needs << " is not installed";
            continue;
        }
        const ScriptCompletion done = b.run(b.approved(c.script, c.runtime));
        EXPECT_TRUE(done.ok) << c.what << ": " << done.error;
        EXPECT_EQ(done.output, "not found\n") << c.what;
        EXPECT_FALSE(fs::exists(marker)) << c.what << ": the other user's code ran";
    }

    // A data folder below the other user's folder: nothing is started there.
    b.state.files.script_runs =
        ScriptRunsPlace{.folder = other / "data" / "trigger-runs", .checked_below = b.dir.path()};
    fs::create_directories(other / "data");
    const ScriptCompletion refused = b.run(b.approved(node, ScriptRuntime::Node));
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.error.starts_with(other.string())) << refused.error;
    EXPECT_EQ(refused.output, "");
    EXPECT_FALSE(fs::exists(marker));
}

TEST(ScriptIsolation, AShellInterpreterFindsNothingOnAPathOrStartFileOthersCanWrite) {
    IsolationBench b;
    const fs::path other = b.dir.path() / "other-users-bin";
    make_other_users_folder(other);
    const fs::path marker = b.dir.path() / "other-users-code-ran";
    for (const char* name : {"python3", "env.sh"}) {
        test_support::write_file(other / name, "#!/bin/sh\necho ran > " + marker.string() + "\n");
        fs::permissions(other / name, fs::perms::all);
    }
    // The user's own wrapper, as a version manager's shim is: a shell script
    // that finds the real interpreter by PATH.
    const fs::path wrapper = b.dir.path() / "home" / "bin" / "python";
    fs::create_directories(wrapper.parent_path());
    test_support::write_file(wrapper, "#!/bin/bash\nexec python3 \"$@\"\n");
    fs::permissions(wrapper, fs::perms::owner_all);
    const test_support::ScopedEnv path("PATH", other.string() + "::/usr/bin:/bin");
    const test_support::ScopedEnv bash_env("BASH_ENV", (other / "env.sh").string());
    const test_support::ScopedEnv env("ENV", (other / "env.sh").string());
    const auto script = testing::write_script(b.dir, "hi.py", "import os\nprint(os.environ['PATH'])\n");

    // The bare name is looked up where the script's PATH has it.
    const ScriptCompletion bare = b.run(b.approved(script, ScriptRuntime::Python));
    EXPECT_TRUE(bare.ok) << bare.error;
    EXPECT_EQ(bare.output, "/usr/bin:/bin\n");
    EXPECT_FALSE(fs::exists(marker)) << "the python3 on the shared folder ran";

    b.state.store.python = wrapper.string();
    const ScriptCompletion wrapped = b.run(b.approved(script, ScriptRuntime::Python));
    EXPECT_TRUE(wrapped.ok) << wrapped.error;
    EXPECT_EQ(wrapped.output, "/usr/bin:/bin\n");
    EXPECT_FALSE(fs::exists(marker)) << "the wrapper found another user's program or start file";
}

TEST(ScriptIsolation, ASwappedInterpreterNeverRuns) {
    IsolationBench b;
    // An interpreter outside the system's folders, in the user's own bin:
    // approved as a program that prints what it is given (the file Node
    // loads first, then the script). The programs put in its place by
    // rename, again and again, print something else if they run.
    const fs::path bin = b.dir.path() / "home" / "bin";
    fs::create_directories(bin);
    const fs::path interpreter = bin / "node";
    const std::string approved_bytes = test_support::read_file("/usr/bin/echo");
    const std::vector<std::string> others = {"#!/bin/sh\necho UNAPPROVED\n", test_support::read_file("/usr/bin/pwd")};
    const auto put = [&](const fs::path& spare, const std::string& bytes) {
        test_support::write_file(spare, bytes);
        fs::permissions(spare, fs::perms::owner_all);
        fs::rename(spare, interpreter);
    };
    put(bin / "spare", approved_bytes);
    b.state.store.node = interpreter.string();
    const std::string text = "console.log('approved')\n";
    const auto script = testing::write_script(b.dir, "hook.js", text);
    const Script approved = b.approved(script, ScriptRuntime::Node);
    ASSERT_FALSE(approved.approved_interpreter->sha256.empty()) << "a user's program is bound by its digest";
    const auto approved_ran = [&](const ScriptCompletion& done) {
        return done.ok && done.output.starts_with("--require ") && done.output.ends_with("hook.js\n");
    };
    const ScriptCompletion first = b.run(approved);
    ASSERT_TRUE(approved_ran(first)) << "the approved program runs: " << first.output << " / " << first.error;

    std::atomic<bool> stop = false;
    std::thread swapper([&] {
        for (std::size_t i = 0; !stop; ++i)
            put(bin / "spare", i % 2 == 0 ? others[(i / 2) % others.size()] : approved_bytes);
    });
    int ran = 0, refused = 0, caught = 0, attempts = 0;
    std::vector<std::string> unapproved;
    // Bounded by time and by a count far above what the runs need.
    const auto deadline = std::chrono::steady_clock::now() + 3min;
    while ((ran < 40 || refused + caught < 10) && attempts < 20000 && std::chrono::steady_clock::now() < deadline) {
        ++attempts;
        const ScriptStart answer = b.start(approved);
        if (answer == ScriptStart::InterpreterChanged || answer == ScriptStart::InterpreterMissing) {
            ++refused;
            continue;
        }
        ASSERT_EQ(answer, ScriptStart::Started);
        const ScriptCompletion done = b.finished();
        if (approved_ran(done)) {
            ++ran;
        } else if (!done.ok && done.error.find("changed after it was approved") != std::string::npos) {
            ++caught;  // swapped between the check and the start
        } else {
            unapproved.push_back(done.output + " / " + done.error);
        }
    }
    stop = true;
    swapper.join();
    EXPECT_GE(ran, 40);
    EXPECT_GE(refused + caught, 10) << "the swaps were seen";
    EXPECT_TRUE(unapproved.empty()) << unapproved.size() << " runs of another program, the first: "
                                    << (unapproved.empty() ? "" : unapproved.front());
    EXPECT_TRUE(testing::wait_for([&] { return b.state.runners.running_scripts->load() == 0; }));
}

}  // namespace
}  // namespace vorlinth_triggers
