// The update flow whole on Linux: a check against the fake release service,
// the download over the desktop's transport with its signature, and the
// install through the desktop's host, into temporary places.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "kestrune_update/install_plan.hpp"
#include "test_support/process.hpp"
#include "test_support/scoped_env.hpp"
#include "test_support/temp_dir.hpp"
#include "update_fixture.hpp"
#include "vorlinth_desktop/update/desktop_update_host.hpp"
#include "vorlinth_desktop/update/desktop_web_client.hpp"

namespace vorlinth_desktop {
namespace {

namespace ku = kestrune_update;

class UpdateInstall : public update_fixture::ReleaseServiceSuite {
protected:
    // Publishes the file and its signature as release 0.3.16.
    void publish_release(std::string_view name, std::string_view bytes) {
        test_support::write_file(dir_ / "to-sign", bytes);
        const auto file = update_fixture::publish(*service_, "ssh-v0.3.16", name, bytes);
        const auto signature =
            update_fixture::publish(*service_, "ssh-v0.3.16", std::string(name) + ".sig", key_->sign(dir_ / "to-sign"));
        service_->set_release_list(
            test_support::release_list_json({{"ssh-v0.3.15", {}}, {"ssh-v0.3.16", {file, signature}}}));
    }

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
        made.set_signature_verifier(update_fixture::verifier_for(*key_));
        return made;
    }

    // Check, then download: the verified file.
    ku::DownloadedRelease check_and_download(ku::UpdateSession& session) {
        session.start_check(wakes_);
        auto checked = update_fixture::next_message(session, *wakes_, ++expected_);
        if (!checked) return {};
        const auto& found = std::get<ku::CheckFinished>(*checked).result;
        EXPECT_TRUE(found && *found);
        if (!found || !*found) return {};
        session.start_download(**found, wakes_);
        auto downloaded = update_fixture::next_message(session, *wakes_, ++expected_);
        if (!downloaded) return {};
        const auto& result = std::get<ku::DownloadFinished>(*downloaded).result;
        EXPECT_TRUE(result) << result.error().message();
        EXPECT_EQ(session.downloaded(), session.download_total());
        return result ? *result : ku::DownloadedRelease{};
    }

    ku::UpdateResult<ku::ReleaseInfo> install(ku::UpdateSession& session, const ku::InstallPlan& plan,
                                              const ku::ReleaseInfo& release) {
        EXPECT_TRUE(session.start_install_worker(plan, release, wakes_));
        const auto message = update_fixture::next_message(session, *wakes_, ++expected_);
        if (!message) return std::unexpected(ku::UpdateError::io("no message"));
        return std::get<ku::InstallFinished>(*message).result;
    }

    test_support::ScopedEnv no_capture_{"KESTRUNE_CAPTURE", std::nullopt};
    test_support::ScopedEnv no_url_{"KESTRUNE_UPDATE_URL", std::nullopt};
    test_support::TempDir dir_{"update-install"};
    std::shared_ptr<update_fixture::WakeCounter> wakes_ = std::make_shared<update_fixture::WakeCounter>();
    int expected_ = 0;
};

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
    test_support::ScopedEnv running("APPIMAGE", app_image.string());
    const std::string name = "vorlinth_0.3.16_linux_" + update_fixture::appimage_arch() + ".AppImage";
    publish_release(name, "#!/bin/sh\necho 0.3.16\n");

    auto update = session("/tmp/.mount_VORLIN/usr/bin/vorlinth", ku::path_exists);
    ASSERT_EQ(update.install_kind(), ku::InstallKind::app_image(app_image.string()));
    const auto downloaded = check_and_download(update);
    ASSERT_EQ(downloaded.file, update.work_dir() / name);

    const auto plan = ku::build_install_plan(downloaded.file, update.install_kind(), update.path_probe());
    ASSERT_TRUE(plan);
    EXPECT_EQ(*plan, (ku::InstallPlan{ku::InstallPlan::ReplaceFile{downloaded.file, app_image}}));
    EXPECT_EQ(install(update, *plan, downloaded.release), downloaded.release);

