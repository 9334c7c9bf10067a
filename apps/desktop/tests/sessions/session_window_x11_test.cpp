// A session detached into a window of its own, on a real X server without a
// window manager: the window opens centred on the main window, not at the
// screen's corner, and its own button (the only way to close it here)
// brings the session back to the main window. Qt's application object ends
// its process with its X server, so the windows live in a rerun of the test.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app_state_fixture.hpp"
#include "desktop_test_support.hpp"
#include "test_support/temp_dir.hpp"
#include "test_support/xvfb.hpp"
#include "test_support/xvfb_rerun.hpp"
#include "ui_toolkit/application.hpp"
#include "vorlinth_desktop/sessions/session_windows.hpp"
#include "x11_input.hpp"

namespace vorlinth_desktop {
namespace session_window_x11_test {

using Geometry = test_support::X11Probe::Geometry;
constexpr Geometry kMainPlace{0, 0, 1180, 760};

TEST(SessionWindowOnX11, ADetachedWindowOpensOverTheMainWindowAndItsButtonBringsTheSessionBack) {
    if (!test_support::in_rerun()) {
        EXPECT_TRUE(test_support::rerun_current_test_on_xvfb());
        return;
    }
    testing::PrefsFolder prefs;
    test_support::TempDir data{"vorlinth-desktop-session-window-x11"};
    auto created = ui_toolkit::Application::create({});
    ASSERT_TRUE(created) << created.error().message();
    ui_toolkit::Application& platform = **created;
    test_support::X11Probe probe;
    testing::XTestInput x{std::getenv("DISPLAY")};
    ASSERT_TRUE(probe.ok() && x.ok());

    auto app = testing::make_desktop_app(open_named_data_file(data / "vault.json"));
    auto session = testing::open_session(std::nullopt);
    session.title = "build";
    app->session_registry.sessions.push_back(std::move(session));
    app->current_tab = DesktopTab{DesktopTab::Session{0}};
    const auto main_window = platform.open_window(
        {.title = "VORLINTH - detached",
         .size = {static_cast<float>(kMainPlace.width), static_cast<float>(kMainPlace.height)},
         .position = ui_toolkit::Vec2{0, 0}},
        [&](ui_toolkit::Ui& ui) { (void)app->update(ui); });
    std::optional<std::uint32_t> main;
    ASSERT_TRUE(testing::step_app_until(platform, [&] {
        main = probe.find_window("VORLINTH - detached");
        return main && probe.geometry(*main) == kMainPlace;
    }));

    detach_session(*app, 0);
    const std::string title = "build \u2014 VORLINTH";
    // Centred on the main window: (590 - 450, 380 - 280).
    const Geometry expected{140, 100, 900, 560};
    std::optional<std::uint32_t> own;
    ASSERT_TRUE(testing::step_app_until(platform, [&] {
        own = probe.find_window(title);
        return own && probe.viewable(*own) && probe.geometry(*own) == expected;
    })) << "the window opens over the main window, whole on the screen";
    platform.step(true);
    testing::keep_screenshot(x.capture({0, 0, 1280, 800}), "x11-session-window-detached");

    // Its bar's button, at the right end of the bar (8 points in, 40 high).
    const int bx = expected.x + expected.width - 8 - 20, by = expected.y + 20;
    ASSERT_TRUE(x.click_until(bx, by, [&] {
        platform.step(true);
        return !app->session_registry.sessions[0].detached;
    })) << "the window's own button brings the session back";
    EXPECT_TRUE(testing::step_app_until(platform, [&] { return !probe.find_window(title); })) << "its window closed";
    ASSERT_TRUE(app->current_tab.is<DesktopTab::Session>());
    EXPECT_EQ(std::get<DesktopTab::Session>(app->current_tab.value).index, 0u);

    platform.close_window(main_window);
    app->shutdown();
}

}  // namespace session_window_x11_test
}  // namespace vorlinth_desktop
