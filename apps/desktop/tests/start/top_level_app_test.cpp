// The main window's frames on the offscreen platform, with the context's
// clock in the test's hand: the splash, the app's creation, the hand-off to
// the remembered placement, the covered first frames, and the exit.
#include "vorlinth_desktop/start/top_level_app.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop_test_support.hpp"
#include "kestrune_ui_kit/account/account_service.hpp"
#include "test_support/scoped_env.hpp"
#include "test_support/temp_dir.hpp"
#include "ui_toolkit/label_check.hpp"
#include "vorlinth_desktop/app/assets.hpp"
#include "vorlinth_desktop/start/exit_trace.hpp"
#include "vorlinth_desktop_prefs/prefs_file.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_sessions/terminal_session.hpp"

namespace vorlinth_desktop {
namespace {

using ui_toolkit::Vec2;

// One main window driven frame by frame; its preferences are saved into a
// folder of its own.
class MainWindowRun {
public:
    MainWindowRun(vorlinth_desktop_prefs::UiPrefs prefs, bool offscreen, SplashTiming timing)
        : app_(testing::headless_app()) {
        app_->context().set_clock([this] { return clock; });
        MainWindowStart start =
            main_window_start(prefs, "VORLINTH - test", offscreen, app_->monitors(), app_->context().zoom());
        const ui_toolkit::ViewportOptions options = start.options;
        top_ = std::make_unique<TopLevelApp>(
            app_->context(),
            StartState{std::move(prefs), std::move(start),
                       vorlinth_vault_service::VaultService::open(config_ / "vault.json")},
            timing, SplashLogos{assets::splash_logo_light, assets::splash_logo_dark});
        window_ = app_->open_window(options, [this](ui_toolkit::Ui& ui) {
            if (before_frame) before_frame(ui);
            top_->update(ui);
            viewport = ui.viewport();
        });
    }
    void frame(double advance = 0.016) {
        clock += advance;
        app_->step(true);
    }
    std::uint64_t frames() const { return app_->frames(window_); }
    TopLevelApp& top() { return *top_; }
    ui_toolkit::Context& context() { return app_->context(); }
    // The preferences go to another folder (one that fails, say) from now on.
    void save_prefs_in(const std::filesystem::path& folder) const { config_variable_.set(folder.string()); }
    ui_toolkit::Image presented() { return app_->presented(window_).value_or(ui_toolkit::Image{}); }
    // Whether the last frame painted a text that starts with `start`.
    bool painted_starting(std::string_view start) const {
        const ui_toolkit::FrameOutput* output = app_->last_output(window_);
        if (output == nullptr) return false;
        for (const auto& label : ui_toolkit::testing::painted_labels(*output))
            if (label.text.starts_with(start)) return true;
        return false;
    }
    vorlinth_desktop_prefs::UiPrefs saved_prefs() const {
        const auto text = test_support::read_file(config_ / "ui.json");
        auto prefs = vorlinth_desktop_prefs::parse_ui_prefs(text);
        EXPECT_TRUE(prefs) << text;
        return prefs.value_or(vorlinth_desktop_prefs::UiPrefs{});
    }

