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
#include <functional>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "action_fixtures.hpp"
#include "script_bench.hpp"
#include "test_support/process.hpp"
#include "test_support/scoped_env.hpp"
#include "test_support/shared_group.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_triggers/private_folders.hpp"
#include "vorlinth_triggers/script_approval.hpp"
#include "vorlinth_triggers/trigger_script.hpp"

namespace vorlinth_triggers {

// A level of an approval's chain as a failed expectation shows it.
void PrintTo(const ChainedInterpreter& level, std::ostream* out) {
    *out << "{" << level.path << " -> " << level.target << ", sha256 \"" << level.sha256 << "\"}";
}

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

    // Fires the approved rule again and again while `swap(i)` puts one
    // program after another in place on a thread of its own, until 40 runs
    // of the approved one and 10 swaps were seen (refused at the check, or
    // caught between the check and the start): no run may be of another.
    void expect_only_approved_runs_while(const Script& approved,
                                         const std::function<bool(const ScriptCompletion&)>& approved_ran,
                                         const std::function<void(std::size_t)>& swap) {
        std::atomic<bool> stop = false;
        std::thread swapper([&] {
            for (std::size_t i = 0; !stop; ++i)
                swap(i);
        });
        int ran = 0, refused = 0, caught = 0, attempts = 0;
        std::vector<std::string> unapproved;
        // Bounded by time and by a count far above what the runs need.
        const auto deadline = std::chrono::steady_clock::now() + 3min;
        while ((ran < 40 || refused + caught < 10) && attempts < 20000 && std::chrono::steady_clock::now() < deadline) {
            ++attempts;
            const ScriptStart answer = start(approved);
            if (answer == ScriptStart::InterpreterChanged || answer == ScriptStart::InterpreterMissing) {
                ++refused;
                continue;
            }
            if (answer != ScriptStart::Started) {
                ADD_FAILURE() << "answered " << static_cast<int>(answer);
                break;
            }
            const ScriptCompletion done = finished();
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
        EXPECT_TRUE(testing::wait_for([&] { return state.runners.running_scripts->load() == 0; }));
    }
};

TEST(ScriptIsolation, AFolderIsPrivateOnlyWhenNoOneElseCanWriteAtAnyLevel) {
    test_support::TempDir dir{"vorlinth-private-folders"};
    const fs::path own = dir.path() / "own" / "data";
    fs::create_directories(own);
    const fs::path group = dir.path() / "group" / "data";
    fs::create_directories(group);
    fs::permissions(dir.path() / "group", fs::perms::owner_all | fs::perms::group_all);
    // A group that holds others: the process's own may be a private group
    // of one, which would make the folder the user's alone.
    const bool group_shared = test_support::give_shared_group(dir.path() / "group");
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
        if (c.folder == group && !group_shared) {
            std::cout << "[ SKIPPED  ] " << c.what << ": " << test_support::kNoSharedGroup << "\n";
            continue;
        }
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
    const std::string path =
        other.string() + "::relative:/usr/bin:" + (group_shared ? group.string() + ":" : "") + "/bin";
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

    b.expect_only_approved_runs_while(approved, approved_ran, [&](std::size_t i) {
        put(bin / "spare", i % 2 == 0 ? others[(i / 2) % others.size()] : approved_bytes);
    });
}

TEST(ScriptIsolation, AFirstLineIsReadAsTheKernelReadsIt) {
    const std::string long_name = "#!/" + std::string(300, 'p') + "\n";
    const struct {
        std::string head;
        std::optional<InterpreterLine> line;  // none: no "#!" line
        bool refused = false;
    } cases[] = {
        {"\x7f"
         "ELF\x02\x01",
         std::nullopt},
        {"print('hi')\n", std::nullopt},
        {"#!/bin/sh", InterpreterLine{"/bin/sh", std::nullopt}},
        {"#! /usr/bin/python3 -u  \nrest", InterpreterLine{"/usr/bin/python3", "-u"}},
        {"#!/usr/bin/env\tpython3 -E\t\n", InterpreterLine{"/usr/bin/env", "python3 -E"}},
        {std::string("#!/bin/a\0b c\n", 13), InterpreterLine{"/bin/a", std::nullopt}},
        {std::string("#!/bin/a b\0c\n", 13), InterpreterLine{"/bin/a", "b"}},
        {"#!\n", std::nullopt, true},
        {"#!   \t\n/bin/sh\n", std::nullopt, true},
        {long_name, std::nullopt, true},
        // The name ends within the bytes read: a cut argument is no matter.
        {"#!/bin/sh " + std::string(300, 'a'), InterpreterLine{"/bin/sh", std::string(245, 'a')}},
    };
    for (const auto& c : cases) {
        const auto read = read_interpreter_line(c.head);
        ASSERT_EQ(!read.has_value(), c.refused) << c.head.substr(0, 40);
        if (read) {
            EXPECT_EQ(*read, c.line) << c.head.substr(0, 40);
        }
    }
}

// An interpreter that is a script: its line is followed to the program
// that runs it, which the approval binds too, as the kernel would start it
// and never by its path.
struct ShimBench : IsolationBench {
    ShimBench() { fs::create_directories(bin); }
    // An executable file of the user's own bin.
    fs::path put(const std::string& name, const std::string& bytes) const {
        const fs::path spare = bin / (name + ".spare");
        test_support::write_file(spare, bytes);
        fs::permissions(spare, fs::perms::owner_all);
        fs::rename(spare, bin / name);
        return bin / name;
    }
    Script approve_with(const fs::path& interpreter, const fs::path& script, ScriptRuntime runtime) {
        (runtime == ScriptRuntime::Node ? state.store.node : state.store.python) = interpreter.string();
        return approved(script, runtime);
    }
    const fs::path bin = dir.path() / "home" / "bin";
};

TEST(ScriptIsolation, AShimsLineIsFollowedBoundAndStartedAsTheKernelWould) {
    ShimBench b;
    const std::string echo = test_support::read_file("/usr/bin/echo");
    const fs::path real = b.put("real-node", echo);
    const fs::path shim = b.put("node", "#!" + real.string() + "\n");
    const auto script = testing::write_script(b.dir, "hook.js", "console.log('approved')\n");
    Script approved = b.approve_with(shim, script, ScriptRuntime::Node);
    ASSERT_TRUE(approved.approved_interpreter);
    EXPECT_EQ(approved.approved_interpreter->chain,
              (std::vector<ChainedInterpreter>{
                  {.path = real.string(), .target = real.string(), .sha256 = file_sha256_hex(real).value_or("?")}}));
    // The program gets what the kernel would give it: the shim (its checked
    // copy) and then what the shim was given.
    const ScriptCompletion ran = b.run(approved);
    ASSERT_TRUE(ran.ok) << ran.error;
    EXPECT_TRUE(ran.output.find("/.interpreter/node --require ") != std::string::npos &&
                ran.output.ends_with("/hook.js\n"))
        << ran.output;

    // The second program changed: the approval no longer holds.
    b.put("real-node", test_support::read_file("/usr/bin/pwd"));
    EXPECT_EQ(b.start(approved), ScriptStart::InterpreterChanged);
    b.put("real-node", echo);
    EXPECT_EQ(b.start(approved), ScriptStart::Started);
    EXPECT_TRUE(b.finished().ok);
    // An approval from before the line was followed asks again.
    Script older = approved;
    older.approved_interpreter->chain.clear();
    EXPECT_EQ(b.start(older), ScriptStart::InterpreterChanged);

    // The system's env given a program name: that name is found in the
    // script's PATH and started as env would start it, under that name.
    const auto python = testing::write_script(b.dir, "hook.py", "print('approved')\n");
    const fs::path env_shim =
        b.put("python",
              "#!/usr/bin/env python3\nimport sys\n"
              "print(open('/proc/self/cmdline', 'rb').read().split(b'\\0')[0].decode(), sys.argv[1:])\n");
    const Script through_env = b.approve_with(env_shim, python, ScriptRuntime::Python);
    ASSERT_EQ(through_env.approved_interpreter->chain.size(), 1u);
    EXPECT_EQ(through_env.approved_interpreter->chain[0].path, "/usr/bin/python3");
    EXPECT_EQ(through_env.approved_interpreter->chain[0].sha256, "") << "the system's own";
    const ScriptCompletion env_ran = b.run(through_env);
    ASSERT_TRUE(env_ran.ok) << env_ran.error;
    EXPECT_TRUE(env_ran.output.starts_with("python3 ['-I', '" + b.runs.folder.string() + "/") &&
                env_ran.output.ends_with("/hook.py']\n"))
        << env_ran.output;

    // Lines no run follows: the interpreter is refused with the reason.
    // Five scripts in a row before the program: one more than is followed.
    fs::path deep = real;
    for (int level = 5; level >= 1; --level)
        deep = b.put("deep-" + std::to_string(level), "#!" + deep.string() + "\n");
    const struct {
        const char* what;
        fs::path interpreter;
        const char* reason;
    } refused[] = {
        {"a program named without a full path", b.put("relative", "#!real-node\n"), "without a full path"},
        {"env given an option", b.put("env-option", "#!/usr/bin/env -S node --inspect\n"), "more than a program name"},
        {"env given a variable", b.put("env-variable", "#!/usr/bin/env NODE_OPTIONS=x node\n"),
         "more than a program name"},
        {"a line longer than the kernel reads", b.put("long", "#!/" + std::string(300, 'n') + "\n"), "longer than"},
        {"five scripts in a row", deep, "scripts in a row"},
        {"a program that is not there", b.put("gone", "#!" + (b.bin / "no-such-node").string() + "\n"), "No such file"},
    };
    for (const auto& c : refused) {
        b.state.store.node = c.interpreter.string();
        const ScriptCheck check = check_script(b.state.runners.digests, b.state.store,
                                               Script{.runtime = ScriptRuntime::Node, .path = script.string()});
        EXPECT_EQ(check.approval, ScriptApproval::InterpreterRefused) << c.what << ": " << check.problem;
        EXPECT_NE(check.problem.find(c.reason), std::string::npos) << c.what << ": " << check.problem;
        EXPECT_FALSE(can_approve(check)) << c.what;
    }
    b.state.store.node = (b.bin / "deep-2").string();
    const ScriptCheck four = check_script(b.state.runners.digests, b.state.store,
                                          Script{.runtime = ScriptRuntime::Node, .path = script.string()});
    EXPECT_EQ(four.approval, ScriptApproval::NotApproved) << "four scripts in a row: " << four.problem;
    EXPECT_EQ(four.binding ? four.binding->chain.size() : 0u, 4u);
}

TEST(ScriptIsolation, ASwappedProgramBehindAnApprovedShimNeverRuns) {
    ShimBench b;
    // The approved interpreter is a shim in the user's own bin, as a
    // virtual environment's or a version manager's is: a script whose first
    // line names the program that runs it, a program of the user's too,
    // approved as one that prints what it is given. Programs put in its
    // place by rename, again and again, print something else if they run.
    const std::string approved_bytes = test_support::read_file("/usr/bin/echo");
    const std::vector<std::string> others = {"#!/bin/sh\necho UNAPPROVED\n", test_support::read_file("/usr/bin/pwd")};
    const fs::path real = b.put("real-node", approved_bytes);
    const fs::path shim = b.put("node", "#!" + real.string() + "\n");
    const auto script = testing::write_script(b.dir, "hook.js", "console.log('approved')\n");
    const Script approved = b.approve_with(shim, script, ScriptRuntime::Node);
    ASSERT_EQ(approved.approved_interpreter->chain.size(), 1u);
    const auto approved_ran = [&](const ScriptCompletion& done) {
        return done.ok && done.output.find(" --require ") != std::string::npos && done.output.ends_with("hook.js\n");
    };
    const ScriptCompletion first = b.run(approved);
    ASSERT_TRUE(approved_ran(first)) << "the approved program runs: " << first.output << " / " << first.error;

    b.expect_only_approved_runs_while(approved, approved_ran, [&](std::size_t i) {
        b.put("real-node", i % 2 == 0 ? others[(i / 2) % others.size()] : approved_bytes);
    });
}

TEST(ScriptIsolation, ASwappedProgramBehindAnApprovedShellShimNeverRuns) {
    ShimBench b;
    // The approved interpreter is a shell script of the user's, as a
    // wrapper around a virtual environment's Python is: its body only hands
    // what it is given on to a program of the user's, named by its full
    // path. That program is approved as one that prints its arguments;
    // programs put in its place by rename, again and again, print something
    // else if they run.
    const std::string approved_bytes = test_support::read_file("/usr/bin/echo");
    const std::vector<std::string> others = {"#!/bin/sh\necho UNAPPROVED\n", test_support::read_file("/usr/bin/pwd")};
    const fs::path real = b.put("py3", approved_bytes);
    const fs::path shim =
        b.put("node", "#!/bin/sh\n# the environment's own program\n\nset -e\nexec " + real.string() + " \"$@\"\n");
    const auto script = testing::write_script(b.dir, "hook.js", "console.log('approved')\n");
    const Script approved = b.approve_with(shim, script, ScriptRuntime::Node);
    // The shell is left out: the program its body starts is the next level,
    // bound by its digest.
    EXPECT_EQ(approved.approved_interpreter->chain,
              (std::vector<ChainedInterpreter>{
                  {.path = real.string(), .target = real.string(), .sha256 = file_sha256_hex(real).value_or("?")}}));
    // Started in the shell's place with what the shell would have handed
    // on: the script's own arguments, under the name the body gives.
    const auto approved_ran = [&](const ScriptCompletion& done) {
        return done.ok && done.output.starts_with("--require ") && done.output.ends_with("/hook.js\n");
    };
    const ScriptCompletion first = b.run(approved);
    ASSERT_TRUE(approved_ran(first)) << "the approved program runs: " << first.output << " / " << first.error;
    EXPECT_FALSE(first.unchecked_shell) << "what the shell starts is checked";

    b.expect_only_approved_runs_while(approved, approved_ran, [&](std::size_t i) {
        b.put("py3", i % 2 == 0 ? others[(i / 2) % others.size()] : approved_bytes);
    });
}

// Which shell scripts the run follows itself: only a body that hands what
// it is given, whole, to one program named by its full path. Every other
// body is the shell's to run, and what it starts is said to be unchecked.
TEST(ScriptIsolation, AShellWrapperIsFollowedOnlyInItsOneShape) {
    const std::string echo = "/usr/bin/echo";
    const std::string exec_echo = "exec " + echo + " \"$@\"\n";
    const struct {
        const char* what;
        std::string script;
        bool followed;
    } cases[] = {
        {"the one line", "#!/bin/sh\n" + exec_echo, true},
        {"without a final line end", "#!/bin/sh\nexec " + echo + " \"$@\"", true},
        {"comments, blank lines, set -e and -u, a comment after it",
         "#!/bin/sh\n# wrapper\n\n  set -e\nset -e -u # stop\n\texec  " + echo + "\t\"$@\"  # hand on\n\n# end\n",
         true},
        {"the path in single quotes", "#!/bin/sh\nexec '" + echo + "' \"$@\"\n", true},
        {"the path in double quotes", "#!/bin/sh\nexec \"" + echo + "\" \"$@\"\n", true},
        {"bash through env", "#!/usr/bin/env bash\n" + exec_echo, true},
        {"the shell given -eu", "#!/bin/bash -eu\n" + exec_echo, true},
        {"a relative path", "#!/bin/sh\nexec usr/bin/echo \"$@\"\n", false},
        {"a bare name, found through PATH", "#!/bin/sh\nexec echo \"$@\"\n", false},
        {"a home-relative path", "#!/bin/sh\nexec ~/bin/echo \"$@\"\n", false},
        {"a variable in the path", "#!/bin/sh\nexec \"$HOME/bin/echo\" \"$@\"\n", false},
        {"a glob in the path", "#!/bin/sh\nexec /usr/bin/ech? \"$@\"\n", false},
        {"an escape in the path", "#!/bin/sh\nexec /usr/bin/e\\cho \"$@\"\n", false},
        {"an unclosed quote", "#!/bin/sh\nexec '" + echo + " \"$@\"\n", false},
        {"quotes run together", "#!/bin/sh\nexec '" + echo + "'\"$@\"\n", false},
        {"a command before it", "#!/bin/sh\nexport PYTHONPATH=/tmp\n" + exec_echo, false},
        {"a command after it", "#!/bin/sh\n" + exec_echo + "echo after\n", false},
        {"two commands on its line", "#!/bin/sh\ncd /tmp && " + exec_echo, false},
        {"another set option", "#!/bin/sh\nset -x\n" + exec_echo, false},
        {"an exec option", "#!/bin/sh\nexec -a py " + echo + " \"$@\"\n", false},
        {"no arguments handed on", "#!/bin/sh\nexec " + echo + "\n", false},
        {"the arguments unquoted", "#!/bin/sh\nexec " + echo + " $@\n", false},
        {"the arguments as one word", "#!/bin/sh\nexec " + echo + " \"$*\"\n", false},
        {"an argument of its own", "#!/bin/sh\nexec " + echo + " -n \"$@\"\n", false},
        {"an argument after them", "#!/bin/sh\nexec " + echo + " \"$@\" -n\n", false},
        {"a carriage return, which the last word would keep", "#!/bin/sh\nexec " + echo + " \"$@\"\r\n", false},
        {"the shell given -x", "#!/bin/sh -x\n" + exec_echo, false},
        {"the shell told to read standard input", "#!/bin/sh -s\n" + exec_echo, false},
        {"a body with no command", "#!/bin/sh\n# nothing\n", false},
    };
    for (const auto& c : cases) {
        const auto line = read_interpreter_line(c.script);
        ASSERT_TRUE(line && *line) << c.what;
        const auto next = next_program(c.script, **line, "/usr/bin:/bin");
        ASSERT_TRUE(next.has_value()) << c.what << ": " << next.error();
        if (c.followed) {
            EXPECT_EQ(next->by, InterpreterHandOver::ShellExec) << c.what;
            EXPECT_EQ(next->name, echo) << c.what;
            EXPECT_EQ(next->file.target, std::filesystem::canonical(echo).string()) << c.what;
            EXPECT_FALSE(next->argument) << c.what;
        } else {
            EXPECT_EQ(next->by, InterpreterHandOver::Line) << c.what;
            EXPECT_TRUE(is_shell_program(next->file)) << c.what << ": the shell runs it";
        }
        EXPECT_EQ(next->unchecked_shell_body, !c.followed) << c.what;
    }

    // A body of the shape for a program that is no shell means nothing of
    // the kind: the line's program runs it, and it is no shell body.
    const std::string python = "#!/usr/bin/python3\n" + exec_echo;
    const auto not_shell = next_program(python, **read_interpreter_line(python), "/usr/bin:/bin");
    ASSERT_TRUE(not_shell.has_value()) << not_shell.error();
    EXPECT_EQ(not_shell->by, InterpreterHandOver::Line);
    EXPECT_FALSE(not_shell->unchecked_shell_body);
    // A program the body names that is not there: nothing to follow.
    const std::string gone = "#!/bin/sh\nexec /no/such/program \"$@\"\n";
    const auto missing = next_program(gone, **read_interpreter_line(gone), "/usr/bin:/bin");
    ASSERT_FALSE(missing.has_value());
    EXPECT_NE(missing.error().find("/no/such/program"), std::string::npos) << missing.error();
}

// A wrapper of another shape still runs, through its shell, but the
// approval says what it does not cover, and so does every run's result.
TEST(ScriptIsolation, WhatAnotherShellBodyStartsIsToldAsUncheckedAtApprovalAndInTheResult) {
    ShimBench b;
    const fs::path wrapper = b.put("python", "#!/bin/sh\nPYTHONDONTWRITEBYTECODE=1 exec /usr/bin/python3 \"$@\"\n");
    const auto script = testing::write_script(b.dir, "hook.py", "print('approved')\n");
    b.state.store.python = wrapper.string();
    const ScriptCheck check = check_script(b.state.runners.digests, b.state.store,
                                           Script{.runtime = ScriptRuntime::Python, .path = script.string()});
    EXPECT_EQ(check.approval, ScriptApproval::NotApproved) << check.problem;
    EXPECT_EQ(check.unchecked_shell, wrapper.string());
    ASSERT_TRUE(check.binding);
    ASSERT_EQ(check.binding->chain.size(), 1u);
    EXPECT_EQ(check.binding->chain[0].path, "/bin/sh") << "the shell runs the body";

    const ScriptCompletion ran = b.run(b.approve_with(wrapper, script, ScriptRuntime::Python));
    EXPECT_TRUE(ran.ok) << ran.error;
    EXPECT_EQ(ran.output, "approved\n");
    EXPECT_EQ(ran.unchecked_shell, wrapper.string());

    // The one shape: what it starts is bound, and nothing is said.
    const fs::path followed = b.put("python", "#!/bin/sh\nexec /usr/bin/python3 \"$@\"\n");
    const Script approved = b.approve_with(followed, script, ScriptRuntime::Python);
    ASSERT_EQ(approved.approved_interpreter->chain.size(), 1u);
    EXPECT_EQ(approved.approved_interpreter->chain[0].path, "/usr/bin/python3");
    const ScriptCompletion bound = b.run(approved);
    EXPECT_TRUE(bound.ok) << bound.error;
    EXPECT_EQ(bound.output, "approved\n");
    EXPECT_FALSE(bound.unchecked_shell);
}

}  // namespace
}  // namespace vorlinth_triggers
