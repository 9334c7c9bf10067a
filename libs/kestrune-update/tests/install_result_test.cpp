/*
 * Follows an install from its start to the result that a later run picks up. The fixture builds
 * sessions over one temporary updates folder and a recording host, so plans are collected there
 * instead of installing anything. Results travel through update-result.txt in that folder: the
 * tests write a line, then check what is returned and whether the file was taken away or left. The
 * install lock matters too, because a result is not to be taken while another process holds it.
 * The worker tests wait for a wake before they poll for the message.
 */
#include "kestrune_update/install_result.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "flock_holder.hpp"
#include "kestrune_update/install_start.hpp"
#include "kestrune_update/update_session.hpp"
#include "test_support/scoped_env.hpp"
#include "test_support/temp_dir.hpp"
#include "update_fixture.hpp"

namespace ku = kestrune_update;
namespace fs = std::filesystem;

namespace {

ku::InstallResult installed(ku::ReleaseVersion version) { return {ku::InstallResult::Installed{version}}; }
ku::InstallResult failed(std::optional<ku::ReleaseVersion> version, std::string message) {
    return {ku::InstallResult::Failed{version, std::move(message)}};
}

// Sets the file's modification time to whole seconds since 1970.
void set_install_result_mtime(const fs::path& file, std::chrono::system_clock::time_point when) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(when.time_since_epoch()).count();
    // utimensat takes the access time first and the modification time second; both are set to the
    // same moment.
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    // A failed ASSERT leaves only this helper, and the calling test goes on to its next line.
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

// A Debian install of the program with its updates folder in a temporary
// one; `tools` says which of pkexec and apt-get the system has.
class InstallResults : public ::testing::Test {
protected:
    // Sessions built in one test share the folder and the host, so the plans of all of them gather
    // in `host_`.
    ku::UpdateSession session(std::vector<std::string> tools = {"/usr/bin/pkexec", "/usr/bin/apt-get"}) {
        ku::UpdateSessionSetup setup;
        setup.constants.app_name = "VORLINTH";
        setup.constants.tag_prefix = "ssh-v";
        setup.constants.package_name = "vorlinth";
        setup.constants.current_version = "0.3.15";
        setup.constants.site_root = "https://vorlinth.invalid/";
        setup.work_dir = work_dir_;
        setup.host = host_;
        setup.capture_host = host_;
        setup.exe_path = "/usr/bin/vorlinth";
        // The dpkg list is found whatever `tools` holds, which makes the install a Debian one
        // unless APPIMAGE says otherwise. No CMakeFiles is ever found, so it does not pass for a
        // development build.
        setup.path_probe = [tools = std::move(tools)](const std::string& path) {
            return path == "/var/lib/dpkg/info/vorlinth.list" || std::ranges::find(tools, path) != tools.end();
        };
        return ku::build_update_session(std::move(setup));
    }
    void write_result(std::string_view text) const {
        fs::create_directories(work_dir_);
        test_support::write_file(work_dir_ / "update-result.txt", text);
    }
    bool result_file_exists() const { return fs::exists(work_dir_ / "update-result.txt"); }
    // Use once per test: the marker stays in `dir_`, and a second call would find it there and
    // return before its lock is taken. The marker lies outside the updates folder, so it is not
    // among the files the tests expect to be tidied.
    std::unique_ptr<test_support::ChildProcess> hold_install_lock() const {
        fs::create_directories(work_dir_);
        return flock_holder::hold_flock(work_dir_ / ".update-install.lock", dir_ / "held");
    }

    // Unset for the whole test, so that the environment the tests are run in cannot change which
    // host or install kind a session gets.
    test_support::ScopedEnv no_capture_{"KESTRUNE_CAPTURE", std::nullopt};
    test_support::ScopedEnv no_app_image_{"APPIMAGE", std::nullopt};
    test_support::TempDir dir_{"install-result"};
    // Must stay below `dir_`, as members are initialised in the order of their declaration.
    fs::path work_dir_ = dir_ / "updates";
    std::shared_ptr<update_fixture::RecordingUpdateHost> host_ =
        std::make_shared<update_fixture::RecordingUpdateHost>();
    std::shared_ptr<update_fixture::WakeCounter> wakes_ = std::make_shared<update_fixture::WakeCounter>();
};

}  // namespace