    double clock = 0;
    ui_toolkit::ViewportInfo viewport{};
    std::function<void(ui_toolkit::Ui&)> before_frame{};

private:
    test_support::TempDir config_{"vorlinth-desktop-prefs"};
    // Before the app, so that it still names the folder while the app ends.
    test_support::ScopedEnv config_variable_{"VORLINTH_CONFIG_DIR", config_.path().string()};
    std::unique_ptr<ui_toolkit::Application> app_;
    std::unique_ptr<TopLevelApp> top_;
    ui_toolkit::WindowHandle window_{};
};

struct TraceLines {
    std::vector<std::string> lines;
    TraceLines() {
        reset_exit_trace_clock_for_test();
        set_exit_trace_enabled_for_test(true);
        set_exit_trace_sink([this](std::string_view line) {
            // "[exit-trace] +12ms start save prefs\n" -> "start save prefs"
            std::string text(line.substr(line.find("ms ") + 3));
            text.pop_back();
            lines.push_back(text.substr(0, text.find(" (")).substr(0, text.find(" unix_ms=")));
        });
    }
    ~TraceLines() {
        set_exit_trace_sink(nullptr);
        set_exit_trace_enabled_for_test(std::nullopt);
    }
};

vorlinth_desktop_prefs::UiPrefs prefs_with_window(std::optional<std::array<float, 2>> size) {
    vorlinth_desktop_prefs::UiPrefs prefs;
    prefs.window = size;
    return prefs;
}

TEST(DesktopTopLevelApp, OffscreenStartMakesTheAppOnItsSecondFrameAtTheRememberedSize) {
    struct Case {
        std::optional<std::array<float, 2>> saved;
        Vec2 inner;
    };
    const Case cases[] = {
        {std::nullopt, {1180, 760}},
        {std::array<float, 2>{900, 600}, {900, 600}},
        {std::array<float, 2>{500, 300}, {720, 480}},  // never below the minimum
    };
    for (const Case& c : cases) {
        MainWindowRun run(prefs_with_window(c.saved), true, splash_timing(std::nullopt, true));
        run.frame(0);
        EXPECT_EQ(run.top().app(), nullptr);
        run.frame(0);
        ASSERT_NE(run.top().app(), nullptr);
        EXPECT_EQ(run.frames(), 2u);
        for (int i = 0; i < 30 && run.viewport.inner_size != c.inner; ++i)
            run.frame(0.05);
        EXPECT_EQ(run.viewport.inner_size, c.inner);
        EXPECT_EQ(run.viewport.title, "VORLINTH - test");
        EXPECT_FALSE(run.top().handing_off());
    }
}

TEST(DesktopTopLevelApp, NormalStartShowsNoInterfaceBeforeTheWindowHasItsPlace) {
    vorlinth_desktop_prefs::UiPrefs prefs = prefs_with_window(std::array<float, 2>{900, 600});
    prefs.window_place = "100,60;550,360;1";
    prefs.theme = vorlinth_desktop_prefs::ThemeMode::Dark;
    MainWindowRun run(prefs, false, splash_timing(std::nullopt, false));
    run.frame(0);
    EXPECT_EQ(run.viewport.inner_size, (Vec2{560, 340}));
    ASSERT_TRUE(run.viewport.outer_position);
    EXPECT_EQ(*run.viewport.outer_position, (Vec2{520, 330})) << "centred on the 1600 x 1000 screen";
    run.frame(0.5);
    EXPECT_EQ(run.top().app(), nullptr) << "not before 600 ms";
    run.frame(0.15);
    ASSERT_NE(run.top().app(), nullptr);
    testing::keep_screenshot(run.presented(), "desktop-splash");

    // The splash keeps its 0.9 s and fades; then the hand-off; then three
    // covered frames. The page's header (a dark panel) shows only after.
    const ui_toolkit::Color cover = ui_toolkit::Color::rgb(19, 16, 27);
    bool handoff_seen = false;
    int covered_after_handoff = 0;
    bool page_seen = false;
    for (int i = 0; i < 200; ++i) {
        run.frame(0.02);
        handoff_seen |= run.top().handing_off();
        const ui_toolkit::Image image = run.presented();
        ASSERT_GT(image.width, 40);
        const bool page = image.pixel(30, 17) != cover && image.pixel(image.width / 2, image.height / 2) != cover &&
                          image.width == 900;
        if (handoff_seen && !run.top().handing_off()) {
            if (!page) {
                ++covered_after_handoff;
                continue;
            }
            EXPECT_EQ(run.viewport.inner_size, (Vec2{900, 600}));
            ASSERT_TRUE(run.viewport.outer_position);
            EXPECT_EQ(*run.viewport.outer_position, (Vec2{100, 60}));
            testing::keep_screenshot(image, "desktop-first-page");
            page_seen = true;
            break;
        }
        EXPECT_FALSE(page && run.top().app() && handoff_seen) << "frame " << i;
    }
    EXPECT_TRUE(handoff_seen);
    EXPECT_TRUE(page_seen);
    EXPECT_EQ(covered_after_handoff, 3) << "the app's first three frames are covered";

    // The app's frames started the account service; the exit ends its worker.
    const auto account = kestrune_ui_kit::account::account_service(run.context());
    ASSERT_TRUE(account);
    TraceLines trace;
    run.top().on_exit();
    EXPECT_EQ(trace.lines, testing::app_shutdown_trace);
    EXPECT_TRUE(account->wait_for_worker_end(std::chrono::seconds(30)));
    EXPECT_FALSE(run.top().app()->runtime_running());
    const auto saved = run.saved_prefs();
    EXPECT_EQ(saved.window_place, "100,60;550,360;1");
    EXPECT_EQ(saved.window, (std::array<float, 2>{900, 600}));
    EXPECT_FALSE(saved.maximized);
}

// A window remembered on a larger screen (or at a smaller scale) no longer
// fits where it was on the 1600 x 1000 screen: it is pushed onto it, and
// the place it keeps is still the remembered one, so that it goes back there
// where it fits again. Moved by the user, it keeps where it was moved to.
TEST(DesktopTopLevelApp, AWindowThatNoLongerFitsWhereItWasKeepsThatPlaceUntilItIsMoved) {
    vorlinth_desktop_prefs::UiPrefs prefs = prefs_with_window(std::array<float, 2>{1400, 900});
    prefs.window_place = "500,400;1200,850;1";
    const auto shown = [](MainWindowRun& run) {
        for (int i = 0; i < 400 && !(run.top().app() && !run.top().handing_off() &&
                                     run.top().app()->window_state().placement.observed);
             ++i)
            run.frame(0.02);
        return run.top().app() && !run.top().handing_off();
    };
    for (const bool moved : {false, true}) {
        MainWindowRun run(prefs, false, splash_timing(std::nullopt, false));
        ASSERT_TRUE(shown(run));
        ASSERT_TRUE(run.viewport.outer_position);
        EXPECT_EQ(*run.viewport.outer_position, (Vec2{200, 100})) << "as far as it fits";
        EXPECT_EQ(run.viewport.inner_size, (Vec2{1400, 900}));
        if (moved) {
            run.before_frame = [](ui_toolkit::Ui& ui) { ui.send(ui_toolkit::command::OuterPosition{{150, 80}}); };
            run.frame(0.02);
            run.before_frame = nullptr;
            for (int i = 0; i < 10 && run.viewport.outer_position != Vec2{150, 80}; ++i)
                run.frame(0.02);
        }
        for (int i = 0; i < 5; ++i)
            run.frame(0.02);
        run.top().on_exit();
        const auto saved = run.saved_prefs();
        const kestrune_ui_kit::PixelPoint kept =
            moved ? kestrune_ui_kit::PixelPoint{150, 80} : kestrune_ui_kit::PixelPoint{500, 400};
        EXPECT_EQ(kestrune_ui_kit::WindowPlacement::parse(saved.window_place).position, kept) << saved.window_place;
        EXPECT_EQ(saved.window, (std::array<float, 2>{1400, 900}));
    }
}

TEST(DesktopTopLevelApp, ClosingDuringTheSplashTracesOnlyTheRequest) {
    MainWindowRun run(prefs_with_window(std::nullopt), false, splash_timing(std::nullopt, false));
    run.frame(0);
    run.frame(0.1);
    ASSERT_EQ(run.top().app(), nullptr);
    TraceLines trace;
    run.top().on_exit();
    EXPECT_EQ(trace.lines, std::vector<std::string>{"close requested"});
}

TEST(DesktopTopLevelApp, ClosingBeforeTheAppDrewKeepsTheRememberedPlacement) {
    vorlinth_desktop_prefs::UiPrefs prefs = prefs_with_window(std::array<float, 2>{900, 600});
    prefs.window_place = "100,60;550,360;1.25;1f";
    prefs.maximized = true;
    MainWindowRun run(prefs, false, splash_timing(std::nullopt, false));
    run.frame(0);
    run.frame(0.7);
    ASSERT_NE(run.top().app(), nullptr);
    run.top().on_exit();
    const auto saved = run.saved_prefs();
    EXPECT_EQ(saved.window_place, prefs.window_place);
    EXPECT_EQ(saved.window, prefs.window);
    EXPECT_TRUE(saved.maximized);
}

TEST(DesktopTopLevelApp, ClosingMaximizedOrInFullScreenSavesThatState) {
    {
        vorlinth_desktop_prefs::UiPrefs prefs = prefs_with_window(std::array<float, 2>{900, 600});
        prefs.maximized = true;
        MainWindowRun run(prefs, true, splash_timing(std::nullopt, true));
        for (int i = 0; i < 30 && !(run.top().app() && run.top().app()->window_state().maximized); ++i)
            run.frame(0.05);
        ASSERT_TRUE(run.viewport.maximized);
        run.top().on_exit();
        const auto saved = run.saved_prefs();
        EXPECT_TRUE(saved.maximized);
        EXPECT_EQ(saved.window, (std::array<float, 2>{900, 600})) << "the size to restore to";
    }
    {
        MainWindowRun run(prefs_with_window(std::array<float, 2>{900, 600}), true, splash_timing(std::nullopt, true));
        bool asked = false;
        run.before_frame = [&](ui_toolkit::Ui& ui) {
            if (!asked && run.top().app()) ui.send(ui_toolkit::command::Fullscreen{true});
            asked |= run.top().app() != nullptr;
        };
        for (int i = 0; i < 30 && !(run.top().app() && run.top().app()->window_state().fullscreen); ++i)
            run.frame(0.05);
        ASSERT_TRUE(run.viewport.fullscreen);
        run.top().on_exit();
        const auto saved = run.saved_prefs();
        EXPECT_FALSE(saved.maximized);
        EXPECT_FALSE(saved.window.has_value());
        EXPECT_TRUE(saved.window_place.starts_with("-;")) << saved.window_place;
    }
}

TEST(DesktopTopLevelApp, AFailedPreferenceSaveIsReported) {
    test_support::TempDir dir("vorlinth-desktop-unwritable");
    test_support::write_file(dir / "not-a-folder", "x");
    MainWindowRun run(prefs_with_window(std::nullopt), true, splash_timing(std::nullopt, true));
    run.frame(0);
    run.frame(0);
    ASSERT_NE(run.top().app(), nullptr);
    run.save_prefs_in(dir / "not-a-folder");
    ::testing::internal::CaptureStderr();
    run.top().on_exit();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("preferences not saved: "), std::string::npos) << err;
}

// A damaged account file is told as the app starts, by the account
// worker's first look at it: in the window's language, not in the account
// views' own until the settings window tells them another.
TEST(DesktopTopLevelApp, ADamagedAccountFileIsToldInTheWindowsLanguageFromTheStart) {
    test_support::TempDir store("vorlinth-desktop-account-store");
    test_support::write_file(store / "account.json", "{\"schemaVersion\": 1, \"gener");
    const test_support::ScopedEnv theme_store("KESTRUNE_THEME_STORE", (store / "color-themes.json").string());
    struct LanguageBack {
        ~LanguageBack() { vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::Ko); }
    } language_back;
    vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::En);
    vorlinth_desktop_prefs::UiPrefs prefs = prefs_with_window(std::nullopt);
    prefs.lang = vorlinth_i18n::UiLanguage::En;
    MainWindowRun run(prefs, true, splash_timing(std::nullopt, true));
    const std::string english = "Could not read or write the account file " + (store / "account.json").string();
    EXPECT_TRUE(testing::wait_until([&] {
        run.frame(0.05);
        return run.painted_starting(english) || run.painted_starting("계정 파일");
    })) << "the damaged account file was never told";
    EXPECT_TRUE(run.painted_starting(english));
    EXPECT_FALSE(run.painted_starting("계정 파일")) << "told in Korean in an English window";
    testing::keep_screenshot(run.presented(), "desktop-account-file-damaged-en");
    run.top().on_exit();
}

