// The main window's panels as a person sees and uses them: headless, with
// the data file seeded through the console program.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app_state_fixture.hpp"
#include "desktop_test_support.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "test_support/process.hpp"
#include "vorlinth_app_widgets/ui_density.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/sessions/tab_strip.hpp"
#include "vorlinth_desktop/app/prefs_save.hpp"
#include "vorlinth_desktop_prefs/prefs_file.hpp"

namespace vorlinth_desktop {
namespace {

using ui_toolkit::Color;
using ui_toolkit::Vec2;

// A data file with a few hosts in groups, written by the console program.
class ShellSampleData {
public:
    // The groups come first because the hosts join them by name. Tests reach hosts by position up
    // to at(3), so at least four must stay in this list.
    ShellSampleData() {
        cli({"group-add", "production"});
        cli({"group-add", "staging"});
        cli({"host-add", "web-01", "10.0.0.11", "-u", "deploy", "--group", "production"});
        cli({"host-add", "db-primary", "db.internal.example", "-u", "postgres", "-p", "2222", "--group", "production"});
        cli({"host-add", "cache", "10.0.1.7", "-u", "ops", "--group", "staging"});
        cli({"host-add", "build-agent-with-a-rather-long-name", "ci.example.org", "-u", "ci"});
    }
    std::filesystem::path path() const { return dir_.path() / "vault.json"; }
    // Opens the file anew at each call, so several windows in one test can each have a service of
    // their own over the same data.
    vorlinth_vault_service::VaultService service() const { return vorlinth_vault_service::VaultService::open(path()); }

private:
    void cli(std::vector<std::string> args) {
        // The program and the file option go in front of the subcommand: {"group-add", "staging"}
        // becomes program, --data-file, path, group-add, staging.
        args.insert(args.begin(), {VORLINTH_CLI_PROGRAM, "--data-file", path().string()});
        const auto result = test_support::run_process(args);
        // A fatal assertion only leaves this helper: the constructor goes on with its next
        // command, and the test is marked as failed.
        ASSERT_EQ(result.exit_code, 0) << result.err;
    }
    // The folder lives as long as this object, so tests declare the sample data before the windows
    // that use its file.
    test_support::TempDir dir_{"vorlinth-desktop-shell"};
};

// The app in a headless window of a given size, frame by frame.
class ShellWindow {
public:
    // The platform is made in the initialiser list and the app in the body, after the prefs folder
    // member exists.
    ShellWindow(DataLocation location, Vec2 size, vorlinth_desktop_prefs::UiPrefs prefs = {})
        : platform_(testing::headless_app()) {
        app = testing::make_desktop_app(std::move(location), std::move(prefs));
        // Time comes from the `clock` member, so it moves only when a test draws a frame or adds
        // to it. Delays and animations can be stepped without waiting.
        platform_->context().set_clock([this] { return clock; });
        window_ = platform_->open_window({.title = "VORLINTH", .size = size},
                                         [this](ui_toolkit::Ui& ui) { updated = app->update(ui).has_value(); });
        // Two frames, so that what the first one measures is in the layout before a test reads
        // pixels or positions.
        frame();
        frame();
    }
    ~ShellWindow() {
        // The window goes before the app shuts down, since its drawing callback calls into the
        // app. A test may have closed it already through the close button, hence the question
        // first.
        if (open()) platform_->close_window(window_);
        app->shutdown();
    }
    // The clock and drawing callbacks hold `this`, so a copied or moved window would leave them
    // pointing at the old object.
    ShellWindow(const ShellWindow&) = delete;
    ShellWindow& operator=(const ShellWindow&) = delete;

