/*
 * Checks the functions that decide what may be opened and how an update step's result is read, and
 * the system calls beneath them. Those functions take the SystemOps object as an argument, so some
 * tests hand them a scripted recorder, while others use PosixSystemOps with real shells, files and
 * permissions in temporary folders. The two levels meet at exit status 127, tried once with a
 * scripted code and once with a real shell.
 */
#include "vorlinth_desktop/app/system_ops.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "test_support/scoped_env.hpp"
#include "test_support/temp_dir.hpp"

namespace vorlinth_desktop {
namespace {

// Only run can be scripted and only open is recorded. The other calls succeed without a trace, so
// a test cannot tell from this object whether they were made.
class RecordingSystemOps final : public SystemOps {
public:
    std::vector<std::string> opened;
    int exit_code = 0;
    // Wins over exit_code: once this is set, run reports a failed start and the exit code no
    // longer matters.
    std::optional<std::error_code> start_failure;

    std::expected<void, DesktopError> spawn_detached(const std::string&, const std::vector<std::string>&) override {
        return {};
    }
    std::expected<int, DesktopError> run(const std::string& program, const std::vector<std::string>&) override {
        if (start_failure) return std::unexpected(DesktopError::system(program, *start_failure));
        return exit_code;
    }
    std::expected<void, DesktopError> replace_file(const std::filesystem::path&,
                                                   const std::filesystem::path&) override {
        return {};
    }
    std::expected<void, DesktopError> open(std::string_view target) override {
        opened.emplace_back(target);
        return {};
    }
    std::expected<void, DesktopError> start(const std::string&) override { return {}; }
};

TEST(SitePage, OnlyPagesUnderTheSiteOpen) {
    struct Case {
        std::string address;
        bool opens;
    };
    // The site must be followed by a slash, which is why the bare site is refused, and so is the
    // longer host that begins with the same text but goes on with a dot. Case counts, blanks,
    // control characters and backslashes are refused, and Korean letters pass.
    const Case cases[] = {
        {"https://kestrune.com/", true},
        {"https://kestrune.com/docs/start?lang=ko#top", true},
        {"https://kestrune.com/문서/시작", true},
        {"https://kestrune.com", false},
        {"https://kestrune.com/a b", false},
        {"https://kestrune.com/a\tb", false},
        {"https://kestrune.com/a\\b", false},
        {"https://kestrune.com/page ", false},
        {"https://kestrune.com/a\nb", false},
        {"http://kestrune.com/docs", false},
        {"https://kestrune.com.evil.example/", false},
        {"https://evil.example/https://kestrune.com/", false},
        {"HTTPS://KESTRUNE.COM/docs", false},
    };
    for (const auto& c : cases) {
        // A new recorder for each row, so the count below belongs to that row alone.
        RecordingSystemOps ops;
        const auto result = open_site_page(ops, "https://kestrune.com", c.address);
        EXPECT_EQ(result.has_value(), c.opens) << c.address;
        // A refused address must not reach open at all; the returned error alone would not show
        // that.
        EXPECT_EQ(ops.opened.size(), c.opens ? 1U : 0U) << c.address;
        if (!c.opens) {
            EXPECT_EQ(result.error().message(), "not a KESTRUNE site page");
        }
    }
}

TEST(SystemOpsOpen, WebAddressesGoToTheBrowser) {
    // The scheme is matched whatever its case and after leading blanks. Without http or https and
    // its separator a target counts as local, as the file name starting with "httpd" and the ftp
    // address show.
    EXPECT_FALSE(is_local_target("HTTPS://example.com"));
    EXPECT_FALSE(is_local_target("  http://example.com"));
    EXPECT_TRUE(is_local_target("/home/user/settings.json"));
    EXPECT_TRUE(is_local_target("httpd.conf"));
    EXPECT_TRUE(is_local_target("ftp://example.com"));
}

TEST(UpdateAction, RunExitCodesAndStartFailures) {
    RecordingSystemOps ops;
    const UpdateAction run = UpdateRun{"installer", {"--quiet"}};
    EXPECT_TRUE(run_update_action(ops, run));

    // Shells exit with 127 when a command is not found, so this status is told apart from other
    // failures even though a program did start.
    ops.exit_code = 127;
    auto result = run_update_action(ops, run);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, UpdateActionError::Kind::NotRunnable);
    EXPECT_EQ(result.error().text, "installer exit 127");

