// The program on a real X server, watched from outside as a window manager
// would: where its windows appear, how they close, what the shutdown writes.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "desktop_test_support.hpp"
#include "program_on_x.hpp"
#include "scenarios/scenario_on_x.hpp"
#include "test_support/process.hpp"
#include "test_support/temp_dir.hpp"
#include "test_support/xvfb.hpp"
#include "ui_language_scope.hpp"
#include "vorlinth_desktop/scenes/screen_saver_app.hpp"
#include "vorlinth_desktop_prefs/prefs_file.hpp"
#include "x11_input.hpp"

namespace vorlinth_desktop {
namespace {

using Geometry = test_support::X11Probe::Geometry;
using Clock = std::chrono::steady_clock;

constexpr const char* kKoreanTitle = "VORLINTH - 안전한 원격 작업 공간";

// A vorlinth on its own X server with its own settings folder.
struct DesktopOnX {
    test_support::XvfbServer server;
    test_support::TempDir home{"vorlinth-desktop-x11"};
    std::optional<testing::ProbesOnX> probes_on_x;
    std::unique_ptr<test_support::ChildProcess> child;
    std::string program = testing::program;

    explicit DesktopOnX(const std::optional<std::string>& ui_json) {
        if (ui_json) test_support::write_file(home / "ui.json", *ui_json);
    }
    ~DesktopOnX() { child.reset(); }

    void start(std::vector<std::string> args, std::map<std::string, std::string> extra_env = {}) {
        ASSERT_TRUE(server.ok()) << server.error();
        test_support::ProcessOptions options = testing::program_on_x_options(server, home.path());
        options.env["VORLINTH_EXIT_TRACE"] = "1";
        for (auto& [k, v] : extra_env)
            options.env[k] = v;
        args.insert(args.begin(), program);
        // The probe connects as any client does, through these.
        probes_on_x.emplace(server);
        child = std::make_unique<test_support::ChildProcess>(args, home / "log.txt", options);
    }