    void frame() {
        // About one frame at 60 per second.
        clock += 0.016;
        platform_->step(true);
    }
    void move(Vec2 p) {
        platform_->input(window_)->push(ui_toolkit::PointerMoved{p});
        frame();
    }
    // Draws a frame for each change of the button, so a press and its release are seen in separate
    // frames and a drag can be made from press, moves and release.
    void press(Vec2 p, bool down, ui_toolkit::PointerButton button = ui_toolkit::PointerButton::Primary) {
        platform_->input(window_)->pointer_button(p, button, down, clock);
        frame();
    }
    // Three frames in all: hover, press and release. Commands the release causes are in the last
    // output when this returns.
    void click(Vec2 p, ui_toolkit::PointerButton button = ui_toolkit::PointerButton::Primary) {
        move(p);
        press(p, true, button);
        press(p, false, button);
    }
    void key(ui_toolkit::Key key) {
        // Press and release of a key reach the app in the same frame, unlike those of the pointer.
        platform_->input(window_)->push(ui_toolkit::KeyEvent{key, {}, true, false});
        platform_->input(window_)->push(ui_toolkit::KeyEvent{key, {}, false, false});
        frame();
    }
    // An empty image stands in when the window has presented nothing, so a size check fails
    // instead of a null read.
    ui_toolkit::Image image() { return platform_->presented(window_).value_or(ui_toolkit::Image{}); }
    // Needs a window that has drawn; sent() therefore asks for the output before it comes here.
    const ui_toolkit::FrameOutput& output() const { return *platform_->last_output(window_); }
    bool open() const { return platform_->is_open(window_); }
    kestrune_ui_kit::Palette palette() { return kestrune_ui_kit::current_palette(platform_->context()); }
    ui_toolkit::Context& ctx() { return platform_->context(); }

    template <class Command>
    bool sent() const {
        if (!platform_->last_output(window_)) return false;
        // Looks at the last frame only. A command sent one frame earlier is no longer found, so
        // the question must follow the input directly.
        for (const auto& command : output().commands) {
            if (std::holds_alternative<Command>(command)) return true;
        }
        return false;
    }

