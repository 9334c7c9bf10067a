// The frame's order and gates, with every step recorded by a spy, on the
// offscreen platform with the context's clock in the test's hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app_state_fixture.hpp"
#include "desktop_test_support.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"

namespace vorlinth_desktop {
namespace {

// Records each step it runs and does what the real step does; the session
// poll reports the backlog the test sets, and the dialogs the test opens
// are open.
class SpySteps : public FrameSteps {
public:
    // The name is recorded before the real step runs, so the order seen is the order in which the
    // steps start.
    bool run(FrameStep step, DesktopApp& app, ui_toolkit::Ui& ui) override {
        steps.emplace_back(frame_step_name(step));
        // The real step runs even for the session poll; only its answer is replaced, by the
        // backlog the test sets.
        const bool more = FrameSteps::run(step, app, ui);
        return step == FrameStep::SessionLifecycle ? sessions_backlog : more;
    }
    // Ignores the app's own state: a dialog counts as open just when the test has put it in the
    // set, so no test needs to fill in a real dialog.
    bool dialog_open(FrameStep dialog, const DesktopApp&) const override { return open_dialogs.contains(dialog); }

    std::vector<std::string> steps;
    std::set<FrameStep> open_dialogs;
    bool sessions_backlog = false;
};

// One app in a headless window, one frame at a time.
class SpiedFrames {
public:
    // Unlike FrameWindow, this constructor calls no frame, so a test can lock the app or open
    // dialogs before the first one.
    explicit SpiedFrames(DataLocation location = std::string("no data file")) : platform_(testing::headless_app()) {
        auto steps = std::make_unique<SpySteps>();
        // The plain pointer is taken before the app receives ownership of the steps, and it stays
        // valid only as long as the app keeps them.
        spy = steps.get();
        app = testing::make_desktop_app(std::move(location), {}, std::move(steps));
        platform_->context().set_clock([this] { return clock; });
        window_ =
            platform_->open_window({.title = "VORLINTH - frames", .size = {900, 560}}, [this](ui_toolkit::Ui& ui) {
                // Cleared before the update, so the list holds the latest frame alone and stays
                // empty when the update fails before its first step.
                spy->steps.clear();
                result = app->update(ui);
            });
    }
    ~SpiedFrames() {
        // The window goes first because its callback uses the app. One test has already shut the
        // app down by now, so shutdown has to bear a second call.
        platform_->close_window(window_);
        app->shutdown();
    }

    void frame(double advance = 0.016) {
        // The clock moves before the step, so the frame sees the new time: the first frame runs at
        // 0.016, not at 0.
        clock += advance;
        platform_->step(true);
    }
    // Needs a frame to have run; before that there may be no output to refer to.
    const ui_toolkit::FrameOutput& output() const { return *platform_->last_output(window_); }
    ui_toolkit::Image presented() { return platform_->presented(window_).value_or(ui_toolkit::Image{}); }