// Leading byte order marks and outer blanks are dropped, and the first word must match in lower
// case. "ok" needs a readable version, while a bare "fail" is still a failure with no version and
// an empty message. A "pending" or "started" line read at this point means the install never got
// to its end, so it becomes a failure too.
TEST(ParseInstallResult, ReadsTheFirstLineOfEachKind) {
    const struct {
        std::string_view text;
        std::optional<ku::InstallResult> expected;
    } cases[] = {
        {"ok 0.3.16", installed({0, 3, 16})},
        {"ok 0.3.16\r\nlater lines are not read\r\n", installed({0, 3, 16})},
        {"  ok 0.3.16  \n", installed({0, 3, 16})},
        {"ok", std::nullopt},
        {"ok not-a-version", std::nullopt},
        {"fail 0.3.16 installer exited with code 5", failed(ku::ReleaseVersion{0, 3, 16}, "installer exited with code 5")},
        {"fail 0.3.16 installer exited with code 5\r\n", failed(ku::ReleaseVersion{0, 3, 16}, "installer exited with code 5")},
        {"fail", failed(std::nullopt, "")},
        {"\xEF\xBB\xBF\xEF\xBB\xBFpending 0.3.16\n", failed(ku::ReleaseVersion{0, 3, 16}, "the update script did not run")},
        {"started 0.3.16 2025-01-02T03:04:05+09:00",
         failed(ku::ReleaseVersion{0, 3, 16},
                "the update script stopped before finishing (started 2025-01-02T03:04:05+09:00)")},
        {"installed 0.3.16", std::nullopt},
        {"OK 0.3.16", std::nullopt},
        {"", std::nullopt},
        {"\xEF\xBB\xBF", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ku::parse_install_result(c.text), c.expected) << c.text;
}

// The limit itself no longer waits: 1299 seconds old is waiting, 1300 is not. A file dated 60
// seconds ahead, as after a clock change, still waits. A "pending" without a version never does,
// nor do finished results.
TEST_F(InstallResults, APendingOrStartedLineWaitsFor1300Seconds) {
    // A fixed time in whole seconds, the same unit the file times are set in, so the ages at the
    // limit come out exact.
    const auto now = std::chrono::system_clock::time_point(std::chrono::seconds(1'800'000'000));
    const fs::path file = work_dir_ / "update-result.txt";
    const struct {
        std::string_view line;
        std::chrono::seconds age;
        bool waiting;
    } cases[] = {
        {"pending 0.3.16\n", std::chrono::seconds(1'299), true},
        {"pending 0.3.16\n", std::chrono::seconds(1'300), false},
        {"\xEF\xBB\xBFstarted 0.3.16 2025-01-02T03:04:05+09:00", std::chrono::seconds(0), true},
        {"started 0.3.16 2025-01-02T03:04:05+09:00", std::chrono::seconds(5'000), false},
        {"pending 0.3.16\n", std::chrono::seconds(-60), true},
        {"ok 0.3.16", std::chrono::seconds(1), false},
        {"fail 0.3.16 no", std::chrono::seconds(1), false},
        {"pending", std::chrono::seconds(1), false},
    };
    for (const auto& c : cases) {
        write_result(c.line);
        // Has to follow the write, which sets the modification time to the real present.
        set_install_result_mtime(file, now - c.age);
        EXPECT_EQ(ku::update_is_waiting_at(work_dir_, now), c.waiting) << c.line << " aged " << c.age.count();
    }
    fs::remove(file);
    EXPECT_FALSE(ku::update_is_waiting_at(work_dir_, now));
}

TEST_F(InstallResults, AResultIsReadOnceAndAFileThatIsNotUtf8Stays) {
    write_result("ok 0.3.16\n");
    EXPECT_EQ(ku::read_install_result(work_dir_), installed({0, 3, 16}));
    EXPECT_FALSE(result_file_exists());
    EXPECT_EQ(ku::read_install_result(work_dir_), std::nullopt);

    // The bytes FF and FE never occur in UTF-8. Such a file gives no result but is left in place,
    // unlike an unknown line of valid text.
    write_result("fail 0.3.16 \xFF\xFE broken");
    EXPECT_EQ(ku::read_install_result(work_dir_), std::nullopt);
    EXPECT_TRUE(result_file_exists());
    // Unknown lines are still taken away: they are read once, like the rest.
    write_result("unknown words");
    EXPECT_EQ(ku::read_install_result(work_dir_), std::nullopt);
    EXPECT_FALSE(result_file_exists());
}

// Once the result is taken, the downloaded package goes with it, while the log and the lock file
// stay.
TEST_F(InstallResults, ThePendingResultWaitsForTheLockAndThenTidiesTheFolder) {
    auto updates = session();
    write_result("ok 0.3.16\n");
    test_support::write_file(work_dir_ / "vorlinth_0.3.16_linux_amd64.deb", "left-over download");
    test_support::write_file(work_dir_ / "update-log.txt", "unix:1 app: earlier\n");
    {
        // The inner block ends the holder, and with it the lock, before the result is asked for
        // again below.
        const auto holder = hold_install_lock();
        EXPECT_EQ(ku::take_pending_install_result(updates), std::nullopt);
        EXPECT_TRUE(result_file_exists());
    }
    EXPECT_EQ(ku::take_pending_install_result(updates), installed({0, 3, 16}));
    EXPECT_FALSE(result_file_exists());
    EXPECT_FALSE(fs::exists(work_dir_ / "vorlinth_0.3.16_linux_amd64.deb"));
    EXPECT_TRUE(fs::exists(work_dir_ / "update-log.txt"));
    EXPECT_TRUE(fs::exists(work_dir_ / ".update-install.lock"));

    // Nobody holds the lock now, so it is the fresh "pending" line alone that keeps the result
    // waiting and its file in place.
    write_result("pending 0.3.17\n");
    EXPECT_EQ(ku::take_pending_install_result(updates), std::nullopt);
    EXPECT_TRUE(result_file_exists());
}

// Polling for a failure takes only a "fail" line. An "ok" is left in the file for the call that
// takes the pending result.
TEST_F(InstallResults, AFailLineLeftByAFinishedInstallIsItsFailure) {
    auto updates = session();
    // The literal is split because a hex escape runs on over every hex digit after it: joined,
    // "\xBFfa" would swallow the "fa" of "fail".
    write_result("\xEF\xBB\xBF" "fail 0.3.16 installer exited with code 5\n");
    {
        const auto holder = hold_install_lock();
        EXPECT_EQ(ku::poll_install_failure(updates), std::nullopt);
        EXPECT_TRUE(result_file_exists());
    }
    // The error carries only the message; the version on the line is not part of it.
    EXPECT_EQ(ku::poll_install_failure(updates), ku::UpdateError::install_failed("installer exited with code 5"));
    EXPECT_FALSE(result_file_exists());

    write_result("ok 0.3.16\n");
    EXPECT_EQ(ku::poll_install_failure(updates), std::nullopt);
    EXPECT_TRUE(result_file_exists());
}

// A release whose one file is `name`, as the list records it.
ku::ReleaseInfo release_with(const std::string& name) {
    // Size 4096 and the digest of 64 times 'b' are the values expected again among the arguments
    // for root.
    return {"ssh-v0.3.16",
            {0, 3, 16},
            {{name, "https://vorlinth.invalid/releases/ssh-v0.3.16/" + name, 4096, std::string(64, 'b')}},
            "",
            "",
            ""};
}

TEST_F(InstallResults, StartInstallRunsThePlanOnTheInstallWorker) {
    // The asset has to suit the machine the test runs on, since the session picks the release's
    // file by architecture.
    const std::string name = "vorlinth_0.3.16_linux_" + update_fixture::deb_arch() + ".deb";
    const ku::ReleaseInfo release = release_with(name);
    const fs::path file = work_dir_ / name;
    auto updates = session();

    // Held before the first start, so that the worker cannot finish before the second call comes
    // and finds it busy.
    host_->gate.hold();
    ASSERT_EQ(ku::start_install(updates, release, file, wakes_), ku::InstallStarted::OnWorker);
    EXPECT_EQ(ku::start_install(updates, release, file, wakes_), std::unexpected(ku::UpdateError::io("busy")));
    host_->gate.release();
    // The wake says that a message is ready. Polling without this wait could come too early and
    // find nothing.
    ASSERT_TRUE(wakes_->wait_for(1));
    EXPECT_EQ(updates.poll(), ku::WorkerMessage(ku::InstallFinished{release}));
    // pkexec by its path; root gets the release's size and SHA-256 of the
    // package to check its own copy against.
    const auto plans = host_->plans();  // a copy: the reference below is into it
    // One plan for two calls: the one refused as busy never reached the host.
    ASSERT_EQ(plans.size(), 1u);
    const auto& apt = std::get<ku::InstallPlan::Command>(plans[0].step);
    EXPECT_EQ(apt.program, "/usr/bin/pkexec");
    EXPECT_EQ(apt.args,
              (std::vector<std::string>{"/bin/sh", "-c", std::string(ku::privileged_install_script()),
                                        "vorlinth-install", file.string(), "4096", std::string(64, 'b'),
                                        "package.deb", "/usr/bin/apt-get", "install", "-y"}));

    // A release without a file for this installation has nothing to check
    // the package against.
    auto unlisted = session();
    EXPECT_EQ(ku::start_install(unlisted, ku::ReleaseInfo{"ssh-v0.3.16", {0, 3, 16}, {}, "", "", ""}, file, wakes_),
              std::unexpected(ku::UpdateError::no_usable_asset()));

    // A plan that cannot be built is an error of the call itself, so no worker is started and no
    // message follows.
    auto without_pkexec = session({"/usr/bin/apt-get"});
    EXPECT_EQ(ku::start_install(without_pkexec, release, file, wakes_),
              std::unexpected(ku::UpdateError::denied("pkexec not found")));
    EXPECT_FALSE(without_pkexec.worker_running());
}

TEST_F(InstallResults, AnAppImageIsInstalledByReplacingTheFile) {
    // Must be set before the session is built. It overrides the fixture's unset APPIMAGE until the
    // end of the test, and wins over the dpkg list that the probe still finds.
    const test_support::ScopedEnv app_image{"APPIMAGE", (dir_ / "Vorlinth.AppImage").string()};
    const std::string name = "vorlinth_0.3.16_linux_" + update_fixture::appimage_arch() + ".AppImage";
    const ku::ReleaseInfo release = release_with(name);
    const fs::path file = work_dir_ / name;
    auto updates = session();
    ASSERT_EQ(updates.install_kind().code, ku::InstallKindCode::AppImage);
    ASSERT_EQ(ku::start_install(updates, release, file, wakes_), ku::InstallStarted::OnWorker);
    ASSERT_TRUE(wakes_->wait_for(1));
    EXPECT_EQ(updates.poll(), ku::WorkerMessage(ku::InstallFinished{release}));
    ASSERT_EQ(host_->plans().size(), 1u);
    EXPECT_TRUE(std::holds_alternative<ku::InstallPlan::ReplaceFile>(host_->plans()[0].step));
}

// A line reads "unix:", the seconds, " app: " and the message. Neither folder of the path exists
// at first, so the first call has to make both, and the second adds to the file instead of
// replacing it.
TEST_F(InstallResults, TheUpdateLogTakesOneLinePerMessage) {
    const fs::path folder = dir_ / "not-yet" / "updates";
    ku::append_update_log_in(folder, "install started for 0.3.16");
    ku::append_update_log_in(folder, "second");
    const std::string log = test_support::read_file(folder / "update-log.txt");
    const std::size_t first_end = log.find('\n');
    ASSERT_NE(first_end, std::string::npos);
    const std::string first = log.substr(0, first_end);
    ASSERT_TRUE(first.starts_with("unix:")) << first;
    // Skips the 5 characters of "unix:" and stops at the first blank: in "unix:1 app: earlier" the
    // blank is at 6, which leaves 6 - 5 = 1 character, "1".
    const std::string seconds = first.substr(5, first.find(' ') - 5);
    // Needed beside the digit check, because all_of is true for an empty string.
    EXPECT_FALSE(seconds.empty());
    EXPECT_TRUE(std::ranges::all_of(seconds, [](char c) { return c >= '0' && c <= '9'; })) << first;
    EXPECT_TRUE(first.ends_with(" app: install started for 0.3.16")) << first;
    EXPECT_TRUE(log.ends_with(" app: second\n")) << log;

    // A folder that cannot be made (a file stands in its way) is ignored.
    test_support::write_file(dir_ / "a-file", "");
    ku::append_update_log_in(dir_ / "a-file" / "updates", "dropped");
    EXPECT_FALSE(fs::exists(dir_ / "a-file" / "updates"));
}
