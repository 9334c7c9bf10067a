// The main window's chrome on a real X server: screenshots with sample data
// seeded through the console program, and the caption buttons under a real
// pointer (XTest).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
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

using ShellGeometry = test_support::X11Probe::Geometry;

// A vorlinth on its own X server with a data file of sample hosts.
struct ShellOnX : testing::DesktopOnX {
    ShellOnX() : DesktopOnX("vorlinth-desktop-shell-x11") {}

    void seed() {
        const std::vector<std::vector<std::string>> commands = {
            {"group-add", "production"},
            {"host-add", "web-01", "10.0.0.11", "-u", "deploy", "--group", "production"},
            {"host-add", "db-primary", "db.internal.example", "-u", "postgres", "-p", "2222", "--group", "production"},
            {"host-add", "cache", "10.0.1.7", "-u", "ops"},
        };
        for (auto args : commands) {
            args.insert(args.begin(), {VORLINTH_CLI_PROGRAM, "--data-file", data_file().string()});
            const auto result = test_support::run_process(args);
            ASSERT_EQ(result.exit_code, 0) << result.err;
        }
    }
};

// Where a program that should have ended is stuck: each thread's stack, when
// gdb is at hand (empty otherwise).
std::string threads_of(pid_t pid) {
    if (!test_support::find_program("gdb")) return {};
    return test_support::run_process({"gdb", "-batch", "-p", std::to_string(pid), "-ex", "thread apply all bt 25"}).out;
}

bool shell_x_same(ui_toolkit::Color a, ui_toolkit::Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

TEST(ShellOnX11, SampleDataScreenshotsAndTheCaptionButtons) {
    struct Case {
        const char* theme;
        ShellGeometry place;
    };
    for (const Case c : {Case{"light", {0, 0, 1280, 800}}, Case{"dark", {0, 0, 1280, 800}},
                         Case{"light", {100, 60, 900, 640}}, Case{"dark", {100, 60, 900, 640}}}) {
        const std::string name = std::string("x11-shell-") + std::to_string(c.place.width) + "-" + c.theme;
        ShellOnX desktop;
        desktop.seed();
        desktop.start(std::string(R"({"lang": "ko", "theme": ")") + c.theme + R"(", "window": [)" +
                      std::to_string(c.place.width) + ", " + std::to_string(c.place.height) +
                      R"(], "window_place": ")" + std::to_string(c.place.x) + "," + std::to_string(c.place.y) + ";" +
                      std::to_string(c.place.width) + "," + std::to_string(c.place.height) + ";1\"}");
        test_support::X11Probe x;
        ASSERT_TRUE(x.ok());
        testing::XTestInput pointer(desktop.server.display());
        ASSERT_TRUE(pointer.ok());
        std::optional<std::uint32_t> window;
        ASSERT_TRUE(testing::wait_until([&] {
            return (window = x.find_window("VORLINTH - 안전한 원격 작업 공간")) && x.geometry(*window) == c.place &&
                   desktop.handed_off();
        })) << desktop.log();

        // The shell is drawn once the title bar shows the blue logo.
        ui_toolkit::Image shot;
        const bool drawn = testing::wait_until([&] {
            shot = pointer.capture(c.place);
            return shot.width == c.place.width && shot.pixel(28, 25).b > shot.pixel(28, 25).r + 60;
        });
        testing::keep_screenshot(shot, name);
        ASSERT_TRUE(drawn) << name << "\n" << desktop.log();

        // The close button turns red under the pointer, then closes the
        // window and the program.
        const int close_x = c.place.x + c.place.width - 23;
        const int close_y = c.place.y + 20;
        const ui_toolkit::Color plain = shot.pixel(c.place.width - 8, 4);
        pointer.move(close_x, close_y);
        EXPECT_TRUE(testing::wait_until([&] {
            const auto hovered = pointer.capture(c.place);
            return hovered.width > 0 && !shell_x_same(hovered.pixel(c.place.width - 8, 4), plain) &&
                   hovered.pixel(c.place.width - 8, 4).r > 180;
        })) << name
            << ": the hovered close button is filled red";
        if (c.place.width == 900) testing::keep_screenshot(pointer.capture(c.place), name + "-close-hovered");
        const bool closed = pointer.click_until(close_x, close_y, [&] { return !desktop.child->running(); });
        if (!closed) testing::keep_screenshot(pointer.capture(c.place), name + "-still-open");
        EXPECT_TRUE(closed) << name << ": the close button ends the program\n"
                            << desktop.log() << (closed ? "" : threads_of(desktop.child->pid()));
    }
}

}  // namespace
}  // namespace vorlinth_desktop