// A shell script of the test's, ready to run.
std::filesystem::path write_test_shell(const test_support::TempDir& home, const std::string& script) {
    const auto shell = home / "shell";
    test_support::write_file(shell, script);
    std::filesystem::permissions(shell, std::filesystem::perms::owner_all);
    return shell;
}

// A main window opened on a local terminal whose shell is `script`.
struct LocalShellWindow {
    explicit LocalShellWindow(const std::string& script) : shell(write_test_shell(home, script)) {}

    test_support::TempDir home{"vorlinth-desktop-shell-home"};
    std::filesystem::path shell;
    test_support::ScopedEnv open{"VORLINTH_OPEN", "local-term"};
    test_support::ScopedEnv shell_variable{"SHELL", shell.string()};
    test_support::ScopedEnv home_variable{"HOME", home.path().string()};
    MainWindowRun run{prefs_with_window(std::nullopt), true, splash_timing(std::nullopt, true)};
};

// While frames come back to back (an animation, a slow machine) the loop
// never gets to its work between frames, yet a session's events still reach
// the window: its output, then its end after it, as they came.
TEST(DesktopTopLevelApp, SessionEventsArriveWhileFramesNeverPause) {
    LocalShellWindow window("#!/bin/sh\necho output-before-the-end\nexit 5\n");
    MainWindowRun& run = window.run;
    // Only frames: `Application::step` runs no work between them.
    const auto ended = [&] {
        run.frame();
        const DesktopApp* app = run.top().app();
        return app && !app->session_registry.sessions.empty() &&
               app->session_registry.sessions.front().status == vorlinth_sessions::SessionState::Closed;
    };
    ASSERT_TRUE(testing::wait_until(ended, std::chrono::seconds(60)))
        << "the shell's end never reached the window; sessions: "
        << (run.top().app() ? run.top().app()->session_registry.sessions.size() : 0);
    // The queue is closed and empty: the parser writes to the screen no more.
    const auto& screen = run.top().app()->session_registry.sessions.front().screen;
    const std::string text =
        screen.text_between({screen.first_line(), 0}, {screen.end_line() - 1, screen.cols()}).value_or("");
    const auto output = text.find("output-before-the-end");
    ASSERT_NE(output, std::string::npos) << text;
    EXPECT_GT(text.find("세션 종료 (5)."), output) << text;
    run.top().on_exit();
}

