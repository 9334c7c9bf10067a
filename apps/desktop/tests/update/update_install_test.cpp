// The update flow whole on Linux: a check against the fake release service,
// the download over the desktop's transport with its signature, and the
// install through the desktop's host, into temporary places.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <sstream>

#include "kestrune_update/install_plan.hpp"
#include "kestrune_update/install_start.hpp"
#include "test_support/process.hpp"
#include "test_support/scoped_env.hpp"
#include "test_support/temp_dir.hpp"
#include "update_fixture.hpp"
#include "vorlinth_desktop/update/desktop_update_host.hpp"
#include "vorlinth_desktop/update/desktop_web_client.hpp"

namespace vorlinth_desktop {
namespace {

namespace ku = kestrune_update;

// Takes a release from the fake service through check, download and install, once as an AppImage
// and once as a Debian package. Each test publishes first and builds its session afterwards;
// check_and_download then yields the file the install plan is built from, and install runs that
// plan. Results come back as messages, and both helpers raise the expected message count by one
// before they wait. The temporary folder holds the signed bytes, the session's work directory and
// the places the tests install into.
class UpdateInstall : public update_fixture::ReleaseServiceSuite {
protected:
    // Publishes the file and its signature as release 0.3.16.
    void publish_release(std::string_view name, std::string_view bytes) {
        // The key signs a file, not a buffer, so the bytes go to disk first. The signature then
        // covers exactly what is published under the name.
        test_support::write_file(dir_ / "to-sign", bytes);
        const auto file = update_fixture::publish(*service_, "ssh-v0.3.16", name, bytes);
        const auto signature =
            update_fixture::publish(*service_, "ssh-v0.3.16", std::string(name) + ".sig", key_->sign(dir_ / "to-sign"));
        // 0.3.15 is listed without assets and 0.3.16 with the file and its signature, so the list
        // offers more than one release. It is set last because it needs the assets that both
        // publish calls return.
        service_->set_release_list(
            test_support::release_list_json({{"ssh-v0.3.15", {}}, {"ssh-v0.3.16", {file, signature}}}));
    }

    // The executable path and the probe come from the test, which lets it play an AppImage or a
    // Debian system on one machine.
    ku::UpdateSession session(std::string exe_path, ku::PathProbe probe) const {
        ku::UpdateSessionSetup setup;
        setup.constants = update_fixture::constants_for(*service_);
        setup.web_client = std::make_shared<DesktopWebClient>(service_->ca_file());
        setup.work_dir = dir_ / "config" / "updates";
        setup.host = make_update_host();
        setup.capture_host = make_capture_update_host();
        setup.exe_path = std::move(exe_path);
        setup.path_probe = std::move(probe);
        auto made = ku::build_update_session(std::move(setup));
        // The published signature is made with the fixture's key, so the matching verifier has to
        // be set before a download starts.
        made.set_signature_verifier(update_fixture::verifier_for(*key_));
        return made;
    }

    // Check, then download: the verified file.
    ku::DownloadedRelease check_and_download(ku::UpdateSession& session) {
        // The count runs on across calls: the check waits for message 1, the download for 2 and
        // the first install for 3.
        session.start_check(wakes_);
        auto checked = update_fixture::next_message(session, *wakes_, ++expected_);
        if (!checked) return {};
        // The result has two layers: an error or a success, and within a success a release or
        // none. Both have to be there before the release is read.
        const auto& found = std::get<ku::CheckFinished>(*checked).result;
        EXPECT_TRUE(found && *found);
        // ASSERT macros can't be used in a function that returns a value, so a failure returns an
        // empty download. The callers stop on it, as an empty path equals no expected path and is
        // not absolute.
        if (!found || !*found) return {};
        session.start_download(**found, wakes_);
        auto downloaded = update_fixture::next_message(session, *wakes_, ++expected_);
        if (!downloaded) return {};
        const auto& result = std::get<ku::DownloadFinished>(*downloaded).result;
        // The streamed message is evaluated only when the expectation fails, so error() is not
        // called on a result that holds a value.
        EXPECT_TRUE(result) << result.error().message();
        EXPECT_EQ(session.downloaded(), session.download_total());
        return result ? *result : ku::DownloadedRelease{};
    }