    EXPECT_EQ(test_support::run_process({app_image.string()}).out, "0.3.16\n");
    struct stat info {};
    ASSERT_EQ(::stat(app_image.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0755u);
    EXPECT_FALSE(std::filesystem::exists(app_image.string() + ".new"));
}

// A real package, built here, goes to a fake pkexec first on PATH, which
// records its arguments and unpacks the package into a temporary prefix.
TEST_F(UpdateInstall, ADebianPackageGoesThroughPkexec) {
    const auto root = dir_ / "package";
    std::filesystem::create_directories(root / "DEBIAN");
    std::filesystem::create_directories(root / "usr" / "bin");
    for (const auto& folder : {root, root / "DEBIAN", root / "usr", root / "usr" / "bin"})
        std::filesystem::permissions(folder, std::filesystem::perms(0755));
    test_support::write_file(root / "DEBIAN" / "control",
                             "Package: vorlinth\nVersion: 0.3.16\nArchitecture: " + update_fixture::deb_arch() +
                                 "\nMaintainer: Vorlinth tests <tests@example.invalid>\nDescription: update test\n");
    write_program(root / "usr" / "bin" / "vorlinth", "#!/bin/sh\necho 0.3.16\n");
    const auto built = test_support::run_process(
        {"dpkg-deb", "--root-owner-group", "--build", root.string(), (dir_ / "built.deb").string()},
        std::chrono::seconds(120));
    ASSERT_TRUE(built.ok()) << built.err;
    const std::string name = "vorlinth_0.3.16_linux_" + update_fixture::deb_arch() + ".deb";
    publish_release(name, test_support::read_file(dir_ / "built.deb"));

    const auto bin = dir_ / "bin";
    std::filesystem::create_directories(bin);
    write_program(bin / "pkexec",
                  "#!/bin/sh\n"
                  "printf '%s\\n' \"$@\" > \"$FAKE_PKEXEC_RECORD\"\n"
                  "for last in \"$@\"; do :; done\n"
                  "dpkg-deb -x \"$last\" \"$FAKE_PKEXEC_PREFIX\" || exit 99\n"
                  "exit \"$FAKE_PKEXEC_EXIT\"\n");
    const char* path = std::getenv("PATH");
    test_support::ScopedEnv first_on_path("PATH", bin.string() + ":" + (path ? path : "/usr/bin:/bin"));
    test_support::ScopedEnv record("FAKE_PKEXEC_RECORD", (dir_ / "pkexec-args").string());

    // A Debian system with pkexec and without apt-get.
    auto update = session("/usr/bin/vorlinth", [](const std::string& probed) {
        return probed == "/var/lib/dpkg/info/vorlinth.list" || probed == "/usr/bin/pkexec";
    });
    ASSERT_EQ(update.install_kind(), ku::InstallKind::deb());
    const auto downloaded = check_and_download(update);
    ASSERT_TRUE(downloaded.file.is_absolute());
    const auto plan = ku::build_install_plan(downloaded.file, update.install_kind(), update.path_probe());
    ASSERT_TRUE(plan);
    EXPECT_EQ(*plan, (ku::InstallPlan{ku::InstallPlan::Command{"pkexec", {"dpkg", "-i", downloaded.file.string()}}}));

    struct Row {
        std::string exit_code;
        ku::UpdateResult<ku::ReleaseInfo> result;
    };
    const std::vector<Row> rows = {
        {"0", downloaded.release},
        {"126", std::unexpected(ku::UpdateError::denied("pkexec exit 126"))},
        {"127", std::unexpected(ku::UpdateError::denied("pkexec exit 127"))},
        {"1", std::unexpected(ku::UpdateError::install_failed("pkexec exit 1"))},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("pkexec exit " + row.exit_code);
        const auto prefix = dir_ / ("prefix-" + row.exit_code);
        std::filesystem::create_directories(prefix);
        test_support::ScopedEnv exit_code("FAKE_PKEXEC_EXIT", row.exit_code);
        test_support::ScopedEnv into("FAKE_PKEXEC_PREFIX", prefix.string());
        EXPECT_EQ(install(update, *plan, downloaded.release), row.result);
        EXPECT_EQ(test_support::read_file(dir_ / "pkexec-args"), "dpkg\n-i\n" + downloaded.file.string() + "\n");
        EXPECT_EQ(test_support::read_file(prefix / "usr" / "bin" / "vorlinth"), "#!/bin/sh\necho 0.3.16\n");
    }
}

}  // namespace
}  // namespace vorlinth_desktop