    // The exit code once the program ended by itself, within a minute.
    std::optional<int> exit_code() {
        const auto deadline = Clock::now() + std::chrono::seconds(60);
        while (child->running()) {
            if (Clock::now() > deadline) return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        const int status = child->stop();
        return WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::nullopt;
    }

    std::string log() { return test_support::read_file(home / "log.txt"); }
    // The hand-off has ended: the app draws from this frame on.
    bool handed_off() {
        std::error_code ignored;
        return std::filesystem::exists(home / "handoff.txt", ignored) &&
               test_support::read_file(home / "handoff.txt").find("-> ready=true") != std::string::npos;
    }
    std::string handoff_trace() { return test_support::read_file(home / "handoff.txt"); }
    vorlinth_desktop_prefs::UiPrefs saved_prefs() {
        auto prefs = vorlinth_desktop_prefs::parse_ui_prefs(test_support::read_file(home / "ui.json"));
        EXPECT_TRUE(prefs);
        return prefs.value_or(vorlinth_desktop_prefs::UiPrefs{});
    }
};

// The names of the "[exit-trace]" lines, in order.
std::vector<std::string> trace_names(const std::string& log) {
    std::vector<std::string> names;
    std::size_t at = 0;
    while ((at = log.find("[exit-trace] +", at)) != std::string::npos) {
        const std::size_t name = log.find("ms ", at) + 3;
        const std::size_t end = log.find('\n', name);
        std::string text = log.substr(name, end - name);
        text = text.substr(0, text.find(" ("));
        names.push_back(text.substr(0, text.find(" unix_ms=")));
        at = end;
    }
    return names;
}

TEST(DesktopOnX11, SplashOpensCentredThenTheWindowTakesItsPlaceAndClosesInOrder) {
    DesktopOnX desktop(R"({"window": [900, 600], "window_place": "100,60;550,360;1", "lang": "ko", "theme": "dark"})");
    // The hold counts from the program's start, which the test sees only
    // after the window is found: the bound is taken from before the launch.
    const auto launched = Clock::now();
    desktop.start({"--no-such-switch"}, {{"VORLINTH_SPLASH_HOLD_MS", "1500"}});
    test_support::X11Probe x;
    ASSERT_TRUE(x.ok());
    std::optional<std::uint32_t> window;
    ASSERT_TRUE(testing::wait_until([&] { return (window = x.find_window(kKoreanTitle)) && x.viewable(*window); }))
        << desktop.log();
    EXPECT_EQ(x.geometry(*window), (Geometry{360, 230, 560, 340})) << "the splash, centred on 1280 x 800";
    EXPECT_FALSE(x.decorated(*window));
    ASSERT_TRUE(testing::wait_until([&] {
        return x.geometry(*window) == Geometry{100, 60, 900, 600};
    })) << desktop.log();
    EXPECT_GE(Clock::now() - launched, std::chrono::milliseconds(1500)) << "the splash holds as asked";
    EXPECT_FALSE(x.decorated(*window));
    ASSERT_TRUE(testing::wait_until([&] { return desktop.handed_off(); })) << desktop.log();
    // The splash attached the start-up trace: one attach line, then the
    // passes of the first seconds.
    const std::string handoff = desktop.handoff_trace();
    EXPECT_EQ(handoff.find("ms] attach unix_ms="), handoff.rfind("ms] attach unix_ms=")) << handoff;
    EXPECT_NE(handoff.find("ms] attach unix_ms="), std::string::npos) << handoff;
    EXPECT_NE(handoff.find("ms] begin pass#1 inner="), std::string::npos) << handoff;
    EXPECT_NE(handoff.find("ms] end   pass#1 ui="), std::string::npos) << handoff;

    x.send_delete(*window);
    EXPECT_EQ(desktop.exit_code(), 0) << desktop.log();
    std::vector<std::string> expected = testing::app_shutdown_trace;
    expected.insert(expected.end(), {"event loop returned", "process exit"});
    EXPECT_EQ(trace_names(desktop.log()), expected) << desktop.log();
    const auto saved = desktop.saved_prefs();
    EXPECT_TRUE(saved.window_place.starts_with("100,60;")) << saved.window_place;
    EXPECT_EQ(saved.window, (std::array<float, 2>{900, 600}));
}

TEST(DesktopOnX11, TerminationSignalClosesTheWindowAndSavesThePreferences) {
    DesktopOnX desktop(std::nullopt);
    desktop.start({});
    test_support::X11Probe x;
    ASSERT_TRUE(x.ok());
    std::optional<std::uint32_t> window;
    // Without a language set, the locale decides; the title is either form.
    auto find = [&] {
        window = x.find_window(kKoreanTitle);
        if (!window) window = x.find_window("VORLINTH - secure remote workspace");
        return window.has_value();
    };
    // The default size, centred: the app has started.
    ASSERT_TRUE(testing::wait_until([&] {
        return find() && x.geometry(*window) == Geometry{50, 20, 1180, 760} && desktop.handed_off();
    })) << desktop.log();
    const int status = desktop.child->stop(std::chrono::seconds(60));
    ASSERT_TRUE(WIFEXITED(status)) << desktop.log();
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const auto names = trace_names(desktop.log());
    ASSERT_FALSE(names.empty()) << desktop.log();
    EXPECT_EQ(names.front(), "close requested");
    EXPECT_EQ(names.back(), "process exit");
    const auto saved = desktop.saved_prefs();
    EXPECT_EQ(saved.window, (std::array<float, 2>{1180, 760}));
    EXPECT_TRUE(saved.window_place.starts_with("50,20;")) << saved.window_place;
}

// The started saver's window, once it covers the screen.
std::optional<std::uint32_t> saver_window(test_support::X11Probe& x) {
    std::optional<std::uint32_t> window;
    if (!x.ok()) return std::nullopt;
    const bool shown = testing::wait_until([&] {
        return (window = x.find_window("VORLINTH")) && x.viewable(*window) &&
               x.geometry(*window) == Geometry{0, 0, 1280, 800};
    });
    return shown ? window : std::nullopt;
}

TEST(DesktopOnX11, ScreenSaverCoversTheScreenWithoutAFrameAndCloses) {
    DesktopOnX desktop(std::nullopt);
    desktop.start({"/s"});
    test_support::X11Probe x;
    const auto window = saver_window(x);
    ASSERT_TRUE(window) << desktop.log();
    EXPECT_FALSE(x.decorated(*window));
    x.send_delete(*window);
    EXPECT_EQ(desktop.exit_code(), 0) << desktop.log();
}

TEST(DesktopOnX11, TheScreenSaverPaintsItsSceneAndAKeyAfterTheGraceTimeEndsIt) {
    DesktopOnX desktop(std::nullopt);
    desktop.start({"/s"});
    test_support::X11Probe x;
    ASSERT_TRUE(saver_window(x)) << desktop.log();
    // A scene shows over the whole screen: in every quarter some pixel is
    // neither the window's clear colour nor the empty screen's black.
    testing::XTestInput input(desktop.server.display());
    ASSERT_TRUE(input.ok());
    ui_toolkit::Image shot;
    const auto painted_quarter = [&](int qx, int qy) {
        for (int px = qx * 640; px < qx * 640 + 640; px += 16)
            for (int py = qy * 400; py < qy * 400 + 400; py += 16)
                if (const auto c = shot.pixel(px, py);
                    (c.r != 8 || c.g != 7 || c.b != 12) && (c.r != 0 || c.g != 0 || c.b != 0))
                    return true;
        return false;
    };
    ASSERT_TRUE(testing::wait_until([&] {
        shot = input.capture({0, 0, 1280, 800});
        return shot.width == 1280 && shot.height == 800 && painted_quarter(0, 0) && painted_quarter(1, 0) &&
               painted_quarter(0, 1) && painted_quarter(1, 1);
    })) << desktop.log();
    testing::keep_screenshot(shot, "x11-screen-saver");
    EXPECT_TRUE(desktop.child->running()) << "open until touched";
    // A key pressed inside the grace time is ignored: keep pressing until
    // one lands after it, which ends the saver.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (desktop.child->running() && std::chrono::steady_clock::now() < deadline) {
        ASSERT_TRUE(input.type("a"));
        testing::wait_until([&] { return !desktop.child->running(); }, std::chrono::seconds(2));
    }
    EXPECT_EQ(desktop.exit_code(), 0) << desktop.log();
}

// At a scale that leaves the screen's width no whole number of points
// (1.5: 1280 pixels are 853.3 points) the scene still reaches the screen's
// last pixel column and row: no hairline of the window's darker ground
// beside it, in any frame; at 1.25 the points are whole.
TEST(DesktopOnX11, TheScreenSaverAtAFractionalScaleLeavesNoHairlineAtTheScreensEdges) {
    for (const char* scale : {"1.5", "1.25"}) {
        SCOPED_TRACE(scale);
        DesktopOnX desktop(std::string(R"({"os_saver_scene": "math-koch"})"));
        desktop.start({"/s"}, {{"QT_SCALE_FACTOR", scale}});
        test_support::X11Probe x;
        ASSERT_TRUE(saver_window(x)) << desktop.log();
        testing::XTestInput input(desktop.server.display());
        ASSERT_TRUE(input.ok());
        // The rows (or columns) where the edge's pixels differ from the
        // ones just inside: the scene's ground is the same at both.
        const auto differing = [](const ui_toolkit::Image& shot, bool column) {
            int count = 0;
            const int n = column ? shot.height : shot.width;
            for (int i = 0; i < n; ++i) {
                const auto edge = column ? shot.pixel(shot.width - 1, i) : shot.pixel(i, shot.height - 1);
                const auto inside = column ? shot.pixel(shot.width - 3, i) : shot.pixel(i, shot.height - 3);
                if (edge != inside) ++count;
            }
            return count;
        };
        ui_toolkit::Image shot;
        // The scene is up once the middle of the screen is no longer the
        // window's clear colour or the empty screen's black.
        ASSERT_TRUE(testing::wait_until([&] {
            shot = input.capture({0, 0, 1280, 800});
            if (shot.width != 1280 || shot.height != 800) return false;
            const auto c = shot.pixel(1, 1);
            return (c.r != 8 || c.g != 7 || c.b != 12) && (c.r != 0 || c.g != 0 || c.b != 0);
        })) << desktop.log();
        for (int frame = 0; frame < 3; ++frame) {
            shot = input.capture({0, 0, 1280, 800});
            EXPECT_LT(differing(shot, true), 80) << "a hairline down the right edge";
            EXPECT_LT(differing(shot, false), 128) << "a hairline along the bottom edge";
        }
        testing::keep_screenshot(shot, std::string("x11-screen-saver-") + scale);
        x.send_delete(*saver_window(x));
        EXPECT_EQ(desktop.exit_code(), 0) << desktop.log();
    }
}

// The saver mode plays the scene the settings chose and, asked for its
// frame report, writes one: frames named by that scene, each with the
// painting that put it on the screen, and how often a new picture showed.
TEST(DesktopOnX11, TheScreenSaverPlaysTheChosenSceneAndReportsItsFramesWithTheirPainting) {
    DesktopOnX desktop(std::string(R"({"os_saver_scene": "radar"})"));
    const auto report = desktop.home / "frames.txt";
    desktop.start({"/s"}, {{std::string(kFrameReportVariable), report.string()}});
    test_support::X11Probe x;
    const auto window = saver_window(x);
    ASSERT_TRUE(window) << desktop.log();
    // A moment of the scene: its picture changes between two captures.
    testing::XTestInput input(desktop.server.display());
    ASSERT_TRUE(input.ok());
    const auto first = input.capture({0, 0, 1280, 800});
    EXPECT_TRUE(testing::wait_until([&] {
        const auto now = input.capture({0, 0, 1280, 800});
        return now.width == first.width && now.rgba != first.rgba;
    })) << "the radar turns";
    x.send_delete(*window);
    EXPECT_EQ(desktop.exit_code(), 0) << desktop.log();

    ASSERT_TRUE(std::filesystem::exists(report)) << desktop.log();
    const std::string text = test_support::read_file(report);
    std::istringstream header(text);
    std::string frames_word, mean_word, ms, painting_word, presents_word;
    std::uint64_t frames = 0;
    double mean = 0, painting = 0;
    ASSERT_TRUE(header >> frames_word >> frames >> mean_word >> mean >> ms >> painting_word >> painting >> ms >>
                presents_word)
        << text;
    EXPECT_EQ(presents_word, "presents") << text;
    EXPECT_GE(frames, 2u) << text;
    EXPECT_GT(painting, 0) << "the painting is counted\n" << text;
    const auto slowest = testing::read_frame_report(report);
    ASSERT_FALSE(slowest.empty()) << text;
    for (const auto& f : slowest) {
        EXPECT_EQ(f.showing, "screen_saver radar") << text;
        EXPECT_LE(f.painting_ms, f.ms) << text;
    }
    // Some kept frame carries its painting (the slowest may be one that
    // changed nothing, or the last, after which nothing is painted).
    EXPECT_TRUE(std::ranges::any_of(slowest, [](const auto& f) { return f.painting_ms > 0; })) << text;
}

// The saver's scene as this process paints it in `language`, at the
// screen's size and at the scene's start.
ui_toolkit::Image saver_scene_in(vorlinth_i18n::UiLanguage language, const std::string& scene) {
    const testing::UiLanguageScope scope(language);
    auto app = testing::headless_app();
    const auto window =
        app->open_window({.title = "saver scene", .size = {1280, 800}, .frameless = true}, [&](ui_toolkit::Ui& ui) {
            SceneCanvas canvas{ui.painter(), &ui.ctx().text(), &ui.memory()};
            paint_saver_scene(canvas, ui.screen_rect(), saver_scene_at(scene, 0), 0);
        });
    app->step(true);
    auto shot = app->screenshot(window, 1);
    return shot ? std::move(*shot) : ui_toolkit::Image{};
}

// Pixels of two pictures of one size that plainly differ.
int differing_pixels(const ui_toolkit::Image& a, const ui_toolkit::Image& b) {
    if (a.width != b.width || a.height != b.height) return a.width * a.height + 1;
    int count = 0;
    for (int py = 0; py < a.height; ++py)
        for (int px = 0; px < a.width; ++px) {
            const auto p = a.pixel(px, py), q = b.pixel(px, py);
            count += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 60 ? 1 : 0;
        }
    return count;
}

// The saver's scenes write their notes in the language of the preferences,
// as the main window does: the gauges scene without sessions is its title
// and "열린 세션 없음" in the middle, and stands still.
TEST(DesktopOnX11, TheScreenSaverSpeaksTheLanguageOfThePreferences) {
    using vorlinth_i18n::UiLanguage;
    struct Case {
        const char* lang;
        UiLanguage expected;
        UiLanguage other;
    };
    for (const Case& c : {Case{"en", UiLanguage::En, UiLanguage::Ko}, Case{"de", UiLanguage::De, UiLanguage::Ko},
                          Case{"ko", UiLanguage::Ko, UiLanguage::En}}) {
        SCOPED_TRACE(c.lang);
        const auto expected = saver_scene_in(c.expected, "gauges");
        const auto other = saver_scene_in(c.other, "gauges");
        ASSERT_GT(differing_pixels(expected, other), 200) << "the note differs between the languages";
        DesktopOnX desktop(fmt::format(R"({{"lang": "{}", "os_saver_scene": "gauges"}})", c.lang));
        desktop.start({"/s"});
        test_support::X11Probe x;
        const auto window = saver_window(x);
        ASSERT_TRUE(window) << desktop.log();
        testing::XTestInput input(desktop.server.display());
        ASSERT_TRUE(input.ok());
        ui_toolkit::Image shot;
        int off_expected = 0, off_other = 0;
        const bool spoken = testing::wait_until([&] {
            shot = input.capture({0, 0, 1280, 800});
            off_expected = differing_pixels(shot, expected);
            off_other = differing_pixels(shot, other);
            return off_expected * 4 < off_other;
        });
        testing::keep_screenshot(shot, std::string("x11-screen-saver-") + c.lang);
        EXPECT_TRUE(spoken) << off_expected << " pixels off the scene in the preferences' language, " << off_other
                            << " off the other\n"
                            << desktop.log();
        x.send_delete(*window);
        EXPECT_EQ(desktop.exit_code(), 0) << desktop.log();
    }
}

// A self-check's window: found by its title, as wide as asked, its light
// header drawn; closed by its close button, the program ends with 0.
void expect_self_check_window(DesktopOnX& desktop, const std::string& title, int width, const std::string& shot) {
    test_support::X11Probe x;
    ASSERT_TRUE(x.ok());
    std::optional<std::uint32_t> window;
    ASSERT_TRUE(testing::wait_until([&] { return (window = x.find_window(title)) && x.viewable(*window); }))
        << desktop.log();
    const auto found = x.geometry(*window);
    ASSERT_TRUE(found);
    Geometry place = *found;
    EXPECT_EQ(place.width, width) << title;
    // A window taller than the 800-pixel screen: only what the screen holds
    // can be read back.
    place.height = std::min(place.height, 800 - place.y);
    testing::XTestInput input(desktop.server.display());
    ui_toolkit::Image shot_image;
    EXPECT_TRUE(testing::wait_until([&] {
        shot_image = input.capture(place);
        for (int px = 12; px < 400 && shot_image.width > 400; ++px)
            for (int py = 10; py < 44; ++py)
                if (shot_image.pixel(px, py).r > 150) return true;
        return false;
    })) << desktop.log();
    testing::keep_screenshot(shot_image, shot);
    x.send_delete(*window);
    EXPECT_EQ(desktop.exit_code(), 0) << desktop.log();
}

TEST(DesktopOnX11, TheWorkspaceSelfCheckOpensItsWindowWithAnIsolatedDataHome) {
    DesktopOnX desktop(std::nullopt);
    desktop.start({"--workspace-gui-check"}, {{"KESTRUNE_DATA_HOME", (desktop.home / "workspace-gui").string()}});
    expect_self_check_window(desktop, "VORLINTH - Synthetic workspace verification", 1280, "x11-workspace-self-check");
}

// The workspace check's window once it is shown; none after a minute.
std::optional<std::uint32_t> shown_workspace_check(test_support::X11Probe& x) {
    std::optional<std::uint32_t> window;
    if (!testing::wait_until([&] {
            return (window = x.find_window("VORLINTH - Synthetic workspace verification")) && x.viewable(*window);
        }))
        return std::nullopt;
    return window;
}

// Used as a reviewer would: "Narrow window" makes the real window 760
// pixels wide and back, twice, ending at 1280 by 900; nothing lands in the settings folder the program
// was pointed at, only in the isolated data home.
TEST(DesktopOnX11, TheWorkspaceSelfCheckNarrowsItsWindowAndKeepsToItsDataHome) {
    DesktopOnX desktop(std::nullopt);
    const std::filesystem::path data_home = desktop.home / "workspace-gui";
    desktop.start({"--workspace-gui-check"}, {{"KESTRUNE_DATA_HOME", data_home.string()}});
    test_support::X11Probe x;
    ASSERT_TRUE(x.ok());
    const std::optional<std::uint32_t> window = shown_workspace_check(x);
    ASSERT_TRUE(window) << desktop.log();
    const auto width = [&] {
        const auto g = x.geometry(*window);
        return g ? g->width : 0;
    };
    const auto height = [&] {
        const auto g = x.geometry(*window);
        return g ? g->height : 0;
    };
    const auto origin = x.geometry(*window);
    ASSERT_TRUE(origin);
    EXPECT_EQ(origin->width, 1280);
    testing::XTestInput input(desktop.server.display());
    // The strip's "Narrow window" box, left of its label.
    const int box_x = origin->x + 338;
    const int box_y = origin->y + 18;
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(input.click_until(box_x, box_y, [&] { return width() == 760; })) << round << desktop.log();
        ASSERT_TRUE(input.click_until(box_x, box_y, [&] { return width() == 1280; })) << round << desktop.log();
    }
    EXPECT_EQ(height(), 900) << "on and off twice leaves the first size";
    x.send_delete(*window);
    EXPECT_EQ(desktop.exit_code(), 0) << desktop.log();
    std::error_code ignored;
    EXPECT_FALSE(std::filesystem::exists(desktop.home / "ui.json", ignored))
        << "the settings folder named outside the data home is left alone";
    EXPECT_TRUE(std::filesystem::is_directory(data_home, ignored));
}

TEST(DesktopOnX11, TheSnippetCardSelfCheckOpensItsWindowAndCloses) {
    DesktopOnX desktop(std::nullopt);
    desktop.start({"--snippet-card-gui-check"});
    expect_self_check_window(desktop, "VORLINTH - Synthetic snippet card verification", 1000,
                             "x11-snippet-card-self-check");
}

TEST(DesktopOnX11, TheTerminalHistorySelfCheckOpensItsWindowAndCloses) {
    DesktopOnX desktop(std::nullopt);
    desktop.start({"--terminal-history-gui-check"});
    expect_self_check_window(desktop, "VORLINTH - Synthetic terminal history verification", 1100,
                             "x11-terminal-history-self-check");
}

// The copy ends at once with success; the check it started opens its window
// with the data home beside the copy (the inherited one would be refused).
TEST(DesktopOnX11, ACopyNamedForTheWorkspaceCheckStartsItAndEndsAtOnce) {
    DesktopOnX desktop(std::nullopt);
    const std::filesystem::path copy = desktop.home / "vorlinth-workspace-gui";
    std::error_code failed;
    std::filesystem::create_hard_link(testing::program, copy, failed);
    if (failed) std::filesystem::copy_file(testing::program, copy);
    desktop.program = copy.string();
    desktop.start({}, {{"KESTRUNE_DATA_HOME", (desktop.home / "user-data").string()}});
    EXPECT_EQ(desktop.exit_code(), 0) << desktop.log();
    test_support::X11Probe x;
    ASSERT_TRUE(x.ok());
    const std::optional<std::uint32_t> window = shown_workspace_check(x);
    ASSERT_TRUE(window) << desktop.log();
    x.send_delete(*window);
    EXPECT_TRUE(testing::wait_until([&] {
        return !x.find_window("VORLINTH - Synthetic workspace verification").has_value();
    })) << "the check closes with its window";
}

}  // namespace
}  // namespace vorlinth_desktop
