// Windows on a real X server: what a window manager reads of a window shown
// from a frame (its place, frame, focus and task bar hints), and close
// requests sent as a close button sends them. Qt's application object lives
// as long as its process and ends it when its X server goes away, so the
// test runs its windows in a child process while this one keeps the server.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCursor>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "test_support/process.hpp"
#include "test_support/xvfb.hpp"
#include "ui_toolkit/application.hpp"

namespace ui_toolkit {
namespace {

constexpr const char* child_variable = "UI_TOOLKIT_X11_CHILD";

// Runs the current test again in a child process on a fresh X server.
void run_on_x_server() {
    test_support::XvfbServer server;
    ASSERT_TRUE(server.ok()) << server.error();
    test_support::ProcessOptions options;
    options.env = server.env();
    options.env["QT_QPA_PLATFORM"] = "xcb";
    options.env[child_variable] = "1";
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const auto result = test_support::run_process(
        {std::filesystem::read_symlink("/proc/self/exe").string(),
         std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name()},
        std::chrono::seconds(120), options);
    EXPECT_TRUE(result.ok()) << result.out << result.err;
}

// Steps the application until `done`, for at most 20 s; polling the X
// server is how a client learns what other clients did.
bool step_until(Application& app, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        app.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The application of the child process and a probe of its X server.
struct OnX {
    std::unique_ptr<Application> app;
    std::string error;
    test_support::X11Probe x;
    OnX() {
        auto created = Application::create({});
        if (created) app = std::move(*created);
        else error = created.error().message();
    }
    bool ok() const { return app && x.ok(); }
};

bool has(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

TEST(UiToolkitX11, ShownWindowCarriesItsOptionsAndHonoursCloseRequests) {
    if (!std::getenv(child_variable)) return run_on_x_server();
    OnX on;
    ASSERT_TRUE(on.ok()) << on.error;
    Application& app = *on.app;
    test_support::X11Probe& x = on.x;

    const Id tool_id = Id::from("x11-tool");
    ViewportOptions tool{.title = "x11-tool",
                         .size = {200, 120},
                         .position = Vec2{300, 200},
                         .frameless = true,
                         .no_activate = true,
                         .no_taskbar = true};
    bool show_tool = true, cancel = true;
    int close_seen = 0;
    std::optional<bool> shown;
    ViewportInfo seen;
    const WindowHandle root = app.open_window({.title = "x11-root", .size = {320, 240}}, [&](Ui& ui) {
        if (ui.viewport().close_requested && cancel) ui.send(command::CancelClose{});
        if (!show_tool) return;
        shown = ui.show_viewport(tool_id, tool, [&](Ui& t) {
            seen = t.viewport();
            if (t.viewport().close_requested) {
                ++close_seen;
                if (cancel) t.send(command::CancelClose{});
            }
            t.painter().rect(t.screen_rect(), 0, Color::rgb(40, 100, 220));
        });
    });
    std::optional<std::uint32_t> win;
    ASSERT_TRUE(step_until(app, [&] { return (win = x.find_window("x11-tool")) && x.viewable(*win); }));
    EXPECT_EQ(seen.id, tool_id);
    EXPECT_EQ(seen.parent, app.viewport_id(root));
    EXPECT_EQ(x.geometry(*win), (test_support::X11Probe::Geometry{300, 200, 200, 120}));
    EXPECT_FALSE(x.decorated(*win));
    EXPECT_FALSE(x.accepts_focus(*win));
    EXPECT_EQ(x.user_time(*win), 0u) << "no activation when mapped";
    EXPECT_TRUE(has(x.net_wm_state(*win), "_NET_WM_STATE_SKIP_TASKBAR"));
    EXPECT_TRUE(has(x.window_types(*win), "_NET_WM_WINDOW_TYPE_UTILITY"));
    const auto root_win = x.find_window("x11-root");
    ASSERT_TRUE(root_win);
    EXPECT_TRUE(x.decorated(*root_win));
    EXPECT_TRUE(x.accepts_focus(*root_win));
    EXPECT_FALSE(has(x.net_wm_state(*root_win), "_NET_WM_STATE_SKIP_TASKBAR"));

    // Options changed in a later frame reach the window.
    tool.frameless = tool.no_activate = tool.no_taskbar = false;
    tool.position = Vec2{40, 60};
    app.input(root)->push(PointerMoved{{1, 1}});
    ASSERT_TRUE(step_until(app, [&] {
        auto w = x.find_window("x11-tool");
        return w && x.viewable(*w) && x.decorated(*w) && x.accepts_focus(*w) &&
               !has(x.net_wm_state(*w), "_NET_WM_STATE_SKIP_TASKBAR") && x.geometry(*w) &&
               x.geometry(*w)->x == 40 && x.geometry(*w)->y == 60;
    }));
    win = x.find_window("x11-tool");
    EXPECT_TRUE(has(x.window_types(*win), "_NET_WM_WINDOW_TYPE_NORMAL"));

    // A close button pressed: the frame sees it once and keeps the window.
    x.send_delete(*win);
    ASSERT_TRUE(step_until(app, [&] { return close_seen == 1; }));
    for (int i = 0; i < 3; ++i) {
        app.input(root)->push(PointerMoved{{2, 2}});
        app.step();
    }
    EXPECT_EQ(close_seen, 1);
    EXPECT_TRUE(x.viewable(*win));
    EXPECT_EQ(shown, true);

    // Not cancelled: it closes, and stays closed while the frame asks for it.
    cancel = false;
    x.send_delete(*win);
    ASSERT_TRUE(step_until(app, [&] { return !x.find_window("x11-tool"); }));
    EXPECT_EQ(close_seen, 2);
    app.input(root)->push(PointerMoved{{3, 3}});
    app.step();
    EXPECT_EQ(shown, false);
    EXPECT_FALSE(app.window_of(tool_id));
    // Left out for one frame, the next call opens it anew.
    show_tool = false;
    app.input(root)->push(PointerMoved{{4, 4}});
    app.step();
    show_tool = true;
    app.input(root)->push(PointerMoved{{5, 5}});
    ASSERT_TRUE(step_until(app, [&] { return (win = x.find_window("x11-tool")) && x.viewable(*win); }));
    EXPECT_EQ(shown, true);

    // The window of its own closes on its close button, its shown one with it.
    x.send_delete(*root_win);
    ASSERT_TRUE(step_until(app, [&] { return app.window_count() == 0; }));
    ASSERT_TRUE(step_until(app, [&] { return !x.find_window("x11-root") && !x.find_window("x11-tool"); }));
}

// A window shown from a frame paints its first frame on its own: nothing
// moves or resizes it, and no window manager runs to send it more events.
// The screen is read as the server holds it (xwd's picture of the root
// window leaves such a window black while the server shows its pixels).
TEST(UiToolkitX11, ShownWindowPaintsWithoutBeingMoved) {
    if (!std::getenv(child_variable)) return run_on_x_server();
    OnX on;
    ASSERT_TRUE(on.ok()) << on.error;
    Application& app = *on.app;
    test_support::X11Probe& x = on.x;

    constexpr std::uint32_t green = 0x20a040, blue = 0x2864dc;
    auto fill = [](Ui& ui, std::uint32_t rgb) {
        ui.painter().rect(ui.screen_rect(), 0, Color::rgb((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff));
    };
    bool show_second = false;
    app.open_window({.title = "x11-first", .size = {320, 240}, .position = Vec2{0, 0}}, [&](Ui& ui) {
        fill(ui, green);
        if (show_second) {
            // Where the system puts it: over the first window, as a session
            // moved to a window of its own is.
            ui.show_viewport(Id::from("x11-second"), {.title = "x11-second", .size = {200, 120}},
                             [&](Ui& second) { fill(second, blue); });
        }
    });
    auto shows = [&](int px, int py, std::uint32_t rgb) { return x.screen_pixel(px, py) == rgb; };
    ASSERT_TRUE(step_until(app, [&] { return shows(160, 120, green); })) << "the first window's first frame";

    show_second = true;
    app.context().repaint().request();
    const bool painted = step_until(app, [&] { return shows(100, 60, blue); });
    EXPECT_TRUE(painted) << std::hex << "the second window shows "
                         << x.screen_pixel(100, 60).value_or(0xdeadbeef);
    EXPECT_TRUE(shows(260, 200, green)) << "the first window keeps its drawing";
}

// A window that moves and grows under a pointer resting on it (maximized by
// its own button) gets no motion event: its frames still learn where the
// pointer now is over it, so that no hover or tooltip stays on what lay
// under the pointer before.
TEST(UiToolkitX11, APointerAtRestFollowsAWindowThatMovesAndGrowsUnderIt) {
    if (!std::getenv(child_variable)) return run_on_x_server();
    OnX on;
    ASSERT_TRUE(on.ok()) << on.error;
    Application& app = *on.app;
    test_support::X11Probe& x = on.x;

    std::optional<Vec2> pointer;
    bool maximize = false;
    app.open_window({.title = "x11-pointer", .size = {400, 300}, .position = Vec2{100, 100}}, [&](Ui& ui) {
        pointer = ui.input().pointer();
        if (std::exchange(maximize, false)) {
            ui.send(command::OuterPosition{{0, 0}});
            ui.send(command::InnerSize{{600, 400}});
        }
    });
    std::optional<std::uint32_t> id;
    ASSERT_TRUE(step_until(app, [&] {
        id = x.find_window("x11-pointer");
        return id && x.viewable(*id) && x.geometry(*id) == test_support::X11Probe::Geometry{100, 100, 400, 300};
    }));
    QCursor::setPos(300, 200);
    ASSERT_TRUE(step_until(app, [&] { return pointer == Vec2{200, 100}; })) << "the pointer moved onto the window";

    maximize = true;
    app.context().repaint().request();
    ASSERT_TRUE(step_until(app, [&] { return x.geometry(*id) == test_support::X11Probe::Geometry{0, 0, 600, 400}; }));
    EXPECT_TRUE(step_until(app,
                           [&] {
                               return pointer == Vec2{300, 200};
                           }))
        << "the pointer rests where it was on the screen: at (300, 200) over the window now, not at "
        << (pointer ? std::to_string(pointer->x) + ", " + std::to_string(pointer->y) : std::string("none"));
}

}  // namespace
}  // namespace ui_toolkit
