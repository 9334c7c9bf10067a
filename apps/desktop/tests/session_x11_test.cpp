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

#include "desktop_test_support.hpp"
#include "test_support/process.hpp"
#include "test_support/temp_dir.hpp"
#include "test_support/xvfb.hpp"
#include "ui_toolkit/application.hpp"
#include "x11_input.hpp"

namespace vorlinth_desktop {
namespace {

// Used while polling for files that another process is still to write: a file not there yet counts
// as not holding the text, and an error from the lookup does not throw.
bool term_file_holds(const std::filesystem::path& file, std::string_view text) {
    std::error_code ignored;
    return std::filesystem::exists(file, ignored) && test_support::read_file(file).find(text) != std::string::npos;
}

// The steps build on each other: the shell's process id written while typing is needed at the end
// to see that it has gone, and the size read before the resize is what the later one is compared
// with.
TEST(SessionOnX11, ALocalShellTabTakesKeysFollowsTheWindowSizeAndCloses) {
    test_support::XvfbServer server;
    ASSERT_TRUE(server.ok()) << server.error();
    test_support::TempDir home{"vorlinth-desktop-session-x11"};
    // The same size and place as in ui.json below. With the window at the origin, positions in a
    // screen capture are also positions in the window.
    const test_support::X11Probe::Geometry place{0, 0, 1180, 760};
    test_support::write_file(home / "ui.json", R"({"lang": "ko", "theme": "light", "window": [1180, 760],)"
                                               R"( "window_place": "0,0;1180,760;1"})");
    test_support::ProcessOptions options;
    options.env = server.env();
    options.env["QT_QPA_PLATFORM"] = "xcb";
    options.env["VORLINTH_CONFIG_DIR"] = home.path().string();
    options.env["KESTRUNE_DATA_HOME"] = (home / "data").string();
    options.env["KESTRUNE_HANDOFF_TRACE"] = (home / "handoff.txt").string();
    options.env["VORLINTH_OPEN"] = "local-term";
    options.env["SHELL"] = "/bin/sh";
    options.env["HOME"] = home.path().string();
    const char* asan = std::getenv("ASAN_OPTIONS");
    // Added after whatever the caller has set, so those options stay in force for the child.
    options.env["ASAN_OPTIONS"] = std::string(asan ? asan : "") + ":strict_string_checks=0";
    // The variables also go into this process, not just the child's options, and before the probe
    // is made, because the probe is not told which display to use.
    for (const auto& [k, v] : server.env())
        ::setenv(k.c_str(), v.c_str(), 1);
    test_support::ChildProcess child({testing::program}, home / "log.txt", options);
    const auto log = [&] { return test_support::read_file(home / "log.txt"); };

    test_support::X11Probe probe;
    ASSERT_TRUE(probe.ok());
    testing::XTestInput x(server.display());
    ASSERT_TRUE(x.ok());
    std::optional<std::uint32_t> window;
    // The window must be found before its geometry is asked for, and the trace must also report
    // ready; the title alone could appear before the session can be used.
    ASSERT_TRUE(testing::wait_until([&] {
        return (window = probe.find_window("VORLINTH - 안전한 원격 작업 공간")) && probe.geometry(*window) == place &&
               term_file_holds(home / "handoff.txt", "-> ready=true");
    })) << log();

    // The shell's prompt is drawn on the terminal's dark background.
    ui_toolkit::Image shot;
    // The width is compared before a pixel is read, so a capture that did not succeed counts as
    // not ready yet.
    ASSERT_TRUE(testing::wait_until([&] {
        shot = x.capture(place);
        return shot.width == place.width && shot.pixel(200, 300).r < 60;
    })) << log();
    // The terminal takes the keyboard on a click; a line typed before it
    // did is typed again (the leading Return ends any part of it).
    const auto out = home / "out";
    // The shell creates a file when it opens the redirection, before anything is written, so the
    // wait is for the newline and not for the file. The process id is written last, which means
    // the .term file is complete by then.
    ASSERT_TRUE(x.click_until(400, 400, [&] {
        if (!x.type("\necho $TERM; echo $TERM > " + out.string() + ".term; echo $$ > " + out.string() + ".pid\n"))
            return false;
        return testing::wait_until([&] { return term_file_holds(out.string() + ".pid", "\n"); }, std::chrono::seconds(5));
    })) << log();
    EXPECT_EQ(test_support::read_file(out.string() + ".term"), "xterm-256color\n");
    ASSERT_TRUE(x.type("stty size > " + out.string() + ".big\n"));
    ASSERT_TRUE(testing::wait_until([&] { return term_file_holds(out.string() + ".big", "\n"); }));
    testing::keep_screenshot(x.capture(place), "x11-session-local-shell");

    // A smaller window, a smaller terminal.
    x.resize(*window, 800, 560);
    // The window reaches its new size first; the terminal's own size follows separately and is
    // waited for below.
    ASSERT_TRUE(testing::wait_until([&] {
        const auto g = probe.geometry(*window);
        return g && g->width == 800 && g->height == 560;
    }));
    const std::string big = test_support::read_file(out.string() + ".big");
    std::string small;
    // The shell may still answer with the old size, so the question is repeated until the answer
    // changes. The file is removed each time so that an earlier answer cannot end the wait.
    // Returning true after failed typing or a missing answer just stops the polling; an empty or
    // unchanged size then fails the checks that follow.
    ASSERT_TRUE(testing::wait_until([&] {
        std::filesystem::remove(out.string() + ".small");
        if (!x.type("stty size > " + out.string() + ".small\n")) return true;
        if (!testing::wait_until([&] { return term_file_holds(out.string() + ".small", "\n"); })) return true;
        small = test_support::read_file(out.string() + ".small");
        return small != big;
    }));
    // stty prints rows first, then columns.
    int big_rows = 0, big_cols = 0, small_rows = 0, small_cols = 0;
    ASSERT_EQ(std::sscanf(big.c_str(), "%d %d", &big_rows, &big_cols), 2) << big;
    ASSERT_EQ(std::sscanf(small.c_str(), "%d %d", &small_rows, &small_cols), 2) << small;
    EXPECT_LT(small_rows, big_rows);
    EXPECT_LT(small_cols, big_cols);
    testing::keep_screenshot(x.capture({0, 0, 800, 560}), "x11-session-local-shell-resized");

    // The tab's close button, then the confirmation's "Disconnect": the
    // shell ends and the vaults page shows again.
    const int shell = std::stoi(test_support::read_file(out.string() + ".pid"));
    // The strip's last dark pixels on the tab row are the session tab's ×.
    const auto strip = x.capture({0, 0, 800, 560});
    // Each dark pixel overwrites the previous one, so the rightmost remains. If the capture has
    // another width the value stays 0 and the assertion below stops the test.
    int close_x = 0;
    for (int px = 80; px < 600; ++px)
        if (strip.width == 800 && strip.pixel(px, 66).r < 120) close_x = px;
    ASSERT_GT(close_x, 80);
    // The confirmation's red "연결 끊기" button.
    ui_toolkit::Image asked;
    // The box starts inside out, so the first red pixel sets all four sides and a screen without
    // red cannot pass the width test. More than 20 points across are needed, which a few stray red
    // pixels close together do not reach.
    int red_left = 800, red_right = 0, red_top = 560, red_bottom = 0;
    // The position found is the right end of the ×, so the click goes 4 points to its left, onto
    // the mark.
    ASSERT_TRUE(x.click_until(close_x - 4, 66, [&] {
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
    })) << log();
    testing::keep_screenshot(asked, "x11-session-close-confirm");
    // Signal 0 delivers nothing and just asks whether the process exists. A process that has ended
    // but has not been waited for still exists in this sense, so the program must also collect its
    // shell.
    EXPECT_TRUE(x.click_until((red_left + red_right) / 2, (red_top + red_bottom) / 2,
                              [&] { return ::kill(shell, 0) != 0; }))
        << "the shell ends with its tab";
    // The point that was dark under the terminal, with red below 60, must now be light: ui.json
    // chose the light theme.
    EXPECT_TRUE(testing::wait_until([&] {
        const auto after = x.capture({0, 0, 800, 560});
        return after.width == 800 && after.pixel(200, 300).r > 200;
    })) << "the vaults page replaces the terminal";
    testing::keep_screenshot(x.capture({0, 0, 800, 560}), "x11-session-closed");
}

}  // namespace
}  // namespace vorlinth_desktop
