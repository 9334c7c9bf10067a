// A window's placement on a real X server: the monitor the toolkit reports,
// the placement taken from the window, and a restore that moves it where the
// plan says. Qt's application object ends its process with its X server, so
// the windows live in a rerun of the test on a fresh server.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "kestrune_ui_kit/windows/window_state.hpp"
#include "test_support/xvfb.hpp"
#include "test_support/xvfb_rerun.hpp"
#include "ui_toolkit/application.hpp"

namespace kestrune_ui_kit {
namespace {

using ui_toolkit::Vec2;

// Steps until `done`, 20 s at most: polling is how an X client sees the server.
bool step_until(ui_toolkit::Application& app, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        app.step(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST(WindowStateX11, PlacementIsTakenFromTheWindowAndRestoredOntoTheMonitor) {
    if (!test_support::in_rerun()) {
        EXPECT_TRUE(test_support::rerun_current_test_on_xvfb());
        return;
    }
    auto created = ui_toolkit::Application::create({});
    ASSERT_TRUE(created) << created.error().message();
    ui_toolkit::Application& app = **created;
    test_support::X11Probe x;
    ASSERT_TRUE(x.ok());

    // Xvfb's one screen, 1280 x 800, named by RandR.
    const auto monitors = app.monitors();
    ASSERT_EQ(monitors.size(), 1u);
    EXPECT_FALSE(monitors[0].name.empty());
    EXPECT_TRUE(monitors[0].primary);
    const std::vector<PixelRect> areas = list_monitors(monitors);
    ASSERT_EQ(areas, (std::vector<PixelRect>{{0, 0, 1280, 800}}));

    WindowPlacement placement;
    std::vector<ui_toolkit::ViewportCommand> pending;
    ui_toolkit::ViewportInfo seen;
    app.open_window({.title = "placement", .size = {400, 300}, .position = Vec2{50, 60}}, [&](ui_toolkit::Ui& ui) {
        seen = ui.viewport();
        publish_monitors(ui);
        restore_window_output(placement, ui);
        for (auto& c : pending)
            ui.send(std::move(c));
        pending.clear();
    });
    std::optional<std::uint32_t> id;
    ASSERT_TRUE(step_until(app, [&] {
        id = x.find_window("placement");
        return id && x.viewable(*id) && placement.position == PixelPoint{50, 60};
    })) << placement.to_text();
    EXPECT_EQ(placement.centre, (PixelPoint{250, 210}));
    EXPECT_EQ(placement.scale, 1.0f);
    EXPECT_EQ(placement.monitor, monitor_key(monitors[0].name)) << "named by the published list";

    // Saved half off the screen's bottom right: clamped onto the work area.
    const WindowPlacement saved = WindowPlacement::parse("1100,700;1300,850;1");
    const RestorePlan plan = placement_on_monitors(saved, {400, 300}, false, areas, 1);
    ASSERT_EQ(plan.position, (PixelPoint{880, 500}));
    pending = restore_commands(plan, {400, 300}, Vec2{200, 150}, false, seen, 1);
    ASSERT_TRUE(step_until(app, [&] {
        auto g = x.geometry(*id);
        return g && g->x == 880 && g->y == 500 && placement.position == PixelPoint{880, 500};
    })) << placement.to_text();
    EXPECT_EQ(WindowPlacement::parse(placement.to_text()).position, (PixelPoint{880, 500}));
}

}  // namespace
}  // namespace kestrune_ui_kit
