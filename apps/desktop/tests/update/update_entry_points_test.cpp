// Where the program's screens meet the update controller: the updates
// folder, the notices of an install, the check's toast and the update cell.
#include "vorlinth_desktop/update/update_entry_points.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "frame_window.hpp"
#include "update_controller_fixture.hpp"
#include "vorlinth_desktop/update/update_cell.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

namespace ku = kestrune_update;

// An update job's thread may end after the window and its context are gone:
// its last wake must do nothing then (AddressSanitizer sees any use of the
// gone signal), and while the context lives every frame gets the same
// notifier, whose wake reaches the context.
TEST(UpdateRepaintNotifier, OutlivesItsContextAndWakesNothingThen) {
    // Declared outside the block so that it outlives the context created inside it.
    std::shared_ptr<ToolkitRepaintNotifier> kept;
    {
        ui_toolkit::Context ctx;
        kept = context_repaint_notifier(ctx);
        // A second request must give the same shared object, not merely an equal one: shared_ptr
        // compares the pointers.
        EXPECT_EQ(context_repaint_notifier(ctx), kept);
        // No repaint is due before the wake, so the deadline seen after it can only come from the
        // notifier.
        EXPECT_FALSE(ctx.repaint().deadline());
        kept->wake();
        EXPECT_TRUE(ctx.repaint().deadline());
    }
    // The context is gone by now. The thread holds its own reference to the notifier, as a late
    // worker would, and is joined before the test returns.
    std::thread late([kept] { kept->wake(); });
    late.join();
}

