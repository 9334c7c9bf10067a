// A person's use of a local shell tab on a real X server: open it, type,
// resize the window, close the tab.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "desktop_test_support.hpp"
#include "program_on_x.hpp"
#include "test_support/process.hpp"
#include "test_support/temp_dir.hpp"
#include "test_support/xvfb.hpp"
#include "ui_toolkit/application.hpp"
#include "x11_input.hpp"

namespace vorlinth_desktop {
namespace {

bool term_file_holds(const std::filesystem::path& file, std::string_view text) {
    std::error_code ignored;
    return std::filesystem::exists(file, ignored) && test_support::read_file(file).find(text) != std::string::npos;
}

// The program on its own X server with a local shell tab open at the
// window's place, once the window is ready.
struct LocalShellOnX11 {
    test_support::XvfbServer server;
    test_support::TempDir home{"vorlinth-desktop-session-x11"};
    const test_support::X11Probe::Geometry place{0, 0, 1180, 760};
    std::optional<testing::ProbesOnX> probes_on_x;
    std::optional<test_support::ChildProcess> child;
    std::optional<test_support::X11Probe> probe;
    std::optional<testing::XTestInput> x;
    std::optional<std::uint32_t> window;

    // Fails the test (and returns false) when the program never shows.
    bool start() {
        EXPECT_TRUE(server.ok()) << server.error();
        if (!server.ok()) return false;
        test_support::write_file(home / "ui.json", R"({"lang": "ko", "theme": "light", "window": [1180, 760],)"
                                                   R"( "window_place": "0,0;1180,760;1"})");
        test_support::ProcessOptions options = testing::program_on_x_options(server, home.path());
        options.env["VORLINTH_OPEN"] = "local-term";
        options.env["SHELL"] = "/bin/sh";
        options.env["HOME"] = home.path().string();
        probes_on_x.emplace(server);
        child.emplace(std::vector<std::string>{testing::program}, home / "log.txt", options);
        probe.emplace();
        x.emplace(server.display());
        EXPECT_TRUE(probe->ok() && x->ok());
        if (!probe->ok() || !x->ok()) return false;
        const bool shown = testing::wait_until([&] {
            return (window = probe->find_window("VORLINTH - 안전한 원격 작업 공간")) &&
                   probe->geometry(*window) == place && term_file_holds(home / "handoff.txt", "-> ready=true");
        });
        EXPECT_TRUE(shown) << log();
        return shown;
    }
    std::string log() const { return test_support::read_file(home / "log.txt"); }
    // Clicks the terminal until a typed line reaches the shell (a line typed
    // before the click took is typed again; the leading Return ends any
    // part of it). The shell's pid.
    std::optional<int> focus_shell(const std::filesystem::path& out) {
        ui_toolkit::Image shot;
        if (!testing::wait_until([&] {
                shot = x->capture(place);
                return shot.width == place.width && shot.pixel(200, 300).r < 60;
            })) {
            // What showed instead, for the failure's reader.
            testing::keep_screenshot(shot, "x11-session-no-terminal");
            ADD_FAILURE() << "no terminal on the window; " << log();
            return std::nullopt;
        }
        if (!x->click_until(400, 400, [&] {
                if (!x->type("\necho $TERM; echo $TERM > " + out.string() + ".term; echo $$ > " + out.string() +
                             ".pid\n"))
                    return false;
                return testing::wait_until([&] { return term_file_holds(out.string() + ".pid", "\n"); },
                                           std::chrono::seconds(5));
            }))
            return std::nullopt;
        return std::stoi(test_support::read_file(out.string() + ".pid"));
    }
    // The x of the session tab's close button: the strip's last dark pixel
    // on the tab row of a window `width` wide.
    // The right end of the tab's close mark: the last dark mark on the
    // tabs' centre line before the "새 탭" button that ends the strip.
    int tab_close_x(int width, int height) {
        const auto strip = x->capture({0, 0, width, height});
        std::vector<int> marks;
        int last_dark = -100;
        for (int px = 80; px < 600; ++px) {
            if (strip.width != width || strip.pixel(px, 66).r >= 120) continue;
            if (px - last_dark > 6)
                marks.push_back(px);
            else
                marks.back() = px;
            last_dark = px;
        }
        return marks.size() >= 2 ? marks[marks.size() - 2] : 0;
    }
};

TEST(SessionOnX11, ALocalShellTabTakesKeysFollowsTheWindowSizeAndCloses) {
    LocalShellOnX11 run;
    ASSERT_TRUE(run.start());
    auto& x = *run.x;
    auto& probe = *run.probe;
    const auto& window = run.window;
    const auto& place = run.place;
    const auto log = [&] { return run.log(); };
    const auto& home = run.home;

    const auto out = home / "out";
    ASSERT_TRUE(run.focus_shell(out)) << log();
    EXPECT_EQ(test_support::read_file(out.string() + ".term"), "xterm-256color\n");
    // The shell starts in the home folder, not in the program's own.
    ASSERT_NE(std::filesystem::current_path(), home.path());
    ASSERT_TRUE(x.type("pwd -P > " + out.string() + ".pwd\n"));
    ASSERT_TRUE(testing::wait_until([&] { return term_file_holds(out.string() + ".pwd", "\n"); }));
    EXPECT_EQ(test_support::read_file(out.string() + ".pwd"), std::filesystem::canonical(home.path()).string() + "\n");
    ASSERT_TRUE(x.type("stty size > " + out.string() + ".big\n"));
    ASSERT_TRUE(testing::wait_until([&] { return term_file_holds(out.string() + ".big", "\n"); }));
    testing::keep_screenshot(x.capture(place), "x11-session-local-shell");

    // A smaller window, a smaller terminal.
    x.resize(*window, 800, 560);
    ASSERT_TRUE(testing::wait_until([&] {
        const auto g = probe.geometry(*window);
        return g && g->width == 800 && g->height == 560;
    }));
    const std::string big = test_support::read_file(out.string() + ".big");
    std::string small;
    ASSERT_TRUE(testing::wait_until([&] {
        std::filesystem::remove(out.string() + ".small");
        if (!x.type("stty size > " + out.string() + ".small\n")) return true;
        if (!testing::wait_until([&] { return term_file_holds(out.string() + ".small", "\n"); })) return true;
        small = test_support::read_file(out.string() + ".small");
        return small != big;
    }));
    int big_rows = 0, big_cols = 0, small_rows = 0, small_cols = 0;
    ASSERT_EQ(std::sscanf(big.c_str(), "%d %d", &big_rows, &big_cols), 2) << big;
    ASSERT_EQ(std::sscanf(small.c_str(), "%d %d", &small_rows, &small_cols), 2) << small;
    EXPECT_LT(small_rows, big_rows);
    EXPECT_LT(small_cols, big_cols);
    testing::keep_screenshot(x.capture({0, 0, 800, 560}), "x11-session-local-shell-resized");

    // The tab's close button, then the confirmation's "Disconnect": the
    // shell ends and the vaults page shows again.
    const int shell = std::stoi(test_support::read_file(out.string() + ".pid"));
    const int close_x = run.tab_close_x(800, 560);
    ASSERT_GT(close_x, 80);
    // The confirmation's red "연결 끊기" button.
    ui_toolkit::Image asked;
    int red_left = 800, red_right = 0, red_top = 560, red_bottom = 0;
    const bool asked_shown = x.click_until(close_x - 4, 66, [&] {
        asked = x.capture({0, 0, 800, 560});
        if (asked.width != 800) return false;
        for (int py = 100; py < 520; ++py) {
            for (int px = 0; px < 800; ++px) {
                const auto p = asked.pixel(px, py);
                if (p.r > 150 && p.g < 110 && p.b < 110) {
                    red_left = std::min(red_left, px);
                    red_right = std::max(red_right, px);
                    red_top = std::min(red_top, py);
                    red_bottom = std::max(red_bottom, py);
                }
            }
        }
        return red_left + 20 < red_right;
    });
    testing::keep_screenshot(asked, "x11-session-close-confirm");
    ASSERT_TRUE(asked_shown) << log();
    EXPECT_TRUE(x.click_until((red_left + red_right) / 2, (red_top + red_bottom) / 2, [&] {
        return ::kill(shell, 0) != 0;
    })) << "the shell ends with its tab";
    EXPECT_TRUE(testing::wait_until([&] {
        const auto after = x.capture({0, 0, 800, 560});
        return after.width == 800 && after.pixel(200, 300).r > 200;
    })) << "the vaults page replaces the terminal";
    testing::keep_screenshot(x.capture({0, 0, 800, 560}), "x11-session-closed");
}

// The shell ends by itself: the closing line and the connection card over
// the terminal's bottom, the rail beside it showing the closed state; Enter
// starts it again, and once it ended again the tab closes without asking.
TEST(SessionOnX11, AShellThatExitsLeavesItsClosingLineAndTheCardThenTheTabCloses) {
    LocalShellOnX11 run;
    ASSERT_TRUE(run.start());
    auto& x = *run.x;
    const auto out = run.home / "out";
    const auto shell = run.focus_shell(out);
    ASSERT_TRUE(shell) << run.log();
    // Light pixels along a row near the terminal's bottom: the card's lower
    // margin (it stands 16 above the terminal's foot, whatever its height).
    const auto card_pixels = [&] {
        const auto shot = x.capture(run.place);
        int light = 0;
        for (int px = 150; px < 700 && shot.width == run.place.width; ++px)
            light += shot.pixel(px, 703).r > 200 ? 1 : 0;
        return light;
    };
    EXPECT_LT(card_pixels(), 50) << "no card while the shell runs";
    ASSERT_TRUE(x.type("exit 3\n"));
    ASSERT_TRUE(testing::wait_until([&] { return ::kill(*shell, 0) != 0 && card_pixels() > 300; })) << run.log();
    testing::keep_screenshot(x.capture(run.place), "x11-session-exited");
    // Enter on the card starts a new shell; it ends the same way.
    ASSERT_TRUE(x.type("\n"));
    ASSERT_TRUE(testing::wait_until([&] { return card_pixels() < 50; })) << "the card goes with a new run";
    ASSERT_TRUE(x.type("exit 0\n"));
    ASSERT_TRUE(testing::wait_until([&] { return card_pixels() > 300; })) << run.log();
    const int close_x = run.tab_close_x(run.place.width, run.place.height);
    ASSERT_GT(close_x, 80);
    EXPECT_TRUE(x.click_until(close_x - 4, 66, [&] {
        const auto after = x.capture(run.place);
        return after.width == run.place.width && after.pixel(600, 300).r > 200;
    })) << "an ended session's tab closes without asking";
    testing::keep_screenshot(x.capture(run.place), "x11-session-exited-closed");
}

// The middle row of the bar a screen of `shot` lights and `before` did not:
// rows where most of x 200..500 turned light (the window's own light rows
// were light before), none when there is no such row.
std::optional<int> lit_bar_middle(const ui_toolkit::Image& before, const ui_toolkit::Image& shot) {
    if (shot.width != before.width || shot.height != before.height) return std::nullopt;
    const auto light = [](ui_toolkit::Color c) { return c.r > 150 && c.g > 150 && c.b > 150; };
    int first = -1, last = -1;
    for (int py = 0; py < shot.height; ++py) {
        int lit = 0;
        for (int px = 200; px < 500; ++px)
            lit += light(shot.pixel(px, py)) && !light(before.pixel(px, py)) ? 1 : 0;
        if (lit < 200) continue;
        if (first < 0) first = py;
        last = py;
    }
    if (first < 0) return std::nullopt;
    return (first + last) / 2;
}

// What the shell prints long after the last key reaches the screen by
// itself: a screen that waited in the session's queue with no wake-up for
// it stayed unpainted until some input moved the window. A loop in the
// shell clears the screen and draws a reverse-video bar on row 5 or row
// 15 in turns, each once the test has made that screen's go-file; the test
// then only looks, with no input, until the window shows the bar.
TEST(SessionOnX11, EachScreenTheShellPrintsAfterTheLastKeyIsPaintedWithoutInput) {
    LocalShellOnX11 run;
    ASSERT_TRUE(run.start());
    auto& x = *run.x;
    const auto out = run.home / "out";
    ASSERT_TRUE(run.focus_shell(out)) << run.log();
    constexpr int kScreens = 20;
    const std::string go = (run.home / "go").string();
    const auto before = x.capture(run.place);
    ASSERT_TRUE(x.type("i=0; while [ $i -lt " + std::to_string(kScreens) + " ]; do while [ ! -e " + go +
                       "$i ]; do sleep 0.05; done; printf '\\033[H\\033[2J\\033[%d;1H\\033[7m%60s\\033[0m' "
                       "$((5 + i % 2 * 10)) ''; i=$((i + 1)); done\n"));
    std::optional<int> upper, lower;
    for (int screen = 0; screen < kScreens; ++screen) {
        test_support::write_file(go + std::to_string(screen), "");
        const bool odd = screen % 2 == 1;
        std::optional<int> bar;
        const bool painted = testing::wait_until([&] {
            bar = lit_bar_middle(before, x.capture(run.place));
            if (!bar) return false;
            // Row 15 lies ten rows (150 pixels and more) below row 5.
            if (!odd) return !upper || std::abs(*bar - *upper) < 8;
            return *bar > upper.value_or(0) + 120 && (!lower || std::abs(*bar - *lower) < 8);
        });
        if (!painted) testing::keep_screenshot(x.capture(run.place), "x11-session-screen-unpainted");
        ASSERT_TRUE(painted) << "screen " << screen << " of " << kScreens << " painted (bar at "
                             << (bar ? std::to_string(*bar) : std::string("none")) << ")\n"
                             << run.log();
        (odd ? lower : upper) = bar;
    }
    testing::keep_screenshot(x.capture(run.place), "x11-session-screens-painted");
}

}  // namespace
}  // namespace vorlinth_desktop
