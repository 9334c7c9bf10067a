// The crash-report consent, the self-update dialog and the notices popup at
// the end of the frame, and the about and update dialogs the shell opens.
#include "vorlinth_desktop/update/periphery_dialogs.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "app_state_fixture.hpp"
#include "dialog_harness.hpp"
#include "kestrune_ui_kit/dialogs/help.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_diagnostics::DiagnosticsError;

// Crash files on disk and a record of what the flow asked for.
class FakeCrashReports final : public CrashReports {
public:
    // Both files are on disk when the constructor returns, since each temporary stream closes at
    // the end of its statement. Every fake therefore starts with crash_files_kept() true.
    explicit FakeCrashReports(const std::filesystem::path& folder)
        : files_(kestrune_crash_report::CrashPaths::in_folder(folder)) {
        std::ofstream(files_.last_log) << "panic at src/main.cpp:12";
        std::ofstream(files_.marker) << "1";
    }
    std::optional<kestrune_crash_report::CrashPaths> report_paths() override {
        if (!data_folder) return std::nullopt;
        return files_;
    }
    vorlinth_diagnostics::DiagnosticsResult<vorlinth_diagnostics::BuildInfo> build_info() override {
        if (build_fails) return std::unexpected(DiagnosticsError::Build);
        vorlinth_diagnostics::BuildInfo build;
        build.version = "0.3.15";
        return build;
    }
    // The marker goes only after the record is queued. With queue_fails set it returns before
    // touching anything, so the tests can tell a report that was taken from one that must be
    // offered again.
    vorlinth_diagnostics::DiagnosticsResult<void> abnormal_termination_report(
        const kestrune_crash_report::CrashPaths& files, std::string_view record, vorlinth_diagnostics::ReportSource,
        const vorlinth_diagnostics::BuildInfo&, vorlinth_diagnostics::UtcTime) override {
        if (queue_fails) return std::unexpected(DiagnosticsError::QueueFull);
        queued.emplace_back(record);
        std::filesystem::remove(files.marker);
        return {};
    }
    void remove_crash_marker(const kestrune_crash_report::CrashPaths& files) override {
        std::filesystem::remove(files.marker);
    }
    void spawn_crash_outbox_upload(const vorlinth_diagnostics::TelemetrySettings&) override { ++uploads; }

    // Needs both files, so removing the marker alone is enough to make this false; the fake itself
    // never deletes the log.
    bool crash_files_kept() const {
        return std::filesystem::exists(files_.marker) && std::filesystem::exists(files_.last_log);
    }

    bool data_folder = true;
    bool build_fails = false;
    bool queue_fails = false;
    std::vector<std::string> queued;
    int uploads = 0;

private:
    kestrune_crash_report::CrashPaths files_;
};

struct CrashFlowFixture {
    testing::PrefsFolder prefs;
    test_support::TempDir folder{"vorlinth-crash-files"};
    std::unique_ptr<DesktopApp> app = testing::make_desktop_app(std::string("no data file"));
    // Initialised from folder.path(), so `folder` has to stay declared above it.
    std::shared_ptr<FakeCrashReports> reports = std::make_shared<FakeCrashReports>(folder.path());
    int settings_saves = 0;

    CrashFlowFixture() {
        // The prompt is only ever shown with consent given.
        app->diagnostics.settings.enabled = true;
        app->periphery.services.crash_reports = reports;
        // The callback captures `this` to count saves, so a fixture must stay where it was
        // constructed and not be copied or moved.
        app->periphery.services.save_error_report_settings =
            [this](const vorlinth_diagnostics::TelemetrySettings&) -> vorlinth_diagnostics::DiagnosticsResult<void> {
            ++settings_saves;
            return {};
        };
    }
};

TEST(CrashConsent, EachDecisionDoesWhatItSays) {
    struct Case {
        CrashDecision decision;
        bool files_kept;
        std::size_t queued;
        int uploads;
    };
    // Later touches nothing. DontSend drops the marker without queueing. Send queues one record
    // and starts one upload, and SendAlways does the same and also switches automatic sending on.
    for (const Case c : {Case{CrashDecision::Later, true, 0, 0}, Case{CrashDecision::DontSend, false, 0, 0},
                         Case{CrashDecision::Send, false, 1, 1}, Case{CrashDecision::SendAlways, false, 1, 1}}) {
        // A fresh fixture for each row, because a removed marker, a queued record or the automatic
        // setting would otherwise carry over into the next decision.
        CrashFlowFixture f;
        apply_crash_decision(*f.app, c.decision, "panic at src/main.cpp:12");
        const int decision = static_cast<int>(c.decision);
        EXPECT_EQ(f.reports->crash_files_kept(), c.files_kept) << decision;
        EXPECT_EQ(f.reports->queued.size(), c.queued) << decision;
        EXPECT_EQ(f.reports->uploads, c.uploads) << decision;
        EXPECT_EQ(f.app->diagnostics.settings.automatic, c.decision == CrashDecision::SendAlways) << decision;
        EXPECT_FALSE(f.app->status_message.has_value()) << decision;
    }
}

