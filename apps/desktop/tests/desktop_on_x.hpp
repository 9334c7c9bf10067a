#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "desktop_test_support.hpp"
#include "frame_window.hpp"
#include "program_on_x.hpp"
#include "test_support/process.hpp"
#include "test_support/temp_dir.hpp"
#include "test_support/xvfb.hpp"
#include "x11_input.hpp"

namespace vorlinth_desktop::testing {

// The built program on an X server of its own, in a light Korean window
// at the screen's top left, driven by X input. The window draws the frame
// that follows input by itself: the waits only look, and nothing moves the
// pointer unless a test asks for it with `wiggle`.
struct DesktopOnXRun {
    DesktopOnXRun() = default;
    // The program at `scale` (Qt's QT_SCALE_FACTOR): the screen and the
    // window are as many times larger in device pixels, the layout in
    // points is the same.
    explicit DesktopOnXRun(int scale) : scale(scale) {}

    const int scale = 1;
    test_support::XvfbServer server{std::to_string(1280 * scale) + "x" + std::to_string(800 * scale) + "x24"};
    test_support::TempDir home{"vorlinth-desktop-on-x"};
    const test_support::X11Probe::Geometry place{0, 0, 1180 * scale, 760 * scale};
    std::optional<ProbesOnX> probes_on_x;
    std::optional<test_support::ChildProcess> child;
    std::optional<test_support::X11Probe> probe;
    std::optional<XTestInput> x;
    std::optional<std::uint32_t> window;
    // More members of "ui.json", each led by a comma.
    std::string ui_json_extra;

    ~DesktopOnXRun() { child.reset(); }
    // The data file's folder, which holds the program's known_hosts too.
    std::filesystem::path data_folder() const { return home / "data" / "kestrune" / "ssh"; }
    std::filesystem::path data_file() const { return data_folder() / "vault.json"; }
    // The console program on the same data file; its standard output.
    std::string cli(std::vector<std::string> args) {
        args.insert(args.begin(), {VORLINTH_CLI_PROGRAM, "--data-file", data_file().string()});
        const auto result = test_support::run_process(args);
        EXPECT_EQ(result.exit_code, 0) << result.err;
        return result.out;
    }
    // Starts the program (from `executable`, the built one unless a test
    // needs it elsewhere) with `env` added and waits until its window is
    // ready; fails the test (and returns false) when it never shows.
    bool start(const std::map<std::string, std::string>& env = {}, const std::string& executable = program);
    std::string log() const { return test_support::read_file(home / "log.txt"); }
    ui_toolkit::Image shot() { return x->capture(place); }
    // Moves the pointer a little and back: frames for a test that looks at
    // what stays while they come.
    void wiggle(int px, int py) {
        x->move(px + 1, py + 1);
        x->move(px, py);
    }
    // Waits until `done` holds of the window's picture, without any input:
    // a change that needs the pointer to move before it shows fails here.
    bool wait_for_shot(const std::function<bool(const ui_toolkit::Image&)>& done,
                       std::chrono::steady_clock::duration limit = std::chrono::seconds(60)) {
        ui_toolkit::Image last;
        return wait_until(
            [&] {
                last = shot();
                return last.width == place.width && done(last);
            },
            limit);
    }
};

// Where a widget lies in the program's window: found on the same window
// drawn headless in this process at the same size (the same layout), after
// `setup` brought it on screen, on `location`'s data file (a session tab
// draws its terminal only with one). Each call draws a fresh window.
std::optional<ui_toolkit::Rect> headless_place(
    DataLocation location, const std::function<void(FrameWindow&)>& setup,
    const std::function<const ui_toolkit::AccessNode*(const FrameWindow&)>& find);
std::optional<ui_toolkit::Rect> headless_place(
    const std::function<void(FrameWindow&)>& setup,
    const std::function<const ui_toolkit::AccessNode*(const FrameWindow&)>& find);

// An entry of the top menu bar of a headless window (the tab strip may have
// a tab of the same name).
inline const ui_toolkit::AccessNode* menu_bar_node(const FrameWindow& w, std::string_view label) {
    for (const auto& n : const_cast<FrameWindow&>(w).last_output().access)
        if (n.label == label && n.rect.max.y <= 44) return &n;
    return nullptr;
}

// Pixels of a region whose colour passes `test`.
inline int pixels_where(const ui_toolkit::Image& image, int x0, int y0, int x1, int y1,
                        const std::function<bool(ui_toolkit::Color)>& test) {
    int count = 0;
    for (int y = y0; y < y1 && y < image.height; ++y)
        for (int x = x0; x < x1 && x < image.width; ++x)
            count += test(image.pixel(x, y)) ? 1 : 0;
    return count;
}

// The box around the pixels of the confirmation's red button, when one shows.
struct RedButton {
    int left = 1 << 20, right = 0, top = 1 << 20, bottom = 0;
    bool found() const { return left + 20 < right; }
    int cx() const { return (left + right) / 2; }
    int cy() const { return (top + bottom) / 2; }
};
inline RedButton red_button(const ui_toolkit::Image& image) {
    RedButton b;
    for (int py = 100; py < image.height - 40; ++py) {
        for (int px = 0; px < image.width; ++px) {
            const auto p = image.pixel(px, py);
            if (p.r > 150 && p.g < 110 && p.b < 110) {
                b.left = std::min(b.left, px);
                b.right = std::max(b.right, px);
                b.top = std::min(b.top, py);
                b.bottom = std::max(b.bottom, py);
            }
        }
    }
    return b;
}

}  // namespace vorlinth_desktop::testing
