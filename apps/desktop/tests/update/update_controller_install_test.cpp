// The controller's install path over the desktop's HTTPS transport against
// the fake release service, with a host that records the install and the
// relaunch instead of running them.
#include <gtest/gtest.h>

#include "test_support/scoped_env.hpp"
#include "test_support/temp_dir.hpp"
#include "update_controller_fixture.hpp"
#include "update_fixture.hpp"
#include "vorlinth_desktop/update/desktop_web_client.hpp"
#include "vorlinth_desktop/update/update_controller.hpp"

namespace vorlinth_desktop {
namespace {

namespace ku = kestrune_update;

// Takes an offer through recheck, download, install and relaunch, once for an installed package
// and once for an AppImage. The fixture signs and publishes the releases, builds the session
// around them, and gives the test control over when a finished worker's result is taken in.
// Control alternates: a call on the controller starts background work, then step_after_worker
// waits for its wake and runs one step, which may start the next piece of work. host_ is shared by
// the session and the test, so the plans and relaunches the controller causes can be read back
// afterwards.
class UpdateControllerInstall : public update_fixture::ReleaseServiceSuite {
protected:
    // The package and its signature as a release of the service.
    test_support::ListedRelease release(const std::string& version, const std::string& name) {
        // The tag carries a prefix the file name lacks: version 0.3.16 becomes ssh-v0.3.16.
        const std::string tag = "ssh-v" + version;
        // The version is part of the content, so two releases differ in their bytes and signatures
        // and not just in their names.
        const std::string bytes = "#!/bin/sh\necho " + version + "\n";
        // The key signs a file on disk, so the bytes must be written here before sign reads them
        // below. The next call overwrites the file, by which time this signature is already
        // published.
        test_support::write_file(dir_.path() / "to-sign", bytes);
        return {tag,
                {update_fixture::publish(*service_, tag, name, bytes),
                 update_fixture::publish(*service_, tag, name + ".sig", key_->sign(dir_.path() / "to-sign"))}};
    }

    // The controller gets this as its session factory. exe and probe are what differ between the
    // two kinds of installation; the rest of the setup is the same for both.
    ku::UpdateSession session(const std::string& exe, ku::PathProbe probe) const {
        ku::UpdateSessionSetup setup;
        setup.constants = update_fixture::constants_for(*service_);
        setup.web_client = std::make_shared<DesktopWebClient>(service_->ca_file());
        setup.work_dir = dir_.path() / "updates";
        setup.host = host_;
        setup.capture_host = host_;
        setup.exe_path = exe;
        setup.path_probe = std::move(probe);
        auto made = ku::build_update_session(std::move(setup));
        // The releases are signed with key_, so the session has to check against that same key.
        // With any other key the download would be refused and the install never reached.
        made.set_signature_verifier(update_fixture::verifier_for(*key_));
        return made;
    }

    // The expected count rises before the wait and is never reset, because wakes_ lives as long as
    // the fixture. The test calls this four times per kind, so the first pass waits for wakes 1 to
    // 4 and the second for 5 to 8. An added or dropped call shifts all later waits.
    std::optional<CheckReport> step_after_worker(UpdateController& c) {
        if (!wakes_->wait_for(++expected_wakes_)) {
            ADD_FAILURE() << "no worker woke the GUI";
            return std::nullopt;
        }
        return c.step(wakes_);
    }

