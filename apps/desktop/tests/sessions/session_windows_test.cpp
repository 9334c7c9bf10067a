// Sessions detached into windows of their own: the window's make, and the
// session going back to the main window when its window closes.
#include "vorlinth_desktop/sessions/session_windows.hpp"

#include <gtest/gtest.h>

#include <QWindow>

#include "running_app_window.hpp"
#include "vorlinth_desktop/sessions/session_look.hpp"

namespace vorlinth_desktop {
namespace {

TEST(SessionWindows, OneWindowPerDetachedSessionUntilItsWindowCloses) {
    testing::RunningAppWindow w(testing::make_desktop_app(std::string("no data file")));
    auto& sessions = w.app->session_registry.sessions;
    sessions.push_back(testing::open_session(Uuid::new_v4()));
    sessions.push_back(testing::open_session(std::nullopt));
    sessions[0].title = "web";
    sessions[1].title = "local";
    w.app->terminal_split = {.active = true, .left = 0, .right = 1};

    const auto options = session_window_options(*w.app, 0, ui_toolkit::Color::rgb(1, 2, 3));
    EXPECT_EQ(options.title, "web \u2014 VORLINTH");
    EXPECT_EQ(options.size, (ui_toolkit::Vec2{900, 560}));
    EXPECT_EQ(options.clear_color, ui_toolkit::Color::rgb(1, 2, 3));

    detach_session(*w.app, 2);
    EXPECT_TRUE(w.app->terminal_split.active) << "a stale index changes nothing";
    detach_session(*w.app, 1);
    EXPECT_TRUE(sessions[1].detached);
    EXPECT_FALSE(w.app->terminal_split.active) << "a pane cannot live in another window";
    w.frames(1);
    const auto window = w.platform().window_of(session_window_id(sessions[1].session_id));
    ASSERT_TRUE(window);
    EXPECT_FALSE(w.platform().window_of(session_window_id(sessions[0].session_id)));

    // The user closes the window: the session is the main window's again.
    static_cast<QWindow*>(w.platform().native_window(*window))->close();
    w.frames(2);
    EXPECT_FALSE(sessions[1].detached);
    EXPECT_FALSE(w.platform().window_of(session_window_id(sessions[1].session_id)));
}

}  // namespace
}  // namespace vorlinth_desktop