    // A message that never comes is turned into an io error. No expected result in this file is an
    // io error, so the comparison in the test fails instead of reading an absent message.
    ku::UpdateResult<ku::ReleaseInfo> install(ku::UpdateSession& session, const ku::InstallPlan& plan,
                                              const ku::ReleaseInfo& release) {
        EXPECT_TRUE(session.start_install_worker(plan, release, wakes_));
        const auto message = update_fixture::next_message(session, *wakes_, ++expected_);
        if (!message) return std::unexpected(ku::UpdateError::io("no message"));
        return std::get<ku::InstallFinished>(*message).result;
    }

    // Both variables stay unset while a test runs, so values from the calling shell can't reach
    // it. Being declared first, they are restored after the other members are gone.
    test_support::ScopedEnv no_capture_{"KESTRUNE_CAPTURE", std::nullopt};
    test_support::ScopedEnv no_url_{"KESTRUNE_UPDATE_URL", std::nullopt};
    test_support::TempDir dir_{"update-install"};
    std::shared_ptr<update_fixture::WakeCounter> wakes_ = std::make_shared<update_fixture::WakeCounter>();
    // One wake counter serves the check, the download and each install, so this must not be reset
    // between steps.
    int expected_ = 0;
};

// The mode replaces whatever the write and the umask left, so the script can be executed and has a
// known mode.
void write_program(const std::filesystem::path& path, std::string_view text) {
    test_support::write_file(path, text);
    std::filesystem::permissions(path, std::filesystem::perms(0755));
}

// The running AppImage is a file in a temporary folder; the install puts the
// verified download in its place, still executable.
TEST_F(UpdateInstall, AnAppImageIsReplacedByTheVerifiedDownload) {
    const auto app_image = dir_ / "Applications" / "VORLINTH.AppImage";
    std::filesystem::create_directories(app_image.parent_path());
    write_program(app_image, "#!/bin/sh\necho 0.3.15\n");
    // An AppImage's runtime puts the path of the started file into APPIMAGE. The executable path
    // used below lies inside the mount, so the file to replace can be learned only from this
    // variable.
    test_support::ScopedEnv running("APPIMAGE", app_image.string());
    const std::string name = "vorlinth_0.3.16_linux_" + update_fixture::appimage_arch() + ".AppImage";
    publish_release(name, "#!/bin/sh\necho 0.3.16\n");

    auto update = session("/tmp/.mount_VORLIN/usr/bin/vorlinth", ku::path_exists);
    ASSERT_EQ(update.install_kind(), ku::InstallKind::app_image(app_image.string()));
    const auto downloaded = check_and_download(update);
    ASSERT_EQ(downloaded.file, update.work_dir() / name);

    const auto plan = ku::build_install_context(update, downloaded.release, downloaded.file);
    ASSERT_TRUE(plan);
    // ReplaceFile names the source first and the target second.
    EXPECT_EQ(*plan, (ku::InstallPlan{ku::InstallPlan::ReplaceFile{downloaded.file, app_image}}));
    EXPECT_EQ(install(update, *plan, downloaded.release), downloaded.release);

    // Running the file checks content and execute permission together: the old script would print
    // 0.3.15.
    EXPECT_EQ(test_support::run_process({app_image.string()}).out, "0.3.16\n");
    struct stat info {};
    ASSERT_EQ(::stat(app_image.c_str(), &info), 0);
    // The mask drops the file type bits but keeps setuid, setgid and sticky, so one of those set
    // by mistake fails the comparison too.
    EXPECT_EQ(info.st_mode & 07777, 0755u);
    EXPECT_FALSE(std::filesystem::exists(app_image.string() + ".new"));
}

// A real package, built here. The plan starts pkexec by its path, never
// through PATH, and root installs only a copy it checked itself. In the real
// programs' places: a fake pkexec that runs its arguments as the real one
// does once the user agreed (or declines, or swaps the user's file while
// "asking"), and a fake dpkg that records what it was given and unpacks it
// into a temporary prefix.
TEST_F(UpdateInstall, ADebianPackageGoesThroughPkexecAsACopyCheckedByRoot) {
    const auto root = dir_ / "package";
    std::filesystem::create_directories(root / "DEBIAN");
    std::filesystem::create_directories(root / "usr" / "bin");
    // dpkg-deb refuses a DEBIAN folder with a mode below 0755, which a strict umask such as 077
    // would produce.
    for (const auto& folder : {root, root / "DEBIAN", root / "usr", root / "usr" / "bin"})
        std::filesystem::permissions(folder, std::filesystem::perms(0755));
    test_support::write_file(root / "DEBIAN" / "control",
                             "Package: vorlinth\nVersion: 0.3.16\nArchitecture: " + update_fixture::deb_arch() +
                                 "\nMaintainer: Vorlinth tests <tests@example.invalid>\nDescription: update test\n");
    write_program(root / "usr" / "bin" / "vorlinth", "#!/bin/sh\necho 0.3.16\n");
    // With --root-owner-group the packaged files belong to root although an ordinary user builds
    // the package.
    const auto built = test_support::run_process(
        {"dpkg-deb", "--root-owner-group", "--build", root.string(), (dir_ / "built.deb").string()},
        std::chrono::seconds(120));
    ASSERT_TRUE(built.ok()) << built.err;
    const std::string package = test_support::read_file(dir_ / "built.deb");
    const std::string name = "vorlinth_0.3.16_linux_" + update_fixture::deb_arch() + ".deb";
    publish_release(name, package);

    const auto bin = dir_ / "bin";
    std::filesystem::create_directories(bin);
    // Counted from /bin/sh as $1, the downloaded file is $5, so the swap overwrites the user's
    // file before the privileged script starts. The final exec passes the script's own exit status
    // on.
    write_program(bin / "fake-pkexec",
                  "#!/bin/sh\n"
                  "[ -z \"$FAKE_PKEXEC_DECLINE\" ] || exit \"$FAKE_PKEXEC_DECLINE\"\n"
                  "[ -z \"$FAKE_PKEXEC_SWAP\" ] || cat \"$FAKE_PKEXEC_SWAP\" > \"$5\"\n"
                  "exec \"$@\"\n");
    // Called as "-i <copy>", it records the two arguments and then the mode of the copy's folder,
    // three lines in all. The mode has to be taken here, while the folder still exists. Status 99
    // keeps a failed unpack apart from the exit codes the rows ask for.
    write_program(bin / "fake-dpkg",
                  "#!/bin/sh\n"
                  "printf '%s\\n' \"$@\" > \"$FAKE_DPKG_RECORD\"\n"
                  "stat -c %a \"$(dirname \"$2\")\" >> \"$FAKE_DPKG_RECORD\"\n"
                  "dpkg-deb -x \"$2\" \"$FAKE_PKEXEC_PREFIX\" || exit 99\n"
                  "exit \"$FAKE_DPKG_EXIT\"\n");
    test_support::ScopedEnv record("FAKE_DPKG_RECORD", (dir_ / "dpkg-args").string());

    // A Debian system with pkexec and without apt-get.
    auto update = session("/usr/bin/vorlinth", [](const std::string& probed) {
        return probed == "/var/lib/dpkg/info/vorlinth.list" || probed == "/usr/bin/pkexec";
    });
    ASSERT_EQ(update.install_kind(), ku::InstallKind::deb());
    const auto downloaded = check_and_download(update);
    ASSERT_TRUE(downloaded.file.is_absolute());
    const auto plan = ku::build_install_context(update, downloaded.release, downloaded.file);
    ASSERT_TRUE(plan);
    const auto asset = update.find_asset(downloaded.release);
    ASSERT_TRUE(asset);
    const auto& command = std::get<ku::InstallPlan::Command>(plan->step);
    EXPECT_EQ(command.program, "/usr/bin/pkexec");
    // For sh -c the word after the script is $0. The script therefore sees the file as $1, the
    // size as $2, the digest as $3 and the copy's name as $4, followed by the command to run on
    // the copy.
    EXPECT_EQ(command.args,
              (std::vector<std::string>{"/bin/sh", "-c", std::string(ku::privileged_install_script()),
                                        "vorlinth-install", downloaded.file.string(), std::to_string(package.size()),
                                        asset->digest, "package.deb", "/usr/bin/dpkg", "-i"}));

    // The same plan with the fakes where pkexec and dpkg are.
    ku::InstallPlan faked = *plan;
    auto& faked_command = std::get<ku::InstallPlan::Command>(faked.step);
    faked_command.program = (bin / "fake-pkexec").string();
    // Index 8 is dpkg, counting /bin/sh as 0. A change in the order of the plan's arguments has to
    // be followed here and in the fake pkexec's $5.
    faked_command.args[8] = (bin / "fake-dpkg").string();
    const std::string fake = faked_command.program;

    // The user's file swapped while pkexec asks: as long as it was, and
    // longer.
    std::string same_size = package;
    // Flipping the lowest bit of the last byte keeps the length, so only the digest can reveal
    // this swap. The longer file differs in both, and its row expects the size to be reported.
    same_size.back() = static_cast<char>(same_size.back() ^ 1);
    test_support::write_file(dir_ / "swap-same-size", same_size);
    test_support::write_file(dir_ / "swap-longer", package + "more");

    // dpkg_ran tells a refusal before dpkg from a failure inside it: the record file must exist in
    // exactly those rows.
    struct Row {
        std::string name;
        std::string decline;
        std::string swap;
        std::string dpkg_exit;
        ku::UpdateResult<ku::ReleaseInfo> result;
        bool dpkg_ran;
    };
    // Statuses 126 and 127 become denied, while dpkg's 1 becomes install_failed. The swapped rows
    // name the check that failed instead of an exit status.
    const std::vector<Row> rows = {
        {"installed", "", "", "0", downloaded.release, true},
        {"declined", "126", "", "0", std::unexpected(ku::UpdateError::denied(fake + " exit 126")), false},
        {"pkexec failed", "127", "", "0", std::unexpected(ku::UpdateError::denied(fake + " exit 127")), false},
        {"dpkg failed", "", "", "1", std::unexpected(ku::UpdateError::install_failed(fake + " exit 1")), true},
        {"swapped, same size", "", (dir_ / "swap-same-size").string(), "0",
         std::unexpected(ku::UpdateError::install_failed("the package root copied differs in SHA-256 from the release")),
         false},
        {"swapped, longer", "", (dir_ / "swap-longer").string(), "0",
         std::unexpected(ku::UpdateError::install_failed("the package root copied differs in size from the release")),
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A swap row leaves its altered bytes in the downloaded file, so each row starts by
        // putting the package back. Without that, the rows would depend on their order.
        test_support::write_file(downloaded.file, package);
        // A record left by an earlier row would look like a dpkg run in this one. Removing a file
        // that isn't there is no error.
        std::filesystem::remove(dir_ / "dpkg-args");
        // Each row unpacks into its own prefix, so the program installed by the first row can't
        // satisfy the check in "dpkg failed".
        const auto prefix = dir_ / ("prefix-" + row.name);
        std::filesystem::create_directories(prefix);
        test_support::ScopedEnv decline("FAKE_PKEXEC_DECLINE", row.decline);
        test_support::ScopedEnv swap("FAKE_PKEXEC_SWAP", row.swap);
        test_support::ScopedEnv exit_code("FAKE_DPKG_EXIT", row.dpkg_exit);
        test_support::ScopedEnv into("FAKE_PKEXEC_PREFIX", prefix.string());
        EXPECT_EQ(install(update, faked, downloaded.release), row.result);
        ASSERT_EQ(std::filesystem::exists(dir_ / "dpkg-args"), row.dpkg_ran);
        if (!row.dpkg_ran) continue;
        // dpkg got a copy in a folder of its own that no one else may open,
        // the release's bytes, removed once the install ended.
        std::istringstream lines(test_support::read_file(dir_ / "dpkg-args"));
        std::string option, copy, mode;
        std::getline(lines, option);
        std::getline(lines, copy);
        std::getline(lines, mode);
        EXPECT_EQ(option, "-i");
        EXPECT_NE(copy, downloaded.file.string());
        EXPECT_TRUE(copy.starts_with("/tmp/vorlinth-install.")) << copy;
        EXPECT_TRUE(copy.ends_with("/package.deb")) << copy;
        EXPECT_EQ(mode, "700");
        // This is reached for "dpkg failed" as well, so the folder has to go after a failing
        // install too.
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(copy).parent_path()));
        EXPECT_EQ(test_support::read_file(prefix / "usr" / "bin" / "vorlinth"), "#!/bin/sh\necho 0.3.16\n");
    }
}

}  // namespace
}  // namespace vorlinth_desktop