    // Declared before the app, so the folder is still there while the app is destroyed.
    testing::PrefsFolder prefs;
    double clock = 0;
    std::unique_ptr<DesktopApp> app;
    bool updated = false;

private:
    // Declared after the app and so destroyed before it: the callbacks it holds use the app.
    std::unique_ptr<ui_toolkit::Application> platform_;
    ui_toolkit::WindowHandle window_{};
};

vorlinth_desktop_prefs::UiPrefs shell_prefs(vorlinth_desktop_prefs::ThemeMode theme) {
    vorlinth_desktop_prefs::UiPrefs prefs;
    prefs.theme = theme;
    return prefs;
}

bool shell_same(Color a, Color b) {
    // Alpha is left out, as the pixels are compared by visible colour only.
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

TEST(ShellFrame, SampleDataScreenshotsLightAndDarkAtTwoWidths) {
    ShellSampleData data;
    for (const auto theme : {vorlinth_desktop_prefs::ThemeMode::Light, vorlinth_desktop_prefs::ThemeMode::Dark}) {
        for (const float width : {1280.0f, 900.0f}) {
            ShellWindow w(data.service(), {width, 760}, shell_prefs(theme));
            testing::set_sessions(*w.app, testing::open_session(w.app->vault_view.hosts.at(0).id),
                                  testing::open_session(std::nullopt));
            // One connected host session and a local one that failed.
            w.app->session_registry.sessions[0].status = vorlinth_sessions::SessionState::Connected;
            w.app->session_registry.sessions[1].status = vorlinth_sessions::SessionState::Failed;
            w.frame();
            const std::string name = std::string("shell-") + std::to_string(static_cast<int>(width)) + "-" +
                                     (theme == vorlinth_desktop_prefs::ThemeMode::Dark ? "dark" : "light");
            const ui_toolkit::Image shot = w.image();
            testing::keep_screenshot(shot, name);
            // One pixel per point, which is why the points in the checks below can be used as
            // pixel positions.
            ASSERT_EQ(shot.width, static_cast<int>(width));
            const kestrune_ui_kit::Palette palette = w.palette();
            EXPECT_EQ(palette.is_dark(), theme == vorlinth_desktop_prefs::ThemeMode::Dark);
            // Three pixels from the top is in the bar's margin, above its controls, where only the
            // fill shows.
            EXPECT_TRUE(shell_same(shot.pixel(400, 3), palette.bg_panel)) << name << ": the title bar";
            // 120 points from the left is inside the full sidebar but well right of the narrow
            // rail, so this pixel tells the two apart.
            EXPECT_TRUE(shell_same(shot.pixel(120, 520), width >= 1100 ? palette.bg_panel : palette.bg_app))
                << name << ": the full sidebar from 1100 points, else the rail";

            // A session page with two sessions side by side.
            w.app->current_tab = DesktopTab{DesktopTab::Session{1}};
            // Both sessions are named by their index in the registry, and the current tab is one
            // of the pair.
            w.app->terminal_split = {.active = true, .left = 0, .right = 1};
            w.frame();
            w.frame();
            testing::keep_screenshot(w.image(), name + "-split");
        }
    }
}

TEST(ShellFrame, AWindowOf1100ShowsTheFullSidebarAnd1099TheRail) {
    ShellSampleData data;
    for (const float width : {1100.0f, 1099.0f}) {
        // The dark palette tells the panels' fill from the page's.
        ShellWindow w(data.service(), {width, 700}, shell_prefs(vorlinth_desktop_prefs::ThemeMode::Dark));
        const auto shot = w.image();
        const auto palette = w.palette();
        // Were the two fills equal, the pixel checks below would pass with either layout.
        ASSERT_FALSE(shell_same(palette.bg_app, palette.bg_panel));
        EXPECT_TRUE(shell_same(shot.pixel(120, 520), width >= 1100 ? palette.bg_panel : palette.bg_app)) << width;
        // Left of the rail's buttons and of the sidebar's rows and card.
        EXPECT_TRUE(shell_same(shot.pixel(2, 400), palette.bg_panel)) << width << ": the rail or the sidebar";
    }
}

TEST(ShellFrame, TheRailsExpandButtonAndTheDensityTheFramePublishes) {
    ShellSampleData data;
    auto prefs = shell_prefs(vorlinth_desktop_prefs::ThemeMode::Dark);
    prefs.density = vorlinth_desktop_prefs::Density::Compact;
    prefs.sidebar_collapsed = true;
    ShellWindow wide(data.service(), {1280, 700}, prefs);
    // Read from the context and not from the app, because widgets take the density from there.
    EXPECT_EQ(vorlinth_app_widgets::current_density(wide.ctx()), vorlinth_desktop_prefs::Density::Compact);
    EXPECT_TRUE(shell_same(wide.image().pixel(120, 520), wide.palette().bg_app)) << "collapsed: the rail";
    wide.click({26, 108});  // the rail's expand button
    wide.frame();
    EXPECT_FALSE(wide.app->sidebar_collapsed);
    EXPECT_TRUE(shell_same(wide.image().pixel(120, 520), wide.palette().bg_panel)) << "the full sidebar is back";

    // In a medium window the same button opens the overlay; the collapsed
    // flag keeps its value for a wide window.
    ShellWindow medium(data.service(), {900, 700}, prefs);
    // Its first showing lays the frame out twice (the sections' height is
    // measured): the click still counts once.
    medium.click({26, 108});
    // If both layout passes counted the click, the second would toggle the overlay shut again.
    EXPECT_TRUE(medium.app->sidebar_overlay_open);
    EXPECT_TRUE(medium.app->sidebar_collapsed);
    // So does the title bar's sidebar button, also on the overlay's first
    // showing.
    ShellWindow header(data.service(), {900, 700}, prefs);
    // (left of the notices bell, which shows while announcements are on)
    header.click({573, 25});
    EXPECT_TRUE(header.app->sidebar_overlay_open);

    // A rail button picks its section.
    medium.key(ui_toolkit::Key::Escape);
    // Escape has closed the overlay, so this click lands on the rail and not on a sidebar row
    // above it.
    medium.click({26, 189});
    EXPECT_EQ(medium.app->vault_section, VaultSection::Keychain);
}

TEST(ShellFrame, ASessionPrintingOutputKeepsItsTabsDotPulsing) {
    ShellSampleData data;
    ShellWindow w(data.service(), {1280, 700}, shell_prefs(vorlinth_desktop_prefs::ThemeMode::Light));
    testing::set_sessions(*w.app, testing::open_session(w.app->vault_view.hosts.at(0).id));
    auto& session = w.app->session_registry.sessions[0];
    session.status = vorlinth_sessions::SessionState::Connected;
    // The new tab is written to "ui.json" first, shortly after it appeared.
    w.frame();
    // Lets the pending save happen first. Its timer would otherwise ask for an early repaint too,
    // and the quiet session below could not be told from a busy one.
    w.clock += kPrefsSaveDelaySeconds;
    w.frame();
    ASSERT_TRUE(w.output().repaint_after);
    // The output's wish for its next repaint shows whether something is animated: a long wait
    // means a still dot, a short one a pulsing dot.
    EXPECT_GT(*w.output().repaint_after, 0.5) << "a quiet session's dot stands still";
    // This time is read from the session's own clock, not the window's made-up one, so "now" has
    // to come from there as well.
    session.last_output_at = vorlinth_sessions::TerminalSession::Clock::now();
    w.frame();
    ASSERT_TRUE(w.output().repaint_after);
    // The tiny addition only absorbs floating-point rounding around 0.08 seconds.
    EXPECT_LE(*w.output().repaint_after, 0.08 + 1e-9);
    testing::keep_screenshot(w.image(), "shell-1280-light-receiving");
}

TEST(ShellFrame, WithoutADataFileNoSidePanelAndTheErrorPage) {
    // A message in place of a service puts the app in its state without a data file.
    ShellWindow w(std::string("the data file is damaged"), {1280, 700},
                  shell_prefs(vorlinth_desktop_prefs::ThemeMode::Dark));
    const auto shot = w.image();
    testing::keep_screenshot(shot, "shell-store-error");
    // At 30 points from the left either the rail or the sidebar would cover the page, so one pixel
    // rules out both.
    EXPECT_TRUE(shell_same(shot.pixel(30, 520), w.palette().bg_app)) << "no rail and no sidebar";
}

TEST(ShellFrame, EscapeClosesTheSidebarOverlayWithoutReachingThePage) {
    ShellSampleData data;
    ShellWindow w(data.service(), {900, 700}, shell_prefs(vorlinth_desktop_prefs::ThemeMode::Dark));
    w.app->sidebar_overlay_open = true;
    w.frame();
    w.frame();
    testing::keep_screenshot(w.image(), "shell-900-sidebar-overlay");
    // In a window this narrow the same pixel shows the page while the overlay is closed, as the
    // check after Escape confirms.
    EXPECT_TRUE(shell_same(w.image().pixel(120, 520), w.palette().bg_panel)) << "the overlay covers the page";
    w.key(ui_toolkit::Key::Escape);
    EXPECT_FALSE(w.app->sidebar_overlay_open);
    w.frame();
    EXPECT_TRUE(shell_same(w.image().pixel(120, 520), w.palette().bg_app));

    // A click outside the overlay closes it too; one inside picks a section.
    w.app->sidebar_overlay_open = true;
    w.frame();
    // The section starts as Hosts, so any other value afterwards shows that the click reached a
    // row.
    w.click({80, 233});  // the third row, below the sidebar's title
    EXPECT_NE(w.app->vault_section, VaultSection::Hosts) << "a row of the overlay was picked";
    EXPECT_FALSE(w.app->sidebar_overlay_open) << "picking a section closes the overlay";
    w.app->sidebar_overlay_open = true;
    w.frame();
    // Right of the overlay, over the page.
    w.click({600, 400});
    EXPECT_FALSE(w.app->sidebar_overlay_open);

    // A narrow session page shows its rail over the page, on the right.
    ShellWindow narrow(data.service(), {800, 600}, shell_prefs(vorlinth_desktop_prefs::ThemeMode::Dark));
    testing::set_sessions(*narrow.app, testing::open_session(std::nullopt));
    narrow.app->current_tab = DesktopTab{DesktopTab::Session{0}};
    narrow.frame();
    // 20 points from the right edge: the page's own colour here shows that a narrow window gives
    // the session rail no fixed place.
    EXPECT_FALSE(shell_same(narrow.image().pixel(780, 300), narrow.palette().bg_panel)) << "not docked";
    narrow.app->aux_overlay_open = true;
    narrow.frame();
    narrow.frame();
    testing::keep_screenshot(narrow.image(), "shell-800-session-rail-overlay");
    EXPECT_TRUE(shell_same(narrow.image().pixel(780, 300), narrow.palette().bg_panel)) << "the rail's overlay";
    narrow.key(ui_toolkit::Key::Escape);
    EXPECT_FALSE(narrow.app->aux_overlay_open);
}

TEST(ShellFrame, TheSidebarEdgeClampsAndSavesThePreferencesOnceOnRelease) {
    ShellSampleData data;
    ShellWindow w(data.service(), {1280, 700}, shell_prefs(vorlinth_desktop_prefs::ThemeMode::Light));
    const auto file = vorlinth_desktop_prefs::ui_prefs_path();
    ASSERT_TRUE(file);
    // The later checks take the file's existence as proof of a save, so it must not be there yet
    // after the opening frames.
    ASSERT_FALSE(std::filesystem::exists(*file));
    const float y = 400;
    // The sidebar is 200 points wide, so the divider is grabbed half a point past its edge.
    w.move({200.5f, y});
    w.press({200.5f, y}, true);
    for (float x : {230.0f, 300.0f, 420.0f})
        w.move({x, y});
    EXPECT_FALSE(std::filesystem::exists(*file)) << "nothing is written while the divider moves";
    // During the drag the stored width stays at 200; the new one is taken over on release.
    EXPECT_FLOAT_EQ(w.app->panels.sidebar_width, 200);
    w.press({420, y}, false);
    EXPECT_TRUE(std::filesystem::exists(*file)) << "the release writes ui.json";
    // The pointer was let go at 420, past the limit, so the width ends at 320 and not where the
    // pointer is.
    EXPECT_FLOAT_EQ(w.app->panels.sidebar_width, 320) << "at most 320 points";
    const auto written = std::filesystem::last_write_time(*file);
    w.frame();
    w.frame();
    // An unchanged write time after two more frames shows that the save is not repeated while
    // nothing changes.
    EXPECT_EQ(std::filesystem::last_write_time(*file), written) << "once";
}

TEST(ShellFrame, CaptionButtonsSendTheirWindowCommands) {
    ShellSampleData data;
    ShellWindow w(data.service(), {1280, 700}, shell_prefs(vorlinth_desktop_prefs::ThemeMode::Light));
    // The buttons are 46 points wide at the right edge, in a 34-point row
    // under the bar's 8-point margin; they reach over it to the top edge.
    const float y = 2;
    // The middle of the last button: 1280 less half of 46.
    w.move({1280 - 23, y});
    EXPECT_TRUE(shell_same(w.image().pixel(1280 - 23, 1), w.palette().danger)) << "close hovered";
    w.press({1280 - 23, y}, true);
    // A press this close to the window's top edge could also begin a resize, so the button has to
    // win there.
    EXPECT_FALSE(w.sent<ui_toolkit::command::BeginResize>()) << "the top edge is the button's";
    w.move({600, 600});
    // Letting go away from the button cancels the click. The window stays open, which the rest of
    // the test depends on.
    w.press({600, 600}, false);
    EXPECT_FALSE(shell_same(w.image().pixel(1280 - 23, 1), w.palette().danger)) << "plain again";
    // Maximise, then restore: the window's width changes under the buttons.
    for (int i = 0; i < 2; ++i) {
        // Read again on each turn, because the first click widens the window and moves the
        // buttons. In a window of 1280 the maximise button's middle is 1280 - 46 - 23 = 1211.
        const float width = static_cast<float>(w.image().width);
        w.click({width - 46 - 23, y});
        EXPECT_TRUE(w.sent<ui_toolkit::command::Maximized>()) << i;
        // The command was checked on the frame of the click; one more lets the new size reach the
        // layout before the width is read again.
        w.frame();
    }
    EXPECT_EQ(w.image().width, 1280) << "restored";

    // The title bar's margin is its move and maximise handle.
    w.move({600, 3});
    w.press({600, 3}, true);
    // The move command is looked for after a real drag, on the frame in which the pointer moved
    // with the button down.
    w.move({640, 20});
    EXPECT_TRUE(w.sent<ui_toolkit::command::StartMove>());
    w.press({640, 20}, false);

    // Two buttons of 46 points lie to the right, which puts the middle of the minimise button at
    // 1165.
    w.click({1280 - 92 - 23, 20});
    EXPECT_TRUE(w.sent<ui_toolkit::command::Minimized>());

    // A window of its own, since nothing more can be done with it after the click.
    ShellWindow closing(data.service(), {1280, 700}, shell_prefs(vorlinth_desktop_prefs::ThemeMode::Light));
    closing.click({1280 - 23, 20});
    EXPECT_FALSE(closing.open()) << "the close button closed the window";
}

TEST(ShellFrame, TabsActivateCloseAndScrollTheSelectionIntoView) {
    ShellSampleData data;
    ShellWindow w(data.service(), {900, 700}, shell_prefs(vorlinth_desktop_prefs::ThemeMode::Light));
    // Twelve tabs of the host with the longest name take far more room than 900 points, so the row
    // has to scroll.
    for (int i = 0; i < 12; ++i)
        w.app->session_registry.sessions.push_back(testing::open_session(w.app->vault_view.hosts.at(3).id));
    w.frame();
    // The tabs row lies under the title bar: find it by the tabs' access nodes.
    auto tab_rects = [&] {
        std::vector<ui_toolkit::AccessNode> tabs;
        for (const auto& node : w.output().access) {
            // Rows of other lists have the same role, so a tab must also carry a selected state
            // and start in the top 100 points.
            if (node.role == ui_toolkit::AccessRole::ListItem && node.selected.has_value() && node.rect.min.y < 100)
                tabs.push_back(node);
        }
        // Returns copies, because the nodes in the output are replaced when the next frame is
        // drawn.
        return tabs;
    };
    ASSERT_GE(tab_rects().size(), 2u);
    w.click(tab_rects()[1].rect.center());
    // The first tab is not a session, so the tab at index 1 belongs to session 0.
    EXPECT_TRUE(same_tab(w.app->current_tab, DesktopTab{DesktopTab::Session{0}}));

    // The last session's tab lies far outside the view. It is selected by setting the state and
    // not by a click, so the strip itself has to notice and scroll.
    w.app->current_tab = DesktopTab{DesktopTab::Session{11}};
    w.frame();
    w.frame();
    testing::keep_screenshot(w.image(), "shell-900-tabs-revealed");
    // Without this flag the test would pass when no selected tab is found at all.
    bool seen = false;
    for (const auto& node : tab_rects()) {
        if (node.selected == true) {
            seen = true;
            EXPECT_LE(node.rect.max.x, 900.5f) << "the selected tab was scrolled into view";
            EXPECT_GE(node.rect.min.x, 0.0f);
        }
    }
    EXPECT_TRUE(seen);

    // A middle click anywhere on a tab closes it.
    w.app->new_tab_open = true;
    w.app->current_tab = DesktopTab{DesktopTab::NewTab{}};
    w.frame();
    w.frame();
    const auto tabs = tab_rects();
    ASSERT_FALSE(tabs.empty());
    // The new tab stands last in the row, behind the twelve sessions.
    EXPECT_TRUE(tabs.back().selected == true);
    w.click(tabs.back().rect.center(), ui_toolkit::PointerButton::Middle);
    EXPECT_FALSE(w.app->new_tab_open);
    // With its tab closed, the selection goes back to the vaults page.
    EXPECT_TRUE(w.app->current_tab.is<DesktopTab::Vaults>());
}

TEST(ShellFrame, TheSplitDividerKeepsBothPanesAndTheSerialPageHasItsRows) {
    ShellSampleData data;
    ShellWindow w(data.service(), {1280, 700}, shell_prefs(vorlinth_desktop_prefs::ThemeMode::Dark));
    testing::set_sessions(*w.app, testing::open_session(std::nullopt), testing::open_session(std::nullopt));
    w.app->current_tab = DesktopTab{DesktopTab::Session{0}};
    w.app->terminal_split = {.active = true, .left = 0, .right = 1};
    w.app->drawer_open = false;
    w.frame();
    w.frame();
    // The central page spans the window; the divider sits in its middle.
    const float y = 400;
    // The panes share 1279 points beside a divider of one point. Half of that, 639.5, rounds to
    // 640, and another half point gives 640.5, the middle of the divider.
    const float middle = std::round((1280 - 1) * 0.5f) + 0.5f;
    w.move({middle, y});
    w.press({middle, y}, true);
    // The pointer goes far beyond the left limit, so the final place is set by the limit and not
    // by the pointer.
    for (float x : {400.0f, 100.0f, 10.0f})
        w.move({x, y});
    w.press({10, y}, false);
    // At this width a quarter is the stricter limit: 0.25 * 1279 is about 320 points, more than
    // the 280 a pane needs.
    EXPECT_GE(w.app->terminal_split_fraction * 1279, 280 - 0.5f) << "the left pane keeps 280 points";
    EXPECT_GE(w.app->terminal_split_fraction, 0.25f);
    // The upper bound shows that the divider really travelled from one half down to its limit;
    // staying put would satisfy the two checks before.
    EXPECT_LT(w.app->terminal_split_fraction, 0.25f + 0.06f) << "it moved as far as it may";
    w.move({middle, y});
    // The divider is grabbed where it now stands: a fraction of 0.25 puts it at about 320.25.
    w.press({w.app->terminal_split_fraction * 1279 + 0.5f, y}, true);
    w.move({1270, y});
    w.press({1270, y}, false);
    // Three quarters leave the right pane about 320 points, the mirror of the limit on the left.
    EXPECT_FLOAT_EQ(w.app->terminal_split_fraction, 0.75f) << "at most three quarters";

    w.app->serial_open = true;
    w.app->current_tab = DesktopTab{DesktopTab::Serial{}};
    w.frame();
    w.frame();
    testing::keep_screenshot(w.image(), "shell-1280-dark-serial");
    // Drawing the page must not send the app back to another tab.
    EXPECT_TRUE(w.app->current_tab.is<DesktopTab::Serial>());
}

TEST(ShellFrame, RevealOffsetKeepsATabInView) {
    struct Case {
        float offset, left, right, view, want;
    };
    // A tab already in view leaves the offset alone: from 120 a view of 300 reaches 420 and holds
    // 150 to 400. One past the right edge scrolls just far enough, 520 - 300 = 220. One before the
    // left edge becomes the new start, so 500 drops to 100.
    for (const Case c : std::vector<Case>{
             {0, 10, 100, 300, 0}, {0, 400, 520, 300, 220}, {500, 100, 200, 300, 100}, {120, 150, 400, 300, 120}}) {
        EXPECT_FLOAT_EQ(reveal_offset(c.offset, c.left, c.right, c.view), c.want) << c.left << " " << c.right;
    }
}

}  // namespace
}  // namespace vorlinth_desktop
