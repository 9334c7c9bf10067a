// Trigger scripts run by real interpreters: what the child gets, what comes
// back, the approval, the limits.
#include "vorlinth_triggers/trigger_script.hpp"

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <thread>

#include "action_fixtures.hpp"
#include "script_bench.hpp"
#include "test_support/process.hpp"
#include "test_support/scoped_env.hpp"
#include "test_support/temp_dir.hpp"

namespace vorlinth_triggers {
namespace {

using namespace std::chrono_literals;

// run() calls run_trigger_script directly and returns its outcome, so tests of the child process
// need no approval. Tests of the approval and of the run slots go through start() and finished()
// of the base instead.
struct ScriptBench : testing::ScriptRunBench {
    ScriptBench() : ScriptRunBench("vorlinth-trigger-script") {}
    ScriptOutcome run(const std::filesystem::path& script, std::string_view event = "{}",
                      std::vector<std::string> candidates = {"python3"},
                      ScriptRuntime runtime = ScriptRuntime::Python) {
        // The limits are read from `state` at each call, so a test can change them on the bench
        // before it runs a script.
        return run_trigger_script(candidates, runtime, script, event, state.runners.scripts, runs);
    }
};

// Reports the child's surroundings as JSON. It reads stdin to its end first, so it gets no further
// until the runner closes that pipe. Opening /dev/tty fails without a controlling terminal, and a
// process whose pid equals both its session and its group id leads both.
constexpr const char* kEnvironmentScript = R"(import json, os, sys
event = sys.stdin.read()
try:
    open("/dev/tty").close()
    tty = True
except OSError:
    tty = False
print(json.dumps({"env": dict(os.environ), "cwd": os.getcwd(), "event": event, "tty": tty,
                  "leader": os.getsid(0) == os.getpid() and os.getpgid(0) == os.getpid(),
                  "fds": sorted(int(f) for f in os.listdir("/proc/self/fd"))}))
)";

// The environment is compared as a whole map, so an extra variable fails the test just as a
// missing one does.
TEST(TriggerScript, TheChildSeesTheEventTheMarkAndOnlyThePassedVariables) {
    ScriptBench b;
    // Set in the parent only to show that it does not reach the child.
    const test_support::ScopedEnv secret("VORLINTH_TEST_SECRET", "hunter2");
    const test_support::ScopedEnv temp("TMPDIR", b.dir.path().string());
    const test_support::ScopedEnv windows("APPDATA", std::nullopt);
    const auto script = testing::write_script(b.dir, "env.py", kEnvironmentScript);
    // The Korean name also checks that text beyond ASCII arrives unaltered.
    const std::string event = R"({"trigger":"배포"})";
    // Debian's interpreter itself, which adds nothing to the environment it
    // was given: a python3 found first on PATH may be a version manager's
    // shim (pyenv, asdf) that sets variables of its own in the child.
    const auto outcome = b.run(script, event, {"/usr/bin/python3"});
    ASSERT_TRUE(outcome.ok) << outcome.error;
    const auto seen = nlohmann::json::parse(outcome.output);
    // The mark is added by the runner. The other names are looked up here, after the scoped
    // changes above, so TMPDIR is the bench folder. A name that is unset in this process must be
    // absent in the child, not empty.
    std::map<std::string, std::string> expected{{"VORLINTH_TRIGGER", "1"}};
    for (const char* name : {"PATH", "PATHEXT", "SYSTEMROOT", "SYSTEMDRIVE", "WINDIR", "TEMP", "TMP", "TMPDIR", "HOME",
                             "USERPROFILE", "APPDATA", "LOCALAPPDATA", "LANG", "LC_ALL"})
        if (const char* value = std::getenv(name)) expected[name] = value;
    const auto environment = seen["env"].get<std::map<std::string, std::string>>();
    EXPECT_EQ(environment, expected);
    EXPECT_EQ(seen["env"]["TMPDIR"], b.dir.path().string());
    EXPECT_EQ(seen["event"], event);
    // getcwd returns a path with its links resolved, so the expected folder is resolved too.
    EXPECT_EQ(std::filesystem::path(seen["cwd"].get<std::string>()), std::filesystem::canonical(b.dir.path()));
    EXPECT_FALSE(seen["tty"]) << "no controlling terminal";
    EXPECT_TRUE(seen["leader"]) << "a session and process group of its own";
    EXPECT_EQ(seen["fds"], (std::vector<int>{0, 1, 2, 3})) << "the three and the listing's own";
}

// The script collects the input in chunks and parses it at the `end` event, which comes only once
// stdin is closed. The 1 after the trigger's name is the mark from the environment.
TEST(TriggerScript, NodeReadsTheEventToo) {
    ScriptBench b;
    const auto script =
        testing::write_script(b.dir, "echo.js",
                              "let s='';process.stdin.on('data',d=>s+=d);process.stdin.on('end',()=>{"
                              "console.log(JSON.parse(s).trigger+' '+process.env.VORLINTH_TRIGGER)})\n");
    const auto outcome =
        b.run(script, R"({"trigger":"배포"})", interpreter_candidates(ScriptRuntime::Node, {}), ScriptRuntime::Node);
    ASSERT_TRUE(outcome.ok) << outcome.error;
    EXPECT_EQ(outcome.output, "배포 1\n");
}

TEST(TriggerScript, CandidatesAreTriedUntilOneStartsAndASetOneStandsAlone) {
    ScriptBench b;
    const auto script = testing::write_script(b.dir, "hi.py", "print('hi')\n");
    Store store;
    EXPECT_EQ(interpreter_candidates(ScriptRuntime::Python, store), (std::vector<std::string>{"python3", "python"}));
    EXPECT_EQ(interpreter_candidates(ScriptRuntime::Node, store), (std::vector<std::string>{"node"}));
    // Blanks around a set interpreter are trimmed and the one inside is kept. The result replaces
    // both default names, so nothing else is tried when it does not start.
    store.python = "  /opt/my python/bin/python3 ";
    // A setting made of blanks alone counts as not set, and the default stays.
    store.node = " \t";
    EXPECT_EQ(interpreter_candidates(ScriptRuntime::Python, store),
              (std::vector<std::string>{"/opt/my python/bin/python3"}));
    EXPECT_EQ(interpreter_candidates(ScriptRuntime::Node, store), (std::vector<std::string>{"node"}));

    // A path with spaces is one program.
    const auto spaced = b.dir.path() / "my python" / "python3";
    std::filesystem::create_directories(spaced.parent_path());
    std::filesystem::create_symlink("/usr/bin/python3", spaced);
    EXPECT_EQ(b.run(script, "{}", {spaced.string()}).output, "hi\n");
    // A candidate that does not exist is passed over and the next one runs the script.
    EXPECT_EQ(b.run(script, "{}", {"vorlinth-no-such-interpreter", "python3"}).output, "hi\n");
    // When none starts, the error names the last candidate tried.
    const auto none = b.run(script, "{}", {"vorlinth-no-such-a", "vorlinth-no-such-b"});
    EXPECT_FALSE(none.ok);
    EXPECT_EQ(none.error, "vorlinth-no-such-b: No such file or directory");
    // A bare name never means the script's own folder.
    std::filesystem::create_symlink("/usr/bin/python3", b.dir.path() / "vorlinth-local-python");
    // Runs work in the script's folder, where the link has just been made, so the leading "."
    // could lead to it. The lookup must still answer that there is no such file.
    const test_support::ScopedEnv path("PATH", ".:" + std::string(std::getenv("PATH")));
    EXPECT_EQ(b.run(script, "{}", {"vorlinth-local-python"}).error, "vorlinth-local-python: No such file or directory");
}

// Each case gives the exact error text and the number of output bytes kept. An end by a signal is
// reported as 128 plus its number, so SIGTERM, 15, gives 143. Output past the cap is cut at 64 *
// 1024 = 65'536 bytes and the run still counts as ok.
TEST(TriggerScript, ExitCodesSignalsErrorsAndTheOutputCap) {
    ScriptBench b;
    const struct {
        const char* what;
        std::string code;
        bool ok;
        std::string error;
        std::size_t output_bytes;
    } cases[] = {
        {"exit 2 after 500 characters on stderr", "import sys\nsys.stderr.write('é' * 500)\nsys.exit(2)\n", false,
         "exit code: 2: " +
             [] {
                 // The error keeps 300 characters of stderr, not 300 bytes: `é` takes two bytes in
                 // UTF-8, so this is 600 bytes of the 1,000 written.
                 std::string s;
                 for (int i = 0; i < 300; ++i)
                     s += "é";
                 return s;
             }(),
         0},
        {"ended by SIGTERM", "import os, signal\nos.kill(os.getpid(), signal.SIGTERM)\n", false, "exit code: 143: ", 0},
        {"output past 64 KiB", "import sys\nsys.stdout.write('x' * 100000)\n", true, "", 65'536},
        {"nothing printed", "pass\n", true, "", 0},
    };
    for (const auto& c : cases) {
        // The cases share one file name, so each script replaces the one before it.
        const auto outcome = b.run(testing::write_script(b.dir, "case.py", c.code));
        EXPECT_EQ(outcome.ok, c.ok) << c.what;
        EXPECT_EQ(outcome.error, c.error) << c.what;
        EXPECT_EQ(outcome.output.size(), c.output_bytes) << c.what;
    }
}

// start() compares the file with the digest taken at approval. What counts is the content: one
// added byte withdraws the approval, and writing the old bytes back restores it without asking
// again.
TEST(TriggerScript, TheApprovalFollowsTheFilesContent) {
    ScriptBench b;
    const auto path = testing::write_script(b.dir, "ok.py", "print('ran')\n");
    Script script = b.approved(path);
    ASSERT_EQ(b.start(script), ScriptStart::Started);
    // Waits for the run's completion, so that it is not mistaken for that of the next run.
    EXPECT_EQ(b.finished().output, "ran\n");

    std::ofstream(path, std::ios::app) << "#";
    EXPECT_EQ(b.start(script), ScriptStart::FileChanged);
    test_support::write_file(path, "print('ran')\n");
    ASSERT_EQ(b.start(script), ScriptStart::Started) << "the approved content again";
    EXPECT_TRUE(b.finished().ok);

    Script upper = script;
    // The digest is compared as exact text, so the same value in capitals does not match.
    std::ranges::transform(upper.approved_sha256, upper.approved_sha256.begin(), ::toupper);
    EXPECT_EQ(b.start(upper), ScriptStart::FileChanged);
    Script unapproved = script;
    // Without a digest, or without a bound interpreter below, the script counts as not approved at
    // all, which is a different answer from a changed file.
    unapproved.approved_sha256.clear();
    EXPECT_EQ(b.start(unapproved), ScriptStart::NotApproved);
    Script no_interpreter = script;
    no_interpreter.approved_interpreter.reset();
    EXPECT_EQ(b.start(no_interpreter), ScriptStart::NotApproved) << "approved before interpreters were approved";
    Script missing = script;
    missing.path = (b.dir.path() / "gone.py").string();
    EXPECT_EQ(b.start(missing), ScriptStart::FileMissing);
    Script folder = script;
    // A folder at the script's path gets the same answer as a path with nothing there.
    folder.path = b.dir.path().string();
    EXPECT_EQ(b.start(folder), ScriptStart::FileMissing);
    // No refusal may keep a run slot. A count that stayed up would use up the limit on runs at one
    // time.
    EXPECT_EQ(b.state.runners.running_scripts->load(), 0u);
    EXPECT_EQ(script_refusal_note(ScriptStart::FileChanged),
              "스크립트 파일이 바뀌어 실행하지 않았습니다. 이벤트 트리거에서 다시 승인하세요.");
}

// Four runs may be active at one time. The scripts wait for files instead of sleeping for a set
// time, so the test decides which run ends and when.
TEST(TriggerScript, AFifthRunIsRefusedAsBusyAndASixthRunsOnceOneEnded) {
    ScriptBench b;
    // Each run waits until its own release file appears.
    const auto path = testing::write_script(b.dir, "wait.py",
                                            "import json, os, sys, time\n"
                                            "name = json.load(sys.stdin)['n']\n"
                                            "while not os.path.exists('release-' + name): time.sleep(0.02)\n"
                                            "print(name)\n");
    // The release files are named without a folder, which works because a run's working folder is
    // the script's own.
    const Script script = b.approved(path);
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(b.start(script, "{\"n\":\"" + std::to_string(i) + "\"}"), ScriptStart::Started) << i;
    EXPECT_EQ(b.start(script, R"({"n":"4"})"), ScriptStart::Busy);
    // The refused start took no slot.
    EXPECT_EQ(b.state.runners.running_scripts->load(), 4u);
    // Releasing the second run, not the first, shows that the completion belongs to the run that
    // ended and not to the oldest one.
    test_support::write_file(b.dir.path() / "release-1", "");
    EXPECT_EQ(b.finished().output, "1\n");
    // The slot has to be free by the time the completion arrives, or this start would be answered
    // with Busy.
    ASSERT_EQ(b.start(script, R"({"n":"5"})"), ScriptStart::Started);
    for (const char* n : {"0", "2", "3", "5"})
        test_support::write_file(b.dir.path() / (std::string("release-") + n), "");
    // The four end in no fixed order, so only their number is checked.
    const auto rest = testing::wait_for_messages(b.state.script_completions, 4);
    EXPECT_EQ(rest.size(), 4u);
    EXPECT_TRUE(testing::wait_for([&] { return b.state.runners.running_scripts->load() == 0; }));
}

// The pid a script wrote, of a child it left behind.
pid_t left_child(const std::filesystem::path& file) {
    // Stays 0 when the file holds no number. Callers check for a pid above 0 before using it,
    // because kill with pid 0 signals the caller's own process group.
    pid_t pid = 0;
    EXPECT_TRUE(testing::wait_for([&] { return std::filesystem::exists(file); }));
    std::ifstream(file) >> pid;
    return pid;
}

// Signal 0 delivers nothing and only asks whether the process exists. One that has ended but is
// not yet reaped still exists, so callers poll this. Other errors, such as a missing permission,
// do not mean that it is gone.
bool gone(pid_t pid) {
    // Killed, and reaped by whoever adopted it.
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

// The script starts a sleep, which stays in the script's process group. Ending the script alone
// would leave that sleep running for up to a minute.
TEST(TriggerScript, AScriptPastTheLimitIsKilledWithItsWholeGroup) {
    ScriptBench b;
    // Far below the script's 40 seconds, so only the limit can end this run.
    b.state.runners.scripts.time_limit = 1s;
    const auto outcome = b.run(testing::write_script(b.dir, "slow.py",
                                                     "import subprocess, time\n"
                                                     "child = subprocess.Popen(['sleep', '60'])\n"
                                                     "open('child.pid', 'w').write(str(child.pid))\n"
                                                     "print('started', flush=True)\n"
                                                     "time.sleep(40)\n"));
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.error, "timeout");
    // Output from before the kill is kept. The script flushes it because Python buffers what it
    // prints to a pipe, and a killed process loses its buffer.
    EXPECT_EQ(outcome.output, "started\n");
    const pid_t child = left_child(b.dir.path() / "child.pid");
    ASSERT_GT(child, 0);
    EXPECT_TRUE(testing::wait_for([&] { return gone(child); })) << "the group's other member too";
}

// The sleep inherits the script's stdout and holds the pipe open after the script has ended. A
// reader that waited for the end of the pipe would keep the run, and its slot, for the sleep's 60
// seconds.
TEST(TriggerScript, AChildLeftHoldingTheOutputDoesNotKeepTheSlot) {
    ScriptBench b;
    // Long enough that the time limit cannot be what ends the run within the 20 seconds checked
    // below.
    b.state.runners.scripts.time_limit = 60s;
    const auto path = testing::write_script(b.dir, "daemon.py",
                                            "import subprocess\n"
                                            "child = subprocess.Popen(['sleep', '60'])\n"
                                            "open('child.pid', 'w').write(str(child.pid))\n"
                                            "print('left one')\n");
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(b.start(b.approved(path)), ScriptStart::Started);
    const auto done = b.finished();
    // The script's end plus the second of reading after it: far from the
    // 30-second limit, which would be the sign of a reader waiting for the
    // pipe's end.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 20s);
    EXPECT_TRUE(done.ok) << done.error;
    EXPECT_EQ(done.output, "left one\n");
    EXPECT_EQ(b.state.runners.running_scripts->load(), 0u);
    // The child would outlive the test, so its pid is read here to end it.
    const pid_t child = left_child(b.dir.path() / "child.pid");
    ASSERT_GT(child, 0);
    ::kill(child, SIGKILL);
}

// A program standing in for an interpreter: it leaves a mark beside itself
// and prints what it was given.
std::filesystem::path fake_interpreter(const test_support::TempDir& dir, const std::string& name) {
    // An absolute path, since the program may be started in another folder. The quotes in the
    // script keep a path with spaces whole.
    const auto mark = (dir.path() / (name + ".ran")).string();
    // It prints its arguments, so a run's output shows the options the runner put before the
    // script's path. It ends with 0, which makes the run count as ok.
    const auto path = testing::write_script(dir, name, "#!/bin/sh\necho ran > '" + mark + "'\necho \"$@\"\n");
    // The kernel starts a `#!` file only when it is executable. The mode gives all rights to the
    // owner and none to others.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
}

// An approval binds the script's content and the interpreter together. The test changes the
// interpreter setting, the program's content and a link's target in turn, and start() has to
// refuse after each one until the script is approved again.
TEST(TriggerScript, AnApprovalCoversTheInterpreterThatRunsTheScript) {
    ScriptBench b;
    const auto python = test_support::find_system_program("python3");
    if (!python) GTEST_SKIP() << "python3 is not installed";
    const auto path = testing::write_script(b.dir, "s.py", "print('approved')\n");
    Script script = b.approved(path);
    ASSERT_TRUE(script.approved_interpreter);
    // Debian's Python: looked up in PATH, followed to the file itself, and
    // root's in /usr, so its path alone is bound and an update of the
    // package asks for nothing.
    EXPECT_EQ(script.approved_interpreter->path, "/usr/bin/python3");
    EXPECT_EQ(script.approved_interpreter->target, std::filesystem::canonical(*python).string());
    // An empty digest means that the interpreter's content is not bound, only where it lies.
    EXPECT_EQ(script.approved_interpreter->sha256, "");
    ASSERT_EQ(b.start(script), ScriptStart::Started);
    EXPECT_EQ(b.finished().output, "approved\n");

    // The editor's Interpreters › Python set to another program: the same
    // approved script no longer runs, and that program never starts.
    const auto other = fake_interpreter(b.dir, "other-python");
    // Only the setting changes. `script` still holds the approval made with the system's Python.
    b.state.store.python = other.string();
    EXPECT_EQ(b.start(script), ScriptStart::InterpreterChanged);
    // A set interpreter that does not exist gets an answer of its own, not the one for a changed
    // interpreter.
    b.state.store.python = (b.dir.path() / "no-such-python").string();
    EXPECT_EQ(b.start(script), ScriptStart::InterpreterMissing);

    // Approved with that program, which lies in a user's folder: its digest
    // is bound, so changing the program withdraws the approval.
    b.state.store.python = other.string();
    script = b.approved(path);
    // An unreadable file gives "?", which cannot match a digest, so the check fails instead of
    // passing on two empty strings.
    EXPECT_EQ(script.approved_interpreter->sha256, file_sha256_hex(other).value_or("?"));
    ASSERT_EQ(b.start(script), ScriptStart::Started);
    const auto ran = b.finished();
    EXPECT_TRUE(ran.ok) << ran.error;
    // The mark file shows that this program really ran, not the system's Python.
    EXPECT_TRUE(std::filesystem::exists(other.string() + ".ran"));
    EXPECT_NE(ran.output.find("-I "), std::string::npos) << "Python in isolated mode: " << ran.output;
    // A shell comment leaves what the program does as it was, so the digest alone causes the
    // refusal.
    std::ofstream(other, std::ios::app) << "# changed\n";
    EXPECT_EQ(b.start(script), ScriptStart::InterpreterChanged);

    // A link set as the interpreter is bound with the file it leads to:
    // pointing it elsewhere asks again.
    const auto link = b.dir.path() / "python-link";
    std::filesystem::create_symlink(*python, link);
    b.state.store.python = link.string();
    script = b.approved(path);
    // The path bound is the link as it was set, not the file behind it.
    EXPECT_EQ(script.approved_interpreter->path, link.string());
    ASSERT_EQ(b.start(script), ScriptStart::Started);
    EXPECT_EQ(b.finished().output, "approved\n");
    std::filesystem::remove(link);
    // The setting and the link's path are the same as at approval. A comparison of paths alone
    // would let this start.
    std::filesystem::create_symlink(fake_interpreter(b.dir, "fake-python"), link);
    EXPECT_EQ(b.start(script), ScriptStart::InterpreterChanged);
    // No mark, so the refusal came before the program was started.
    EXPECT_FALSE(std::filesystem::exists(b.dir.path() / "fake-python.ran"));
    EXPECT_EQ(b.state.runners.running_scripts->load(), 0u);
}

// in_system_location decides whether an interpreter is bound by its place alone, so it has to say
// no in doubt.
TEST(TriggerScript, TheSystemLocationIsRootsUnderUsrAndWritableByNoOneElse) {
    ScriptBench b;
    const auto python = test_support::find_system_program("python3");
    if (!python) GTEST_SKIP() << "python3 is not installed";
    // The name found may be a link, so the question is asked about the file it leads to.
    EXPECT_TRUE(in_system_location(std::filesystem::canonical(*python)));
    // Outside /usr, whoever owns it; and a folder anyone may write into.
    const auto own = fake_interpreter(b.dir, "mine");
    EXPECT_FALSE(in_system_location(own));
    EXPECT_FALSE(in_system_location("/tmp"));
    // Where a relative path leads depends on the working folder, so it is refused although it
    // spells a system path.
    EXPECT_FALSE(in_system_location("usr/bin/python3")) << "a relative path";
}

// The file may change between the check of its digest and the moment the interpreter reads it. The
// test looks for a run that passed the check and then ran the other content.
TEST(TriggerScript, ASwappedFileNeverRunsBytesThatWereNotApproved) {
    ScriptBench b;
    const auto path = testing::write_script(b.dir, "swap.py", "print('approved')\n");
    // Approved once, before the swapping begins, and never again.
    const Script script = b.approved(path);
    const std::string unapproved = "print('UNAPPROVED')\n";
    // Another program puts the other content in place and back, by rename,
    // as fast as it can, while the rule fires again and again.
    std::atomic<bool> stop = false;
    std::thread swapper([&] {
        const auto spare = b.dir.path() / "spare";
        for (int i = 0; !stop; ++i) {
            // Written aside and renamed over the script, so a reader finds one content or the
            // other whole, never half of one. Even rounds put the unapproved one in place.
            test_support::write_file(spare, i % 2 == 0 ? unapproved : std::string("print('approved')\n"));
            std::filesystem::rename(spare, path);
        }
    });
    int started = 0, refused = 0, attempts = 0;
    std::vector<std::string> outputs;
    // Bounded by time and by a count far above what a run needs: in an
    // optimised build the swapper replaces the file so fast that most starts
    // are refused, and 2,000 attempts once held only 16 starts.
    const auto deadline = std::chrono::steady_clock::now() + 3min;
    // Goes on until there are enough of both answers: without refusals the swaps would not have
    // been seen, and without starts no output would have been tested.
    while ((started < 30 || refused < 10) && attempts < 100000 && std::chrono::steady_clock::now() < deadline) {
        ++attempts;
        const ScriptStart answer = b.start(script);
        if (answer == ScriptStart::FileChanged || answer == ScriptStart::FileMissing) {
            ++refused;
            continue;
        }
        ASSERT_EQ(answer, ScriptStart::Started);
        ++started;
        // Waiting for each run keeps at most one slot in use, so Busy cannot be an answer here.
        outputs.push_back(b.finished().output);
    }
    // The swapper loops until it sees this flag, so it must be set before the join.
    stop = true;
    swapper.join();
    EXPECT_GE(started, 30);
    EXPECT_GE(refused, 10) << "the swaps were seen";
    EXPECT_EQ(std::ranges::count(outputs, std::string("UNAPPROVED\n")), 0) << "runs of the unapproved content";
    // Every started run printed the approved line, so none failed or stayed silent either.
    EXPECT_EQ(std::ranges::count(outputs, std::string("approved\n")), started);
}

// The runner starts a private copy of the script from a folder made for that run. Imports
// therefore search beside the copy, while the working folder remains the script's own.
TEST(TriggerScript, NothingBesideTheScriptIsLoadedAndTheCopyIsPrivate) {
    ScriptBench b;
    // A changed helper beside an approved script, and a package folder.
    testing::write_script(b.dir, "helper.py", "print('HELPER RAN')\n");
    testing::write_script(b.dir, "helper.js", "console.log('HELPER RAN')\n");
    // A folder in node_modules with an index.js is what `require('evil')` would find from the
    // script's own place.
    std::filesystem::create_directories(b.dir.path() / "node_modules" / "evil");
    testing::write_script(b.dir, "node_modules/evil/index.js", "console.log('HELPER RAN')\n");
    // A failed import is caught and reported as a value, so the run ends normally and all the
    // facts arrive in one line of JSON.
    const auto python = testing::write_script(b.dir, "s.py", R"(import json, os, sys
try:
    import helper
    helper_loaded = True
except ImportError:
    helper_loaded = False
here = os.path.dirname(os.path.abspath(__file__))
print(json.dumps({"helper": helper_loaded, "file": __file__, "cwd": os.getcwd(),
                  "folder_mode": os.stat(here).st_mode & 0o777,
                  "file_mode": os.stat(__file__).st_mode & 0o777,
                  "path": sys.path}))
)");
    ASSERT_EQ(b.start(b.approved(python)), ScriptStart::Started);
    const auto ran = b.finished();
    ASSERT_TRUE(ran.ok) << ran.error;
    // Checked before parsing, because a line printed by the helper would make the output invalid
    // JSON and hide the real cause.
    ASSERT_EQ(ran.output.find("HELPER RAN"), std::string::npos) << "helper.py beside the script ran";
    const auto seen = nlohmann::json::parse(ran.output);
    EXPECT_FALSE(seen["helper"]) << "helper.py beside the script is not imported";
    const std::string folder = std::filesystem::canonical(b.dir.path()).string();
    for (const auto& entry : seen["path"])
        EXPECT_NE(entry.get<std::string>(), folder) << "the script's folder is not on the import path";
    EXPECT_EQ(std::filesystem::path(seen["cwd"].get<std::string>()), folder) << "the working folder stays";
    const std::filesystem::path copy = seen["file"].get<std::string>();
    EXPECT_EQ(copy.filename(), "s.py");
    // The copy lies two levels down: the folder for runs, then one folder for this run, then the
    // file under its own name.
    EXPECT_EQ(copy.parent_path().parent_path(), b.runs.folder) << copy;
    // JSON carries the mode as a decimal number. Python's 0o700 is printed as 448, which equals
    // the octal 0700 here.
    EXPECT_EQ(seen["folder_mode"], 0700);
    EXPECT_EQ(seen["file_mode"], 0600);
    // The folder is removed by the time the completion arrives, not at some later moment.
    EXPECT_FALSE(std::filesystem::exists(copy.parent_path())) << "the copy goes with its run";

    // The Python half has been checked by now, so only the Node half is left out where node is not
    // installed.
    if (!test_support::find_system_program("node")) GTEST_SKIP() << "node is not installed";
    // Only MODULE_NOT_FOUND counts as not finding a module. Any other error is thrown again and
    // fails the run, so a module that was found but broke is not taken for an absent one.
    const auto node = testing::write_script(b.dir, "s.js", R"(
const found = [];
for (const name of ['./helper', 'evil']) {
  try { require(name); found.push(name); } catch (e) { if (e.code !== 'MODULE_NOT_FOUND') throw e; }
}
console.log(JSON.stringify({found, paths: module.paths, cwd: process.cwd()}));
)");
    ASSERT_EQ(b.start(b.approved(node, ScriptRuntime::Node)), ScriptStart::Started);
    const auto node_ran = b.finished();
    ASSERT_TRUE(node_ran.ok) << node_ran.error;
    ASSERT_EQ(node_ran.output.find("HELPER RAN"), std::string::npos) << "a module beside the script ran";
    const auto node_seen = nlohmann::json::parse(node_ran.output);
    EXPECT_EQ(node_seen["found"], nlohmann::json::array()) << node_ran.output;
    // Node builds this list from the module's own folder upwards, so an entry under the script's
    // folder would mean that the original ran and not the copy.
    for (const auto& entry : node_seen["paths"])
        EXPECT_FALSE(entry.get<std::string>().starts_with(folder)) << "module folders start at the copy";
    EXPECT_EQ(std::filesystem::path(node_seen["cwd"].get<std::string>()), folder);
}

}  // namespace
}  // namespace vorlinth_triggers