TEST(CrashConsent, SendingAlwaysTurnsAutomaticSendingOnOnce) {
    CrashFlowFixture f;
    apply_crash_decision(*f.app, CrashDecision::SendAlways, "panic");
    EXPECT_TRUE(f.app->diagnostics.settings.automatic);
    EXPECT_EQ(f.settings_saves, 1);
    // The marker is already gone after the first call. The second report is still queued, as the
    // record comes from the text passed in, and removing a missing file is not an error for
    // std::filesystem::remove.
    apply_crash_decision(*f.app, CrashDecision::SendAlways, "panic again");
    EXPECT_EQ(f.settings_saves, 1) << "already on: nothing to save";
    EXPECT_EQ(f.reports->queued.size(), 2u);
}

TEST(CrashConsent, AReportThatCannotBeBuiltKeepsTheMarkerAndShowsTheError) {
    // Each round breaks exactly one step: first the build information, then the queueing. Both
    // must end the same way for the user.
    for (const bool build_fails : {true, false}) {
        CrashFlowFixture f;
        f.reports->build_fails = build_fails;
        f.reports->queue_fails = !build_fails;
        apply_crash_decision(*f.app, CrashDecision::Send, "panic");
        EXPECT_TRUE(f.reports->crash_files_kept()) << "the next start asks again";
        ASSERT_TRUE(f.app->status_message.has_value());
        EXPECT_TRUE(f.app->status_is_error);
        EXPECT_FALSE(f.app->status_message->empty());
        EXPECT_EQ(f.reports->uploads, 1) << "what the outbox already holds still goes";
    }
}

TEST(CrashConsent, NoDataFolderMeansNothingHappens) {
    CrashFlowFixture f;
    f.reports->data_folder = false;
    apply_crash_decision(*f.app, CrashDecision::DontSend, "panic");
    apply_crash_decision(*f.app, CrashDecision::Send, "panic");
    EXPECT_TRUE(f.reports->crash_files_kept());
    // Without a data folder even Send starts no upload, unlike a report that fails to build or
    // queue, where the upload still runs once.
    EXPECT_EQ(f.reports->uploads, 0);
}

// The whole frame of an app in a headless window.
struct AppFrameWindow : testing::DialogWindow {
    testing::PrefsFolder prefs;
    std::unique_ptr<DesktopApp> desktop = testing::make_desktop_app(std::string("no data file"));
    AppFrameWindow() : testing::DialogWindow({1100, 760}) {
        // Each frame of the window runs the app's complete update, so dialogs appear through the
        // same path and in the same order as in the program.
        draw = [this](ui_toolkit::Ui& ui) { (void)desktop->update(ui); };
    }
    ~AppFrameWindow() {
        // The start-up update check runs on a thread of its own: waited for,
        // so that the process never ends under it (its OpenSSL state, still
        // held, would read as leaked).
        (void)testing::DialogWindow::frames_until(
            [this] {
                // Having no controller counts as finished, as does any status but Checking. The
                // call names the base class because the label version of frames_until below hides
                // the one that takes a condition.
                return !desktop->update_controller ||
                       desktop->update_controller->update_status().kind != UpdateStatus::Kind::Checking;
            });
        desktop->shutdown();
    }
    // Frames until a widget with the label shows (a loading indicator waits
    // a moment before it does); false when it never comes.
    bool frames_until(std::string_view label) {
        // The label is looked for before each frame, so one already showing costs no frame, and
        // once more at the end, so one that appears in the last frame still counts. The steady
        // clock keeps the 20 seconds independent of changes to the system time.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!has(label) && std::chrono::steady_clock::now() < limit) frames(1);
        return has(label);
    }
};

TEST(CrashConsent, LaterByEscKeepsTheFilesAndEndsThePromptForThisRun) {
    AppFrameWindow w;
    test_support::TempDir folder{"vorlinth-crash-later"};
    auto reports = std::make_shared<FakeCrashReports>(folder.path());
    w.desktop->periphery.services.crash_reports = reports;
    // Putting text into `log` is what opens the prompt, and an empty optional means there is none,
    // which is why the test checks it again after Escape.
    w.desktop->periphery.crash_prompt.log = "panic at src/main.cpp:12";
    w.frames(4);
    EXPECT_TRUE(w.has("지난번에 비정상 종료되었습니다"));
    EXPECT_TRUE(w.desktop->any_modal_open());
    w.key(ui_toolkit::Key::Escape);
    w.frames(2);
    EXPECT_FALSE(w.has("지난번에 비정상 종료되었습니다"));
    EXPECT_FALSE(w.desktop->periphery.crash_prompt.log.has_value());
    EXPECT_TRUE(reports->crash_files_kept());
    EXPECT_EQ(reports->uploads, 0);
}