    ops.exit_code = 3;
    result = run_update_action(ops, run);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, UpdateActionError::Kind::Failed);
    EXPECT_EQ(result.error().text, "installer exit 3");

    // The exit code is still 3 here, but the failed start is what gets reported.
    ops.start_failure = std::make_error_code(std::errc::no_such_file_or_directory);
    result = run_update_action(ops, run);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, UpdateActionError::Kind::NotRunnable);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // check. The rest is the system's own wording, which varies.
    EXPECT_EQ(result.error().text.rfind("installer: ", 0), 0U);

    // A failed start does not settle the kind by itself: a missing program is NotRunnable, a
    // refused one is Failed.
    ops.start_failure = std::make_error_code(std::errc::permission_denied);
    result = run_update_action(ops, run);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, UpdateActionError::Kind::Failed);
}

TEST(PosixSystemOps, RunReportsTheExitCode) {
    PosixSystemOps ops;
    // The value is the decoded exit status, 3, and not the raw wait status, which would be 768 on
    // Linux.
    EXPECT_EQ(ops.run("/bin/sh", {"-c", "exit 3"}).value(), 3);
    EXPECT_EQ(ops.run("sh", {"-c", "read line; exit 0"}).value(), 0);  // input is /dev/null: no wait
    // A program that is not found comes back as an error holding the system's code, not as exit
    // status 127.
    const auto missing = ops.run("vorlinth-no-such-program", {});
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().os, std::errc::no_such_file_or_directory);
    const auto not_runnable = run_update_action(ops, UpdateRun{"/bin/sh", {"-c", "exit 127"}});
    ASSERT_FALSE(not_runnable);
    EXPECT_EQ(not_runnable.error().kind, UpdateActionError::Kind::NotRunnable);
}

// A program named by its path runs from there whatever PATH holds; a bare
// name is looked up through PATH. An exit status the command names has its
// own text.
TEST(PosixSystemOps, AProgramByItsPathIsNeverLookedUpOnPath) {
    test_support::TempDir dir;
    const auto bin = dir / "bin";
    std::filesystem::create_directories(bin);
    // This script exits with 42 whatever its arguments, so the result tells which shell ran: 3 for
    // the real one, 42 for this one.
    test_support::write_file(bin / "sh", "#!/bin/sh\nexit 42\n");
    std::filesystem::permissions(bin / "sh", std::filesystem::perms(0755));
    const char* path = std::getenv("PATH");
    // The folder goes first so that its sh is found before the system's. PATH may be unset, and a
    // null pointer must not be added to a string, hence the fallback.
    test_support::ScopedEnv first("PATH", bin.string() + ":" + (path ? path : "/usr/bin:/bin"));
    PosixSystemOps ops;
    EXPECT_EQ(ops.run("/bin/sh", {"-c", "exit 3"}).value(), 3);
    EXPECT_EQ(ops.run("sh", {"-c", "exit 3"}).value(), 42);
    // The action's third member gives texts by exit status: 91 yields its own text in place of
    // "/bin/sh exit 91", and the kind stays Failed.
    const auto named = run_update_action(ops, UpdateRun{"/bin/sh", {"-c", "exit 91"}, {{91, "digest differs"}}});
    ASSERT_FALSE(named);
    EXPECT_EQ(named.error().kind, UpdateActionError::Kind::Failed);
    EXPECT_EQ(named.error().text, "digest differs");
}

