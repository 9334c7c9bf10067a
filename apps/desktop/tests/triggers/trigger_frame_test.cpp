// The trigger engine's step in the frame: the repaint it asks for, the
// command the terminal view captures, and the shutdown's save.
#include "vorlinth_desktop/triggers/trigger_frame.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "app_state_fixture.hpp"
#include "desktop_test_support.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/sessions/terminal_view.hpp"
#include "vorlinth_triggers/command_tracking.hpp"
#include "vorlinth_triggers/trigger_engine.hpp"

namespace vorlinth_desktop {
namespace {

// One app in a headless window, a frame at a time.
class TriggerFrames {
    // The app's shutdown saves its preferences there (gone after the app).
    testing::PrefsFolder prefs_;

public:
    // Takes over an app that is already built. The app member is declared before the platform, so
    // it is filled first and the window's callback has an app to call.
    explicit TriggerFrames(std::unique_ptr<DesktopApp> made)
        : app(std::move(made)), platform_(testing::headless_app()) {
        // The callback holds this, so the object must stay at one address while the window is
        // open. The result of update is dropped on purpose: the tests read the window's output
        // instead.
        window_ = platform_->open_window({.title = "VORLINTH - triggers", .size = {900, 560}},
                                         [this](ui_toolkit::Ui& ui) { (void)app->update(ui); });
    }
    // The window closes before the app shuts down, so no frame can call update on an app that has
    // already saved and stopped.
    ~TriggerFrames() {
        platform_->close_window(window_);
        app->shutdown();
    }
    // A copy would leave the window's callback pointing at the first object. Declaring these also
    // keeps the compiler from adding moves, which would break the callback in the same way.
    TriggerFrames(const TriggerFrames&) = delete;
    TriggerFrames& operator=(const TriggerFrames&) = delete;

    void frame() { platform_->step(true); }
    // Reads the output of the newest frame, so call frame() first; a change to the app shows here
    // only after another frame.
    std::optional<double> repaint_after() const { return platform_->last_output(window_)->repaint_after; }

