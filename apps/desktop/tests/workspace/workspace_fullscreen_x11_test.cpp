// Full screen of the workspace on a real X server, driven by X input only:
// F11 leaves the shell for the workspace alone, and F11 again puts the
// window back where it was, whatever size it had meanwhile. The server has
// no window manager, so the test resizes the window as one would.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "desktop_test_support.hpp"
#include "program_on_x.hpp"
#include "x11_input.hpp"

namespace vorlinth_desktop {
namespace {

using FullscreenGeometry = test_support::X11Probe::Geometry;
constexpr FullscreenGeometry kFullscreenPlace{40, 30, 1000, 640};

// The title bar's logo, a blue square near the window's top-left corner:
// the shell is drawn. The workspace alone in full screen has no logo.
bool fullscreen_logo_shown(const ui_toolkit::Image& window) {
    for (int y = 18; y < 32 && y < window.height; ++y)
        for (int x = 18; x < 24 && x < window.width; ++x) {
            const auto p = window.pixel(x, y);
            if (p.b > p.r + 60) return true;
        }
    return false;
}

TEST(AppOnX11, TheWorkspaceLeavesFullScreenWhereItWas) {
    testing::DesktopOnX desktop("vorlinth-desktop-fullscreen-x11");
    desktop.start(R"({"lang": "ko", "theme": "light", "window": [1000, 640], "window_place": "40,30;540,350;1"})",
                  {{"VORLINTH_OPEN", "workspace"}});
    test_support::X11Probe probe;
    testing::XTestInput x(desktop.server.display());
    ASSERT_TRUE(probe.ok() && x.ok());
    std::optional<std::uint32_t> window;
    ASSERT_TRUE(testing::wait_until([&] {
        return (window = probe.find_window("VORLINTH - 안전한 원격 작업 공간")) &&
               probe.geometry(*window) == kFullscreenPlace && desktop.handed_off();
    })) << desktop.log();
    ASSERT_TRUE(testing::wait_until([&] { return fullscreen_logo_shown(x.capture(kFullscreenPlace)); }))
        << "the shell with its title bar";
    // A click in the empty workspace gives the window the keyboard. F11 is
    // pressed again only after a long wait: a second press that came while
    // a busy window was still acting on the first would leave full screen.
    ASSERT_TRUE(x.click_until(kFullscreenPlace.x + 500, kFullscreenPlace.y + 400,
                              [&] { return probe.input_focus() == *window; }))
        << "the window takes the keyboard";
    bool full = false;
    for (int attempt = 0; attempt < 3 && !full; ++attempt) {
        ASSERT_TRUE(x.key(0xffc8));  // F11
        full = testing::wait_until([&] { return !fullscreen_logo_shown(x.capture(kFullscreenPlace)); },
                                   std::chrono::seconds(30));
    }
    ASSERT_TRUE(full) << "the workspace alone, without the shell's bars\n" << desktop.log();
    testing::keep_screenshot(x.capture({0, 0, 1280, 800}), "x11-workspace-fullscreen");
    // What a window manager does with a full-screen request.
    x.resize(*window, 1280, 800);
    ASSERT_TRUE(testing::wait_until([&] {
        const auto g = probe.geometry(*window);
        return g && g->width == 1280 && g->height == 800;
    }));
    ASSERT_TRUE(x.key(0xffc8));
    EXPECT_TRUE(testing::wait_until([&] { return probe.geometry(*window) == kFullscreenPlace; },
                                    std::chrono::seconds(20)))
        << "outer geometry back where it was";
    if (const auto now = probe.geometry(*window)) {
        EXPECT_EQ(*now, kFullscreenPlace) << now->x << "," << now->y << " " << now->width << "x" << now->height;
    }
    EXPECT_TRUE(testing::wait_until([&] { return fullscreen_logo_shown(x.capture(kFullscreenPlace)); },
                                    std::chrono::seconds(20)))
        << "the shell is back";
    testing::keep_screenshot(x.capture({0, 0, 1280, 800}), "x11-workspace-fullscreen-left");
}

}  // namespace
}  // namespace vorlinth_desktop
