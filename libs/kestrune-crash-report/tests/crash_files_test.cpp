/*
 * Tests the crash files on a real disk: the paths, the check at the next start, removing the
 * marker, the atomic write, and the log and marker written together. Each test gets its own
 * temporary folder, and the crash folder below it does not exist until a test or the code under
 * test makes it. Cases that depend on refused permissions or a lowered limit run in a forked
 * child, so the test process keeps its own rights.
 */
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include "crash_fixtures.hpp"
#include "kestrune_crash_report/crash_file.hpp"
#include "kestrune_crash_report/crash_paths.hpp"
#include "kestrune_crash_report/crash_record.hpp"
#include "kestrune_crash_report/crash_text.hpp"

namespace kestrune_crash_report::testing {
namespace {

using test_support::read_file;

class CrashFiles : public ::testing::Test {
protected:
    // Must be declared before paths, whose initializer uses it.
    test_support::TempDir dir{"crash-files"};
    CrashPaths paths = CrashPaths::in_folder(dir / "diagnostics-v2");
};

TEST_F(CrashFiles, PathsAreJoinedWithoutTouchingTheDisk) {
    EXPECT_EQ(paths.last_log, dir / "diagnostics-v2" / "crash-last.log");
    EXPECT_EQ(paths.marker, dir / "diagnostics-v2" / "crash.marker");
    EXPECT_EQ(paths.outbox, dir / "diagnostics-v2" / "crash-outbox");
    EXPECT_EQ(paths.crash_outbox().folder, paths.outbox);
    // Computing the paths must not create the folder as a side effect.
    EXPECT_FALSE(fs::exists(dir / "diagnostics-v2"));
}

struct PreviousCrashCase {
    const char* name;
    std::string marker;
    std::optional<std::string> log;  // none: no log file
    bool found;
    std::string log_text;  // when found
};

// The cases share one folder, so each one writes the marker anew and clears the log of the case
// before. The marker decides whether a crash is reported; the log only supplies the text.
TEST_F(CrashFiles, StartUpCheck) {
    const std::string marker(kCrashMarker);
    std::string changed = marker;
    changed[0] = '[';
    const std::string long_log(200'000, 'x');
    // In the invalid UTF-8 case C3 and FF each become U+FFFD while "(" survives. The long log
    // keeps 65'488 bytes and its note counts the other 134'512. Some white space around the marker
    // is accepted, but the 86 spaces of the last case make the file too long.
    const PreviousCrashCase cases[] = {
        {"the marker", marker, "record\n", true, "record\n"},
        {"with a trailing line feed", marker + "\n", "record\n", true, "record\n"},
        {"with spaces around it", "  " + marker + "  ", "record\n", true, "record\n"},
        {"without a log", marker, std::nullopt, true, "(no crash log)\n"},
        {"invalid UTF-8 in the log", marker, "a\xC3(b\xFF", true, "a\xEF\xBF\xBD(b\xEF\xBF\xBD"},
        {"a log too long", marker, long_log, true,
         std::string(65'488, 'x') + "\n[truncated: " + std::to_string(200'000 - 65'488) + " bytes]\n"},
        {"a changed byte", changed, "record\n", false, ""},
        {"an empty marker", "", "record\n", false, ""},
        {"129 bytes", marker + std::string(86, ' '), "record\n", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        put(paths.marker, c.marker);
        // The error is ignored because there may be no log to remove.
        std::error_code ignored;
        fs::remove(paths.last_log, ignored);
        if (c.log) put(paths.last_log, *c.log);

        const auto previous = check_previous_crash(paths);
        ASSERT_EQ(previous.has_value(), c.found);
        if (c.found) {
            EXPECT_EQ(previous->log, c.log_text);
            EXPECT_EQ(previous->log_path, paths.last_log);
            EXPECT_EQ(read_file(paths.marker), c.marker) << "a valid marker stays";
        } else {
            EXPECT_FALSE(fs::exists(paths.marker)) << "a malformed marker is deleted";
        }
        if (c.log) {
            EXPECT_EQ(read_file(paths.last_log), *c.log) << "the log is never changed";
        }
    }
    fs::remove(paths.marker);
    // The log of the last case is still there: a log without a marker is not reported.
    EXPECT_EQ(check_previous_crash(paths), std::nullopt);
}

TEST_F(CrashFiles, AMarkerThatCannotBeReadIsLeftAlone) {
    // A folder and a pipe in its place: neither read nor deleted, and the
    // pipe without a writer does not block the check.
    fs::create_directories(paths.marker / "inside");
    EXPECT_EQ(check_previous_crash(paths), std::nullopt);
    // The entry inside shows that the folder was not removed recursively.
    EXPECT_TRUE(fs::exists(paths.marker / "inside"));
    fs::remove_all(paths.marker);
    ASSERT_EQ(::mkfifo(paths.marker.c_str(), 0600), 0);
    EXPECT_EQ(check_previous_crash(paths), std::nullopt);
    EXPECT_TRUE(fs::is_fifo(paths.marker));
    fs::remove(paths.marker);

    // A marker without read permission in a folder its reader may change.
    put(paths.marker, kCrashMarker);
    // Mode 0 refuses even the owner, but not root, so the check below runs in an unprivileged
    // child.
    ASSERT_EQ(::chmod(paths.marker.c_str(), 0), 0);
    // Lets the unprivileged child pass through the temporary folder.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    // When root runs the tests, the child becomes uid 65534. Owning the folder, it could delete
    // the marker, so a marker that remains was left on purpose and not for lack of rights.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(paths.marker.parent_path().c_str(), 65534, 65534), 0);
    }
    // 0 means that no crash was reported; a failed switch of user gives 100 and so fails the test
    // too.
    EXPECT_EQ(run_in_child([&] { return check_previous_crash(paths) ? 1 : 0; }, true), 0);
    EXPECT_TRUE(fs::exists(paths.marker));
}

TEST_F(CrashFiles, ALinkInPlaceOfTheLogIsNotFollowed) {
    // The log is sent in a report: what a link there points at must not be.
    put(dir / "secret", "the user's private key");
    put(paths.marker, kCrashMarker);
    fs::create_symlink(dir / "secret", paths.last_log);
    const auto previous = check_previous_crash(paths);
    ASSERT_TRUE(previous);
    // The crash is still reported, with the same text as for a missing log.
    EXPECT_EQ(previous->log, "(no crash log)\n");
}

TEST_F(CrashFiles, RemovingTheMarker) {
    // Removing what is not there counts as success, so the call can be repeated.
    EXPECT_TRUE(remove_crash_marker(paths)) << "no marker and no folder";
    put(paths.marker, kCrashMarker);
    EXPECT_TRUE(remove_crash_marker(paths));
    EXPECT_FALSE(fs::exists(paths.marker));
    // A folder with something in it cannot be removed like a file, which forces the error.
    fs::create_directories(paths.marker / "inside");
    const auto failed = remove_crash_marker(paths);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().kind, CrashErrorKind::Io);
    EXPECT_EQ(failed.error().path, paths.marker);
}

TEST_F(CrashFiles, AtomicWriteReplacesTheTargetWhole) {
    const auto target = dir / "file";
    ASSERT_TRUE(write_crash_file_atomic(target, "first"));
    ASSERT_TRUE(write_crash_file_atomic(target, "second"));
    EXPECT_EQ(read_file(target), "second");
    // The temporary file has become the target, so no second name is left behind.
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"file"});
    // The files can hold private details, so only the owner may read and write them.
    EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write);

