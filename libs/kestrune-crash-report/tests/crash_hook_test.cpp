/*
 * Tests the crash hook end to end. A child program installs the hook and fails in a given way,
 * since a real failure would end the test process itself; the tests then look at how the child
 * ended and at the log, marker and folder it left. Each test, and each case of the large one, uses
 * a fresh temporary folder, so a record found there comes from its own runs.
 */
#include <csignal>
#include <cstdlib>
#include <regex>

#include "crash_fixtures.hpp"
#include "kestrune_crash_report/crash_paths.hpp"
#include "kestrune_crash_report/crash_text.hpp"
#include "test_support/process.hpp"

namespace kestrune_crash_report::testing {
namespace {

using test_support::read_file;

// Runs the crash child, which installs the hook on `folder` and then fails.
// The sanitizers of the test build would catch these signals first and end
// the child with an exit code of their own: they are told to leave SIGSEGV,
// SIGBUS, SIGILL and SIGFPE to the program, so the hook sees them and the
// child ends by the signal as it would without sanitizers.
test_support::ProcessResult run_crash_child(const fs::path& folder, const std::string& mode,
                                            const std::string& message = "") {
    test_support::ProcessOptions options;
    const char* asan = std::getenv("ASAN_OPTIONS");
    // Appended after the caller's options, because the sanitizer lets a later setting override an
    // earlier one.
    options.env["ASAN_OPTIONS"] = std::string(asan ? asan : "") +
                                  ":handle_segv=0:handle_sigbus=0:handle_sigill=0:handle_sigfpe=0"
                                  ":allow_user_segv_handler=1";
    fs::create_directories(folder.parent_path());
    options.cwd = folder.parent_path();  // where a core file would go
    std::vector<std::string> argv{KESTRUNE_CRASH_CHILD, folder.string(), mode};
    // The child takes a missing third argument as an empty message.
    if (!message.empty()) argv.push_back(message);
    // The time limit turns a hang, such as a thread waiting for a record that is not finished,
    // into a failed test.
    return test_support::run_process(argv, std::chrono::seconds(60), options);
}

// message_line and thread_line must match whole lines of the log; location_start only the start of
// one, as offsets and line numbers change with each build.
struct HookCase {
    const char* mode;
    std::string message;
    int signal;
    std::string message_line;
    std::string thread_line;
    std::string location_start;
};

TEST(CrashHook, RealFailuresLeaveTheLogAndTheMarker) {
    // Linux keeps 15 characters of a thread name, so kestrune-crash-report-child shows as
    // "kestrune-crash-". The unnamed thread inherits that name and must not be listed under it.
    // The overflow case needs the alternate signal stack, since its own stack is used up when the
    // handler starts.
    const HookCase cases[] = {
        {"throw", "uncaught\r\nsecond line", SIGABRT, "message: uncaught / second line", "thread: kestrune-crash-",
         "location: (unknown)"},
        {"throw-int", "", SIGABRT, "message: (no message)", "thread: kestrune-crash-", "location: (unknown)"},
        {"fatal", "gave up", SIGABRT, "message: gave up", "thread: kestrune-crash-", "location: "},
        {"null", "", SIGSEGV, "message: signal SIGSEGV", "thread: kestrune-crash-",
         "location: kestrune-crash-report-child+0x"},
        {"overflow", "", SIGSEGV, "message: signal SIGSEGV", "thread: kestrune-crash-",
         "location: kestrune-crash-report-child+0x"},
        {"null-in-thread", "", SIGSEGV, "message: signal SIGSEGV", "thread: (unnamed)",
         "location: kestrune-crash-report-child+0x"},
        {"fatal-in-named-thread", "worker gave up", SIGABRT, "message: worker gave up", "thread: crash-worker",
         "location: "},
    };
    // Matched against the whole log, so an extra or missing line fails. The backtrace must have at
    // least one line.
    const std::regex head(
        "program: crash-child 1\\.2\\.3\n"
        "time: \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d \\+0000\n"
        "os: linux [a-z0-9_]+\n"
        "thread: [^\n]+\n"
        "message: [^\n]*\n"
        "location: [^\n]+\n"
        "\n"
        "backtrace:\n"
        "[^\n]+\n(.+\n)*");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        test_support::TempDir dir("crash-hook");
        const auto paths = CrashPaths::in_folder(dir / "data" / "diagnostics-v2");
        const auto result = run_crash_child(paths.marker.parent_path(), c.mode, c.message);
        ASSERT_FALSE(result.timed_out);
        // The hook must not swallow the failure: the child still ends by the signal.
        EXPECT_EQ(result.term_signal, c.signal) << result.err;

        ASSERT_TRUE(fs::exists(paths.last_log)) << result.err;
        const std::string log = read_file(paths.last_log);
        EXPECT_LE(log.size(), kCrashTextLimit);
        EXPECT_TRUE(std::regex_match(log, head)) << log;
        EXPECT_NE(log.find("\n" + c.message_line + "\n"), std::string::npos) << log;
        EXPECT_NE(log.find("\n" + c.thread_line + "\n"), std::string::npos) << log;
        EXPECT_NE(log.find("\n" + c.location_start), std::string::npos) << log;
        EXPECT_EQ(read_file(paths.marker), kCrashMarker);
        EXPECT_FALSE(has_temporary_file(paths.marker.parent_path()));

        // The next start finds it.
        const auto previous = check_previous_crash(paths);
        ASSERT_TRUE(previous);
        // Equal text means that the check had nothing to shorten or repair: the record was already
        // within the limit and valid UTF-8.
        EXPECT_EQ(previous->log, log);
    }
}

TEST(CrashHook, FatalNamesItsSourcePosition) {
    test_support::TempDir dir("crash-hook");
    const auto paths = CrashPaths::in_folder(dir / "diagnostics-v2");
    const auto result = run_crash_child(paths.marker.parent_path(), "fatal", "gave up");
    EXPECT_EQ(result.term_signal, SIGABRT);
    // Expects file, line and column of the call in the child, not of the library's own code.
    EXPECT_TRUE(
        std::regex_search(read_file(paths.last_log), std::regex("\nlocation: [^\n]*crash_child\\.cpp:\\d+:\\d+\n")));
    EXPECT_NE(result.err.find("fatal error: gave up at "), std::string::npos) << result.err;
}

TEST(CrashHook, OnlyTheLastRunsRecordIsKept) {
    test_support::TempDir dir("crash-hook");
    const auto paths = CrashPaths::in_folder(dir / "diagnostics-v2");
    EXPECT_EQ(run_crash_child(paths.marker.parent_path(), "fatal", "the first failure").term_signal, SIGABRT);
    // The second run uses the same folder with the first record still in it, and a different
    // failure, so the two logs can be told apart.
    EXPECT_EQ(run_crash_child(paths.marker.parent_path(), "null").term_signal, SIGSEGV);
    const std::string log = read_file(paths.last_log);
    EXPECT_EQ(log.find("the first failure"), std::string::npos) << log;
    EXPECT_NE(log.find("\nmessage: signal SIGSEGV\n"), std::string::npos) << log;
    EXPECT_EQ(read_file(paths.marker), kCrashMarker);
    // The exact list also rules out leftover temporary files and an outbox made too early.
    EXPECT_EQ(names_in(paths.marker.parent_path()), (std::vector<std::string>{"crash-last.log", "crash.marker"}));
}

TEST(CrashHook, AHugeMessageIsCutWithTheTrueCount) {
    // Built in fixed buffers on the failure path: what does not fit is still
    // counted in the note.
    test_support::TempDir dir("crash-hook");
    const auto paths = CrashPaths::in_folder(dir / "diagnostics-v2");
    EXPECT_EQ(run_crash_child(paths.marker.parent_path(), "fatal", std::string(100'000, 'x')).term_signal, SIGABRT);
    const std::string log = read_file(paths.last_log);
    EXPECT_LE(log.size(), kCrashTextLimit);
    std::smatch note;
    ASSERT_TRUE(std::regex_search(log, note, std::regex("x\n\\[truncated: (\\d+) bytes\\]\n$"))) << log.substr(65'000);
    // Also counts an x in the header, as in "linux". That makes the kept part look larger and the
    // bound below lower, so the check still holds.
    const auto kept_x = static_cast<std::size_t>(std::count(log.begin(), log.end(), 'x'));
    // Dropped: the rest of the message and everything after it (the
    // location and trace lines, at least "\nlocation: " and the trace header).
    EXPECT_GT(std::stoul(note[1]), 100'000 - kept_x + 20);
    // The match starts at the last kept x, which is already among the 65'488 bytes, hence the -1.
    EXPECT_EQ(log.size(), 65'488 + note.length(0) - 1);
}

TEST(CrashHook, NothingIsWrittenWithoutAFailureAndItInstallsOnce) {
    test_support::TempDir dir("crash-hook");
    const auto paths = CrashPaths::in_folder(dir / "diagnostics-v2");
    const auto plain = run_crash_child(paths.marker.parent_path(), "exit");
    EXPECT_TRUE(plain.ok()) << plain.err;
    // Installing must not create the folder; that is left to the moment of failure.
    EXPECT_FALSE(fs::exists(paths.marker.parent_path()));
    const auto twice = run_crash_child(paths.marker.parent_path(), "install-twice");
    // The refused second install is an ordinary error: the child prints it and exits with 0.
    EXPECT_TRUE(twice.ok()) << twice.err;
    EXPECT_EQ(twice.out, "invalid input: the crash hook is installed already\n");
}

}  // namespace
}  // namespace kestrune_crash_report::testing