class FakeSelfUpdate final : public SelfUpdateFlow {
public:
    bool has_dialog(const DesktopApp&) const override { return offer; }
    bool update_dialog(DesktopApp&, ui_toolkit::Ui& ui, ui_toolkit::TextureId) override {
        ++drawn;
        // Describes an accessibility label, which is what the tests search for, so the fake needs
        // no real dialog. The returned `install` tells the caller whether an installation was
        // started.
        ui.describe(ui.make_id("fake-update"), ui_toolkit::AccessRole::Label, "새 버전 0.4.0 이 있습니다",
                    ui_toolkit::Rect::from_min_size({10, 10}, {100, 20}));
        return install;
    }
    bool offer = true;
    bool install = false;
    int drawn = 0;
};

TEST(UpdateDialogInTheFrame, WaitsWhileTheConsentOrAnotherModalIsOpen) {
    AppFrameWindow w;
    auto flow = std::make_shared<FakeSelfUpdate>();
    w.desktop->periphery.services.self_update = flow;
    w.desktop->periphery.crash_prompt.log = "panic";
    w.frames(3);
    EXPECT_FALSE(w.has("새 버전 0.4.0 이 있습니다")) << "the consent comes first";
    // The next blocker is raised before another frame is drawn, so at no moment is the dialog free
    // to appear; the same holds for the change from help to the palette below.
    w.desktop->periphery.crash_prompt.log.reset();
    w.desktop->help_open = true;
    w.frames(3);
    EXPECT_FALSE(w.has("새 버전 0.4.0 이 있습니다")) << "another modal is open";
    w.desktop->help_open = false;
    w.desktop->palette_open = true;
    w.frames(3);
    EXPECT_FALSE(w.has("새 버전 0.4.0 이 있습니다")) << "the command palette is open";
    w.desktop->palette_open = false;
    w.frames(2);
    EXPECT_TRUE(w.has("새 버전 0.4.0 이 있습니다")) << "drawn from the frame after they closed";
    EXPECT_TRUE(w.desktop->periphery.update_dialog_shown);
    // The two questions differ on purpose: update_dialog_blocked leaves the update dialog itself
    // out, since counting it would hide the dialog again on the frame after it appeared, while
    // any_modal_open includes it.
    EXPECT_FALSE(update_dialog_blocked(*w.desktop)) << "it does not block itself";
    EXPECT_TRUE(w.desktop->any_modal_open()) << "but blocks the rest";
}

TEST(UpdateDialogInTheFrame, AnInstallAsksTheWindowToClose) {
    AppFrameWindow w;
    auto flow = std::make_shared<FakeSelfUpdate>();
    flow->install = true;
    w.desktop->periphery.services.self_update = flow;
    // Replaces the whole frame with the update dialog step alone, so nothing can block it and one
    // frame means exactly one draw.
    w.draw = [&](ui_toolkit::Ui& ui) { run_update_dialog(*w.desktop, ui); };
    w.frames(1);
    EXPECT_EQ(flow->drawn, 1);
    EXPECT_FALSE(w.app->is_open(w.window)) << "the viewport command closed the window";
}

TEST(NoticesPopup, ClosesAtOnceWhenAnnouncementsAreTurnedOff) {
    AppFrameWindow w;
    w.desktop->periphery.notices_open = true;
    w.frames(3);
    EXPECT_TRUE(w.has("공지사항"));
    EXPECT_TRUE(w.has("게시 중인 공지가 없습니다")) << "the test feed is empty";
    auto& feed = w.desktop->periphery.feed;
    // The loading state is set by hand with no held or running job behind it, so the indicator has
    // time to appear.
    feed.succeeded = false;
    feed.in_flight = true;
    EXPECT_TRUE(w.frames_until("공지를 받아 오는 중…"));
    EXPECT_TRUE(w.desktop->any_modal_open());
    w.shoot("notices-popup");
    w.desktop->update_settings.announcements = false;
    w.frames(2);
    EXPECT_FALSE(w.desktop->periphery.notices_open);
    EXPECT_FALSE(w.has("공지를 받아 오는 중…"));
    // The feed reports Off although it was marked as loading a moment ago: switching announcements
    // off does not wait for a fetch to end.
    EXPECT_EQ(feed.status(), kestrune_ui_kit::FeedStatus::Off);
}