    // A link at the target is replaced, not written through.
    put(dir / "elsewhere", "untouched");
    fs::create_symlink(dir / "elsewhere", dir / "link");
    ASSERT_TRUE(write_crash_file_atomic(dir / "link", "new"));
    EXPECT_FALSE(fs::is_symlink(dir / "link"));
    EXPECT_EQ(read_file(dir / "link"), "new");
    EXPECT_EQ(read_file(dir / "elsewhere"), "untouched");

    // A bare file name has no folder part and is refused before any input or output error can
    // arise.
    const auto no_folder = write_crash_file_atomic("crash.marker", "x");
    ASSERT_FALSE(no_folder);
    EXPECT_EQ(no_folder.error().kind, CrashErrorKind::InvalidInput);
}

TEST_F(CrashFiles, AFailingRenameLeavesNoTemporaryFile) {
    const auto target = dir / "taken";
    // A file cannot be renamed over a folder, so the failure comes at the last step, after the
    // temporary file was written. The error must name the target, not the temporary file.
    put(target / "inside", "kept");
    const auto failed = write_crash_file_atomic(target, "bytes");
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().kind, CrashErrorKind::Io);
    EXPECT_EQ(failed.error().path, target);
    EXPECT_FALSE(has_temporary_file(dir.path()));
    EXPECT_EQ(read_file(target / "inside"), "kept");
}