    // These three variables are cleared for the whole test, so values from the shell that starts
    // it cannot reach the controller.
    test_support::ScopedEnv no_capture_{"KESTRUNE_CAPTURE", std::nullopt};
    test_support::ScopedEnv no_url_{"KESTRUNE_UPDATE_URL", std::nullopt};
    test_support::ScopedEnv no_token_{"KESTRUNE_UPDATE_RESTART_TOKEN", std::nullopt};
    test_support::TempDir dir_{"update-controller-install"};
    std::shared_ptr<update_testing::RecordingControllerHost> host_ =
        std::make_shared<update_testing::RecordingControllerHost>();
    std::shared_ptr<update_fixture::WakeCounter> wakes_ = std::make_shared<update_fixture::WakeCounter>();
    int expected_wakes_ = 0;
};

// Offered 0.3.16; by the time the user installs, 0.3.17 is out: the recheck
// takes it, only its file is fetched, it is installed in the program and the
// program restarts from where it runs.
TEST_F(UpdateControllerInstall, TheRecheckBeforeInstallTakesANewerReleaseAndTheProgramRestarts) {
    // The AppImage row probes with the real path_exists, so this file has to be on disk. The
    // package row has a scripted probe and needs no file at its path.
    const auto app_image = dir_.path() / "Applications" / "VORLINTH.AppImage";
    std::filesystem::create_directories(app_image.parent_path());
    test_support::write_file(app_image, "old");
    // For the AppImage, exe lies inside the temporary mount while the APPIMAGE variable names the
    // file the user started. The relaunch must name that file, so relaunched differs from exe in
    // that row.
    const struct {
        const char* kind;
        std::string exe;
        ku::PathProbe probe;
        std::optional<std::string> appimage;
        std::string asset_arch_suffix;
        std::string relaunched;
    } kinds[] = {
        {"deb", "/usr/bin/vorlinth", update_testing::scripted_debian_probe, std::nullopt,
         update_fixture::deb_arch() + ".deb", "/usr/bin/vorlinth"},
        {"appimage", "/tmp/.mount_VORLIN/usr/bin/vorlinth", ku::path_exists, app_image.string(),
         update_fixture::appimage_arch() + ".AppImage", app_image.string()},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        // The request check at the end of the loop body then covers this pass alone.
        service_->forget_requests();
        test_support::ScopedEnv running("APPIMAGE", k.appimage);
        const std::string old_name = "vorlinth_0.3.16_linux_" + k.asset_arch_suffix;
        const std::string new_name = "vorlinth_0.3.17_linux_" + k.asset_arch_suffix;
        const auto older = release("0.3.16", old_name);
        const auto newer = release("0.3.17", new_name);
        // Both releases are already published, but the list names just the older one, so the first
        // check can offer nothing above 0.3.16.
        service_->set_release_list(test_support::release_list_json({{"ssh-v0.3.15", {}}, older}));

        UpdateController c(false, [&] { return session(k.exe, k.probe); }, wakes_);
        c.show_or_check(wakes_);
        (void)step_after_worker(c);
        ASSERT_TRUE(std::holds_alternative<UpdateAvailable>(c.state()));
        EXPECT_EQ(std::get<UpdateAvailable>(c.state()).release.version, (ku::ReleaseVersion{0, 3, 16}));

        // The list has to change before install is called, since the recheck that install starts
        // reads it.
        service_->set_release_list(test_support::release_list_json({{"ssh-v0.3.15", {}}, older, newer}));
        c.install(wakes_);
        EXPECT_EQ(c.pending_check(), CheckKind::RecheckBeforeInstall);
        // One step does two things here: it takes in the recheck without a report and moves on to
        // the download of the newer release.
        EXPECT_EQ(step_after_worker(c), std::nullopt);
        ASSERT_TRUE(std::holds_alternative<UpdateDownloading>(c.state()));
        EXPECT_EQ(std::get<UpdateDownloading>(c.state()).release.version, (ku::ReleaseVersion{0, 3, 17}));
        EXPECT_NE(test_support::read_file(dir_.path() / "updates" / "update-log.txt")
                      .find("app: recheck before install: 0.3.16 -> 0.3.17\n"),
                  std::string::npos);

        (void)step_after_worker(c);  // downloaded and checked: the install runs
        ASSERT_TRUE(std::holds_alternative<UpdateInstalling>(c.state()));
        (void)step_after_worker(c);  // installed: the program restarts
        EXPECT_TRUE(std::holds_alternative<UpdateIdle>(c.state()));
        EXPECT_TRUE(c.take_exit_requested());
        ASSERT_FALSE(host_->relaunched().empty());
        EXPECT_EQ(host_->relaunched().back(), k.relaunched);
        ASSERT_FALSE(host_->plans().empty());
        const auto plan = host_->plans().back();
        const auto downloaded = dir_.path() / "updates" / new_name;
        // The package is installed by a command, the AppImage by replacing the file. The size is
        // asserted first because args[4] is read next.
        if (const auto* command = std::get_if<ku::InstallPlan::Command>(&plan.step)) {
            // The file root copies and checks before it installs the copy.
            ASSERT_GT(command->args.size(), 4u);
            EXPECT_EQ(command->args[4], downloaded.string());
        } else
            EXPECT_EQ(std::get<ku::InstallPlan::ReplaceFile>(plan.step).source, downloaded);

        // The prefix matches the older file and its .sig alike, so neither may have been
        // requested.
        for (const auto& request : service_->requests())
            EXPECT_EQ(request.path.find("vorlinth_0.3.16"), std::string::npos) << request.path << ": not the older file";
    }
}

}  // namespace
}  // namespace vorlinth_desktop