// The terminal's rows are laid out once the frame lets go of the sessions,
// while the parser takes in more of a flood: the glyphs still reach the
// picture. The first row holds a run of green blocks, kept out of the
// flood's scroll region below it.
TEST(DesktopTopLevelApp, ATerminalsGlyphsShowWhileItsOutputFloods) {
    std::string blocks;
    for (int i = 0; i < 24; ++i)
        blocks += "\u2588";
    LocalShellWindow window("#!/bin/bash\nprintf '\\033[2J\\033[1;1H\\033[38;2;0;255;0m" + blocks +
                       "\\033[0m\\033[3r\\033[3;1H'\nseq 1 100000\nexec sleep 60\n");
    MainWindowRun& run = window.run;
    const auto green_glyphs = [&] {
        run.frame();
        const ui_toolkit::Image image = run.presented();
        int green = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                const ui_toolkit::Color c = image.pixel(x, y);
                if (c.g > 200 && c.r < 80 && c.b < 80) ++green;
            }
        return green > 200;
    };
    EXPECT_TRUE(testing::wait_until(green_glyphs, std::chrono::seconds(60)))
        << "the first row's glyphs never showed";
    if (const char* shots = std::getenv("UI_TOOLKIT_SCREENSHOTS"))
        (void)ui_toolkit::save_png(run.presented(), std::filesystem::path(shots) / "top-level-flood-glyphs.png");
    run.top().on_exit();
}

}  // namespace
}  // namespace vorlinth_desktop