TEST_F(CrashFiles, AFailingWriteKeepsTheOldTarget) {
    const auto folder = dir / "folder";
    const auto target = folder / "target";
    put(target, "old content");

    // A read-only folder (its owner, not root, is refused).
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
        ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0);
    }
    // Without write permission on the folder no temporary file can be created there, although the
    // target itself may be writable.
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    EXPECT_EQ(run_in_child([&] { return write_crash_file_atomic(target, "new content") ? 0 : 1; }, true), 1);
    EXPECT_EQ(read_file(target), "old content");
    EXPECT_FALSE(has_temporary_file(folder));
    // Makes the folder writable again, so that the next part fails for lack of room and not for
    // lack of permission.
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);

    // A write that runs out of room (here: the file-size limit) midway.
    EXPECT_EQ(run_in_child(
                  [&] {
                      // 1'000 bytes of room for a text of 5'000. The hard limit is lowered too,
                      // which an unprivileged process cannot undo, hence the child.
                      const struct rlimit limit { 1'000, 1'000 };
                      // By default SIGXFSZ would kill the child and run_in_child would return -1;
                      // when it is ignored, the write fails with an error instead.
                      std::signal(SIGXFSZ, SIG_IGN);
                      // 2 tells a failed setup apart from the expected failed write, 1.
                      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
                      return write_crash_file_atomic(target, std::string(5'000, 'n')) ? 0 : 1;
                  },
                  false),
              1);
    EXPECT_EQ(read_file(target), "old content");
    EXPECT_FALSE(has_temporary_file(folder));
}

TEST_F(CrashFiles, RecordThenMarker) {
    // Longer than the 65'488 bytes kept of a long text, so the log must hold the shortened form.
    const std::string record(70'000, 'r');
    ASSERT_TRUE(write_crash_record(paths, record));
    EXPECT_EQ(read_file(paths.last_log), truncate_crash_text(record));
    EXPECT_EQ(read_file(paths.marker), kCrashMarker);

    // The next record replaces the last one whole.
    ASSERT_TRUE(write_crash_record(paths, "second\n"));
    EXPECT_EQ(read_file(paths.last_log), "second\n");
    EXPECT_EQ(read_file(paths.marker), kCrashMarker);
    EXPECT_FALSE(has_temporary_file(paths.marker.parent_path()));
}

TEST_F(CrashFiles, NoMarkerWithoutItsLog) {
    // A folder in place of the log makes its write fail; the marker must then not appear, or the
    // next start would report a crash whose log was not saved.
    fs::create_directories(paths.last_log / "inside");
    const auto failed = write_crash_record(paths, "record\n");
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().path, paths.last_log);
    EXPECT_FALSE(fs::exists(paths.marker));

    const auto no_folder = write_crash_record({"crash-last.log", "crash.marker", "crash-outbox"}, "record\n");
    ASSERT_FALSE(no_folder);
    EXPECT_EQ(no_folder.error().kind, CrashErrorKind::InvalidInput);
}

}  // namespace
}  // namespace kestrune_crash_report::testing