TEST(PosixSystemOps, SpawnDetachedPassesArgumentsUntouched) {
    test_support::TempDir dir;
    const auto out = dir / "args.txt";
    PosixSystemOps ops;
    // Blanks, a semicolon, a command substitution and both kinds of quotes: if a shell parsed this
    // text, the touch would create the "injected" file.
    const std::string odd = "a b; $(touch " + (dir / "injected").string() + ") 'q' \"r\"";
    // The argument after the script becomes $0, so the odd text is $1 and the output path $2. The
    // script writes a side file and renames it, so the awaited file never appears half written.
    ASSERT_TRUE(ops.spawn_detached("/bin/sh", {"-c", "printf '%s' \"$1\" > \"$2.tmp\" && mv \"$2.tmp\" \"$2\"", "sh",
                                               odd, out.string()}));
    // A detached program gives no exit to wait for, so the file is polled, for about 10 seconds at
    // most (500 times 20 ms).
    for (int i = 0; i < 500 && !std::filesystem::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(std::filesystem::exists(out));
    EXPECT_EQ(test_support::read_file(out), odd);
    EXPECT_FALSE(std::filesystem::exists(dir / "injected"));
}

// An update replaces the running program with a download that is the
// user's alone and not executable: the program stays executable, and a
// ".new" planted as a link is not written through.
TEST(PosixSystemOps, ReplaceFileKeepsTheTargetsPermissions) {
    test_support::TempDir dir;
    test_support::write_file(dir / "download", "#!/bin/sh\necho new\n");
    std::filesystem::permissions(dir / "download", std::filesystem::perms(0600));
    test_support::write_file(dir / "program", "#!/bin/sh\necho old\n");
    std::filesystem::permissions(dir / "program", std::filesystem::perms(0755));
    test_support::write_file(dir / "victim", "untouched");
    std::filesystem::create_symlink(dir / "victim", dir / "program.new");
    PosixSystemOps ops;
    ASSERT_TRUE(ops.replace_file(dir / "download", dir / "program"));
    EXPECT_EQ(std::filesystem::status(dir / "program").permissions(), std::filesystem::perms(0755));
    EXPECT_EQ(test_support::read_file(dir / "program"), "#!/bin/sh\necho new\n");
    EXPECT_EQ(test_support::read_file(dir / "victim"), "untouched");
    // Looks at the link itself; following it would report on the file it points to.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir / "program.new")));
}

TEST(PosixSystemOps, ReplaceFileLeavesNoNewFileBehind) {
    test_support::TempDir dir;
    test_support::write_file(dir / "source", "new contents");
    test_support::write_file(dir / "target", "old");
    PosixSystemOps ops;
    ASSERT_TRUE(ops.replace_file(dir / "source", dir / "target"));
    EXPECT_EQ(test_support::read_file(dir / "target"), "new contents");
    EXPECT_FALSE(std::filesystem::exists(dir / "target.new"));

    // A target that cannot be replaced (a folder with something in it).
    std::filesystem::create_directories(dir / "busy" / "inside");
    // A file cannot be renamed over a folder that has contents, so this reaches the failure path,
    // which must also clear away the ".new" file.
    const auto refused = ops.replace_file(dir / "source", dir / "busy");
    ASSERT_FALSE(refused);
    EXPECT_FALSE(std::filesystem::exists(dir / "busy.new"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "busy" / "inside"));

    // A missing source must fail before the target is touched.
    EXPECT_FALSE(ops.replace_file(dir / "missing", dir / "target"));
    EXPECT_EQ(test_support::read_file(dir / "target"), "new contents");
}

TEST(NullSystemOps, DoesNothingAndSucceeds) {
    NullSystemOps ops;
    // The same missing name is an error with PosixSystemOps; 0 here shows that nothing is started.
    EXPECT_EQ(ops.run("vorlinth-no-such-program", {}).value(), 0);
    EXPECT_TRUE(run_update_action(ops, UpdateReplace{"/nonexistent/a", "/nonexistent/b"}));
}

}  // namespace
}  // namespace vorlinth_desktop