TEST(UpdatesFolder, TheConfigurationVariableThenTheApplicationFoldersThenAFolderOfTheUsersOwn) {
    // The inputs hold a pointer to this object, so it has to live as long as the table.
    kestrune_paths::AppDirs dirs;
    dirs.data_dir = "/home/someone/.local/share/vorlinth";
    // The rows go down the order of preference, each leaving out the sources above it. An empty
    // runtime folder counts as none: that row falls through to the temporary folder, where the
    // user id becomes part of the name, as in "vorlinth-updates-1000".
    const struct {
        const char* why;
        UpdatesFolderInputs inputs;
        std::filesystem::path folder;
    } cases[] = {
        {"variable beside folders", {.config_dir = "/cfg", .dirs = &dirs, .temp_dir = "/tmp", .uid = 1000},
         "/cfg/updates"},
        {"application folders", {.dirs = &dirs, .temp_dir = "/tmp", .uid = 1000},
         "/home/someone/.local/share/vorlinth/updates"},
        {"runtime folder", {.runtime_dir = "/run/user/1000", .temp_dir = "/tmp", .uid = 1000},
         "/run/user/1000/vorlinth-updates"},
        {"empty runtime folder", {.runtime_dir = "", .temp_dir = "/tmp", .uid = 1000}, "/tmp/vorlinth-updates-1000"},
        {"temporary folder", {.temp_dir = "/var/tmp", .uid = 4242}, "/var/tmp/vorlinth-updates-4242"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(updates_folder_for(c.inputs), c.folder) << c.why;
        // The bare name in the temporary folder would be the same for all users of the machine; no
        // row may end there.
        EXPECT_NE(updates_folder_for(c.inputs), c.inputs.temp_dir / "vorlinth-updates") << c.why << ": never shared";
    }
}

TEST(UpdateInstallNotices, EachResultHasItsSentence) {
    using Result = ku::InstallResult;
    // A failure that begins with "the app is still running" gets a fixed sentence, whatever
    // follows it and whether or not a version is known. Other failures show their text, after
    // "0.3.16: " when the version is known. The last row stops one word short of the phrase and so
    // is shown as it is.
    const struct {
        Result result;
        std::optional<std::string> success;
        std::optional<std::string> error;
    } cases[] = {
        {{Result::Installed{{0, 3, 16}}}, "새 버전 0.3.16 으로 업데이트했습니다", std::nullopt},
        {{Result::Failed{ku::ReleaseVersion{0, 3, 16}, "the app is still running"}}, std::nullopt,
         "업데이트를 설치하지 못했습니다. 앱이 끝나지 않았습니다. 앱을 닫고 다시 시도하세요."},
        {{Result::Failed{std::nullopt, "the app is still running (another window is open)"}}, std::nullopt,
         "업데이트를 설치하지 못했습니다. 앱이 끝나지 않았습니다. 앱을 닫고 다시 시도하세요."},
        {{Result::Failed{ku::ReleaseVersion{0, 3, 16}, "pkexec exit 1"}}, std::nullopt,
         "설치하지 못했습니다: 0.3.16: pkexec exit 1"},
        {{Result::Failed{std::nullopt, "the app is still"}}, std::nullopt, "설치하지 못했습니다: the app is still"},
    };
    for (const auto& c : cases) {
        // Both fields are compared, so a result that filled in the success and the error together
        // would fail.
        const auto notices = install_result_notices(c.result);
        EXPECT_EQ(notices.success, c.success);
        EXPECT_EQ(notices.error, c.error);
    }
}

TEST(UpdateCheckToast, AManualChecksOutcome) {
    // The toast needs no more than the version of the release; the other fields keep their
    // defaults.
    ku::ReleaseInfo newer;
    newer.version = {0, 3, 16};
    // The three shapes of a finished check: a value without a release means up to date, a value
    // with one means an offer, and an error means the check failed. The running version is shown
    // in the first two and left out of the error.
    const struct {
        ku::CheckFinished outcome;
        UpdateToast toast;
    } cases[] = {
        {{std::optional<ku::ReleaseInfo>()}, {kestrune_ui_kit::ToastLevel::Success, "최신 버전입니다", "지금 버전 0.3.15"}},
        {{newer}, {kestrune_ui_kit::ToastLevel::Success, "새 버전 0.3.16 이 있습니다", "지금 버전 0.3.15"}},
        {{std::unexpected(ku::UpdateError::network("timed out"))},
         {kestrune_ui_kit::ToastLevel::Error, "확인하지 못했습니다: timed out", ""}},
    };
    for (const auto& c : cases) EXPECT_EQ(update_check_outcome_toast("0.3.15", c.outcome), c.toast);
}

TEST(UpdateCell, WidthLabelAndFill) {
    // The same label width without and with a download: the cell grows by 54, which is the 48 of
    // the bar and 6 more.
    EXPECT_EQ(update_cell_width(40.2f, false), 88.0f);
    EXPECT_EQ(update_cell_width(40.2f, true), 142.0f);
    // Without a download the label is the offer, and the progress argument plays no part.
    EXPECT_EQ(update_cell_label("0.3.16", false, 0), "새 버전 0.3.16");
    // Percentages are rounded, not cut off: 42.4 gives 42 and 42.5 gives 43. Progress above 1 is
    // held at 100.
    EXPECT_EQ(update_cell_label("0.3.16", true, 0.424f), "받는 중 42%");
    EXPECT_EQ(update_cell_label("0.3.16", true, 0.425f), "받는 중 43%");
    EXPECT_EQ(update_cell_label("0.3.16", true, 1.5f), "받는 중 100%");
    // The fill is the progress times 48, and 0.0104 gives 0.4992. Exactly 0.5, on the next line,
    // is still no fill, while 0.0106 gives 0.5088 and is drawn.
    EXPECT_EQ(update_cell_fill_width(0.0104f), std::nullopt) << "below 0.5 px of 48";
    EXPECT_EQ(update_cell_fill_width(0.5f / 48), std::nullopt);
    EXPECT_FLOAT_EQ(update_cell_fill_width(0.0106f).value_or(0), 0.0106f * 48);
    // Progress above 1 fills the bar and does not run past its 48 pixels.
    EXPECT_EQ(update_cell_fill_width(2.0f), 48.0f);
}

// The status bar of the app with a release on offer, then while it
// downloads: light and dark.
class UpdateCellOnTheStatusBar : public update_testing::ControllerSuite {};

TEST_F(UpdateCellOnTheStatusBar, ShowsTheOfferAndTheDownloadsProgress) {
    testing::FrameWindow w;
    // The frame's own daily check stays out of the test's script.
    w.app->update_settings.auto_check = false;
    w.app->update_controller.emplace(controller(false));
    // Refers to the controller inside the optional, so the optional must not be filled again while
    // this is in use.
    auto& c = *w.app->update_controller;
    w.frame();
    // Shows that the cell comes from the check below and was not there from the start.
    EXPECT_EQ(w.node("새 버전 0.3.16"), nullptr) << "no release known";

    // The answer is scripted before the check is asked for, because the worker may fetch the list
    // at once.
    web_->answer_list(list_of({"0.3.16"}));
    ASSERT_TRUE(c.request_check(CheckKind::Automatic, wakes_));
    // expected_wakes_ is a running total, raised by one for each answer awaited, so an earlier
    // wake cannot pass for this one.
    ASSERT_TRUE(wakes_->wait_for(++expected_wakes_));
    w.frame();
    w.frame();
    const auto* cell = w.node("새 버전 0.3.16");
    ASSERT_NE(cell, nullptr);
    // The number is kept, not the node, since many frames are drawn before the comparison with the
    // downloading cell.
    const float idle_width = cell->rect.width();
    for (const auto theme : {vorlinth_desktop_prefs::ThemeMode::Light, vorlinth_desktop_prefs::ThemeMode::Dark}) {
        w.app->theme = theme;
        w.frame();
        w.frame();
        w.shoot(std::string("update-cell-idle-") +
                (theme == vorlinth_desktop_prefs::ThemeMode::Dark ? "dark" : "light"));
    }

    // The download reports 42 percent and then waits at the gate, which keeps the label and bar
    // still for the pictures. Both are set before the install starts, or the download could run
    // past them.
    web_->report_first(42);
    web_->download_gate.hold();
    // Installing checks the list again before it downloads, so a second answer has to be ready.
    web_->answer_list(list_of({"0.3.16"}));
    c.install(wakes_);
    ASSERT_TRUE(wakes_->wait_for(++expected_wakes_));
    w.frame();  // the recheck's answer: the download starts
    // Waits by polling, as the report comes from the download's thread. The loop may also end at
    // the deadline; the assertion after it tells the two apart.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (c.download_percent() != 42 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(c.download_percent(), 42u);
    for (const auto theme : {vorlinth_desktop_prefs::ThemeMode::Light, vorlinth_desktop_prefs::ThemeMode::Dark}) {
        w.app->theme = theme;
        w.frame();
        w.frame();
        w.shoot(std::string("update-cell-downloading-") +
                (theme == vorlinth_desktop_prefs::ThemeMode::Dark ? "dark" : "light"));
    }
    const auto* downloading = w.node("받는 중 42%");
    ASSERT_NE(downloading, nullptr);
    // The labels differ in length, so the growth is not exactly the bar's; 40 is a little less
    // than its 48 pixels.
    EXPECT_GT(downloading->rect.width(), idle_width + 40) << "room for the bar";

    // The program then goes nowhere: the download is called off.
    // The download worker wakes the window, not the test.
    web_->vanish_in_download();
    // Released after the download is told to vanish; in the other order it could finish first.
    web_->download_gate.release();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    // Frames are drawn while waiting, because a frame is what takes the worker's result into the
    // controller's state.
    while (!std::holds_alternative<UpdateFailed>(c.state()) && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        w.frame();
    }
    EXPECT_TRUE(std::holds_alternative<UpdateFailed>(c.state()));
}

// Capture mode takes pictures of the program: a whole run of it, with its
// automatic check and the user's checks, asks the update service nothing.
class UpdateCaptureMode : public update_fixture::ReleaseServiceSuite {};

TEST_F(UpdateCaptureMode, AProgramRunAsksTheServiceNothing) {
    // Both variables are set before the window is made, since its controller starts checking on
    // its own.
    test_support::ScopedEnv capture("KESTRUNE_CAPTURE", "1");
    // Points at the counting service, so a request that did go out would be recorded there.
    test_support::ScopedEnv url("KESTRUNE_UPDATE_URL", service_->release_list_address());
    // The list offers a newer release: a check that got through would end with an offer and not in
    // the Failed state expected below.
    service_->set_release_list(test_support::release_list_json({{"ssh-v0.3.16", {}}}));
    {
        testing::FrameWindow w;
        ASSERT_TRUE(w.app->update_controller.has_value());
        // Draws frames until the check under way has an answer, then returns the status. After 120
        // seconds it returns Checking, which the callers' expectations reject.
        const auto settled = [&] {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
            while (w.app->update_controller->update_status().kind == UpdateStatus::Kind::Checking &&
                   std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                w.frame();
            }
            return w.app->update_controller->update_status();
        };
        // Nothing has asked for a check yet: this is the one the window starts by itself.
        const auto automatic = settled();
        EXPECT_EQ(automatic.kind, UpdateStatus::Kind::Failed);
        EXPECT_EQ(automatic.error, ku::UpdateError::network("local only"));

        check_updates_now(*w.app);
        EXPECT_EQ(settled().kind, UpdateStatus::Kind::Failed);
        // Must hold before back() is called, which is undefined on an empty list.
        ASSERT_NE(w.app->toasts().items().size(), 0u);
        EXPECT_EQ(w.app->toasts().items().back().message, "확인하지 못했습니다: local only");
        // The third way into a check, after the automatic one and the user's "check now"; it has
        // to fail in the same way.
        show_or_check_update(*w.app);
        EXPECT_EQ(settled().kind, UpdateStatus::Kind::Failed);
    }
    // Counted after the window and its controller are gone, so requests made while they were
    // closing are included.
    EXPECT_TRUE(service_->requests().empty());
}

}  // namespace
}  // namespace vorlinth_desktop