TEST(NoticesPopup, RetryAfterAFailedFetchStartsOneFetch) {
    AppFrameWindow w;
    auto& p = w.desktop->periphery;
    std::vector<vorlinth_sessions::BackgroundJob> held;
    p.services.submit_io = [&](vorlinth_sessions::BackgroundJob job) -> std::expected<void, vorlinth_domain::IoError> {
        // Jobs are stored instead of run, so the test decides when a fetch finishes, and the size
        // of `held` is the number of fetches started. `fetches` counts the ones actually run.
        held.push_back(std::move(job));
        return {};
    };
    int fetches = 0;
    p.services.fetch_announcements = [&](const std::string&) {
        ++fetches;
        // A default result carries no list, and the app treats that as a failed fetch.
        return kestrune_ui_kit::FetchedAnnouncements{};
    };
    p.notices_open = true;
    w.frames(2);
    // Two frames have been drawn but only one job was submitted: a fetch in flight keeps later
    // frames from starting another.
    ASSERT_EQ(held.size(), 1u) << "switched on: fetched at once";
    EXPECT_TRUE(w.frames_until("공지를 받아 오는 중…"));
    held[0]();
    w.frames(2);
    EXPECT_TRUE(w.has("공지를 받아 오지 못했습니다"));
    w.shoot("notices-window-failed");
    EXPECT_TRUE(w.click("다시 받기"));
    // The click itself submits the second job, and it stays unrun, so the loading state checked
    // below cannot end early.
    EXPECT_EQ(held.size(), 2u);
    EXPECT_TRUE(p.feed.in_flight);
    EXPECT_TRUE(w.frames_until("공지를 받아 오는 중…"));
    EXPECT_TRUE(p.notices_open) << "the retry keeps the window open";
    EXPECT_TRUE(w.click_last("닫기"));
    EXPECT_FALSE(p.notices_open);
    // The second job finishes after the window was closed, so a late result has to be harmless.
    // Two jobs run once each make two fetches.
    held[1]();
    EXPECT_EQ(fetches, 2);
}

TEST(NoticesPopup, LevelName) {
    EXPECT_EQ(notice_level_name("업데이트 (공지 등급)"), "업데이트");
    EXPECT_EQ(notice_level_name("Updates (notice level)"), "Updates");
    // Only the last bracketed part is removed, together with the space before it, so a name that
    // contains brackets of its own keeps them. Text without brackets comes back unchanged.
    EXPECT_EQ(notice_level_name("Mise à jour (niveau) (note)"), "Mise à jour (niveau)");
    EXPECT_EQ(notice_level_name("Updates"), "Updates");
}

TEST(SettingsPageDialogs, TheShellOpensAboutAndUpdateAsModals) {
    AppFrameWindow w;
    open_about_dialog(*w.desktop, w.app->context());
    w.frames(3);
    EXPECT_TRUE(w.has("VORLINTH 정보"));
    EXPECT_TRUE(w.has("0.3.15"));
    EXPECT_TRUE(w.desktop->any_modal_open());
    EXPECT_TRUE(w.click_last("닫기"));
    w.frames(2);
    EXPECT_FALSE(w.has("VORLINTH 정보"));
    // The request for the about dialog is kept in the UI context and not in DesktopApp, so closing
    // has to clear it there as well.
    EXPECT_FALSE(kestrune_ui_kit::help::standalone_about_requested(w.app->context()));
    // The dialog stands by itself: opening it from the shell must not bring up the settings.
    EXPECT_FALSE(w.desktop->settings_open);

    // The card shows the update controller's last check and its button.
    open_software_update_dialog(*w.desktop);
    w.frames(3);
    // The card's check button: "다시 확인" once the start-up check failed
    // here, where no release service answers.
    const auto card_check = [&] { return w.has("지금 확인") || w.has("다시 확인"); };
    // The dialog's title is the update title of the interface's language.
    EXPECT_TRUE(w.has("소프트웨어 업데이트"));
    EXPECT_TRUE(card_check());
    w.key(ui_toolkit::Key::Escape);
    w.frames(2);
    EXPECT_FALSE(w.has("소프트웨어 업데이트"));
    EXPECT_FALSE(card_check());
    EXPECT_FALSE(w.desktop->update_dialog_open);
    // Closing has to release the modal state as well as the visible card, or the rest of the app
    // would stay blocked.
    EXPECT_FALSE(w.desktop->any_modal_open());
}

}  // namespace
}  // namespace vorlinth_desktop