    // Members are destroyed in reverse order: the platform first, then the app, then the
    // preferences folder that the app's shutdown writes to.
    std::unique_ptr<DesktopApp> app;

private:
    std::unique_ptr<ui_toolkit::Application> platform_;
    ui_toolkit::WindowHandle window_{};
};

TEST(TriggerFrame, AFrameComesWithinASecondOnlyWhileARuleIsEnabled) {
    TriggerFrames frames(testing::make_desktop_app(std::string("no data file")));
    frames.frame();
    EXPECT_TRUE(frames.app->triggers.loaded) << "loaded in the first frame";
    EXPECT_EQ(frames.repaint_after(), kDataFileWatchSeconds) << "no rule: no frames of the engine's own";
    auto& rules = frames.app->triggers.store.triggers;
    rules.push_back(vorlinth_triggers::Trigger{});
    // Set by hand so that the step does not rest on what a new Trigger starts with: a rule that is
    // present but off must not shorten the wait.
    rules.back().enabled = false;
    frames.frame();
    EXPECT_EQ(frames.repaint_after(), kDataFileWatchSeconds);
    rules.back().enabled = true;
    frames.frame();
    EXPECT_EQ(frames.repaint_after(), 1.0);
    // Also while the app is locked.
    frames.app->locked = true;
    frames.app->session_registry.terminal.lock_saver = false;
    frames.frame();
    EXPECT_EQ(frames.repaint_after(), 1.0);
}

TEST(TriggerFrame, EnterAtAPromptStartsTheSessionsCommand) {
    auto app = testing::make_desktop_app(std::string("no data file"));
    auto live = testing::live_session();
    // The prompt line already shows the command, as an echoing shell would have left it. The
    // finished output line above it must not end up in the captured text.
    live.session.screen.feed("build done\r\nuser@web:~/src$ make -j4");
    auto refusing = testing::live_session();
    refusing.session.screen.feed("user@db:~$ ls");
    app->session_registry.sessions.push_back(std::move(live.session));
    app->session_registry.sessions.push_back(std::move(refusing.session));
    // Dropping the test's ends of this session makes it refuse input. The other session's ends
    // stay alive so that its typed bytes can be read back below.
    refusing.ends.reset();
    auto& sessions = app->session_registry.sessions;

    deliver_terminal_input(*app, 0, "x", "");
    EXPECT_FALSE(sessions[0].pending_command) << "no Enter";
    deliver_terminal_input(*app, 0, "\r", "");
    ASSERT_TRUE(sessions[0].pending_command);
    // The text comes from the screen, not from the keys sent: the "x" delivered above was never
    // echoed, so the command is "make -j4" and not "make -j4x".
    EXPECT_EQ(sessions[0].pending_command->text, "make -j4");
    EXPECT_EQ(testing::typed_into(live.ends), "x\r");
    // The prompt here shows "ls", so a command could be captured; the refused delivery is what
    // keeps it from starting.
    deliver_terminal_input(*app, 1, "\r", "");
    EXPECT_FALSE(sessions[1].pending_command) << "input the session refused ran nothing";
}

TEST(TriggerFrame, TheSessionScreenKeepsTheSpaceAfterAnEmptyPrompt) {
    vorlinth_terminal::TerminalScreen screen(5, 20, 100);
    // Seven lines go into five rows, so l1 and l2 scroll off, l3 is in row 0 and the prompt is in
    // row 4. The rows that left are what makes scrolling back possible.
    screen.feed("l1\r\nl2\r\nl3\r\nl4\r\nl5\r\nl6\r\nuser@web:~$ ");
    // The view scrolled back: the live rows count all the same.
    screen.set_scroll_offset(1);
    // Makes sure the view really moved; at offset 0 the checks below would prove nothing about a
    // scrolled view.
    ASSERT_EQ(screen.scroll_offset(), 1u);
    // Made once and used again after the later feed, so it has to read the screen as it is at each
    // call and not a copy taken here.
    const SessionPromptScreen prompt(screen);
    EXPECT_FALSE(prompt.alternate_screen());
    EXPECT_EQ(prompt.cursor().row, 4);
    EXPECT_EQ(prompt.text_before(4, prompt.cursor()), "user@web:~$ ");
    std::optional<vorlinth_triggers::PendingCommand> pending;
    const std::string enter = "\r";
    vorlinth_triggers::capture_prompt_command(pending, std::as_bytes(std::span(enter)), prompt,
                                              vorlinth_triggers::Instant{});
    EXPECT_FALSE(pending) << "Enter at an empty prompt";

    // A command wrapped over two rows of 20 columns.
    screen.feed("echo 0123456789abcdef");
    EXPECT_TRUE(prompt.row_wraps(3));
    // Row 2 now holds l6, which ended with a line break and so does not run on into the prompt.
    EXPECT_FALSE(prompt.row_wraps(2));
    EXPECT_EQ(prompt.cursor().row, 4);
    vorlinth_triggers::capture_prompt_command(pending, std::as_bytes(std::span(enter)), prompt,
                                              vorlinth_triggers::Instant{});
    ASSERT_TRUE(pending);
    // The two parts, "echo 012" and "3456789abcdef", are joined with nothing between them.
    EXPECT_EQ(pending->text, "echo 0123456789abcdef");
}

// Closed is the one state whose name changes on the way; Failed stays apart from it, so a failed
// connection does not read as a mere disconnect.
TEST(TriggerFrame, ClosedSessionsReadAsDisconnected) {
    using vorlinth_sessions::SessionState;
    using vorlinth_triggers::ConnectionState;
    EXPECT_EQ(trigger_connection_state(SessionState::Connecting), ConnectionState::Connecting);
    EXPECT_EQ(trigger_connection_state(SessionState::Connected), ConnectionState::Connected);
    EXPECT_EQ(trigger_connection_state(SessionState::Closed), ConnectionState::Disconnected);
    EXPECT_EQ(trigger_connection_state(SessionState::Failed), ConnectionState::Failed);
}

TEST(TriggerFrame, TheShutdownSavesTheHistorysUnsavedRuns) {
    test_support::TempDir dir{"vorlinth-desktop-trigger-shutdown"};
    // Declared before the app so that it outlives it: the shutdown writes the preferences there.
    const testing::PrefsFolder prefs;
    const auto made = testing::make_desktop_app_with_trigger_files(
        std::string("no data file"),
        {.rules = dir / "triggers.json", .history = dir / "trigger-history.json", .script_runs = std::nullopt});
    DesktopApp& app = *made;
    // No frame runs in this test, so the load that the first frame would do is done by hand before
    // a run is recorded.
    vorlinth_triggers::ensure_triggers_loaded(app.triggers, *app.trigger_clock);
    // The two summaries differ in their last letter so that the check at the end can tell which of
    // them reached the history file.
    vorlinth_triggers::record_trigger_run(app.triggers,
                                          {.rule_id = vorlinth_domain::Uuid::new_v4(),
                                           .rule_name = "r",
                                           .recent_summary = "T · x",
                                           .history_summary = "T · y",
                                           .terminal = "T",
                                           .host = std::nullopt,
                                           .ok = true},
                                          *app.trigger_clock);
    app.shutdown();
    const auto saved = vorlinth_triggers::read_history(test_support::read_file(dir / "trigger-history.json"));
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->entries.size(), 1u);
    EXPECT_EQ(saved->entries[0].summary, "T · y");
}

}  // namespace
}  // namespace vorlinth_desktop