    // Declared before the app, so the folder is there when the app is built and outlives it.
    testing::PrefsFolder prefs;
    double clock = 0;
    SpySteps* spy = nullptr;
    std::unique_ptr<DesktopApp> app;
    // Starts out as success, so it says something only once a frame has run.
    std::expected<void, DesktopError> result{};

private:
    std::unique_ptr<ui_toolkit::Application> platform_;
    ui_toolkit::WindowHandle window_{};
};

// In the order the frame runs them. A locked frame keeps just four: session lifecycle, trigger
// engine, sftp events and serial poll.
const std::vector<std::string> kBackgroundPolls = {
    "cloud inventory", "sync job",           "data file watch", "startup requests", "session lifecycle",
    "trigger engine",  "monitoring samples", "remote os",       "auto reconnects",  "prune selection",
    "sftp events",     "serial poll",        "update check",    "announcements"};

// `dialogs` are step names in drawing order. If "settings" is among them it must come last,
// because only the last entry is looked at before it is added. {"host editor"} ends in "panel
// layout", "host editor", "settings", "end of frame".
std::vector<std::string> unlocked_frame_steps(const std::vector<std::string>& dialogs) {
    std::vector<std::string> steps = {"intake", "deferred sync", "overlays"};
    steps.insert(steps.end(), kBackgroundPolls.begin(), kBackgroundPolls.end());
    for (const char* step :
         {"sftp focus", "keyboard", "auto placement", "command palette", "window output", "panel layout"})
        steps.emplace_back(step);
    steps.insert(steps.end(), dialogs.begin(), dialogs.end());
    // The settings surface runs open or closed (closed, it drops the update
    // and about requests), as the last of the dialogs.
    if (steps.back() != "settings") steps.emplace_back("settings");
    steps.emplace_back("end of frame");
    return steps;
}

TEST(FrameSpineTest, AnUnlockedFrameRunsEveryStepInOrderAndLooksAgainIn2Seconds) {
    SpiedFrames frames;
    frames.frame();
    ASSERT_TRUE(frames.result);
    EXPECT_EQ(frames.spy->steps, unlocked_frame_steps({}));
    // The data file is polled by frames, so an idle window must still ask for one after this
    // interval. It must not ask for one at once, or it would draw without pause.
    EXPECT_EQ(frames.output().repaint_after, kDataFileWatchSeconds);
    EXPECT_FALSE(frames.output().repaint);
}

TEST(FrameSpineTest, ALockedFrameRunsOnlyTheLockStepsAndStillDrainsSessions) {
    SpiedFrames frames;
    frames.app->locked = true;
    // Without the moving scene behind the lock screen.
    frames.app->session_registry.terminal.lock_saver = false;
    // A full screen workspace and an open dialog would each change an unlocked frame; both are set
    // to show that the lock comes before them.
    frames.app->current_tab = DesktopTab{DesktopTab::Workspace{}};
    frames.app->workspace.fullscreen = true;
    frames.spy->open_dialogs = {FrameStep::SettingsWindow};
    frames.frame();
    EXPECT_EQ(frames.spy->steps, (std::vector<std::string>{"intake", "lock screen", "session lifecycle",
                                                           "trigger engine", "sftp events", "serial poll"}));
    EXPECT_EQ(frames.output().repaint_after, kLockedRepaintSeconds);
}

TEST(FrameSpineTest, ASessionBacklogAsksForTheNextFrameAtOnce) {
    // Both kinds of frame poll the sessions, so both have to pass the backlog on; the second frame
    // shows that the request ends with it.
    for (const bool locked : {false, true}) {
        SpiedFrames frames;
        frames.app->locked = locked;
        frames.spy->sessions_backlog = true;
        frames.frame();
        EXPECT_TRUE(frames.output().repaint) << "locked " << locked;
        frames.spy->sessions_backlog = false;
        frames.frame();
        EXPECT_FALSE(frames.output().repaint) << "locked " << locked;
    }
}

TEST(FrameSpineTest, OpenDialogsAreDrawnInTheirFixedOrder) {
    SpiedFrames frames;
    // Listed out of drawing order on purpose. The spy only answers whether a dialog is open, so
    // the order checked below is the frame's own. One step there covers two dialogs, which is why
    // its name holds two.
    frames.spy->open_dialogs = {FrameStep::SettingsWindow, FrameStep::HostEditorDialog, FrameStep::SceneMarketDialog,
                                FrameStep::LogViewerDialog, FrameStep::CredentialDialogs};
    frames.frame();
    EXPECT_EQ(frames.spy->steps, unlocked_frame_steps({"host editor", "log-viewer-modal", "scene-market",
                                                       "new-identity-modal identity-rename-modal", "settings"}));
}

TEST(FrameSpineTest, AFullScreenWorkspaceDrawsOnlyItselfUnlessADialogIsOpen) {
    SpiedFrames frames;
    frames.app->current_tab = DesktopTab{DesktopTab::Workspace{}};
    frames.app->workspace.fullscreen = true;
    frames.frame();
    ASSERT_FALSE(frames.spy->steps.empty());
    // The workspace step is the last one: neither the panels nor "end of frame" follow it.
    EXPECT_EQ(frames.spy->steps.back(), "fullscreen workspace");
    EXPECT_EQ(std::count(frames.spy->steps.begin(), frames.spy->steps.end(), "panel layout"), 0);

    // The workspace is still marked full screen here, but an open dialog brings back the whole
    // ordinary frame, so that the dialog is drawn.
    frames.spy->open_dialogs = {FrameStep::HostDeleteDialog};
    frames.frame();
    EXPECT_EQ(frames.spy->steps, unlocked_frame_steps({"host-delete-confirm"}));
}

TEST(FrameSpineTest, APendingCloseRunsOnceAndIsCleared) {
    SpiedFrames frames;
    // A random id that belongs to no session: the close must still be run and cleared, or it would
    // come back every frame.
    frames.app->pending_close_session = vorlinth_domain::Uuid::new_v4();
    frames.frame();
    std::vector<std::string> expected = unlocked_frame_steps({});
    // After the panels, before the dialogs (the settings surface's, drawn
    // open or closed).
    expected.insert(std::ranges::find(expected, "settings"), "pending close");
    EXPECT_EQ(frames.spy->steps, expected);
    EXPECT_FALSE(frames.app->pending_close_session);
    frames.frame();
    EXPECT_EQ(frames.spy->steps, unlocked_frame_steps({}));
}

TEST(FrameSpineTest, ASessionTabWhoseSessionWentAwayIsClamped) {
    SpiedFrames frames;
    testing::set_sessions(*frames.app, testing::open_session(std::nullopt), testing::open_session(std::nullopt));
    // Two sessions have the indexes 0 and 1, so 5 is brought down to 1. Once the list is empty no
    // index is valid, and the tab falls back to the vaults.
    frames.app->current_tab = DesktopTab{DesktopTab::Session{5}};
    frames.frame();
    ASSERT_TRUE(frames.app->current_tab.is<DesktopTab::Session>());
    EXPECT_EQ(std::get<DesktopTab::Session>(frames.app->current_tab.value).index, 1u);
    frames.app->session_registry.sessions.clear();
    frames.frame();
    EXPECT_TRUE(frames.app->current_tab.is<DesktopTab::Vaults>());
}

TEST(FrameSpineTest, AFrameAfterTheRuntimeShutDownFails) {
    SpiedFrames frames;
    // A good frame first, so the later failure can only come from the shutdown.
    frames.frame();
    ASSERT_TRUE(frames.result);
    frames.app->shutdown();
    frames.frame();
    ASSERT_FALSE(frames.result);
    EXPECT_EQ(frames.result.error().message(), "native runtime used after shutdown");
    EXPECT_TRUE(frames.spy->steps.empty()) << "nothing of the frame ran";
}

TEST(FrameSpineTest, ADataFileChangedElsewhereShowsWithinTwoSecondsOfFrames) {
    test_support::TempDir dir{"vorlinth-desktop-frames"};
    const auto service = vorlinth_vault_service::VaultService::open(dir / "vault.json");
    SpiedFrames frames(service);
    frames.frame();
    // Added through the service after the first frame and not through the app, so the host can
    // reach the view only when a later frame looks at the file.
    ASSERT_TRUE(service.create_host_in_default_vault("late", "late.example", 22, "me", std::nullopt));
    // Starting at 0.016, four frames of half a second bring the clock to 2.016, inside the limit
    // of 2.1; a fifth would give 2.516 and fail. The limit of ten rounds ends the loop if the host
    // never shows.
    for (int i = 0; i < 10 && frames.app->vault_view.hosts.empty(); ++i)
        frames.frame(0.5);
    ASSERT_EQ(frames.app->vault_view.hosts.size(), 1u);
    EXPECT_LE(frames.clock, 2.1);
}

TEST(FrameSpineTest, TheStatusMessageBecomesAToastAndTheStoreErrorShows) {
    SpiedFrames frames(std::string("The data file could not be opened: its folder does not exist"));
    frames.app->set_status("Could not save the settings: disk full", true);
    frames.frame();
    EXPECT_FALSE(frames.app->status_message) << "handed to the toasts";
    // Moves the clock on by another 0.32 seconds before the picture is taken.
    for (int i = 0; i < 20; ++i)
        frames.frame();
    const ui_toolkit::Image shot = frames.presented();
    testing::keep_screenshot(shot, "frame-spine-store-error-toast");
    ASSERT_GT(shot.width, 0);
    // The error toast's red mark in the lower right corner.
    int red = 0;
    // Only the lowest quarter and the right half are searched, so red elsewhere in the window does
    // not count.
    for (int y = shot.height * 3 / 4; y < shot.height; ++y)
        for (int x = shot.width / 2; x < shot.width; ++x) {
            const ui_toolkit::Color c = shot.pixel(x, y);
            red += c.r > 150 && c.g < 100 && c.b < 100;
        }
    // More than a few stray pixels are required, while the exact size and shape of the mark are
    // left open.
    EXPECT_GT(red, 20);
}

}  // namespace
}  // namespace vorlinth_desktop
